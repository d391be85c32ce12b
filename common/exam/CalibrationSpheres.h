// The reference spheres of the instrument's calibration, in the order they are processed.
#pragma once

namespace orvia {

inline constexpr int kCalibrationSphereCount = 4;
inline constexpr double kCalibrationSphereRadiiMm[kCalibrationSphereCount] = {7.73, 8.05, 8.34, 8.91};

}  // namespace orvia
