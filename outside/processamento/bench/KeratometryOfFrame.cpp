/*
 * Copies a processed frame's ring radii, counts, powers, pupil box and centre into a map exam,
 * runs the map computation on it and returns the simulated keratometry of the first zone.
 */
#include "KeratometryOfFrame.h"

#include "Keratometry.h"
#include "MapComputation.h"

#include <memory>

namespace orvia::processing {

maps::KeratometryReading AxialKeratometry(const FrameResult &frame, double mmPerPixel, const std::string &scratchDirectory) {
    const maps::MapExam exam = maps::CopyExam(frame.m.rows, frame.counts.values, frame.d.rows, frame.pupil.values,
                                              frame.centre.x, frame.centre.y, mmPerPixel);
    auto results = std::make_unique<maps::MapResults>();
    // ComputeMap fills the grid that SimulatedKeratometry reads next, and writes its level file
    // into the scratch directory.
    maps::ComputeMap(exam, *results, scratchDirectory);
    return maps::SimulatedKeratometry(results->grid, maps::kZoneRadiiMm[0], mmPerPixel);
}

}  // namespace orvia::processing
