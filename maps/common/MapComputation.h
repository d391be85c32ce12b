// What one map computation derives from an exam, in the order the map modules run it.
#pragma once

#include "ColourScales.h"
#include "MapTypes.h"

#include <array>
#include <string>

namespace orvia::maps {

struct MapResults {
    PolarPowerGrid grid;
    ColourScale scale;
    SurfaceGrid surface{};
    double maxPower = 0.0;
    PolarSample central;                         // meridian 1 at radius 0
    std::array<KeratometryReading, 3> zones{};  // 3, 5 and 7 mm
};

inline constexpr double kZoneRadiiMm[3] = {1.5, 2.5, 3.5};

// Normalised (or personalised) scale, polar interpolation, surface grid, level file
// "niveis.nvl" in `levelFileDirectory`, maximum and central power, into `results`, whose
// power grid is new or cleared (every entry point starts from a clean grid). Throws
// InterpolationError or FileError.
void ComputeMap(const MapExam &exam, MapResults &results, const std::string &levelFileDirectory,
                const PersonalisedValues *personal = nullptr);

// The keratometry of the 3, 5 and 7 mm zones from the computed grid.
void ComputeKeratometry(const MapExam &exam, MapResults &results);

// The exam as a module keeps it: the arrays copied, the centre rounded (halves to even), the
// pupil box kept only when left + top > 0. Throws InvalidExamError, naming the meridian and
// the ring, for an exam that fails the check of ExamCheck.h (the entry points show it).
MapExam CopyExam(const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                 const OrviaPupilBox pupil, double centreX, double centreY, double mmPerPixel);

}  // namespace orvia::maps
