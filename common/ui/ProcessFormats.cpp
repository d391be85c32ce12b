/*
 * Sets the process-wide number format and the application's name. Converts dates and times to and
 * from the day/month/year text used across the program, and parsing throws ConversionError on bad
 * text.
 */
#include "ProcessFormats.h"

#include "Errors.h"
#include "TextList.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <clocale>

namespace orvia {

void InstallProcessFormats() {
    QLocale numbers = QLocale::c();
    // Without group separators, 1234.5 is written as "1234.5", and "1,234.5" is refused when read.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(numbers);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(kApplicationTitle);
}

QDateTime ParseDateTimeText(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // The lambda always throws; its QDateTime return type only lets the calls below read as
    // returns.
    const auto fail = [&]() -> QDateTime {
        throw ConversionError(QuotedValue(text.toStdString()) + " não é uma data e hora válida");
    };
    if (!match.hasMatch()) return fail();
    int year = match.captured(3).toInt();
    // A two-digit year is placed in 1950-2049: "49" gives 2049 and "50" gives 1950.
    if (match.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    // QDate takes out-of-range fields such as 31/02/2004 as invalid, and the check below turns
    // that into the same error as a failed match.
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    const QTime time(match.captured(4).isEmpty() ? 0 : match.captured(4).toInt(),
                     match.captured(5).isEmpty() ? 0 : match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return fail();
    return QDateTime(date, time);
}

QString FormatDateTimeText(const QDateTime &value) { return value.toString(kDateTimeFormat); }

QString ShortDateText(const QDate &date) { return date.isValid() ? date.toString(kShortDateFormat) : QString(); }

QString TimeText(const QTime &time) { return time.isValid() ? time.toString(kTimeFormat) : QString(); }

QString ExamCaption(const QString &eye, const QDate &date, const QTime &time) {
    return eye + QStringLiteral(" - ") + ShortDateText(date) + QLatin1Char(' ') + TimeText(time);
}

}  // namespace orvia
