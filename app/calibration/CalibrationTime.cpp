/*
 * Reads and writes the last-calibration time. Parsing tries the full format, then shorter forms,
 * on the trimmed text, and the first valid one wins.
 */
#include "CalibrationTime.h"

#include "IniFile.h"

namespace orvia::calibration {

QDateTime ParseCalibrationTime(const QString &text) {
    for (const QString &format : {kCalibrationTimeFormat, QStringLiteral("d/M/yyyy H:m:s"), QStringLiteral("d/M/yyyy H:m"),
                                  QStringLiteral("d/M/yyyy")}) {
        const QDateTime value = QDateTime::fromString(text.trimmed(), format);
        if (value.isValid()) return value;
    }
    return {};
}

QDateTime WriteCalibrationTime(const std::string &iniPath, const QDateTime &moment) {
    QDateTime written = moment;
    // Milliseconds are dropped so the returned time equals what reading the INI back would give.
    written.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    IniFile(iniPath).WriteString("MODULOS", "ULTIMACALIB", written.toString(kCalibrationTimeFormat).toStdString());
    return written;
}

}  // namespace orvia::calibration
