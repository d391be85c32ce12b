// The pictures of the fitting window and of its report that are not the fluorescein raster
// itself: the axial map with its angle labels and reference circle, the two scales, the
// labels of the fluorescein map and the profile overlay with its handle, and the geometry
// that turns the handle's place into the profile choice.
#pragma once

#include "ColourScales.h"
#include "MapTypes.h"
#include "TearLayer.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <vector>

namespace orvia::lentara {

inline constexpr int kMapViewWidth = 316;  // Image1 and Image4
inline constexpr int kMapViewHeight = 238;
inline constexpr int kScaleWidth = 90;     // Image5 and Image6
inline constexpr int kScaleHeight = 238;
inline constexpr int kMaxCircleIndex = 92;
inline constexpr int kMarkerOffRow = 229;  // the scale marker's place when there is no thickness to show

// The colours of the pictures' texts and lines: yellow on black in the window, black on
// white in the report.
struct PictureInk {
    QColor text;
    QColor background;
    static PictureInk Window() { return {QColor(255, 255, 0), Qt::black}; }
    static PictureInk Report() { return {Qt::black, Qt::white}; }
};

// The axial map of the window: the raster at 0.49 view pixels per camera pixel around
// (160, 120) in a 316 x 238 picture (320 x 240 on the report), angle labels every 20 degrees
// on radius 115 around (158, 119) (the left half 10 pixels further left) and a dotted circle
// of radius 105 around (158, 117), one dot every 5 degrees.
QImage AxialPicture(const maps::MapExam &exam, const maps::PolarPowerGrid &grid, const maps::ColourScale &scale,
                    QSize size, const PictureInk &ink);

// The axial scale: the 15-level legend in the box 31..51 x 10..223, its radius labels shown;
// `highlight` is the framed level (0 for none).
QImage AxialScale(const maps::ColourScale &scale, int highlight, const PictureInk &ink);

// The fluorescein scale: a frame, the 217 ramp rows from y = 10 down, 20 pixels wide, every
// 24th labelled in µm, and "µm" near the bottom.
QImage FluoresceinScale(const PictureInk &ink);
inline constexpr int kScaleRampTop = 10;

// The scale row of a thickness (mm): thickness x 1000 / 1.61 + 10 for 0..0.35 mm, else the
// row below the scale.
int ScaleMarkerRow(double thicknessMm);

// The labels of the fluorescein map: every 20 degrees on radius 116 around (152, 119), and
// the dotted circle of radius 105 around (158, 117).
void DecorateFluorescein(QImage &map, const PictureInk &ink);

// The profile choice: a meridian 1..180 and a circle index 1..92 (map pixels from the centre).
struct ProfileChoice {
    int meridian = 90;
    int circleIndex = 80;
};

// The centre of the 320 x 240 fluorescein map.
inline constexpr QPoint kFluoresceinCentre{160, 120};

// The place of the handle: the centre plus circleIndex x (cos, sin) of 360 - meridian degrees
// (y downwards, so meridian 90 lies straight above the centre).
QPointF HandlePoint(const ProfileChoice &choice);

// The meridian of a point of the fluorescein map: its angle around the centre counted
// anticlockwise on the screen, 0 at the exact centre, 90 straight above, 270 straight below.
int MapPointAngle(QPointF point);

// The choice a handle at `point` makes: its angle as the meridian (at most 180; angles from
// 270 up give 1), its distance as the circle index (1 up to `maxCircle`).
ProfileChoice ChoiceOfHandle(QPointF point, int maxCircle);

// One pixel of the fluorescein map spans two camera pixels: the camera radius of a circle of
// `circleIndex` map pixels.
inline int CircleCameraRadius(int circleIndex) { return 2 * circleIndex; }

// The map's labels read 360 - f at the image direction f (y downwards), so the line drawn at
// the labelled angle `meridian` runs along the exam's meridian 360 - meridian, whose end the
// arrowhead marks: the meridian whose diameter profile the chart shows.
int ProfileMeridian(int meridian);

// The tear thickness (µm) around the circle of `circleIndex` map pixels against the map's
// labelled angle, 1 to 360.
std::vector<QPointF> CirclePoints(const FluoresceinGrid &grid, int circleIndex);

// Draws the overlay on the map: the circle (aqua; dotted while dragging), the yellow line
// through the centre with its arrowhead at the meridian's end, and the handle.
void DrawProfileOverlay(QImage &map, const ProfileChoice &choice, bool dragging);

}  // namespace orvia::lentara
