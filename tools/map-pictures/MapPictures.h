// The toolbar pictures of the map plug-ins: one 48 x 24 bitmap per plug-in beside it in the
// map directory, named after its button's caption, the library's name without its suffix
// ("Elevacao.bmp"); the left half is the highlighted button and the right half the normal
// one, magenta standing for transparent.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace orvia::pictures {

inline constexpr QRgb kTransparent = 0xFFFF00FFu;  // magenta
inline constexpr int kHalf = 24;

enum class MapIcon { Axial, Tangential, Refractive, Elevation, Instantaneous, ContactLens, Difference, Double, Mosaic };

struct MapPicture {
    QString caption;  // the button's caption: the library's name without its suffix
    MapIcon icon;
};

// The plug-ins whose pictures the installation carries.
std::vector<MapPicture> MapPictures();

// The 48 x 24 picture of `icon`: highlighted (on a light backing) on the left, normal on
// the right; every pixel either opaque or magenta.
QImage DrawMapPicture(MapIcon icon);

// Writes every picture into `mapDirectory` as a 32-bit bitmap; false when one cannot be written.
bool WriteMapPictures(const QString &mapDirectory);

}  // namespace orvia::pictures
