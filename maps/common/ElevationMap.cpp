#include "ElevationMap.h"

#include "Interpolation.h"
#include "Keratometry.h"
#include "NumberFormat.h"
#include "Rounding.h"
#include "SurfaceGrid.h"

#include <algorithm>
#include <cmath>

namespace orvia::maps {

namespace {

// Four decimals, halves away from zero.
double RoundFourDecimals(double value) { return std::isfinite(value) ? std::round(value * 10000.0) / 10000.0 : 0.0; }

// The scale's values as shown, "00.00", and read back.
double AsShown(double value) {
    double shown = 0.0;
    return TryParseReal(FormatFloat("00.00", value), '.', shown) ? shown : value;
}

// Interpolates the three ring quantities of every meridian along its m-grid radii: a spline
// with the end slopes of its first and last intervals, sampled every pixel from ring 0 up to
// (not including) ring count, as the power map does, but through every ring 0..count. The
// power map leaves ring count out and extends the last cubic to it; on elevations, which bend
// most at the edge, that extension strays up to 7 µm from a conicoid (Q = -0.5) before its last
// ring, where the spline through it stays within the profile's own 1.5 µm.
void InterpolateElevation(const MeridianGrid &m, const ElevationRingData &rings, ElevationPolarGrid &polar,
                          PolarPowerGrid &grid) {
    const RingTable *tables[3] = {&rings.elevation, &rings.sphere, &rings.cornea};
    for (std::size_t k = 0; k < kMeridians; ++k) {
        const int c = rings.counts[k];
        if (c < 2) continue;
        const double *x = m[k];
        std::vector<CubicSpline> splines;
        for (const RingTable *t : tables) {
            const double *y = (*t)[k].data();
            const double yp1 = (y[1] - y[0]) / (x[1] - x[0]);
            const double ypn = (y[c] - y[c - 1]) / (x[c] - x[c - 1]);
            splines.emplace_back(std::vector<double>(x, x + c + 1), std::vector<double>(y, y + c + 1), yp1, ypn);
        }
        const int meridian = static_cast<int>(k) + 1;
        std::size_t interval[3] = {0, 0, 0};
        for (double t = x[0]; t < x[c]; t += 1.0) {
            const long r = RoundHalfEven(t);
            if (r < 0 || r >= kElevationRadii) continue;
            double v[3];
            bool finite = true;
            for (int q = 0; q < 3; ++q) {
                v[q] = splines[static_cast<std::size_t>(q)].AtRising(t, interval[q]);
                finite = finite && std::isfinite(v[q]);
            }
            if (!finite) continue;  // coinciding rings: no sample there
            polar.Set(meridian, static_cast<int>(r), RoundFourDecimals(v[0]), RoundFourDecimals(v[1]), RoundFourDecimals(v[2]));
            grid.SetPower(meridian, static_cast<int>(r), RoundFourDecimals(v[0]));
        }
    }
}

}  // namespace

void ElevationPolarGrid::Set(int meridian, int radius, double elevation, double sphere, double cornea) {
    const std::size_t i = Index(meridian, radius);
    values_[i * 3 + Elevation] = elevation;
    values_[i * 3 + Sphere] = sphere;
    values_[i * 3 + Cornea] = cornea;
    valid_[i] = 1;
}

ColourScale ComputeElevationScale(const ElevationRingData &rings, const PersonalisedValues *personal) {
    ColourScale scale;
    if (personal) {
        scale.max = personal->max;
        scale.min = personal->min;
        scale.centre = personal->centre;
        scale.step = personal->step;
        scale.personalised = true;
    } else {
        double emax = 0.0, emin = 0.0;
        for (std::size_t k = 0; k < kMeridians; ++k)
            for (int j = 1; j <= rings.counts[k]; ++j) {
                emax = std::max(emax, rings.elevation[k][j]);
                if (rings.elevation[k][j] < 0) emin = std::min(emin, rings.elevation[k][j]);
            }
        const double max = emax + 0.1;
        scale.max = AsShown(max);
        scale.centre = AsShown((max + emin) / 2.0);
        scale.step = AsShown((max - emin) / 15.0);
        scale.min = AsShown(emin);
    }
    const double step = std::fabs(scale.step);
    for (int i = 0; i < 15; ++i) scale.level[static_cast<std::size_t>(i)] = scale.centre + (i - 7) * step;
    return scale;
}

void ComputeElevation(const MapExam &exam, double z0, std::optional<double> personalRadius,
                      const PersonalisedValues *personalScale, const std::string &levelFileDirectory,
                      ElevationResults &results) {
    const CornealProfile profile = ReconstructProfile(BuildPlacidoTarget(z0), exam.m, exam.counts, exam.mmPerPixel);
    results.rings = ElevationOfRings(profile, exam.d, exam.counts, personalRadius);
    results.polar = ElevationPolarGrid();
    results.elevationGrid = PolarPowerGrid();
    InterpolateElevation(exam.m, results.rings, results.polar, results.elevationGrid);

    results.elevationExam = exam;
    for (std::size_t k = 0; k < kMeridians; ++k) {
        results.elevationExam.counts[k] = results.rings.counts[k];
        for (int j = 0; j < kRings; ++j) results.elevationExam.d[k][j] = results.rings.elevation[k][j];
    }
    BuildSurfaceGrid(results.elevationExam, results.elevationGrid, kSurfaceSize, kSurfaceSize, results.surface);

    results.scale = ComputeElevationScale(results.rings, personalScale);
    if (!levelFileDirectory.empty()) WriteLevelFile(levelFileDirectory, results.scale, SystemDecimalSeparator());

    // The axial map for the keratometry and the power readouts.
    results.axialExam = exam;
    results.axial.grid = PolarPowerGrid();
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, results.axial.grid);
    results.axial.maxPower = MaxPower(exam.d, exam.counts);
    results.axial.central = CentralSample(results.axial.grid);
    ComputeKeratometry(exam, results.axial);
}

}  // namespace orvia::maps
