// Accuracy of the screening indices and of the instantaneous map on the virtual instrument:
// spheres, conicoids and torics rendered centred and in focus and measured by the ring
// processing (z0 -120 mm, 0.024 mm per pixel, no calibration), then the example exams of the
// installation with the verdict each should get. Prints one table per group and the count of
// cases outside their targets (exit status 1 when any is).
// Argument: the EXEMPLOS directory (default: the build's installation).
#include "ExamFiles.h"
#include "ExactRings.h"
#include "Indices.h"
#include "Interpolation.h"
#include "Keratometry.h"
#include "ModuleExam.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvia;

// One scale is used to render, process and store the exam. It also turns ring positions in pixels
// into millimetres for the meridional power.
constexpr double kF = 0.024;
constexpr double kZ0 = -120.0;

// The text is formatted into 96 chars, so longer output is cut. Unused trailing arguments are
// ignored, so Format("sphere:%.2f", 7.8) gives "sphere:7.80".
std::string Format(const char *pattern, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// An empty optional prints a dash placeholder, so a row keeps its columns when an index could not
// be computed.
std::string Value(const std::optional<double> &v, const char *pattern = "%7.2f") {
    return v ? Format(pattern, *v) : std::string("    - - -");
}

// The cornea measured as the installation measures it, or nothing when the processing refuses it.
std::optional<maps::MapExam> Measure(const std::string &cornea) {
    // Rendering and processing share kF and kZ0. The measurement then differs from the model only
    // by what the ring processing does.
    instrument::CameraSettings camera;
    camera.mmPerPixel = kF;
    camera.z0 = kZ0;
    processing::InstallationSettings settings;
    settings.z0 = kZ0;
    const processing::FrameResult frame =
        processing::ProcessFrame(processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), kF, settings);
    // Any code other than kUsable counts as refused. Callers print "refused" and count it outside
    // its targets.
    if (frame.code != processing::kUsable) return std::nullopt;
    maps::MapExam exam;
    exam.m = frame.m;
    exam.d = frame.d;
    exam.counts = frame.counts;
    exam.mmPerPixel = kF;
    // The centre is rounded to the nearest pixel, so 511.5 becomes 512.
    exam.centreX = static_cast<int>(std::lround(frame.centre.x));
    exam.centreY = static_cast<int>(std::lround(frame.centre.y));
    return exam;
}

double MeridionalPower(double R, double Q, double y) { return 337.5 * R * R / std::pow(R * R - Q * y * y, 1.5); }

// Each group adds its failures here, and main's exit status is 1 when the total is non-zero.
int outside = 0;
// Ends the row the caller printed without a newline.
void Verdict(bool within) {
    std::printf("  %s\n", within ? "yes" : "NO");
    outside += !within;
}

// A refused sphere is counted as outside and gets no row of indices.
void Spheres() {
    std::printf("\nSpheres (targets: |I-S| <= 0.2 D, SRAX 0, SAI <= 0.2 D, |Q| <= 0.05; the verdict follows the central K)\n");
    std::printf("%-14s %9s %9s %9s %9s %9s %9s %9s  %s\n", "cornea", "K", "I-S", "SRAX", "SAI", "SRI", "Q", "verdict", "within");
    for (double R : {6.5, 7.0, 7.5, 7.8, 8.0, 8.5, 9.0, 9.5}) {
        const std::string cornea = Format("sphere:%.2f", R);
        const auto exam = Measure(cornea);
        if (!exam) { std::printf("%-14s refused\n", cornea.c_str()); ++outside; continue; }
        const maps::CornealIndices i = maps::IndicesOfExam(*exam, kZ0);
        const std::optional<double> q = i.asphericity ? std::optional(i.asphericity->q) : std::nullopt;
        std::printf("%-14s %s %s %s %s %s %s %9s", cornea.c_str(), Value(i.centralK, "%9.2f").c_str(),
                    Value(i.inferiorSuperior, "%9.3f").c_str(), Value(i.srax, "%9.1f").c_str(), Value(i.sai, "%9.3f").c_str(),
                    Value(i.sri, "%9.3f").c_str(), Value(q, "%9.3f").c_str(),
                    i.classification ? maps::GradeName(*i.classification) : "- - -");
        // Every index must be present, and a missing one fails the case. SRAX must be exactly
        // zero. The printed classification is not part of this verdict.
        Verdict(i.inferiorSuperior && std::fabs(*i.inferiorSuperior) <= 0.2 && i.srax && *i.srax == 0.0 && i.sai && *i.sai <= 0.2 &&
                q && std::fabs(*q) <= 0.05);
    }
}

// Covers 3 radii × 4 asphericities, 12 cases.
void Conicoids() {
    std::printf("\nConicoids (targets: |Q error| <= 0.05; instantaneous power within 0.15 D of the meridional power at every ring)\n");
    std::printf("%-18s %8s %8s %8s | %10s %5s %7s %9s  %s\n", "cornea", "Q", "Q err", "e", "inst. err", "ring", "rings", "(exact)",
                "within");
    for (double R : {7.0, 7.8, 8.5})
        for (double Q : {-0.5, -0.25, 0.0, 0.3}) {
            const std::string cornea = Format("conic:%.2f,%.2f", R, Q);
            const auto exam = Measure(cornea);
            if (!exam) { std::printf("%-18s refused\n", cornea.c_str()); ++outside; continue; }
            const maps::CornealIndices i = maps::IndicesOfExam(*exam, kZ0);
            // The largest error over every ring of every meridian, and where it is.
            const auto worstOf = [&](maps::MapExam inst, int &worstRing, int &fewest) {
                maps::PrepareModuleExam(maps::kInstantaneousModule, inst, kZ0);
                double worst = 0.0;
                for (std::size_t k = 0; k < kMeridians; ++k) {
                    // `fewest` starts at 16 and drops to the smallest ring count of any meridian.
                    fewest = std::min(fewest, inst.counts[k]);
                    // Rings run from 1 to counts[k]. After preparation, d holds the instantaneous
                    // power at each ring, compared with MeridionalPower at m × kF mm.
                    for (int j = 1; j <= inst.counts[k]; ++j) {
                        const double error = std::fabs(inst.d[k][j] - MeridionalPower(R, Q, inst.m[k][j] * kF));
                        // Only a strictly larger error moves worstRing, so it stays 0 when every
                        // error is 0.
                        if (error > worst) { worst = error; worstRing = j; }
                    }
                }
                return worst;
            };
            int worstRing = 0, fewest = 16, exactRing = 0, exactFewest = 16;
            const double worst = worstOf(*exam, worstRing, fewest);
            // The measured exam is kept and only m, d and counts are swapped for the exact rings.
            // The "(exact)" column then separates processing error from the power computation's
            // own error.
            maps::MapExam exact = *exam;
            const processing::FrameResult rings = processing::ExactRings(cornea, kF, kZ0);
            exact.m = rings.m;
            exact.d = rings.d;
            exact.counts = rings.counts;
            const double exactWorst = worstOf(exact, exactRing, exactFewest);
            // Without an asphericity fit q is NaN. fabs(NaN - Q) <= 0.05 is false, so the case
            // fails.
            const double q = i.asphericity ? i.asphericity->q : NAN;
            std::printf("%-18s %8.3f %+8.3f %8.3f | %10.3f %5d %7d %9.3f", cornea.c_str(), q, q - Q,
                        i.asphericity ? i.asphericity->eccentricity : NAN, worst, worstRing, fewest, exactWorst);
            Verdict(std::fabs(q - Q) <= 0.05 && worst <= 0.15);
        }
}

void Torics() {
    std::printf("\nTorics, 43 D flat meridian (targets: fitted axis within 0.5 degree, fitted cylinder within 0.1 D)\n");
    std::printf("%-26s %6s %7s | %8s %8s %8s | %7s %7s  %s\n", "cornea", "cyl", "axis", "fit cyl", "fit axis", "SimK ax",
                "cyl err", "ax err", "within");
    for (double cylinder : {0.5, 1.0, 2.0, 4.0, 6.0})
        for (double axis : {10.0, 37.5, 90.0, 123.4, 168.8}) {
            // The radii come from powers through 337.5 / D. Cylinder 2 gives steep 45 D → 7.5 mm
            // and flat 43 D → 7.84884 mm.
            const double flat = 43.0, steep = flat + cylinder;
            const std::string cornea = Format("toric:%.5f,%.5f,%.1f", 337.5 / steep, 337.5 / flat, axis);
            const auto exam = Measure(cornea);
            if (!exam) { std::printf("%-26s refused\n", cornea.c_str()); ++outside; continue; }
            const auto grid = std::make_unique<maps::PolarPowerGrid>();
            maps::InterpolateMeridians(exam->d, exam->m, exam->counts, 1.0, *grid);
            const auto fit = maps::FitKeratometry(*grid, exam->m, maps::kFitZoneRadiusMm, kF);
            // Only the simulated keratometry's steep axis is used, as a printed comparison.
            const maps::KeratometryReading simk = maps::SimulatedKeratometry(*grid, 1.5, kF);
            if (!fit) { std::printf("%-26s no fit\n", cornea.c_str()); ++outside; continue; }
            const double fitCylinder = fit->steepPower - fit->flatPower;
            // Axes repeat every 180 degrees, so the error is folded. A fit of 179.6 against 0.4
            // gives 179.2, then 180 - 179.2 = 0.8.
            double axisError = std::fmod(std::fabs(fit->steepAxis - axis), 180.0);
            axisError = std::min(axisError, 180.0 - axisError);
            std::printf("%-26s %6.2f %7.1f | %8.3f %8.2f %8d | %+7.3f %7.2f", cornea.c_str(), cylinder, axis, fitCylinder,
                        fit->steepAxis, simk.steepAxis, fitCylinder - cylinder, axisError);
            Verdict(axisError <= 0.5 && std::fabs(fitCylinder - cylinder) <= 0.1);
        }
}

void Examples(const std::string &directory) {
    std::printf("\nExample exams in %s (targets: Central and Periférico keratoconus, Normal normal)\n", directory.c_str());
    std::printf("%-14s %7s %7s %7s %7s %9s %7s %7s %7s %8s  %-12s %s\n", "exam", "K", "I-S", "SRAX", "AST", "KISA%", "SAI", "SRI",
                "Q", "fit ax", "verdict", "within");
    std::vector<std::string> names;
    // Exams are found by their "m.txt" file, and the name is the rest. "Normal1m.txt" gives
    // "Normal1", while a bare "m.txt" is skipped by the size test.
    for (const auto &entry : std::filesystem::directory_iterator(directory)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > 5 && file.compare(file.size() - 5, 5, "m.txt") == 0) names.push_back(file.substr(0, file.size() - 5));
    }
    // Names are sorted because directory iteration order is unspecified, so rows come out in the
    // same order every run.
    std::sort(names.begin(), names.end());
    const ExamFiles reader(directory, '.');
    for (const std::string &name : names) {
        const ExamPaths paths = ExampleExamPaths(directory, name);
        ExamData data;
        // An exam that cannot be read counts as outside.
        if (!reader.ReadExam(paths.m, paths.d, paths.a, data)) { std::printf("%-14s unreadable\n", name.c_str()); ++outside; continue; }
        maps::MapExam exam;
        exam.m = data.m;
        exam.d = data.d;
        exam.counts = data.counts;
        exam.mmPerPixel = kF;
        const maps::CornealIndices i = maps::IndicesOfExam(exam, kZ0);
        const std::optional<double> q = i.asphericity ? std::optional(i.asphericity->q) : std::nullopt;
        const std::optional<double> axis = i.fitted ? std::optional(i.fitted->steepAxis) : std::nullopt;
        const char *verdict = i.classification ? maps::GradeName(*i.classification) : "- - -";
        std::printf("%-14s %s %s %s %s %s %s %s %s %s  %-12s", name.c_str(), Value(i.centralK).c_str(), Value(i.inferiorSuperior).c_str(),
                    Value(i.srax, "%7.1f").c_str(), Value(i.ast).c_str(), Value(i.kisa, "%9.1f").c_str(), Value(i.sai).c_str(),
                    Value(i.sri).c_str(), Value(q).c_str(), Value(axis, "%8.1f").c_str(), verdict);
        // Prefix tests via rfind(…, 0). "Perif" matches the accented "Periférico" names without
        // spelling the accented letter.
        const bool cone = name.rfind("Central", 0) == 0 || name.rfind("Perif", 0) == 0;
        const bool normal = name.rfind("Normal", 0) == 0;
        // An empty classification compares unequal to either grade, so an unclassified exam fails.
        // Exams with no target print a note and leave the count unchanged.
        if (cone) Verdict(i.classification == maps::IndexGrade::Keratoconus);
        else if (normal) Verdict(i.classification == maps::IndexGrade::Normal);
        else std::printf("  (no target)\n");
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::printf("z0 %.1f mm, f %.3f mm/pixel, no calibration\n", kZ0, kF);
    Spheres();
    Conicoids();
    Torics();
    // Without an argument the directory baked into the build as EXAMPLES_DIR is used.
    Examples(argc > 1 ? argv[1] : EXAMPLES_DIR);
    std::printf("\n%d cases outside their targets\n", outside);

    // What the axial window adds when it opens (the grid and keratometry it has already), and
    // the instantaneous module's preparation of an exam, median of 15 runs on a measured cone.
    if (const auto exam = Measure("keratoconus:7.50,-0.25,-0.20,0.50,0.055,2.00")) {
        const auto grid = std::make_unique<maps::PolarPowerGrid>();
        maps::InterpolateMeridians(exam->d, exam->m, exam->counts, 1.0, *grid);
        const maps::KeratometryReading zone = maps::SimulatedKeratometry(*grid, 1.5, kF);
        const auto median = [](auto &&f) {
            std::vector<double> times;
            for (int i = 0; i < 15; ++i) {
                const auto start = std::chrono::steady_clock::now();
                f();
                times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            std::sort(times.begin(), times.end());
            // After sorting 15 times, index 7 is the median, which damps outliers from the first
            // runs.
            return times[times.size() / 2];
        };
        // Storing the result in a volatile keeps the computation's result observable, so the timed
        // call is not dropped as unused.
        const double indicesMs = median([&] { volatile bool keep = maps::ComputeIndices(*exam, *grid, zone, kZ0).kisa.has_value(); (void)keep; });
        const double instantaneousMs = median([&] {
            // Each run copies the measured exam, so every timing prepares the same unprepared
            // input.
            maps::MapExam inst = *exam;
            maps::PrepareModuleExam(maps::kInstantaneousModule, inst, kZ0);
        });
        std::printf("median time on a full exam: ComputeIndices %.2f ms, instantaneous powers %.2f ms\n", indicesMs, instantaneousMs);
    }
    // The exit status reflects only the accuracy cases, never the timings.
    return outside == 0 ? 0 : 1;
}
