// orvia-create-tables DIR: the setup's creation of the records and of the lens catalogue.
// Creates in DIR each table file that is absent, empty but for the report editor's standard
// texts of a new "LaudoTextos" and the trial set of a catalogue missing whole, and leaves the
// existing ones untouched: run on an older installation it adds the catalogue alone.
//
// orvia-create-tables --ini ORVIA.INI: the same where the installation's ORVIA.INI keeps its
// records: the BANCODADOS directory, or, with [BANCO] TIPO=POSTGRESQL, the server's database
// (which must exist), where the absent tables are created with the same rows.
#include "DataModule.h"
#include "DatabaseConfig.h"
#include "IniFile.h"
#include "Schema.h"
#include "ServerSchema.h"
#include "Table.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList CreateWhereTheIniSays(const QString &iniPath) {
    const orvia::IniFile ini(iniPath.toStdString());
    const orvia::records::DatabaseSettings settings = orvia::records::ReadDatabaseSettings(ini);
    if (settings.backend == orvia::records::Backend::SQLite)
        return orvia::records::CreateMissingTables(settings.directory);
    const QString connection = orvia::records::OpenRecordsConnection(settings);
    QStringList created;
    try {
        created = orvia::records::CreateMissingServerTables(QSqlDatabase::database(connection, false));
    } catch (...) {
        orvia::records::CloseRecordsConnection(connection);
        throw;
    }
    orvia::records::CloseRecordsConnection(connection);
    return created;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool fromIni = argc == 3 && qstrcmp(argv[1], "--ini") == 0;
    if (argc != 2 && !fromIni) {
        std::fprintf(stderr, "uso: orvia-create-tables DIRETORIO\n     orvia-create-tables --ini ORVIA.INI\n");
        return 2;
    }
    try {
        const QStringList created = fromIni ? CreateWhereTheIniSays(QString::fromLocal8Bit(argv[2]))
                                            : orvia::records::CreateMissingTables(QString::fromLocal8Bit(argv[1]));
        for (const QString &file : created) std::printf("%s\n", qPrintable(file));
    } catch (const orvia::records::DatabaseError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
