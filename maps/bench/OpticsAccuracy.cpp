// Accuracy of the refractive and elevation maps on the virtual instrument: spheres and
// conicoids rendered centred and in focus, measured by the ring-processing library as the
// installation measures them (its z0 and, when it has one, its calibration), and read by the
// arc-step profile. Each case is also read from its exact ring data (the instrument's rays
// traced to each band boundary), which shows the profile's own error apart from the
// processing's; the power error's "(axial)" column is the part the ring's measured axial power
// makes (the ray traced with the measured axial radius, less the one with the surface's own).
// Prints one line per case, then the median times of the computations.
// Argument: the program directory of an installation (default: none, z0 = -120, no calibration).
#include "ElevationMap.h"
#include "ExactRings.h"
#include "Installation.h"
#include "MapComputation.h"
#include "Refraction.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace orvia;

constexpr double kF = 0.024;

struct Case {
    double R, Q;
    std::string cornea;
};

double ConicSag(double R, double Q, double y) { return y * y / (R + std::sqrt(R * R - (1 + Q) * y * y)); }
double ConicSlope(double R, double Q, double y) { return y / std::sqrt(R * R - (1 + Q) * y * y); }

// The surface's axial radius at height y: the distance along the normal to the axis.
double AxialRadius(double R, double Q, double y) {
    const double s = ConicSlope(R, Q, y);
    return y * std::sqrt(1 + s * s) / s;
}

// The power of the ray traced at height y with sag z and axial radius `axial`.
double TracedPower(double y, double z, double axial) {
    maps::RayAtRing ray;
    return maps::TraceRay(y, z, axial, ray) ? ray.power : NAN;
}

// The exact ray trace of the surface at height y (its own sag and axial radius).
double ExactPower(double R, double Q, double y) { return TracedPower(y, ConicSag(R, Q, y), AxialRadius(R, Q, y)); }

maps::MapExam ExamOf(const processing::FrameResult &frame) {
    maps::MapExam exam;
    exam.m = frame.m;
    exam.d = frame.d;
    exam.counts = frame.counts;
    exam.mmPerPixel = kF;
    exam.centreX = static_cast<int>(std::lround(frame.centre.x));
    exam.centreY = static_cast<int>(std::lround(frame.centre.y));
    return exam;
}

struct Reading {
    double referenceRadius = 0.0;
    double elevationError = 0.0;  // largest |elevation - analytic| over the polar grid, µm
    double powerError = 0.0;      // largest |power - exact ray trace| over the rings, D
    int powerErrorRing = 0;       // where it is
    // The part of that error the ring's measured axial power makes: the ray traced with the
    // rebuilt sag and the measured axial radius, less the same ray with the surface's own.
    double axialPart = 0.0;
    int lastRing = 0;             // fewest rings of a meridian
};

Reading Read(const Case &c, const maps::MapExam &exam, double z0) {
    Reading reading;
    maps::ElevationResults e;
    maps::ComputeElevation(exam, z0, std::nullopt, nullptr, "", e);
    const double Rref = e.rings.referenceRadius;
    reading.referenceRadius = Rref;
    for (int k = 1; k <= kMeridians; ++k)
        for (int r = 0; r < maps::kElevationRadii; ++r) {
            if (!e.polar.valid(k, r)) continue;
            const double h = r * kF;
            const double analytic = (ConicSag(c.R, c.Q, h) - (Rref - std::sqrt(Rref * Rref - h * h))) * 1000.0;
            reading.elevationError = std::max(reading.elevationError, std::fabs(e.polar.at(k, r) - analytic));
        }
    const maps::CornealProfile profile = maps::ReconstructProfile(maps::BuildPlacidoTarget(z0), exam.m, exam.counts, kF);
    const maps::RefractionTrace trace = maps::TraceRefraction(profile, exam.d);
    reading.lastRing = 16;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        reading.lastRing = std::min(reading.lastRing, trace.counts[k]);
        for (int j = 1; j <= trace.counts[k]; ++j) {
            const double y = profile.y[k][j];
            const double error = std::fabs(trace.power[k][j] - ExactPower(c.R, c.Q, y));
            if (error > reading.powerError) {
                reading.powerError = error;
                reading.powerErrorRing = j;
                reading.axialPart = trace.power[k][j] - TracedPower(y, profile.z[k][j], AxialRadius(c.R, c.Q, y));
            }
        }
    }
    return reading;
}

template <typename F>
double MedianMs(F &&f, int runs = 15) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    processing::InstallationSettings settings;
    if (argc > 1) settings = processing::ReadInstallationSettings(argv[1]);
    const double z0 = settings.z0;

    std::vector<Case> cases;
    for (double R : {6.5, 7.0, 7.5, 8.0, 8.5, 9.0, 9.5}) {
        char text[32];
        std::snprintf(text, sizeof text, "sphere:%.2f", R);
        cases.push_back({R, 0.0, text});
    }
    for (double R : {7.0, 7.8, 8.5})
        for (double Q : {-0.5, -0.25, 0.3}) {
            char text[40];
            std::snprintf(text, sizeof text, "conic:%.2f,%.2f", R, Q);
            cases.push_back({R, Q, text});
        }

    std::printf("z0 %.1f mm, f %.3f mm/pixel, calibration %s\n", z0, kF, settings.calibration ? "yes" : "no");
    std::printf("%-18s %7s %7s | %9s %9s | %8s %5s %8s %8s | %5s  %s\n", "cornea", "Rref", "dRref", "elev err", "(exact)",
                "P err", "ring", "(axial)", "(exact)", "rings", "within target");
    std::printf("%-18s %7s %7s | %9s %9s | %8s %5s %8s %8s |\n", "", "mm", "mm", "µm", "µm", "D", "", "D", "D");
    int outside = 0;
    maps::MapExam sample;
    for (const Case &c : cases) {
        instrument::CameraSettings camera;
        camera.mmPerPixel = kF;
        camera.z0 = z0;
        const processing::FrameResult frame =
            processing::ProcessFrame(processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(c.cornea), {}, camera)), kF, settings);
        if (frame.code != processing::kUsable) {
            std::printf("%-18s refused with code %d\n", c.cornea.c_str(), frame.code);
            ++outside;
            continue;
        }
        const maps::MapExam exam = ExamOf(frame);
        if (c.R == 7.8 && c.Q == -0.25) sample = exam;
        const Reading measured = Read(c, exam, z0);
        const Reading exact = Read(c, ExamOf(processing::ExactRings(c.cornea, kF, z0)), z0);
        const bool sphere = c.Q == 0.0;
        const bool within = sphere ? measured.elevationError <= 3.0 && std::fabs(measured.referenceRadius - c.R) <= 0.02 &&
                                         measured.powerError <= 0.1
                                   : measured.elevationError <= 4.0;
        outside += !within;
        std::printf("%-18s %7.2f %+7.3f | %9.2f %9.2f | %8.3f %5d %+8.3f %8.3f | %5d  %s\n", c.cornea.c_str(),
                    measured.referenceRadius, measured.referenceRadius - c.R, measured.elevationError, exact.elevationError,
                    measured.powerError, measured.powerErrorRing, measured.axialPart, exact.powerError, measured.lastRing,
                    within ? "yes" : "NO");
    }
    std::printf("%d of %zu outside the targets (spheres: elevation 3 µm, radius 0.02 mm, power 0.1 D; conicoids: "
                "elevation 4 µm against the sphere of the reported radius)\n",
                outside, cases.size());

    maps::ElevationResults results;
    const double elevationMs = MedianMs([&] { maps::ComputeElevation(sample, z0, std::nullopt, nullptr, "", results); });
    const double refractionMs = MedianMs([&] {
        const maps::CornealProfile p = maps::ReconstructProfile(maps::BuildPlacidoTarget(z0), sample.m, sample.counts, kF);
        volatile double keep = maps::TraceRefraction(p, sample.d).power[0][0];
        (void)keep;
    });
    std::printf("median time on a full exam: ComputeElevation %.2f ms, profile and refraction %.2f ms\n", elevationMs, refractionMs);
    return outside == 0 ? 0 : 1;
}
