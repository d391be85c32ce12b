// The date and time of the last calibration as the configuration file keeps them
// ([MODULOS] ULTIMACALIB): day/month/year, then hours:minutes:seconds.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

namespace orvia::calibration {

inline const QString kCalibrationTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// The text read back: the format above or a shorter form (no seconds, no time, no leading
// zeros); invalid when none fits.
QDateTime ParseCalibrationTime(const QString &text);

// Writes `moment`, to the whole second, as ULTIMACALIB of the configuration file `iniPath`
// and returns the time written. Throws FileError when the file cannot be written.
QDateTime WriteCalibrationTime(const std::string &iniPath, const QDateTime &moment);

}  // namespace orvia::calibration
