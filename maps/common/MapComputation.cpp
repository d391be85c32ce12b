#include "MapComputation.h"

#include "ExamCheck.h"
#include "Interpolation.h"
#include "Keratometry.h"
#include "NumberFormat.h"
#include "Rounding.h"
#include "SurfaceGrid.h"

#include <cstring>

namespace orvia::maps {

void ComputeMap(const MapExam &exam, MapResults &results, const std::string &levelFileDirectory,
                const PersonalisedValues *personal) {
    if (results.grid.radiusConstant() != exam.radiusConstant) results.grid = PolarPowerGrid(exam.radiusConstant);
    ComputeNormalisedScale(exam.d, exam.counts, results.scale, personal, exam.radiusConstant);
    InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, results.grid);
    BuildSurfaceGrid(exam, results.grid, kSurfaceSize, kSurfaceSize, results.surface);
    WriteLevelFile(levelFileDirectory, results.scale, SystemDecimalSeparator());
    results.maxPower = MaxPower(exam.d, exam.counts);
    results.central = CentralSample(results.grid);
}

void ComputeKeratometry(const MapExam &exam, MapResults &results) {
    for (std::size_t zone = 0; zone < results.zones.size(); ++zone)
        results.zones[zone] = SimulatedKeratometry(results.grid, kZoneRadiiMm[zone], exam.mmPerPixel);
}

MapExam CopyExam(const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                 const OrviaPupilBox pupil, double centreX, double centreY, double mmPerPixel) {
    // Nothing the check refuses reaches the computation: a centre outside the camera image
    // would size the pixel tables by its distance, a radius far past the grid would hold the
    // interpolation, a power out of range has no meaning.
    CheckExamArrays(centreX, centreY, m, counts, d);
    MapExam exam;
    std::memcpy(exam.m.rows, m, sizeof exam.m.rows);
    std::memcpy(exam.d.rows, d, sizeof exam.d.rows);
    std::memcpy(exam.counts.values, counts, sizeof exam.counts.values);
    if (int64_t{pupil[0]} + pupil[1] > 0) std::memcpy(exam.pupil.values, pupil, sizeof exam.pupil.values);
    exam.centreX = static_cast<int>(RoundHalfEven(centreX));
    exam.centreY = static_cast<int>(RoundHalfEven(centreY));
    exam.mmPerPixel = mmPerPixel;
    return exam;
}

}  // namespace orvia::maps
