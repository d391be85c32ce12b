// The number and date formats of the whole process: '.' as decimal separator and
// day/month/year dates, whatever the system's regional settings.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvia {

inline const QString kApplicationTitle = QStringLiteral("ORVIA");
inline const QString kShortDateFormat = QStringLiteral("dd/MM/yyyy");
inline const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Sets the formats above for Qt and for the C library, and the application's title.
void InstallProcessFormats();

// Reads "d/m/yyyy" with an optional "h:m" or "h:m:s" after a blank (two-digit years fall in
// 1950-2049). Throws ConversionError when the text is no valid date and time.
QDateTime ParseDateTimeText(const QString &text);
QString FormatDateTimeText(const QDateTime &value);

}  // namespace orvia
