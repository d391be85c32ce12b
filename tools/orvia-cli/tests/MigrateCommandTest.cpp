// orvia-cli migrate: an installation's records from its table files to a fresh database of the
// test server and back, every field of every row kept, keys never given twice afterwards.
#include "CliRun.h"
#include "DataModule.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvia::records {
namespace {

// Every row of every table as the table object reads it, field by field, in key order, through
// a connection of its own.
std::vector<QVariantList> AllRows(const DatabaseSettings &settings) {
    // Each row starts with its table's name, so a row that ends up in the wrong table, or rows of
    // one table moved into another, make the lists differ.
    std::vector<QVariantList> rows;
    const QString connection = OpenRecordsConnection(settings);
    for (const TableDef &def : TableDefinitions()) {
        TTable table(def, connection, settings.directory);
        EXPECT_TRUE(table.Open()) << def.name.toStdString();
        // A table that fails to open is already reported by the EXPECT above; it adds no rows
        // instead of being read while inactive.
        if (!table.active()) continue;
        for (table.First(); !table.Eof(); table.Next()) {
            QVariantList row{def.name};
            for (const FieldDef &field : def.fields) row << table.Value(field.name);
            rows.push_back(row);
        }
    }
    CloseRecordsConnection(connection);
    return rows;
}

// Only the directory is set and every other setting is left at its default; AllRows uses these
// settings to read the table files rather than the server.
DatabaseSettings Files(const QString &dir) {
    DatabaseSettings settings;
    settings.directory = dir;
    return settings;
}

int AddPatient(TDMPrincipal &dm, const QString &name) {
    dm.tblPacientes.Append();
    dm.tblPacientes.SetValue("Nome", name);
    EXPECT_TRUE(dm.tblPacientes.Post());
    return dm.tblPacientes.Key();
}

TEST(MigrateCommandTest, RecordsGoToTheServerAndBackWithEveryFieldAndNoKeyGivenTwice) {
    QString why;
    // Without a reachable test server the test is skipped, with the reason that TestServer gave.
    const auto running = testing::TestServer(&why);
    if (!running) GTEST_SKIP() << why.toStdString();
    testing::TestServerDatabase database(*running, false);
    const DatabaseSettings &server = database.settings();
    testing::TempDir dir;
    // Both INI files point at the same server database and differ only in BANCODADOS; the
    // --to-postgresql or --to-sqlite flag picks which side is read.
    auto writeIni = [&](const std::string &name, const QString &databaseDir) {
        return QString::fromStdString(dir.Write(
            name, QStringLiteral("[DIRETORIOS]\r\nBANCODADOS=%1\r\n[BANCO]\r\nTIPO=SQLITE\r\nHOST=%2\r\nPORTA=%3\r\n"
                                 "NOME=%4\r\nUSUARIO=%5\r\n")
                      .arg(databaseDir, server.host)
                      .arg(server.port)
                      .arg(server.name, server.user)
                      .toStdString()));
    };
    const QString files = QString::fromStdString(dir / "Banco");
    const QString ini = writeIni("ORVIA.INI", files);

    // An installation with physicians, patients, exams and a report; the last patient deleted,
    // so its key is given already though no row holds it.
    CreateMissingTables(files);
    int deleted = 0;
    std::vector<QVariantList> before;
    {
        // The block ends dm's life before AllRows opens its own connection and before the command
        // reads the same files.
        TDMPrincipal dm(files);
        for (TTable *table : {&dm.tblMedicos, &dm.tblPacientes, &dm.tblExames, &dm.tblLaudos, &dm.tblLaudoTextos})
            ASSERT_TRUE(table->Open());
        dm.tblMedicos.Append();
        dm.tblMedicos.SetValue("Nome", QStringLiteral("Dra. Íris Conceição"));
        dm.tblMedicos.SetValue("DataNascimento", QDate(1961, 2, 28));
        ASSERT_TRUE(dm.tblMedicos.Post());
        // Names that differ only in case, plus an apostrophe, double quotes and accented letters,
        // so quoting and case-sensitive handling must keep each one exactly.
        for (const char *name : {"José d'Ávila", "ana", "Ana", "Ñusta \"Q\" Luz"}) AddPatient(dm, QString::fromUtf8(name));
        ASSERT_TRUE(dm.tblPacientes.Locate(2));
        // Three exams for patient 2: the eyes alternate, the dates run 2024-12-31 to 2025-01-02,
        // and the times run 23:59:58, 23:59:59, 00:00:00. Diag is unset on the first exam and
        // holds 300 and then 600 accented characters on the others.
        for (int i = 0; i < 3; ++i) {
            dm.tblExames.Append();
            dm.tblExames.SetValue("Olho", i % 2 ? "OS" : "OD");
            dm.tblExames.SetValue("Data", QDate(2024, 12, 31).addDays(i));
            dm.tblExames.SetValue("Hora", QTime(23, 59, 58).addSecs(i));
            dm.tblExames.SetValue("CodResp", 1);
            if (i) dm.tblExames.SetValue("Diag", QString(300 * i, QChar(u'é')));
            ASSERT_TRUE(dm.tblExames.Post());
        }
        dm.tblLaudos.Append();
        dm.tblLaudos.SetValue("CodPaciente", 2);
        dm.tblLaudos.SetValue("MedidaOD", 1);
        dm.tblLaudos.SetValue("MedidaOS", -1);
        ASSERT_TRUE(dm.tblLaudos.Post());
        dm.tblLaudoTextos.Delete();  // the clinic's own library: the first standard text gone
        // This is the fifth patient appended and the only one deleted: four rows remain, but the
        // key counter has already reached this key.
        deleted = AddPatient(dm, QStringLiteral("Apagado"));
        dm.tblPacientes.Delete();
    }
    before = AllRows(Files(files));

    const testing::CliResult moved = testing::RunCli({"migrate", "--to-postgresql", "--ini", ini});
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    const QList<QByteArray> lines = moved.out.trimmed().split('\n');
    // The command prints one JSON line per table definition, in the same order as
    // TableDefinitions.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(TableDefinitions().size()));
    // The Pacientes line counts 4 rows, yet its last key is the deleted patient's key, not the
    // highest key still held by a row.
    EXPECT_EQ(lines[1], QByteArray("{\"tabela\":\"Pacientes\",\"registros\":4,\"ultimaChave\":") +
                            QByteArray::number(deleted) + '}');
    {
        EXPECT_EQ(AllRows(server), before);
        TDMPrincipal dm(server);
        ASSERT_TRUE(dm.tblPacientes.Open());
        // The server hands out deleted + 1, so the key counter itself was carried over and not
        // rebuilt from the surviving rows.
        EXPECT_EQ(AddPatient(dm, QStringLiteral("Nova")), deleted + 1);
    }
    // Read again after Nova was added, so the migration back must also bring Nova.
    before = AllRows(server);
    // The server now holds a clinic's records: a second migration there is refused.
    const testing::CliResult again = testing::RunCli({"migrate", "--to-postgresql", "--ini", ini});
    EXPECT_EQ(again.status, 2);
    // The refusal names a table that already holds rows.
    EXPECT_TRUE(again.err.contains("Medicos") || again.err.contains("Pacientes")) << again.err.toStdString();

    // Back into the table files of another directory.
    const QString back = QString::fromStdString(dir / "Volta");
    const testing::CliResult returned = testing::RunCli({"migrate", "--to-sqlite", "--ini", writeIni("VOLTA.INI", back)});
    ASSERT_EQ(returned.status, 0) << returned.err.toStdString();
    EXPECT_EQ(AllRows(Files(back)), before);
    TDMPrincipal dm(back);
    ASSERT_TRUE(dm.tblPacientes.Open());
    // deleted + 2, because Nova already took deleted + 1 on the server and that counter came back
    // with the rows.
    EXPECT_EQ(AddPatient(dm, QStringLiteral("Outra")), deleted + 2);
}

TEST(MigrateCommandTest, ArgumentsAndPlacesAreChecked) {
    testing::TempDir dir;
    // Each INI lacks one side: noServer has no [BANCO] section and noFiles has no [DIRETORIOS]
    // section.
    const QString noServer = QString::fromStdString(dir.Write("A.INI", "[DIRETORIOS]\r\nBANCODADOS=/tmp/x\r\n"));
    const QString noFiles = QString::fromStdString(dir.Write("B.INI", "[BANCO]\r\nNOME=orvia\r\n"));
    struct Case {
        QStringList arguments;
        const char *message;
    };
    // A missing or unknown direction, or --ini without a value, gives the usage text. Migrating to
    // the table files needs NOME from [BANCO], and migrating to the server needs BANCODADOS.
    const Case cases[] = {
        {{"migrate"}, "uso:"},
        {{"migrate", "--to-oracle"}, "uso:"},
        {{"migrate", "--to-sqlite", "--ini"}, "uso:"},
        {{"migrate", "--to-sqlite", "--ini", noServer}, "NOME"},
        {{"migrate", "--to-postgresql", "--ini", noFiles}, "BANCODADOS"},
    };
    for (const Case &c : cases) {
        const testing::CliResult result = testing::RunCli(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia::records
