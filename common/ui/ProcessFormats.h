// The number and date formats of the whole process: '.' as decimal separator and
// day/month/year dates, whatever the system's regional settings.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvia {

inline const QString kApplicationTitle = QStringLiteral("ORVIA");
inline const QString kShortDateFormat = QStringLiteral("dd/MM/yyyy");
inline const QString kTimeFormat = QStringLiteral("HH:mm:ss");
inline const QString kDateTimeFormat = kShortDateFormat + QLatin1Char(' ') + kTimeFormat;

// Sets the formats above for Qt and for the C library, and the application's title.
void InstallProcessFormats();

// Reads "d/m/yyyy" with an optional "h:m" or "h:m:s" after a blank (two-digit years fall in
// 1950-2049). Throws ConversionError when the text is no valid date and time.
QDateTime ParseDateTimeText(const QString &text);
QString FormatDateTimeText(const QDateTime &value);

// A date and a time in these formats; empty for an invalid value.
QString ShortDateText(const QDate &date);
QString TimeText(const QTime &time);
// An exam's caption in the explorer's tree and lists: "OD - 31/12/2004 10:00:00".
QString ExamCaption(const QString &eye, const QDate &date, const QTime &time);

}  // namespace orvia
