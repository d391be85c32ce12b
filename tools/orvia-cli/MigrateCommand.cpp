// migrate: an installation's records moved between its table files and the clinic's server.
#include "CommandSupport.h"
#include "Commands.h"
#include "DatabaseConfig.h"
#include "IniFile.h"
#include "Json.h"
#include "Migration.h"
#include "Table.h"

#include <iostream>

namespace orvia::cli {

// The first argument must be the direction flag; only what follows it is parsed as option pairs,
// and --ini is the one option accepted there.
int MigrateCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli migrate --to-postgresql|--to-sqlite [--ini ORVIA.INI]";
    if (arguments.empty() || (arguments[0] != "--to-postgresql" && arguments[0] != "--to-sqlite")) return Fail(usage);
    Options options;
    if (!ParseOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()), {}, {"ini"}, options))
        return Fail(usage);
    // A given --ini replaces the installation's own configuration for both the local table files
    // and the server.
    const IniFile ini = options.count("ini") ? IniFile(options["ini"]) : InstallationConfig();
    // Both places come from the one ORVIA.INI: BANCODADOS for the files, [BANCO] for the server.
    records::DatabaseSettings files = records::ReadDatabaseSettings(ini);
    // Copying before overriding the backend keeps every other setting read from the ini identical
    // on both sides; only the backend tells them apart.
    records::DatabaseSettings server = files;
    files.backend = records::Backend::SQLite;
    server.backend = records::Backend::PostgreSQL;
    // Both places must be configured whatever the direction, so a missing server name fails even a
    // migration towards the files.
    if (files.directory.isEmpty()) return Fail("BANCODADOS não configurado");
    if (server.name.isEmpty()) return Fail("banco de dados do servidor não configurado ([BANCO] NOME)");
    const bool toServer = arguments[0] == "--to-postgresql";
    try {
        // MigrateRecords takes (source, destination): --to-postgresql reads the files into the
        // server, --to-sqlite the reverse; each returned table becomes one JSON line.
        for (const records::MigratedTable &table :
             toServer ? records::MigrateRecords(files, server) : records::MigrateRecords(server, files)) {
            JsonWriter json;
            json.BeginObject();
            json.Key("tabela");
            json.Text(table.table.toStdString());
            json.Key("registros");
            json.Integer(table.rows);
            json.Key("ultimaChave");
            json.Integer(table.lastKey);
            json.EndObject();
            std::cout << json.str() << std::endl;
        }
    } catch (const records::DatabaseError &error) {
        return Fail(error.what());
    }
    return kExitOk;
}

}  // namespace orvia::cli
