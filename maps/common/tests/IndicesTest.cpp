// The screening indices on small polar grids built by hand, whose answers are known: a pure
// cos 2 theta astigmatism, an inferior steepening, a sphere with and without noise, grids with
// parts missing; and the asphericity of exact conicoid rings.
#include "Indices.h"
#include "Interpolation.h"
#include "Keratometry.h"
#include "MapFixtures.h"
#include "RingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace orvia::maps {
namespace {

constexpr double kF = 0.024;  // mm per pixel: the 3 mm zone is radii 0..62, the I-S circle radius 125
constexpr double kDeg = std::numbers::pi / 180.0;
const MeridianGrid kNoRings{};  // ring radii 0: the hand-built grids' zone means start at the apex

// Every meridian 1..360 filled at radii 0..`outer` with power(image angle in degrees, radius in pixels).
std::unique_ptr<PolarPowerGrid> Grid(const std::function<double(int, int)> &power, int outer = 200) {
    auto grid = std::make_unique<PolarPowerGrid>();
    for (int k = 1; k <= kMeridians; ++k)
        for (int r = 0; r <= outer; ++r) grid->SetPower(k, r, power(k, r));
    return grid;
}

// Regular astigmatism: base + half the cylinder x cos 2 (theta - steep image angle).
std::unique_ptr<PolarPowerGrid> Astigmatic(double base, double cylinder, double steepImage) {
    return Grid([=](int k, int) { return base + cylinder / 2 * (1 + std::cos(2 * (k - steepImage) * kDeg)); });
}

struct FitCase {
    double cylinder, steepImage, axis;
};
class FittedKeratometryCases : public ::testing::TestWithParam<FitCase> {};

// The fit reads the cylinder and its axis to a fraction of a degree, where the pair rule can
// only name whole degrees; image angle p is the axis 180 - p.
TEST_P(FittedKeratometryCases, ReadsCylinderAndAxisOfAPureCos2Theta) {
    const FitCase c = GetParam();
    const auto grid = Astigmatic(43.0, c.cylinder, c.steepImage);
    const auto fit = FitKeratometry(*grid, kNoRings, kFitZoneRadiusMm, kF);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->steepPower, 43.0 + c.cylinder, 1e-9);
    EXPECT_NEAR(fit->flatPower, 43.0, 1e-9);
    EXPECT_NEAR(fit->meanPower, 43.0 + c.cylinder / 2, 1e-9);
    EXPECT_NEAR(fit->steepAxis, c.axis, 1e-6);
    // Regular astigmatism is symmetric and regular: no asymmetry, irregularity or skew.
    EXPECT_NEAR(*SurfaceAsymmetry(*grid, kF), 0.0, 1e-9);
    EXPECT_NEAR(*SurfaceRegularity(*grid, kF), 0.0, 1e-5);
    EXPECT_NEAR(*InferiorSuperior(*grid, kF), 0.0, 1e-9);
    EXPECT_NEAR(*SkewedRadialAxes(*grid, kF), 0.0, 1.0);
}
INSTANTIATE_TEST_SUITE_P(Indices, FittedKeratometryCases,
                         ::testing::Values(FitCase{2.0, 30.0, 150.0}, FitCase{1.0, 37.4, 142.6}, FitCase{0.5, 90.0, 90.0},
                                           FitCase{6.0, 179.75, 0.25}, FitCase{3.0, 0.3, 179.7}));

// The fit takes every meridian's mean, so a 1 D cylinder at a fractional axis keeps it where
// the simulated keratometry's pairs round it to a whole degree.
TEST(Indices, FittedAxisFinerThanThePairRule) {
    const MapExam exam = testing::RingExam(16, 11.0, [](int k, int) { return 43.0 + 0.5 * (1 + std::cos(2 * (k - 57.6) * kDeg)); }, kF);
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    const auto fit = FitKeratometry(grid, exam.m, kFitZoneRadiusMm, kF);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->steepAxis, 122.4, 0.05);
    EXPECT_NEAR(fit->steepPower - fit->flatPower, 1.0, 0.01);
    // The pairs' means tie to two decimals around the steepest pair, and the last of them wins.
    EXPECT_GE(std::fabs(SimulatedKeratometry(grid, kFitZoneRadiusMm, kF).steepAxis - 122.4), 1.0);
}

// P = 43 + 2 sin(theta): image angles 0..180 lie below the centre on the screen (inferior).
// At 3 mm the inferior points (30, 60, 90, 120, 150) average 43 + 2 x 0.7464 and the superior
// ones 43 - 2 x 0.7464; points 180 degrees apart differ by 4 |sin theta|, 8 / pi on average.
TEST(Indices, InferiorSteepening) {
    const auto grid = Grid([](int k, int) { return 43.0 + 2.0 * std::sin(k * kDeg); });
    const double mean = (2 * std::sin(30 * kDeg) + 2 * std::sin(60 * kDeg) + 1.0) / 5;
    EXPECT_NEAR(*InferiorSuperior(*grid, kF), 4.0 * mean, 1e-9);
    EXPECT_NEAR(*SurfaceAsymmetry(*grid, kF), 8.0 / std::numbers::pi, 0.01);
    // A tilt (harmonic 1) is no irregularity.
    EXPECT_NEAR(*SurfaceRegularity(*grid, kF), 0.0, 1e-6);

    // A superior steepening reads negative.
    const auto superior = Grid([](int k, int) { return 43.0 - 2.0 * std::sin(k * kDeg); });
    EXPECT_NEAR(*InferiorSuperior(*superior, kF), -4.0 * mean, 1e-9);
}

// Points without data (a lid over image meridian 90 below the centre) are left out of the
// mean, not counted as 0; with fewer than three points on a side there is no I-S.
TEST(Indices, InferiorSuperiorLeavesOutPointsWithoutData) {
    const int ring = 125;  // 3 mm at 0.024 mm per pixel
    auto grid = Grid([](int k, int) { return 43.0 + 2.0 * std::sin(k * kDeg); });
    for (int k = 80; k <= 100; ++k) grid->SetPower(k, ring, 0.0);
    const double mean = (2 * std::sin(30 * kDeg) + 2 * std::sin(60 * kDeg)) / 4;
    const double full = (2 * std::sin(30 * kDeg) + 2 * std::sin(60 * kDeg) + 1.0) / 5;
    EXPECT_NEAR(*InferiorSuperior(*grid, kF), 2.0 * mean + 2.0 * full, 1e-9);

    for (int k = 55; k <= 125; ++k) grid->SetPower(k, ring, 0.0);  // only 30 and 150 left below
    EXPECT_FALSE(InferiorSuperior(*grid, kF));
    // Meridians ending before 3 mm: no I-S at all.
    EXPECT_FALSE(InferiorSuperior(*Grid([](int, int) { return 43.0; }, 100), kF));
}

// The steepest semi-meridian below the horizontal at image angle 80 and the one above it at
// 290, whose line runs at 110: the two axes are 30 degrees apart.
TEST(Indices, SkewedRadialAxes) {
    const auto grid = Grid([](int k, int) {
        const double steep = k < 180 ? 80.0 : 290.0;
        return 43.0 + 1.0 * std::pow(std::cos((k - steep) * kDeg), 2);
    });
    EXPECT_NEAR(*SkewedRadialAxes(*grid, kF), 30.0, 1.0);
    // Mirrored skews read the same size.
    const auto mirrored = Grid([](int k, int) {
        const double steep = k < 180 ? 100.0 : 250.0;
        return 43.0 + 1.0 * std::pow(std::cos((k - steep) * kDeg), 2);
    });
    EXPECT_NEAR(*SkewedRadialAxes(*mirrored, kF), 30.0, 1.0);
}

// A sphere, exact or with a few hundredths of a dioptre of noise on every sample: no
// asymmetry, irregularity, cylinder or skewed axes beyond the noise.
TEST(Indices, SphereReadsZeroWithinTheNoise) {
    for (double noise : {0.0, 0.03}) {
        SCOPED_TRACE(noise);
        const auto grid = Grid([noise](int k, int r) {
            // A fixed, irregular pattern of +-noise.
            const unsigned h = static_cast<unsigned>(k * 7919 + r * 104729) * 2654435761u;
            return 43.0 + noise * ((h >> 16) % 2001 / 1000.0 - 1.0);
        });
        EXPECT_NEAR(*InferiorSuperior(*grid, kF), 0.0, 2 * noise + 1e-9);
        EXPECT_EQ(*SkewedRadialAxes(*grid, kF), 0.0);
        EXPECT_LE(*SurfaceAsymmetry(*grid, kF), 2 * noise + 1e-9);
        EXPECT_LE(*SurfaceRegularity(*grid, kF), noise + 1e-9);
        const auto fit = FitKeratometry(*grid, kNoRings, kFitZoneRadiusMm, kF);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->meanPower, 43.0, noise + 1e-9);
        EXPECT_LE(fit->steepPower - fit->flatPower, noise + 1e-9);
    }
}

// KISA% multiplies its four parts (I-S by its size) and needs all of them.
TEST(Indices, KisaNeedsAllFourParts) {
    EXPECT_NEAR(*Kisa(47.0, 2.0, 1.5, 30.0), 47.0 * 2.0 * 1.5 * 30.0 * 100.0 / 300.0, 1e-9);
    EXPECT_NEAR(*Kisa(47.0, -2.0, 1.5, 30.0), *Kisa(47.0, 2.0, 1.5, 30.0), 1e-9);
    EXPECT_EQ(*Kisa(43.0, 0.4, 0.5, 0.0), 0.0);
    EXPECT_FALSE(Kisa(std::nullopt, 2.0, 1.5, 30.0));
    EXPECT_FALSE(Kisa(47.0, std::nullopt, 1.5, 30.0));
    EXPECT_FALSE(Kisa(47.0, 2.0, std::nullopt, 30.0));
    EXPECT_FALSE(Kisa(47.0, 2.0, 1.5, std::nullopt));
}

struct GradeCase {
    std::optional<double> kisa, centralK, is;
    std::optional<IndexGrade> expected;
};
class Classification : public ::testing::TestWithParam<GradeCase> {};

// The verdict is the worst of KISA%, central K and I-S by their cut-offs; the limits themselves
// still count as the milder grade.
TEST_P(Classification, WorstOfKisaCentralKAndInferiorSuperior) {
    const GradeCase c = GetParam();
    CornealIndices indices;
    indices.kisa = c.kisa;
    indices.centralK = c.centralK;
    indices.inferiorSuperior = c.is;
    EXPECT_EQ(Classify(indices), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Indices, Classification,
    ::testing::Values(GradeCase{10.0, 43.5, 0.3, IndexGrade::Normal}, GradeCase{60.0, 47.2, 1.4, IndexGrade::Normal},
                      GradeCase{61.0, 43.5, 0.3, IndexGrade::Suspect}, GradeCase{10.0, 47.5, 0.3, IndexGrade::Suspect},
                      GradeCase{10.0, 43.5, -1.5, IndexGrade::Suspect}, GradeCase{101.0, 43.5, 0.3, IndexGrade::Keratoconus},
                      GradeCase{10.0, 48.8, 0.3, IndexGrade::Keratoconus}, GradeCase{10.0, 43.5, 2.0, IndexGrade::Keratoconus},
                      GradeCase{std::nullopt, 49.0, std::nullopt, IndexGrade::Keratoconus},
                      GradeCase{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

struct ConicCase {
    double R, Q;
};
class AsphericityCases : public ::testing::TestWithParam<ConicCase> {};

// Fitted to the rings rebuilt from exact ring data of conicoids.
TEST_P(AsphericityCases, ReadsTheConicoidsAsphericity) {
    const ConicCase c = GetParam();
    const MapExam exam = testing::ConicExam(c.R, c.Q);
    const auto profile = std::make_unique<CornealProfile>(ReconstructProfile(BuildPlacidoTarget(-120.0), exam.m, exam.counts, kF));
    const auto a = FitAsphericity(*profile);
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->q, c.Q, 0.02);
    EXPECT_NEAR(a->apicalRadius, c.R, 0.02);
    EXPECT_NEAR(a->eccentricity, c.Q <= 0 ? std::sqrt(-a->q) : -std::sqrt(a->q), 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Indices, AsphericityCases,
                         ::testing::Values(ConicCase{7.8, 0.0}, ConicCase{7.8, -0.25}, ConicCase{7.0, -0.5},
                                           ConicCase{8.5, 0.3}));

// An exam with nothing to measure: every index empty (shown as "- - -"), none of them 0.
TEST(Indices, NothingToMeasureLeavesEveryIndexEmpty) {
    MapExam exam = testing::SphereExam(43.0, 0);
    exam.mmPerPixel = kF;
    const PolarPowerGrid empty;
    const CornealIndices i = ComputeIndices(exam, empty, KeratometryReading{}, -120.0);
    EXPECT_FALSE(i.fitted);
    EXPECT_FALSE(i.centralK);
    EXPECT_FALSE(i.inferiorSuperior);
    EXPECT_FALSE(i.srax);
    EXPECT_FALSE(i.ast);
    EXPECT_FALSE(i.kisa);
    EXPECT_FALSE(i.sai);
    EXPECT_FALSE(i.sri);
    EXPECT_FALSE(i.asphericity);
    EXPECT_FALSE(i.classification);

    // Without a scale (no millimetres per pixel) nothing can be placed in a zone either.
    MapExam sphere = testing::ConicExam(7.8, 0.0);
    PolarPowerGrid grid;
    InterpolateMeridians(sphere.d, sphere.m, sphere.counts, 1.0, grid);
    sphere.mmPerPixel = 0.0;
    const CornealIndices unscaled = ComputeIndices(sphere, grid, KeratometryReading{}, -120.0);
    EXPECT_FALSE(unscaled.fitted);
    EXPECT_FALSE(unscaled.inferiorSuperior);
    EXPECT_FALSE(unscaled.sai);
    EXPECT_FALSE(unscaled.asphericity);
    EXPECT_FALSE(unscaled.classification);
}

// The exact rings of a sphere read through the whole computation: a normal cornea.
TEST(Indices, ExactSphereIsNormal) {
    const MapExam exam = testing::ConicExam(7.8, 0.0);
    PolarPowerGrid grid;
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, grid);
    const KeratometryReading zone = SimulatedKeratometry(grid, 1.5, exam.mmPerPixel);
    const CornealIndices i = ComputeIndices(exam, grid, zone, -120.0);
    ASSERT_TRUE(i.centralK && i.inferiorSuperior && i.srax && i.ast && i.kisa && i.sai && i.sri && i.asphericity);
    EXPECT_NEAR(*i.centralK, 337.5 / 7.8, 0.05);
    EXPECT_NEAR(*i.inferiorSuperior, 0.0, 1e-9);
    EXPECT_EQ(*i.srax, 0.0);
    EXPECT_EQ(*i.kisa, 0.0);
    EXPECT_NEAR(i.asphericity->q, 0.0, 0.02);
    EXPECT_EQ(i.classification, IndexGrade::Normal);
}

}  // namespace
}  // namespace orvia::maps
