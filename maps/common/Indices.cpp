/*
 * Computes fitted keratometry and the screening indices of one exam from its polar power grid.
 * Each index turns a zone radius in millimetres into polar samples with f, the millimetres per
 * sample. It then averages or fits only the samples with a positive power, and it returns empty
 * when too few samples carry data. ComputeIndices must call them in order, because KISA% needs
 * central K, I-S, AST and SRAX first and Classify reads the finished set. IndicesOfExam builds the
 * grid and the 3 mm keratometry itself before it calls ComputeIndices; asphericity comes from a
 * rebuilt profile, not from the grid.
 */
#include "Indices.h"

#include "Interpolation.h"
#include "Keratometry.h"
#include "LeastSquares.h"
#include "Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace orvia::maps {

namespace {

// Radians per degree; whole-degree meridians are multiplied by it before cos and sin.
constexpr double kDegree = std::numbers::pi / 180.0;

// The zone's outer radius in polar samples, or -1 when the zone cannot be sampled.
long ZoneRadius(double zoneRadiusMm, double f) {
    // The negated test also rejects a NaN f. The clamp keeps outer at or below the last radius
    // index, so loops up to outer stay inside the grid; for example, 1.5 mm at f = 0.02 gives 75.
    if (!(f > 0) || !std::isfinite(f)) return -1;
    return std::clamp<long>(RoundHalfEven(zoneRadiusMm / f), 0, kPolarRadii - 1);
}

// Mean power of every meridian (1..360) over radii inner[k]..outer (0..outer without `inner`),
// from the samples with a value.
std::array<std::optional<double>, kMeridians + 1> MeridianMeans(const PolarPowerGrid &grid, long outer,
                                                                const std::array<int, kMeridians + 1> *inner = nullptr) {
    // Slot 0 is never filled, since meridians run from 1. A meridian with no positive sample stays
    // empty rather than 0, so fits can skip it.
    std::array<std::optional<double>, kMeridians + 1> means;
    for (int k = 1; k <= kMeridians; ++k) {
        double sum = 0.0;
        int n = 0;
        // If inner[k] is above outer, the loop does not run and that meridian stays empty.
        for (int r = inner ? (*inner)[static_cast<std::size_t>(k)] : 0; r <= outer; ++r) {
            const double p = grid.power(k, r);
            if (p > 0) { sum += p; ++n; }
        }
        if (n > 0) means[static_cast<std::size_t>(k)] = sum / n;
    }
    return means;
}

// Image meridian 1..360 of any whole angle.
int Meridian(int degrees) {
    // The double modulo also maps negative angles: -10 gives -10, then 350; 370 gives 10; 0 and
    // 360 both give 0, returned as 360.
    const int m = ((degrees % 360) + 360) % 360;
    return m == 0 ? 360 : m;
}

// The mean of the samples with a value at radius r on the given image meridians; empty with
// fewer than `minimum` of them.
std::optional<double> MeanAt(const PolarPowerGrid &grid, const std::array<int, kInferiorSuperiorPoints> &meridians, long r,
                             int minimum) {
    double sum = 0.0;
    int n = 0;
    for (int k : meridians) {
        const double p = grid.power(k, static_cast<int>(r));
        if (p > 0) { sum += p; ++n; }
    }
    // With minimum 3, a side with only two points carrying data gives no mean.
    if (n < minimum) return std::nullopt;
    return sum / n;
}

// Difference of two axes (degrees, lines: taken modulo 180), 0..90.
double AxisDifference(double a, double b) {
    // Axes 170 and 10: |160| mod 180 is 160, and min(160, 20) gives 20.
    double d = std::fmod(std::fabs(a - b), 180.0);
    return std::min(d, 180.0 - d);
}

// Relies on the enumerators' order Normal < Suspect < Keratoconus and returns the more severe
// grade.
IndexGrade Worse(IndexGrade a, IndexGrade b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

IndexGrade ByTwoLimits(double value, double suspect, double keratoconus) {
    // Both limits are exclusive: a value equal to a limit keeps the lower grade, so a central K of
    // exactly 48.7 is suspect.
    if (value > keratoconus) return IndexGrade::Keratoconus;
    if (value > suspect) return IndexGrade::Suspect;
    return IndexGrade::Normal;
}

}  // namespace

std::optional<FittedKeratometry> FitKeratometry(const PolarPowerGrid &grid, const MeridianGrid &m, double zoneRadiusMm,
                                                double f) {
    const long outer = ZoneRadius(zoneRadiusMm, f);
    if (outer < 0) return std::nullopt;
    // Inside ring 1 the powers run to the apex's one value, shared by every meridian: they carry
    // no meridian's own curvature and would shrink the cylinder (by a seventh on a toric).
    std::array<int, kMeridians + 1> inner{};
    for (int k = 1; k <= kMeridians; ++k) {
        // Ring 1's radius is rounded up to the first whole sample at or beyond it and capped at
        // kPolarRadii; a non-finite or non-positive ring 1 starts the mean at the apex.
        const double ring1 = m[static_cast<std::size_t>(k - 1)][1];
        inner[static_cast<std::size_t>(k)] = std::isfinite(ring1) && ring1 > 0 ? static_cast<int>(std::min<double>(std::ceil(ring1), kPolarRadii)) : 0;
    }
    const auto means = MeridianMeans(grid, outer, &inner);
    LeastSquares<3> fit;
    for (int k = 1; k <= kMeridians; ++k) {
        const auto &mean = means[static_cast<std::size_t>(k)];
        if (!mean) continue;
        // The angle is doubled so that the fit has a period of 180 degrees and opposite
        // semi-meridians count as one axis.
        const double t = 2.0 * k * kDegree;
        fit.Add({1.0, std::cos(t), std::sin(t)}, *mean);
    }
    std::array<double, 3> x{};
    // At least 180 meridians need a mean, and the system must be solvable.
    if (fit.count() < kMinimumZoneMeridians || !fit.Solve(x)) return std::nullopt;
    // With b = 0.6 and c = 0.8 the amplitude is 1.0, so steep = a + 1 and flat = a - 1.
    const double amplitude = std::hypot(x[1], x[2]);
    // P = a + A cos 2 (theta - p): the steep image meridian p, the axis 180 - p.
    const double steepImage = 0.5 * std::atan2(x[2], x[1]) / kDegree;
    // fmod keeps the sign, and the two checks fold the value into 0 <= axis < 180; a steep image
    // meridian of -30 gives 210, folded to 30.
    double axis = std::fmod(180.0 - steepImage, 180.0);
    if (axis < 0) axis += 180.0;
    if (axis >= 180.0) axis -= 180.0;
    FittedKeratometry k;
    k.meanPower = x[0];
    k.steepPower = x[0] + amplitude;
    k.flatPower = x[0] - amplitude;
    k.steepAxis = axis;
    return k;
}

std::optional<double> InferiorSuperior(const PolarPowerGrid &grid, double f) {
    if (!(f > 0) || !std::isfinite(f)) return std::nullopt;
    const double radius = kInferiorSuperiorRadiusMm / f;
    // The radius must round to an index inside the grid, which is why it must stay below
    // kPolarRadii - 0.5.
    if (!(radius < kPolarRadii - 0.5)) return std::nullopt;
    const long r = RoundHalfEven(radius);
    // Image meridians 30..150 point down the screen (inferior), 210..330 up (superior).
    std::array<int, kInferiorSuperiorPoints> inferior{}, superior{};
    for (int i = 0; i < kInferiorSuperiorPoints; ++i) {
        inferior[static_cast<std::size_t>(i)] = 30 + 30 * i;
        superior[static_cast<std::size_t>(i)] = 210 + 30 * i;
    }
    // Each side needs 3 of its 5 points with data. A positive result means the inferior side is
    // steeper.
    const auto below = MeanAt(grid, inferior, r, kInferiorSuperiorMinimumPoints);
    const auto above = MeanAt(grid, superior, r, kInferiorSuperiorMinimumPoints);
    if (!below || !above) return std::nullopt;
    return *below - *above;
}

std::optional<double> SkewedRadialAxes(const PolarPowerGrid &grid, double f) {
    const long outer = ZoneRadius(kSraxZoneRadiusMm, f);
    if (outer < 0) return std::nullopt;
    // There are no inner rings here, so each mean runs from the apex.
    const auto means = MeridianMeans(grid, outer);
    // Each semi-meridian smoothed with its neighbours, so that one noisy meridian cannot be
    // the steepest.
    std::array<std::optional<double>, kMeridians + 1> smooth;
    for (int k = 1; k <= kMeridians; ++k) {
        if (!means[static_cast<std::size_t>(k)]) continue;
        double sum = 0.0;
        int n = 0;
        // The window is 21 meridians wide and wraps through Meridian; k = 5 reads 355..360 and
        // 1..15.
        for (int d = -kSraxSmoothingDegrees; d <= kSraxSmoothingDegrees; ++d)
            if (const auto &m = means[static_cast<std::size_t>(Meridian(k + d))]) { sum += *m; ++n; }
        // n is at least 1, because d = 0 includes meridian k, whose mean was checked above.
        smooth[static_cast<std::size_t>(k)] = sum / n;
    }
    // The steepest semi-meridian of a half (image meridians first..last) and the half's relief.
    struct Half {
        bool found = false;
        int steepest = 0;
        double highest = 0.0, lowest = 0.0;
    };
    const auto half = [&](int first, int last) {
        Half h;
        for (int k = first; k <= last; ++k) {
            const auto &s = smooth[static_cast<std::size_t>(k)];
            if (!s) continue;
            if (!h.found || *s > h.highest) { h.highest = *s; h.steepest = k; }
            if (!h.found || *s < h.lowest) h.lowest = *s;
            h.found = true;
        }
        return h;
    };
    // Meridians 1..179 lie below the horizontal and 181..359 above it; 180 and 360, on the
    // horizontal, belong to neither half.
    const Half inferior = half(1, 179), superior = half(181, 359);
    if (!inferior.found || !superior.found) return std::nullopt;
    if (inferior.highest - inferior.lowest < kSraxMinimumRelief || superior.highest - superior.lowest < kSraxMinimumRelief)
        return 0.0;
    // Steepest at 90 and 270 gives 180 mod 180 = 0, no skew; 60 and 300 gives 240, then 60.
    return AxisDifference(inferior.steepest, superior.steepest);
}

std::optional<double> SurfaceAsymmetry(const PolarPowerGrid &grid, double f) {
    const long outer = ZoneRadius(kAsymmetryZoneRadiusMm, f);
    // Radius 0 is skipped below, so a zone needs at least ring 1.
    if (outer < 1) return std::nullopt;
    double sum = 0.0;
    long n = 0;
    // Meridian k, from 1 to 180, is paired with k + 180, which is the point opposite it through
    // the centre.
    for (int k = 1; k <= kMeridians / 2; ++k)
        for (int r = 1; r <= outer; ++r) {
            const double a = grid.power(k, r), b = grid.power(k + kMeridians / 2, r);
            if (a > 0 && b > 0) { sum += std::fabs(a - b); ++n; }
        }
    // At least a quarter of the zone's point pairs.
    if (n == 0 || n < (kMeridians / 2) * outer / 4) return std::nullopt;
    return sum / static_cast<double>(n);
}

std::optional<double> SurfaceRegularity(const PolarPowerGrid &grid, double f) {
    const long outer = ZoneRadius(kRegularityZoneRadiusMm, f);
    if (outer < 1) return std::nullopt;
    double squares = 0.0;
    long samples = 0;
    long circles = 0;
    for (int r = 1; r <= outer; ++r) {
        LeastSquares<5> fit;
        for (int k = 1; k <= kMeridians; ++k) {
            const double p = grid.power(k, r);
            if (!(p > 0)) continue;
            const double t = k * kDegree;
            // Harmonics 0 to 2 of the angle; their residual is the irregular part.
            fit.Add({1.0, std::cos(t), std::sin(t), std::cos(2 * t), std::sin(2 * t)}, p);
        }
        std::array<double, 5> x{};
        // A circle with less than half its meridians is left out.
        if (fit.count() < kMeridians / 2 || !fit.Solve(x)) continue;
        // Residuals and point counts are pooled across circles, so each point weighs the same
        // whatever circle it lies on.
        squares += fit.Residual(x);
        samples += fit.count();
        ++circles;
    }
    // At least half the zone's circles must fit; outer = 10 needs 5.
    if (circles * 2 < outer || samples == 0) return std::nullopt;
    return std::sqrt(squares / static_cast<double>(samples));
}

std::optional<Asphericity> FitAsphericity(const CornealProfile &profile) {
    // y^2 = 2 R z - (1 + Q) z^2 is linear in 2 R and -(1 + Q).
    LeastSquares<2> fit;
    for (std::size_t k = 0; k < kMeridians; ++k)
        for (int j = 1; j <= profile.counts[k]; ++j) {
            const double y = profile.y[k][static_cast<std::size_t>(j)], z = profile.z[k][static_cast<std::size_t>(j)];
            // Only points above the apex plane and within 4 mm of the axis count.
            if (!(y > 0) || y > kAsphericityZoneRadiusMm || !(z > 0) || !std::isfinite(z)) continue;
            // Unknowns x[0] = 2R and x[1] = -(1 + Q); y^2 is the observed value.
            fit.Add({z, z * z}, y * y);
        }
    std::array<double, 2> x{};
    // Rings from several heights are needed to tell the radius from the asphericity.
    if (fit.count() < 3 * kMeridians / 4 || !fit.Solve(x) || !(x[0] > 0)) return std::nullopt;
    Asphericity a;
    a.apicalRadius = x[0] / 2.0;
    // x = {15.6, -0.74} gives R = 7.8, Q = 0.74 - 1 = -0.26, and e = sqrt(0.26), about 0.51.
    a.q = -x[1] - 1.0;
    a.eccentricity = a.q <= 0 ? std::sqrt(-a.q) : -std::sqrt(a.q);
    return a;
}

std::optional<double> Kisa(std::optional<double> centralK, std::optional<double> inferiorSuperior, std::optional<double> ast,
                           std::optional<double> srax) {
    if (!centralK || !inferiorSuperior || !ast || !srax) return std::nullopt;
    // 45 x |1.2| x 1.0 x 20 x 100 / 300 = 360.
    return *centralK * std::fabs(*inferiorSuperior) * *ast * *srax * 100.0 / 300.0;
}

IndexGrade GradeCentralK(double k) { return ByTwoLimits(k, kCentralKSuspect, kCentralKKeratoconus); }
IndexGrade GradeInferiorSuperior(double is) {
    return ByTwoLimits(std::fabs(is), kInferiorSuperiorSuspect, kInferiorSuperiorKeratoconus);
}
IndexGrade GradeKisa(double kisa) { return ByTwoLimits(kisa, kKisaSuspect, kKisaKeratoconus); }
// These single-limit grades never reach Keratoconus.
IndexGrade GradeSrax(double srax) { return srax > kSraxNormal ? IndexGrade::Suspect : IndexGrade::Normal; }
IndexGrade GradeAst(double ast) { return ast > kAstNormal ? IndexGrade::Suspect : IndexGrade::Normal; }
IndexGrade GradeSai(double sai) { return sai > kSaiNormal ? IndexGrade::Suspect : IndexGrade::Normal; }
IndexGrade GradeSri(double sri) { return sri > kSriNormal ? IndexGrade::Suspect : IndexGrade::Normal; }
IndexGrade GradeQ(double q) { return q < kQNormalLow || q > kQNormalHigh ? IndexGrade::Suspect : IndexGrade::Normal; }

std::optional<IndexGrade> Classify(const CornealIndices &indices) {
    std::optional<IndexGrade> grade;
    // The first graded index sets the grade, and each later one can only raise it. SRAX, AST, SAI,
    // SRI and Q do not enter the verdict.
    const auto take = [&grade](IndexGrade g) { grade = grade ? Worse(*grade, g) : g; };
    if (indices.kisa) take(GradeKisa(*indices.kisa));
    if (indices.centralK) take(GradeCentralK(*indices.centralK));
    if (indices.inferiorSuperior) take(GradeInferiorSuperior(*indices.inferiorSuperior));
    return grade;
}

CornealIndices ComputeIndices(const MapExam &exam, const PolarPowerGrid &grid, const KeratometryReading &zone3mm, double z0) {
    CornealIndices indices;
    const double f = exam.mmPerPixel;
    indices.fitted = FitKeratometry(grid, exam.m, kFitZoneRadiusMm, f);
    if (indices.fitted) indices.centralK = indices.fitted->meanPower;
    indices.inferiorSuperior = InferiorSuperior(grid, f);
    indices.srax = SkewedRadialAxes(grid, f);
    // AST is taken only when both the steep and flat powers of the 3 mm reading are positive.
    if (zone3mm.steepPower > 0 && zone3mm.flatPower > 0) indices.ast = zone3mm.powerDifference;
    // KISA% comes after its four inputs, and it is empty if any of them is.
    indices.kisa = Kisa(indices.centralK, indices.inferiorSuperior, indices.ast, indices.srax);
    indices.sai = SurfaceAsymmetry(grid, f);
    indices.sri = SurfaceRegularity(grid, f);
    // Q is computed only with a usable scale and ring target offset; otherwise asphericity stays
    // empty.
    if (f > 0 && std::isfinite(f) && std::isfinite(z0)) {
        const auto profile = std::make_unique<CornealProfile>(ReconstructProfile(BuildPlacidoTarget(z0), exam.m, exam.counts, f));
        indices.asphericity = FitAsphericity(*profile);
    }
    indices.classification = Classify(indices);
    return indices;
}

CornealIndices IndicesOfExam(const MapExam &exam, double z0) {
    const auto grid = std::make_unique<PolarPowerGrid>(exam.radiusConstant);
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, *grid);
    // Without a positive scale, a default reading is passed on.
    const KeratometryReading zone = exam.mmPerPixel > 0 ? SimulatedKeratometry(*grid, kFitZoneRadiusMm, exam.mmPerPixel)
                                                         : KeratometryReading{};
    return ComputeIndices(exam, *grid, zone, z0);
}

const char *GradeName(IndexGrade grade) {
    switch (grade) {
    case IndexGrade::Normal: return "normal";
    case IndexGrade::Suspect: return "suspect";
    case IndexGrade::Keratoconus: return "keratoconus";
    }
    // Reached only by a value outside the three enumerators.
    return "normal";
}

}  // namespace orvia::maps
