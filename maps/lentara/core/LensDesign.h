// The rigid lens of a fit, from one of three sources: a trial lens of the catalogue, the
// patient's refraction, or a spectacle prescription (with its vertex distance). For the last
// two the back curve follows from the keratometry of the 3 mm zone.
#pragma once

#include "MapTypes.h"

#include <string>
#include <vector>

namespace orvia::lentara {

inline constexpr double kLensIndex = 1.49;          // lens material
inline constexpr double kKZoneRadiusMm = 1.5;        // keratometry of the 3 mm zone

struct LensData {
    double backRadiusMm = 0.0;   // "Raio CCP"
    double backPowerD = 0.0;     // "CCP" (keratometric: 337.5 / backRadiusMm)
    double frontRadiusMm = 0.0;
    double frontPowerD = 0.0;    // "CCA"
    double lensPowerD = 0.0;
    double diameterMm = 0.0;
};

// A trial lens as the catalogue stores it ("Raio", "Grau", "Dioptria", "Diametro").
struct TrialLens {
    double raioMm = 0.0;
    double grauD = 0.0;
    double dioptriaD = 0.0;
    double diametroMm = 0.0;
};

// A refraction or prescription as typed: sphere, cylinder, axis, lens diameter.
struct Refraction {
    double sphereD = 0.0;
    double cylinderD = 0.0;
    double axisDeg = 0.0;
    double diameterMm = 0.0;
};

// Plus cylinder to minus cylinder: S + C, -C, the axis turned by 90 degrees (A - 90 above
// 89, else A + 90). A cylinder of 0 or less is kept as it is.
Refraction ToMinusCylinder(const Refraction &r);

// The back power of the base curve from the keratometry (Delta = steep - flat):
// Delta <= 0.5: flat + 0.5; up to 2: flat + Delta / 2 below 9 mm diameter, flat + Delta / 4
// from 9 mm; above 2: flat + Delta / 3.
double BaseCurvePowerD(const maps::KeratometryReading &k, double diameterMm);

// Front radius of a lens of index 1.49 with the given power and back radius:
// 1000 / (power / (n - 1) + 1000 / backRadius); 0 for a back radius of 0 (an empty
// catalogue row reads 0).
double FrontRadiusMm(double lensPowerD, double backRadiusMm);
// (n - 1) / (frontRadius / 1000); 0 for a front radius of 0.
double FrontPowerD(double frontRadiusMm);

LensData LensFromTrial(const TrialLens &lens);

// Transposed to minus cylinder; back power by the base-curve rule, back radius 337.5 / back
// power; lens power = sphere - (back power - flat power), the tear lens taken away.
LensData LensFromRefraction(const Refraction &refraction, const maps::KeratometryReading &k);

// As the refraction, then the power carried from the spectacle plane to the cornea:
// P / (1 - P x vertex / 1000).
LensData LensFromPrescription(const Refraction &prescription, double vertexMm, const maps::KeratometryReading &k);

// The lines of "Dados da Prescrição:" after a computation: "Dados da Lente:", an empty line,
// then the method's six lines with values as "0.00". The trial lens's diameter is written as
// the catalogue's field shows it (`storedDiameter`, "9" or "9.2").
std::vector<std::string> TrialLensMemo(const LensData &lens, const std::string &storedDiameter);
std::vector<std::string> RefractionMemo(const LensData &lens);

// The keratometry the base-curve rule reads: the exam's axial powers interpolated at 1 pixel
// steps (InterpolateMeridians) and SimulatedKeratometry over the 3 mm zone.
maps::KeratometryReading FittingKeratometry(const MeridianGrid &m, const MeridianGrid &d, const MeridianCounts &counts,
                                            double mmPerPixel);

}  // namespace orvia::lentara
