// The pupil seen through the cornea under the ring reflection.
#pragma once

#include "ExamTypes.h"
#include "GreyImage.h"
#include "RingEdges.h"

namespace orvia::processing {

// The bounding box of the pupil, zeros when none is found. The rings add a fixed light to
// what lies beneath them, so along every meridian the band interiors (away from the blurred
// ring edges) give the level of the eye underneath once the light of the bright bands is
// taken off. The pupil is the dark region about the centre that this level leaves where it
// rises above the threshold between the dark and the lit levels (Otsu); the crossings on all
// meridians are fitted with an ellipse whose axes run along x and y.
PupilBox FindPupil(const GreyImage &image, double cx, double cy, const RingEdges &rings, double blur);

}  // namespace orvia::processing
