/*
 * Checks the lens design arithmetic. The base curve is taken from the flat K plus a share of the
 * keratometric cylinder that depends on the diameter. Lens power comes from the minus-cylinder
 * sphere, corrected for the tear lens and, for spectacle prescriptions, carried to the cornea
 * through the vertex distance. The front radius is derived from lens power and back radius at
 * kLensIndex, and the memos print these values as text lines. The helpers build keratometry
 * readings and round numbers the way the memos display them.
 */
#include "LensDesign.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace orvia::lentara {
namespace {

// Only the steep and flat powers and their difference are filled, which is all the design
// functions here read; for example K(44, 43) has a difference of 1 D.
maps::KeratometryReading K(double steep, double flat) {
    maps::KeratometryReading k;
    k.steepPower = steep;
    k.flatPower = flat;
    k.powerDifference = steep - flat;
    return k;
}

// Compares at two decimals as the memos show them, so 337.5 / 43.25 = 7.803 becomes "7.80".
std::string Fixed2(double v) { return QString::number(v, 'f', 2).toStdString(); }

struct BaseCurveCase {
    double steep, flat, diameter, expected;
};

// The expected values show the addition to the flat K. Up to 0.5 D of cylinder it is 0.5 D. A 1 D
// cylinder gets a quarter at 9 mm and a half below 9 mm, and 2 D at 9 mm gets a quarter (0.5). A 3
// D cylinder gets a third (1.0).
TEST(BaseCurve, FollowsTheKeratometricDifferenceAndTheDiameter) {
    const BaseCurveCase cases[] = {
        {44.0, 43.0, 9.0, 43.25},  // 1 D, from 9 mm: a quarter
        {44.0, 43.0, 8.8, 43.50},  // 1 D, below 9 mm: a half
        {43.3, 43.0, 9.0, 43.50},  // 0.3 D: flat + 0.5
        {43.5, 43.0, 9.6, 43.50},  // 0.5 D exactly: flat + 0.5
        {45.0, 43.0, 9.0, 43.50},  // 2 D exactly, from 9 mm: a quarter
        {45.0, 43.0, 8.0, 44.00},  // 2 D exactly, below 9 mm: a half
        {46.0, 43.0, 9.0, 44.00},  // 3 D: a third
        {42.0, 42.0, 9.0, 42.50},  // no cylinder
    };
    for (const BaseCurveCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.steep << "/" << c.flat << " at " << c.diameter);
        EXPECT_NEAR(BaseCurvePowerD(K(c.steep, c.flat), c.diameter), c.expected, 1e-9);
    }
}

// The back radius is 337.5 divided by the back power, so 43.25 D gives 7.803 mm. The lens power is
// -2.00 - 0.25 = -2.25 D.
TEST(LensFromRefraction, BackCurveOfK44Over43At9mm) {
    const LensData lens = LensFromRefraction({-2.0, 0.0, 0.0, 9.0}, K(44.0, 43.0));
    EXPECT_NEAR(lens.backPowerD, 43.25, 1e-9);
    EXPECT_EQ(Fixed2(lens.backRadiusMm), "7.80");
    EXPECT_NEAR(lens.backRadiusMm * lens.backPowerD, 337.5, 1e-9);
    // A back curve 0.25 D steeper than the flat K makes a +0.25 D tear lens: the lens gives it back.
    EXPECT_NEAR(lens.lensPowerD, -2.25, 1e-9);
    EXPECT_EQ(lens.diameterMm, 9.0);
}

struct TranspositionCase {
    Refraction given, expected;
};

// A plus cylinder is transposed: sphere + cylinder, cylinder negated and axis turned by 90 and
// kept in [0, 180). So 90 gives 0 rather than 180, and 180 gives 90. A minus or zero cylinder
// passes unchanged, and the diameter is always carried over.
TEST(ToMinusCylinder, PlusCylindersAreTransposed) {
    const TranspositionCase cases[] = {
        {{1.0, 2.0, 30.0, 9.0}, {3.0, -2.0, 120.0, 9.0}},
        {{1.0, 2.0, 90.0, 9.0}, {3.0, -2.0, 0.0, 9.0}},
        {{1.0, 2.0, 89.0, 9.0}, {3.0, -2.0, 179.0, 9.0}},
        {{-3.0, 1.5, 180.0, 9.5}, {-1.5, -1.5, 90.0, 9.5}},
        {{-2.0, -1.0, 45.0, 9.0}, {-2.0, -1.0, 45.0, 9.0}},  // minus cylinder already
        {{-2.0, 0.0, 45.0, 9.0}, {-2.0, 0.0, 45.0, 9.0}},
    };
    for (const TranspositionCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.given.sphereD << " / " << c.given.cylinderD << " x " << c.given.axisDeg);
        const Refraction t = ToMinusCylinder(c.given);
        EXPECT_DOUBLE_EQ(t.sphereD, c.expected.sphereD);
        EXPECT_DOUBLE_EQ(t.cylinderD, c.expected.cylinderD);
        EXPECT_DOUBLE_EQ(t.axisDeg, c.expected.axisDeg);
        EXPECT_DOUBLE_EQ(t.diameterMm, c.expected.diameterMm);
    }
}

// All three refractions transpose to sphere +3.00, so each lens is 3.00 - 0.25 = 2.75 D whatever
// the cylinder and axis; equal powers on the same back curve give equal front radii.
TEST(LensFromRefraction, OnlyTheTransposedSphereEntersTheLensPower) {
    const auto k = K(44.0, 43.0);
    const LensData plus = LensFromRefraction({1.0, 2.0, 30.0, 9.0}, k);
    const LensData minus = LensFromRefraction({3.0, -2.0, 120.0, 9.0}, k);
    const LensData otherCylinder = LensFromRefraction({3.0, -0.75, 10.0, 9.0}, k);
    EXPECT_NEAR(plus.lensPowerD, 3.0 - 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(minus.lensPowerD, plus.lensPowerD);
    EXPECT_DOUBLE_EQ(otherCylinder.lensPowerD, plus.lensPowerD);
    EXPECT_DOUBLE_EQ(minus.frontRadiusMm, plus.frontRadiusMm);
}

struct VertexCase {
    double spectacle, vertex, cornea;
};

// With a flat K and no cylinder the back curve is 43 + 0.5 = 43.5 D. For -5.00 D at 12 mm: -5.5 /
// (1 + 0.012 × 5.5) = -5.16. For +10.50: 10 / (1 - 0.012 × 10) = 11.36. With no vertex distance
// the power stays -5.50.
TEST(LensFromPrescription, TheSpectaclePowerIsCarriedToTheCornea) {
    // Flat K with no cylinder: a +0.5 D tear lens, taken from the sphere before the vertex step.
    // Effective powers of the usual vertex tables at 12 mm.
    const VertexCase cases[] = {{-5.0, 12.0, -5.16}, {10.5, 12.0, 11.36}, {-5.0, 0.0, -5.50}};
    for (const VertexCase &c : cases) {
        SCOPED_TRACE(c.spectacle);
        const LensData lens = LensFromPrescription({c.spectacle, 0.0, 0.0, 9.2}, c.vertex, K(43.0, 43.0));
        EXPECT_EQ(Fixed2(lens.lensPowerD), Fixed2(c.cornea));
        EXPECT_NEAR(lens.backPowerD, 43.5, 1e-9);
        EXPECT_NEAR(lens.frontRadiusMm, FrontRadiusMm(lens.lensPowerD, lens.backRadiusMm), 1e-12);
    }
}

TEST(FrontSurface, PlanoLensesAreParallelMinusFlatterPlusSteeper) {
    EXPECT_NEAR(FrontRadiusMm(0.0, 7.8), 7.8, 1e-12);
    EXPECT_GT(FrontRadiusMm(-3.0, 7.8), 7.8);
    EXPECT_LT(FrontRadiusMm(3.0, 7.8), 7.8);
    // A -3.00 D lens of back radius 7.80 mm and index 1.49: front 8.19 mm, 59.82 D.
    EXPECT_EQ(Fixed2(FrontRadiusMm(-3.0, 7.8)), "8.19");
    EXPECT_EQ(Fixed2(FrontPowerD(FrontRadiusMm(-3.0, 7.8))), "59.82");
    // Back vertex power of a thin lens: front power - back power (both for index 1.49).
    const double back = (kLensIndex - 1.0) / 0.0078;
    EXPECT_NEAR(FrontPowerD(FrontRadiusMm(-3.0, 7.8)) - back, -3.0, 1e-9);
}

TEST(LensFromTrial, TakesTheCataloguesValuesAndWorksOutTheFront) {
    const LensData lens = LensFromTrial({7.70, -2.5, 43.83, 9.2});
    EXPECT_EQ(lens.backRadiusMm, 7.70);
    EXPECT_EQ(lens.lensPowerD, -2.5);
    EXPECT_EQ(lens.backPowerD, 43.83);
    EXPECT_EQ(lens.diameterMm, 9.2);
    EXPECT_NEAR(FrontPowerD(lens.frontRadiusMm) - (kLensIndex - 1.0) / 0.0077, -2.5, 1e-9);
}

// An all-zero row must give zeros rather than an infinity from the zero radius; element 4 of the
// memo is the front power line.
TEST(LensFromTrial, AnEmptyCatalogueRowIsNoLensWithoutInvalidNumbers) {
    const LensData lens = LensFromTrial({});
    for (double value : {lens.backRadiusMm, lens.backPowerD, lens.frontRadiusMm, lens.frontPowerD, lens.lensPowerD})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(TrialLensMemo(lens, "")[4], "CCA.......: 0.00 D");
}

// The diameter line prints the text passed in ("9.2"), not the number. The back power 43.27 is
// printed as the catalogue gives it, not recomputed from the radius.
TEST(LensMemo, TrialLensLines) {
    const LensData lens = LensFromTrial({7.8, -3.0, 43.27, 9.2});
    const std::vector<std::string> expected = {
        "Dados da Lente:", "", "CCP.......: 43.27 D", "Raio CCP..: 7.80 mm", "CCA.......: 59.82 D",
        "Grau......: -3.00 D", "n.........: 1.49", "Diâmetro..: 9.2 mm"};
    EXPECT_EQ(TrialLensMemo(lens, "9.2"), expected);
}

// The refraction memo prints the diameter with two decimals. A back curve of 43.25 D (62.79 D at
// index 1.49) plus -2.25 gives a 60.54 D front, whose radius is 8.09 mm.
TEST(LensMemo, RefractionLines) {
    const LensData lens = LensFromRefraction({-2.0, 0.0, 0.0, 9.0}, K(44.0, 43.0));
    const std::vector<std::string> expected = {"Dados da Lente:",
                                               "",
                                               "Diâmetro : 9.00 mm",
                                               "CCP      : 43.25 D",
                                               "Raio CCP : 7.80 mm",
                                               "Raio CCA : " + Fixed2(lens.frontRadiusMm) + " mm",
                                               "n        : 1.49",
                                               "Poder da Lente : -2.25 D"};
    EXPECT_EQ(RefractionMemo(lens), expected);
    EXPECT_EQ(Fixed2(lens.frontRadiusMm), "8.09");
}

// A power of -0.001 formats as "0.00" without a minus sign; element 5 is the power line.
TEST(LensMemo, APowerThatRoundsToZeroHasNoSign) {
    LensData lens = LensFromTrial({7.8, -0.001, 43.27, 9.0});
    EXPECT_EQ(TrialLensMemo(lens, "9")[5], "Grau......: 0.00 D");
}

}  // namespace
}  // namespace orvia::lentara
