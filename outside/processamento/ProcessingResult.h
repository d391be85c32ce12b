// What the ring processing returns for one frame, and why a frame can be refused.
#pragma once

#include "ExamTypes.h"
#include "orvia_abi.h"

#include <cstdint>

namespace orvia::processing {

// Return values of ProcessaImagem and ProcessaEsfera (orvia_abi.h). Only kUsable means that the outputs
// hold an exam; every other value leaves them without meaning.
enum ResultCode : int32_t {
    kUsable = ORVIA_FRAME_USABLE,
    kBlank = ORVIA_FRAME_BLANK,              // no light, or no contrast: no ring pattern at all
    kOverexposed = ORVIA_FRAME_OVEREXPOSED,  // most of the cornea saturated, ring edges washed out
    kOffCentre = ORVIA_FRAME_OFF_CENTRE,     // ring centre too far from the image centre, or the rings leave the frame
    kUnfocused = ORVIA_FRAME_UNFOCUSED,      // ring edges too soft to be located
    kNoRings = ORVIA_FRAME_NO_RINGS,         // a pattern, but too few rings on too few meridians
    kBadImage = ORVIA_FRAME_BAD_IMAGE,       // the stream is not a 640 x 480 bitmap
    kBadRadius = ORVIA_SPHERE_BAD_RADIUS,    // ProcessaEsfera: the radius text is not a number above 0
    kFailure = -1,                           // an unexpected error (reported on stderr or to the host window)
};

struct FrameResult {
    ResultCode code = kFailure;
    ExamCentre centre;
    MeridianGrid m;         // ring-edge distance from the centre, camera pixels
    MeridianGrid d;         // axial power, dioptres
    MeridianCounts counts;  // outermost valid ring per meridian
    PupilBox pupil;         // zeros when no pupil was found
};

}  // namespace orvia::processing
