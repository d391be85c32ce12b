// What the ring processing returns for one frame, and why a frame can be refused.
#pragma once

#include "ExamTypes.h"

#include <cstdint>

namespace orvia::processing {

// Return values of ProcessaImagem and ProcessaEsfera. Only kUsable means that the outputs
// hold an exam; every other value leaves them without meaning.
enum ResultCode : int32_t {
    kUsable = 1,
    kBlank = 2,        // no light, or no contrast: no ring pattern at all
    kOverexposed = 3,  // most of the cornea saturated, ring edges washed out
    kOffCentre = 4,    // ring centre too far from the image centre, or the rings leave the frame
    kUnfocused = 5,    // ring edges too soft to be located
    kNoRings = 6,      // a pattern, but too few rings on too few meridians
    kBadImage = 7,     // the stream is not a 640 x 480 bitmap
    kBadRadius = 8,    // ProcessaEsfera: the radius text is not a number above 0
    kFailure = -1,     // an unexpected error (reported on stderr or to the host window)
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
