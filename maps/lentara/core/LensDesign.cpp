/*
 * Builds the rigid lens of a fit and the report lines that show it. A trial lens is copied field
 * by field and only its front surface is derived. A refraction or prescription is first transposed
 * to minus cylinder; LensFromTransposed then takes the back power from the base-curve rule and
 * subtracts the tear lens, and CompleteFront derives the front radius and power last.
 * CompleteFront reads lensPowerD and backRadiusMm, so it must run only once those are final.
 * FittingKeratometry supplies the keratometry the base-curve rule reads.
 */
#include "LensDesign.h"

#include "Interpolation.h"
#include "Keratometry.h"

#include <QString>

#include <memory>

namespace orvia::lentara {

namespace {

// "0.00"; a value that rounds to zero is written without a sign.
std::string Fixed2(double value) {
    // The 'f', 2 format rounds, so a small negative value such as -0.004 prints as "-0.00"; that
    // text is mapped to "0.00".
    const QString text = QString::number(value, 'f', 2);
    return (text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text).toStdString();
}

// Worked example: flat 43 D, steep 44 D and a 9.2 mm diameter give delta 1 and a back power of
// 43.25. The tear lens is then 0.25 D, so a -2.00 sphere becomes a -2.25 D lens. Only the sphere
// of the transposed refraction is used; its cylinder and axis are not read.
LensData LensFromTransposed(const Refraction &r, const maps::KeratometryReading &k) {
    LensData lens;
    lens.diameterMm = r.diameterMm;
    lens.backPowerD = BaseCurvePowerD(k, r.diameterMm);
    lens.backRadiusMm = maps::kKeratometricConstant / lens.backPowerD;
    // A back surface steeper than flat K forms a plus tear lens, which is taken off the sphere.
    const double tearLens = lens.backPowerD - k.flatPower;
    lens.lensPowerD = r.sphereD - tearLens;
    return lens;
}

void CompleteFront(LensData &lens) {
    lens.frontRadiusMm = FrontRadiusMm(lens.lensPowerD, lens.backRadiusMm);
    lens.frontPowerD = FrontPowerD(lens.frontRadiusMm);
}

}  // namespace

Refraction ToMinusCylinder(const Refraction &r) {
    if (!(r.cylinderD > 0)) return r;
    Refraction t = r;
    t.sphereD = r.sphereD + r.cylinderD;
    t.cylinderD = -r.cylinderD;
    t.axisDeg = r.axisDeg > 89 ? r.axisDeg - 90 : r.axisDeg + 90;
    return t;
}

double BaseCurvePowerD(const maps::KeratometryReading &k, double diameterMm) {
    // Example with flat 43 and steep 44.5 (delta 1.5): 43.75 below 9 mm and 43.375 from 9 mm. With
    // steep 46 (delta 3) the result is 44.
    const double delta = k.steepPower - k.flatPower;
    if (delta <= 0.5) return k.flatPower + 0.5;
    if (delta <= 2.0) return diameterMm < 9.0 ? k.flatPower + delta / 2.0 : k.flatPower + delta / 4.0;
    return k.flatPower + delta / 3.0;
}

double FrontRadiusMm(double lensPowerD, double backRadiusMm) {
    // Power -3 with back radius 7.8 gives 1000 / (-6.1224 + 128.2051), about 8.191 mm.
    if (backRadiusMm == 0.0) return 0.0;  // an empty catalogue row: no lens
    return 1000.0 / (lensPowerD / (kLensIndex - 1.0) + 1.0 / (backRadiusMm / 1000.0));
}

double FrontPowerD(double frontRadiusMm) {
    if (frontRadiusMm == 0.0) return 0.0;
    // Continuing the example: 0.49 / 0.0081912 is about 59.82 D.
    return (kLensIndex - 1.0) / (frontRadiusMm / 1000.0);
}

LensData LensFromTrial(const TrialLens &trial) {
    LensData lens;
    lens.backRadiusMm = trial.raioMm;
    lens.lensPowerD = trial.grauD;
    lens.backPowerD = trial.dioptriaD;
    lens.diameterMm = trial.diametroMm;
    CompleteFront(lens);
    return lens;
}

LensData LensFromRefraction(const Refraction &refraction, const maps::KeratometryReading &k) {
    LensData lens = LensFromTransposed(ToMinusCylinder(refraction), k);
    CompleteFront(lens);
    return lens;
}

LensData LensFromPrescription(const Refraction &prescription, double vertexMm, const maps::KeratometryReading &k) {
    LensData lens = LensFromTransposed(ToMinusCylinder(prescription), k);
    // The vertex correction is applied to the lens power after the tear lens is subtracted.
    // Example: -5 D at 12 mm becomes -5 / 1.06, about -4.717 D. CompleteFront therefore runs after
    // this step.
    lens.lensPowerD = lens.lensPowerD / (1.0 - lens.lensPowerD * vertexMm / 1000.0);
    CompleteFront(lens);
    return lens;
}

// The diameter is written as the caller's text, not through Fixed2, so the catalogue's own digits
// appear.
std::vector<std::string> TrialLensMemo(const LensData &lens, const std::string &storedDiameter) {
    return {"Dados da Lente:",
            "",
            "CCP.......: " + Fixed2(lens.backPowerD) + " D",
            "Raio CCP..: " + Fixed2(lens.backRadiusMm) + " mm",
            "CCA.......: " + Fixed2(lens.frontPowerD) + " D",
            "Grau......: " + Fixed2(lens.lensPowerD) + " D",
            "n.........: " + Fixed2(kLensIndex),
            "Diâmetro..: " + storedDiameter + " mm"};
}

std::vector<std::string> RefractionMemo(const LensData &lens) {
    return {"Dados da Lente:",
            "",
            "Diâmetro : " + Fixed2(lens.diameterMm) + " mm",
            "CCP      : " + Fixed2(lens.backPowerD) + " D",
            "Raio CCP : " + Fixed2(lens.backRadiusMm) + " mm",
            "Raio CCA : " + Fixed2(lens.frontRadiusMm) + " mm",
            "n        : " + Fixed2(kLensIndex),
            "Poder da Lente : " + Fixed2(lens.lensPowerD) + " D"};
}

maps::KeratometryReading FittingKeratometry(const MeridianGrid &m, const MeridianGrid &d, const MeridianCounts &counts,
                                            double mmPerPixel) {
    // The power grid lives on the heap and is released when the function returns. The argument 1.0
    // is the interpolation step.
    const auto grid = std::make_unique<maps::PolarPowerGrid>();
    maps::InterpolateMeridians(d, m, counts, 1.0, *grid);
    return maps::SimulatedKeratometry(*grid, kKZoneRadiusMm, mmPerPixel);
}

}  // namespace orvia::lentara
