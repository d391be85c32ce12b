// The whole measurement of one frontal frame: the checks, the centre, the rings, the pupil
// and the powers.
#pragma once

#include "GreyImage.h"
#include "Installation.h"
#include "ProcessingResult.h"

namespace orvia::processing {

// Frames whose ring centre lies farther than this from the frame centre are off-centre.
inline constexpr double kMaxCentreOffset = 64.0;
// Frames whose rings are softer than this (Gaussian sigma, pixels) are out of focus.
inline constexpr double kMaxBlur = 1.5;  // the virtual instrument's blur 0.57 mm out of focus

// Measures the frame with `mmPerPixel` (FATORCORRECAO) and the installation's target and
// calibration (none: uncorrected powers). The result's code says whether it is an exam.
FrameResult ProcessFrame(const GreyImage &image, double mmPerPixel, const InstallationSettings &settings);

}  // namespace orvia::processing
