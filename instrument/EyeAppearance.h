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
// The sclera beyond the limbus, at (x, y) or at r mm from the apex.
double ScleraLevel(double x, double y);
double ScleraLevelAt(double r);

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
    // `fast` leaves out the lid shadows where they have faded below 1e-5 (live frames).
    Cover At(double x, double y, double pixelMm, bool fast = false) const;

private:
    struct Lash {
        double x0, y0, dx, dy, length;
        double left, right, top, bottom;  // bounding box of the lash segment
    };
    double UpperEdge(double x) const;
    double LowerEdge(double x) const;
    // Multiplies `dimming` by the lashes near (x, y), in the lashes' own order.
    void DimByLashes(double x, double y, double pixelMm, double &dimming) const;
    double upper_, lower_;
    std::vector<Lash> lashes_;  // along the upper lid, relative to its edge
    // Lashes by 0.2 mm wide column from kBucketLeft: those whose box, widened by the lash width
    // and one pixel of the camera, reaches into the column. Only for that pixel size.
    static constexpr double kBucketLeft = -10.0, kBucketWidth = 0.2;
    static constexpr int kBuckets = 100;
    double bucketPixelMm_ = 0.0;
    double lashTop_ = 0.0, lashBottom_ = -1.0;  // the rows any lash reaches, widened as the boxes
    struct Bucket {
        std::vector<unsigned char> lashes;
        double top = 0.0, bottom = -1.0;  // the rows they reach, widened as the boxes
    };
    std::vector<Bucket> buckets_;
};

}  // namespace orvia::instrument
