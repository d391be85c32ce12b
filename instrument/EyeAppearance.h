// What the frontal camera sees of the eye besides the ring reflection: the iris and the pupil
// through the cornea, the sclera around it, the eyelids with their lashes. Grey levels 0..255,
// positions in the eye's own coordinates (mm from the apex, x right, y down).
#pragma once

#include "VirtualInstrument.h"

#include <vector>

namespace orvia::instrument {

inline constexpr double kPupilRadiusMm = 1.75;
// Added to what lies underneath where a bright band of the target is reflected.
inline constexpr double kReflectionLevel = 165.0;
// The eye under the cornea when CameraSettings::pupil is off.
inline constexpr double kPlainEyeLevel = 35.0;

// The iris and the pupil (or the plain dark eye), as if the cornea reached everywhere.
double IrisLevel(double x, double y, bool pupil);
// The sclera beyond the limbus.
double ScleraLevel(double x, double y);

// The eyelids of the camera settings: how much of a pixel (of side `pixelMm`) the lids cover,
// their grey level there, and how much the lid shadow and lashes dim the eye that shows.
class Eyelids {
public:
    Eyelids(const CameraSettings &camera);
    bool Any() const { return upper_ > 0.0 || lower_ > 0.0; }
    struct Cover {
        double lid = 0.0;     // fraction of the pixel covered by a lid
        double level = 0.0;   // the lid's grey level
        double dimming = 1.0; // factor on the uncovered eye (shadow under the lid, lashes)
    };
    Cover At(double x, double y, double pixelMm) const;

private:
    struct Lash {
        double x0, y0, dx, dy, length;
    };
    double UpperEdge(double x) const;
    double LowerEdge(double x) const;
    double upper_, lower_;
    std::vector<Lash> lashes_;  // along the upper lid, relative to its edge
};

}  // namespace orvia::instrument
