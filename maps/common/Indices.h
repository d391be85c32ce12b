// Keratoconus screening indices and fitted keratometry of one exam, from its axial polar grid,
// its 3 mm simulated keratometry and its rebuilt profile. Plain computation, no windows.
//
// Published definitions these follow (the code is our own):
//  - Central K, I-S, SRAX: Rabinowitz YS, McDonnell PJ. Computer-assisted corneal topography in
//    keratoconus. Refract Corneal Surg 1989;5:400-408; Rabinowitz YS. Videokeratographic
//    indices to aid in screening for keratoconus. J Refract Surg 1995;11:371-379.
//  - KISA%: Rabinowitz YS, Rasheed K. KISA% index: a quantitative videokeratography algorithm
//    embodying minimal topographic criteria for diagnosing keratoconus. J Cataract Refract Surg
//    1999;25:1327-1335.
//  - SAI, SRI: Dingeldein SA, Klyce SD, Wilson SE. Quantitative descriptors of corneal shape
//    derived from computer-assisted analysis of photokeratographs. Refract Corneal Surg
//    1989;5:372-378; Wilson SE, Klyce SD. Quantitative descriptors of corneal topography.
//    Arch Ophthalmol 1991;109:349-353.
//  - Asphericity: the conic y^2 = 2 R z - (1 + Q) z^2 (Q = -e^2), Kiely PM, Smith G, Carney LG.
//    The mean shape of the human cornea. Optica Acta 1982;29:1027-1040.
//
// Orientation. Meridian k of the grids lies at image angle k (x right, y down), so image
// meridian 90 points down the screen, to the INFERIOR cornea, and 270 up, to the SUPERIOR one;
// the overlays label image angle a with 360 - a, so "270" is inferior on the screen.
// Ophthalmic axes are 180 - image angle, as the simulated keratometry reports them.
#pragma once

#include "MapTypes.h"
#include "ProfileReconstruction.h"

#include <optional>

namespace orvia::maps {

// Zones and sampling of the indices.
inline constexpr double kFitZoneRadiusMm = 1.5;          // fitted keratometry and central K: the 3 mm zone
inline constexpr double kInferiorSuperiorRadiusMm = 3.0; // I-S points, 3 mm from the centre
inline constexpr int kInferiorSuperiorPoints = 5;        // each side, 30 degrees apart
inline constexpr int kInferiorSuperiorMinimumPoints = 3; // fewer with data on one side: no I-S
inline constexpr double kSraxZoneRadiusMm = 2.5;         // semi-meridian means over the 5 mm zone
inline constexpr int kSraxSmoothingDegrees = 10;         // semi-meridians averaged either side
// A zone whose semi-meridians differ by less than this has no steep axis to skew: SRAX 0.
inline constexpr double kSraxMinimumRelief = 0.25;
inline constexpr double kAsymmetryZoneRadiusMm = 3.0;    // SAI over the 6 mm zone
inline constexpr double kRegularityZoneRadiusMm = 2.25;  // SRI over the 4.5 mm zone
inline constexpr double kAsphericityZoneRadiusMm = 4.0;  // Q over the 8 mm zone
// Fewer meridians with data in the 3 mm zone than this: no fitted keratometry nor central K.
inline constexpr int kMinimumZoneMeridians = 180;

// Cut-offs: a value up to the first is normal, up to the second suspect, above keratoconus.
// Central K and I-S: Rabinowitz 1995; KISA%: Rabinowitz and Rasheed 1999.
inline constexpr double kCentralKSuspect = 47.2, kCentralKKeratoconus = 48.7;
inline constexpr double kInferiorSuperiorSuspect = 1.4, kInferiorSuperiorKeratoconus = 1.9;
inline constexpr double kKisaSuspect = 60.0, kKisaKeratoconus = 100.0;
// Indices with one published limit of the normal range: above it, suspect.
inline constexpr double kSraxNormal = 21.0;    // degrees, Rabinowitz 1995
inline constexpr double kAstNormal = 1.5;      // D of simulated keratometric cylinder
inline constexpr double kSaiNormal = 0.5;      // Wilson and Klyce 1991
inline constexpr double kSriNormal = 0.56;     // Wilson and Klyce 1991
inline constexpr double kQNormalLow = -0.6, kQNormalHigh = 0.1;  // mean -0.26, two deviations either side

enum class IndexGrade { Normal, Suspect, Keratoconus };

// Steep and flat power of the least-squares fit P(theta) = a + b cos 2 theta + c sin 2 theta to
// the meridian means of a zone (all 360 meridians, not pairs); the steep axis in ophthalmic degrees, 0 <= axis < 180.
struct FittedKeratometry {
    double steepPower = 0.0;
    double flatPower = 0.0;
    double steepAxis = 0.0;
    double meanPower = 0.0;  // a: the zone's mean power
};

struct Asphericity {
    double q = 0.0;
    double eccentricity = 0.0;  // sqrt(-Q); an oblate surface (Q > 0) gives -sqrt(Q)
    double apicalRadius = 0.0;  // mm
};

// Every index; one that cannot be computed from the exam is empty.
struct CornealIndices {
    std::optional<FittedKeratometry> fitted;
    std::optional<double> centralK;          // D
    std::optional<double> inferiorSuperior;  // D, inferior minus superior
    std::optional<double> srax;              // degrees, 0..90
    std::optional<double> ast;               // D
    std::optional<double> kisa;              // %
    std::optional<double> sai;               // D
    std::optional<double> sri;               // D
    std::optional<Asphericity> asphericity;
    std::optional<IndexGrade> classification;
};

// The least-squares fit over the meridians with data in the zone of radius `zoneRadiusMm`; each
// meridian's mean starts at its ring 1 (radius m[k][1]), where its own measurement begins.
std::optional<FittedKeratometry> FitKeratometry(const PolarPowerGrid &grid, const MeridianGrid &m, double zoneRadiusMm,
                                                double mmPerPixel);

// Mean inferior power minus mean superior power at 3 mm from the centre.
std::optional<double> InferiorSuperior(const PolarPowerGrid &grid, double mmPerPixel);

// The angle, 0..90 degrees, between the axes of the steepest semi-meridian above and the
// steepest one below the horizontal.
std::optional<double> SkewedRadialAxes(const PolarPowerGrid &grid, double mmPerPixel);

// Mean absolute power difference between points 180 degrees apart in the 6 mm zone.
std::optional<double> SurfaceAsymmetry(const PolarPowerGrid &grid, double mmPerPixel);

// Root mean square, over the 4.5 mm zone, of what the power round each circle departs from its
// regular part (mean, decentration and astigmatism: harmonics 0 to 2 of the angle).
std::optional<double> SurfaceRegularity(const PolarPowerGrid &grid, double mmPerPixel);

// The conic fitted to every meridian's rebuilt rings within 4 mm of the apex.
std::optional<Asphericity> FitAsphericity(const CornealProfile &profile);

// KISA% = central K x I-S x AST x SRAX x 100 / 300, with I-S taken by its size (a superior
// steepening counts as an inferior one does).
std::optional<double> Kisa(std::optional<double> centralK, std::optional<double> inferiorSuperior,
                           std::optional<double> ast, std::optional<double> srax);

// Grades by the cut-offs above.
IndexGrade GradeCentralK(double k);
IndexGrade GradeInferiorSuperior(double is);  // by its size
IndexGrade GradeKisa(double kisa);
IndexGrade GradeSrax(double srax);
IndexGrade GradeAst(double ast);
IndexGrade GradeSai(double sai);
IndexGrade GradeSri(double sri);
IndexGrade GradeQ(double q);

// The screening verdict: the worst grade of KISA%, central K and I-S; empty when none of the
// three can be computed.
std::optional<IndexGrade> Classify(const CornealIndices &indices);

// All indices of an axial exam: `grid` its interpolated axial powers, `zone3mm` its 3 mm
// simulated keratometry (AST), `z0` the ring target's offset for the rebuilt profile (Q).
CornealIndices ComputeIndices(const MapExam &exam, const PolarPowerGrid &grid, const KeratometryReading &zone3mm, double z0);

// The same from the exam alone: its axial powers interpolated and its 3 mm keratometry
// computed as the axial map does (for callers without a map window: the command line, the
// accuracy table).
CornealIndices IndicesOfExam(const MapExam &exam, double z0);

// "normal", "suspect", "keratoconus".
const char *GradeName(IndexGrade grade);

}  // namespace orvia::maps
