// The clinic's logo as the tools dialog keeps it: at most 100 x 100 pixels; a larger picture
// is scaled, whole, into 100 x 100 when the operator agrees.
#pragma once

#include <QImage>
#include <QString>

namespace orvia::maintenance {

inline constexpr int kLogoSide = 100;

// True when `picture` fits the logo frame as it is.
bool FitsLogoFrame(const QImage &picture);
// The whole picture scaled into the 100 x 100 logo.
QImage ScaledLogo(const QImage &picture);
// Writes the logo as a 32-bit Windows bitmap; throws FileError.
void SaveLogo(const QImage &logo, const QString &path);

}  // namespace orvia::maintenance
