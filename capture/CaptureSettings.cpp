/*
 * Reads "ORVIA.INI" from the given program directory into CaptureSettings, keeping each field's
 * default when the file or its key is missing.
 */
#include "CaptureSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace orvia::capture {

CaptureSettings ReadCaptureSettings(const QString &programDir) {
    CaptureSettings settings;
    const QString path = QDir(programDir).filePath(QStringLiteral("ORVIA.INI"));
    // Without the file every field keeps its default, including model 2 (the virtual instrument)
    // and rings drawn from the start.
    if (!QFileInfo::exists(path)) return settings;
    const IniFile ini(path.toStdString());
    settings.model = ini.ReadInteger("ORVIA", "TIPO", settings.model);
    settings.mmPerPixel = ini.ReadFloat("ORVIA", "FATORCORRECAO", settings.mmPerPixel);
    settings.z0 = ini.ReadFloat("ORVIA", "z0", settings.z0);
    // An empty value counts as absent, so a blank PORTA keeps the default port and blank camera
    // keys give an empty name.
    const auto text = [&](const char *key, const QString &fallback) {
        const std::string value = ini.ReadString("CAPTURA", key, "");
        return value.empty() ? fallback : QString::fromStdString(value);
    };
    settings.port = text("PORTA", settings.port);
    settings.frontalCamera = text("CAMERA_FRONTAL", {});
    settings.lateralCamera = text("CAMERA_LATERAL", {});
    settings.gain = ini.ReadFloat("CAPTURA", "GANHO", settings.gain);
    settings.offset = ini.ReadFloat("CAPTURA", "OFFSET", settings.offset);
    // The default for ANEIS depends on the TIPO just read: model 2 gives 1, any other model 0; any
    // nonzero value turns the rings on.
    settings.liveRings = ini.ReadInteger("CAPTURA", "ANEIS", settings.virtualInstrument() ? 1 : 0) != 0;
    return settings;
}

}  // namespace orvia::capture
