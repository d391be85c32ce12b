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
// column 323 on row 240; focus error moves it kLateralPixelsPerMm pixels per mm (the eye moving
// away from the instrument, positive focus, moves it right). The scale is that of the motor
// model: auto-focus moves 2.1 focus steps per lateral pixel, and the focus axis steps
// kFocusStepMm (finer than the 0.015 mm of the sideways axes), so a lateral pixel is
// 2.1 x 0.005 = 0.0105 mm and auto-focus leaves the eye within about a hundredth of a mm of the
// plane of focus, which the ring measurement needs (0.03 mm of focus error moves a sphere's
// keratometry by about 0.01 D).
inline constexpr int kLateralApexColumn = 323;
inline constexpr double kFocusStepMm = 0.005;
inline constexpr double kLateralPixelsPerMm = 1.0 / (2.1 * kFocusStepMm);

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

// How RenderFrontal trades precision for speed. The defaults make the exam images, whose ring
// edges land to 1/55 pixel; Live() makes the capture window's frames at camera rate, with edges
// to about 1/21 pixel. A live frame also shows the fixation light's reflection near the corneal
// apex, a saturated spot that auto-centre looks for, and dimmer rings (at most about 205 of 255,
// so that a gain up to 1.25 keeps them below the spot).
struct FrontalQuality {
    int edgeSamples = 55;            // samples over a pixel crossed by an edge: 55, 34, 21, 13 or 8
    bool coarseCorners = false;      // trace pixel corners on a 2-pixel grid, all of them only where the band changes
    bool interpolatedEdges = false;  // edge pixels read the target between their corners' distances instead
                                     // of tracing every sample (traced still at the cornea's border)
    bool irisTable = false;          // the iris read from a table built once, between its samples
    bool quickFilters = false;       // box-filter blur beyond 2 pixels, table noise, lids and face read from a
                                     // table built once per lid setting
    bool face = false;               // beyond the eye the face: skin, not sclera, from 10.5 mm on
    bool fixationReflex = false;     // the fixation light (at the cone's apex) reflected near the corneal apex
    double ringLevel = 165.0;        // grey levels a bright band adds to what lies under it
    int threads = 0;                 // 0: DefaultThreads(); the image does not depend on it
    static FrontalQuality Live() {
        return {.edgeSamples = 21, .coarseCorners = true, .interpolatedEdges = true, .irisTable = true, .quickFilters = true,
                .face = true, .fixationReflex = true, .ringLevel = 120.0, .threads = 0};
    }
};

// The 640 x 480 frontal camera image, greyscale in 32-bit pixels (R = G = B).
Bitmap RenderFrontal(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera,
                     const FrontalQuality &quality = {});

// Renders frontal frames one after another in the same buffers, as a live camera does; its
// frames are those of RenderFrontal. One frame at a time.
class FrontalRenderer {
public:
    FrontalRenderer();
    ~FrontalRenderer();
    // The frame into `frame`, whose pixels are reused.
    void Render(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, const FrontalQuality &quality,
                Bitmap &frame);
    // The same for a cornea held by the caller. While the cornea, the offset and the settings
    // (the noise seed apart) stay those of the last frame, only the noise is new: the frames
    // of a head at rest cost little.
    void Render(const std::shared_ptr<const ModelCornea> &cornea, const HeadOffset &offset, const CameraSettings &camera,
                const FrontalQuality &quality, Bitmap &frame);

private:
    // The frame before its noise, in the buffers' image.
    void RenderBlurred(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, const FrontalQuality &quality);
    void Finish(const CameraSettings &camera, const FrontalQuality &quality, Bitmap &frame);
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

// Where the frontal camera sees the fixation light's reflection (pixels), if the cornea shows it.
bool FixationReflex(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, double &u, double &v);

// The lateral camera's side view: the corneal silhouette, its apex at column 323 when in focus.
// `live` frames draw their noise from a table (AddQuickNoise), at a fraction of the cost.
Bitmap RenderLateral(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, bool live = false);

}  // namespace orvia::instrument
