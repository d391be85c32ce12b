// The virtual instrument: model corneas in front of a Placido-ring topographer, and the
// images its frontal and lateral cameras take of them.
#pragma once

#include "Bmp.h"

#include <memory>
#include <string>

namespace orvia::instrument {

// Both cameras take 640 x 480 images. In the frontal image the instrument axis is seen at the
// centre of pixel (320, 240) (pixel (i, j) covers i - 0.5 .. i + 0.5 across, j - 0.5 .. j + 0.5 down).
inline constexpr int kImageWidth = 640;
inline constexpr int kImageHeight = 480;
inline constexpr int kAxisColumn = 320;
inline constexpr int kAxisRow = 240;

// The visible cornea ends at the limbus, 5.9 mm from the apex (an 11.8 mm iris); beyond it lies
// the sclera, which reflects no rings.
inline constexpr double kLimbusRadiusMm = 5.9;

// The lateral camera looks across the instrument axis from the side: the instrument lies to the
// left, the eye to the right. In focus the corneal apex silhouette starts at the left edge of
// column 323 on row 240; focus error moves it 31.75 pixels per mm (the eye moving away from the
// instrument, positive focus, moves it right). The scale is that of the motor model: a frontal
// pixel (0.024 mm) is 1.6 motor steps and auto-focus moves 2.1 steps per lateral pixel, so a
// lateral pixel is 2.1 x 0.024 / 1.6 = 0.0315 mm.
inline constexpr int kLateralApexColumn = 323;
inline constexpr double kLateralPixelsPerMm = 1.6 / (2.1 * 0.024);

// A corneal surface: the apex at the origin, z the sag into the eye (mm) at height (x, y) from
// the apex, x to the right and y downwards as in the camera image. Sag is NaN where the surface
// is not defined (beyond the reach of a conic).
class ModelCornea {
public:
    virtual ~ModelCornea() = default;
    virtual double Sag(double x, double y) const = 0;
    // The outward unit normal at (x, y), pointing towards the instrument (negative z).
    virtual void Normal(double x, double y, double &nx, double &ny, double &nz) const = 0;
};

// Builds a cornea from its text form (the forms are listed in the README):
//   "sphere:R"                     radius R mm
//   "conic:R,Q"                    apical radius R, asphericity Q
//   "toric:Rsteep,Rflat,axis"      steep meridian at `axis` degrees, counted as SteepAxis reports it
//                                  (counter-clockwise from the image's horizontal, 90 = vertical)
//   "keratoconus:R,Q,x,y,h,w"      a local steepening of height h mm and width w mm (full width at
//                                  half height) centred at (x, y) mm, on the conic R, Q
//   "irregular:R,a[,seed]"         a sphere with an irregular ripple of amplitude a mm (the pattern
//                                  chosen by seed, 1 when not given)
// Throws std::invalid_argument with a one-line reason for a text it cannot read, or for a surface
// that does not reach the limbus.
std::unique_ptr<ModelCornea> ParseCornea(const std::string &text);

// Where the eye sits relative to the instrument: lateral offsets (x right, y down, as seen in
// the frontal image) and the focus error (positive: the eye farther from the instrument), mm.
struct HeadOffset {
    double x = 0.0;
    double y = 0.0;
    double focus = 0.0;
};

struct CameraSettings {
    double mmPerPixel = 0.024;  // FATORCORRECAO
    double z0 = -120.0;         // axial position of the ring cone's apex, mm (negative: in front of the eye)
    unsigned noiseSeed = 1;     // 0: no noise
    double upperLid = 0.0;      // eyelid edges, mm above (upper) and below (lower) the apex; 0: no lid
    double lowerLid = 0.0;
    bool pupil = true;          // a dark pupil and an iris seen through the cornea; false: a plain dark eye
};

// The 640 x 480 frontal camera image, greyscale in 32-bit pixels (R = G = B).
Bitmap RenderFrontal(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera);

// The lateral camera's side view: the corneal silhouette, its apex at column 323 when in focus.
Bitmap RenderLateral(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera);

}  // namespace orvia::instrument
