// The simulated fluorescein picture: tear thickness drawn in shades of green (black where the
// lens touches, full green from 350 µm), its 320 x 240 map and the values of its scale.
#pragma once

#include "TearLayer.h"

#include <QImage>

namespace orvia::lentara {

inline constexpr int kFluoresceinMapWidth = 320;
inline constexpr int kFluoresceinMapHeight = 240;
inline constexpr int kFluoresceinScaleRows = 217;  // rows 0..216 of the scale ramp

// Green level 0..255 of a thickness: 255 from 350 µm, else round(µm / 1.372); 0 for none.
int GreenLevel(double thicknessMm);

// The 320 x 240 map (black background): a square of side 2 x outerMax camera pixels walked in
// 2-pixel steps, one map pixel per step, the sample at (dx, dy) coloured by the grid at its
// rounded radius and meridian (the quadrant rules of the power maps) when that radius is at
// most outerMin. The centre of the walk lands at map pixel (158 + 1, 118 + 1).
QImage FluoresceinRaster(const FluoresceinGrid &grid, const OuterRadii &outer);

// The scale ramp: row i (0 at the top) is green round(1.18 i); rows 0, 24, ..., 216 are
// labelled i x 1.621 µm.
int ScaleRowGreen(int row);
double ScaleRowThicknessUm(int row);
inline constexpr int kScaleLabelStep = 24;

}  // namespace orvia::lentara
