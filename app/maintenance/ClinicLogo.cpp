/*
 * Checks whether a picture fits the 100 x 100 logo frame and stretches one into it with smooth
 * filtering, not keeping its proportions. It saves a logo by copying each RGB32 scanline, 4 bytes
 * a pixel, into a Bitmap for SaveBmp.
 */
#include "ClinicLogo.h"

#include "Bmp.h"

#include <cstring>

namespace orvia::maintenance {

bool FitsLogoFrame(const QImage &picture) { return picture.width() <= kLogoSide && picture.height() <= kLogoSide; }

QImage ScaledLogo(const QImage &picture) {
    return picture.scaled(kLogoSide, kLogoSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SaveLogo(const QImage &logo, const QString &path) {
    const QImage rgb = logo.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(&bitmap.at(0, y), rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 4);
    SaveBmp(path.toStdString(), bitmap);
}

}  // namespace orvia::maintenance
