// orvia-create-tables DIR: the setup's creation of the records and of the lens catalogue.
// Creates in DIR each table file that is absent, empty but for the report editor's standard
// texts of a new "LaudoTextos" and the trial set of a catalogue missing whole, and leaves the
// existing ones untouched: run on an older installation it adds the catalogue alone.
#include "Schema.h"
#include "Table.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: orvia-create-tables DIRETORIO\n");
        return 2;
    }
    try {
        const QStringList created = orvia::records::CreateMissingTables(QString::fromLocal8Bit(argv[1]));
        for (const QString &file : created) std::printf("%s\n", qPrintable(file));
    } catch (const orvia::records::DatabaseError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
