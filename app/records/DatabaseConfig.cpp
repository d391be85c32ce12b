/*
 * Fills a DatabaseSettings from the [DIRETORIOS] and [BANCO] sections, each key falling back to a
 * default when absent, with TIPO turned into a backend by ParseBackend.
 */
#include "DatabaseConfig.h"

#include "IniFile.h"

namespace orvia::records {

DatabaseSettings ReadDatabaseSettings(const IniFile &ini) {
    DatabaseSettings settings;
    settings.directory = QString::fromStdString(ini.ReadString("DIRETORIOS", "BANCODADOS", ""));
    settings.backend = ParseBackend(QString::fromStdString(ini.ReadString("BANCO", "TIPO", "SQLITE")));
    settings.host = QString::fromStdString(ini.ReadString("BANCO", "HOST", ""));
    // The struct's own initial port is passed as the fallback, so a missing PORTA keeps it.
    settings.port = ini.ReadInteger("BANCO", "PORTA", settings.port);
    settings.name = QString::fromStdString(ini.ReadString("BANCO", "NOME", ""));
    settings.user = QString::fromStdString(ini.ReadString("BANCO", "USUARIO", ""));
    return settings;
}

}  // namespace orvia::records
