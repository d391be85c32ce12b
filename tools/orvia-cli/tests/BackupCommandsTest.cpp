// orvia-cli backup, verify-backup and restore on an installation of their own: a copy of the
// program beside an ORVIA.INI whose directories lie in a temporary directory.
#include "CliRun.h"
#include "DataModule.h"
#include "LargeClinicFiles.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvia {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;

// Each test gets its own installation inside one TempDir: the program folder holding the copied
// CLI and its ORVIA.INI, the data folders named in that INI, and an empty folder standing in for
// the backup medium.
class BackupCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The three paths are only assigned here, so every fixture method relies on SetUp having
        // run first.
        program = dir.path() / "programa";
        data = dir.path() / "dados";
        medium = dir.path() / "pendrive";
        // create_directories also makes data itself, and "Banco de Dados" is created empty so the
        // INI never names a missing folder.
        for (const fs::path &p : {program, data / "Banco de Dados", data / "EXAMES", data / "LAUDOS", medium})
            fs::create_directories(p);
        // Run starts this copy rather than ORVIA_CLI, so the CLI works on the directories written
        // below and not on any other installation.
        fs::copy_file(ORVIA_CLI, program / "orvia-cli");
        // Adds owner read, write and execute to whatever permissions copy_file gave the copy, so
        // the process can be started.
        fs::permissions(program / "orvia-cli", fs::perms::owner_all, fs::perm_options::add);
        // The stream closes when SetUp returns, so the INI is complete on disk before any test
        // starts the CLI.
        std::ofstream ini(program / "ORVIA.INI");
        // Sections and keys are separated by CRLF; [DIRETORIOS] points every folder into the
        // temporary data directory, and [BACKUP] MODULO names the library the CLI loads.
        ini << "[DIRETORIOS]\r\nDIRCT=" << data.string() << "\r\nBANCODADOS=" << (data / "Banco de Dados").string()
            << "\r\nEXAMES=" << (data / "EXAMES").string() << "\r\nLAUDOS=" << (data / "LAUDOS").string()
            << "\r\n[BACKUP]\r\nMODULO=" << BACKUP_LIBRARY << "\r\n";
    }

    // Twelve exams with their files, every third with a report.
    void MakeClinic() {
        const QString database = QString::fromStdString((data / "Banco de Dados").string());
        // The tables are created before TDMPrincipal is built on the same folder.
        records::CreateMissingTables(database);
        records::TDMPrincipal tables(database);
        // With 12 exams and a report on every third, the backup below is expected to print 12
        // exams and 4 reports.
        const demo::GeneratedClinic clinic = demo::GenerateLargeClinic(tables, 1, 4, 12, 7);
        // The returned counts are kept in files so a test can check that DataFiles found every
        // written file.
        files = demo::WriteLargeClinicFiles(tables, clinic, EXAMPLES_DIR, QString::fromStdString((data / "EXAMES").string()),
                                            QString::fromStdString((data / "LAUDOS").string()), 3);
    }

    // Does the same as RunCli but starts the program copy; it waits at most 60000 ms and then
    // collects the exit status and both outputs.
    CliResult Run(const QStringList &arguments) const {
        QProcess process;
        process.start(QString::fromStdString((program / "orvia-cli").string()), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // Every file under EXAMES and LAUDOS with its bytes.
    std::map<std::string, std::string> DataFiles() const {
        // Keys are paths relative to data, such as EXAMES/..., so a map taken before a wipe
        // compares equal to one taken after a restore; std::map keeps keys sorted, so the order in
        // which files were found does not matter.
        std::map<std::string, std::string> result;
        for (const char *folder : {"EXAMES", "LAUDOS"})
            for (const auto &entry : fs::recursive_directory_iterator(data / folder))
                if (entry.is_regular_file()) {
                    // Opened in binary so the bytes compare exactly on every platform.
                    std::ifstream in(entry.path(), std::ios::binary);
                    result[fs::relative(entry.path(), data).string()] = std::string(std::istreambuf_iterator<char>(in), {});
                }
        return result;
    }

    QString Medium() const { return QString::fromStdString(medium.string()); }

    testing::TempDir dir;
    fs::path program, data, medium;
    demo::LargeClinicFiles files;
};

// Round trip on table files: back up, verify, wipe exams, reports and database, restore, then
// compare bytes and row counts.
TEST_F(BackupCommands, BackupVerifyAndRestoreBringBackEveryFile) {
    MakeClinic();
    const auto before = DataFiles();
    // Every exam file and every report must be on disk before the backup, or the later comparison
    // would prove nothing.
    ASSERT_EQ(before.size(), static_cast<std::size_t>(files.examFiles + files.reports));

    const CliResult backup = Run({"backup", "--to", Medium()});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains("12 exames e 4 laudos copiados")) << backup.out.toStdString();
    EXPECT_TRUE(fs::exists(medium / "Manifesto.txt"));
    const CliResult verify = Run({"verify-backup", Medium()});
    EXPECT_EQ(verify.status, 0) << verify.err.toStdString();

    // The database folder is emptied but recreated, so restore must bring back the tables as well
    // as the files.
    fs::remove_all(data / "EXAMES");
    fs::remove_all(data / "LAUDOS");
    fs::remove_all(data / "Banco de Dados");
    fs::create_directories(data / "Banco de Dados");
    const CliResult restore = Run({"restore", "--from", Medium()});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_EQ(DataFiles(), before);
    records::TDMPrincipal tables(QString::fromStdString((data / "Banco de Dados").string()));
    // The three tables are opened before raw SQL runs on tables.database().
    for (records::TTable *table : {&tables.tblPacientes, &tables.tblExames, &tables.tblLaudos}) ASSERT_TRUE(table->Open());
    QSqlQuery count(tables.database());
    // Counts only rows whose BackUp column is set, so a row restored without its mark would lower
    // the count below 12.
    ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM Exames.Exames WHERE BackUp IS NOT NULL AND BackUp <> ''") && count.next());
    EXPECT_EQ(count.value(0).toInt(), 12);  // every row back, with its backup mark
    ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM Laudos.Laudos") && count.next());
    EXPECT_EQ(count.value(0).toInt(), 4);
}

TEST_F(BackupCommands, AnAlteredMediumIsRefusedAndNothingIsReplaced) {
    MakeClinic();
    ASSERT_EQ(Run({"backup", "--to", Medium()}).status, 0);
    const auto before = DataFiles();
    // One byte of one exam file on the medium changed.
    fs::path victim;
    // Keeps the last regular file the walk finds; any one exam file on the medium serves.
    for (const auto &entry : fs::recursive_directory_iterator(medium / "EXAMES"))
        if (entry.is_regular_file()) victim = entry.path();
    ASSERT_FALSE(victim.empty());
    {
        // Opened for both reading and writing so the file keeps its length; only the byte at
        // offset 3 becomes '#'. The inner block closes the stream before the CLI reads the medium.
        std::fstream file(victim, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(3);
        file.put('#');
    }
    // The name relative to the medium is what both commands must name on stderr.
    const std::string name = fs::relative(victim, medium).string();
    const CliResult verify = Run({"verify-backup", Medium()});
    EXPECT_EQ(verify.status, 1);
    EXPECT_TRUE(verify.err.contains(QByteArray::fromStdString(name))) << verify.err.toStdString();
    const CliResult restore = Run({"restore", "--from", Medium()});
    EXPECT_EQ(restore.status, 1);
    EXPECT_TRUE(restore.err.contains(QByteArray::fromStdString(name))) << restore.err.toStdString();
    // The refusal is one line, and the data compared next shows that nothing was replaced.
    EXPECT_EQ(restore.err.count('\n'), 1) << restore.err.toStdString();
    EXPECT_EQ(DataFiles(), before);
}

// Needs a PostgreSQL test server and is skipped without one.
TEST_F(BackupCommands, OnTheServerBackupAndRestoreGoThroughTheDumpAndAMediumOfTheTableFilesIsRefused) {
    QString why;
    const auto settings = testing::TestServer(&why);
    if (!settings) GTEST_SKIP() << why.toStdString();
    testing::TestServerDatabase server(*settings);
    // A medium made while the installation kept its records in the table files.
    MakeClinic();
    // This medium holds table files, made before the INI points at the server.
    ASSERT_EQ(Run({"backup", "--to", Medium()}).status, 0);
    fs::remove_all(data / "EXAMES");
    fs::remove_all(data / "LAUDOS");
    {
        // Appending a [BANCO] section switches every later run of the copy to the server; no
        // password is written.
        std::ofstream ini(program / "ORVIA.INI", std::ios::app);
        ini << "[BANCO]\r\nTIPO=POSTGRESQL\r\nHOST=" << server.settings().host.toStdString()
            << "\r\nPORTA=" << server.settings().port << "\r\nNOME=" << server.settings().name.toStdString()
            << "\r\nUSUARIO=" << server.settings().user.toStdString() << "\r\n";
    }
    {
        // The inner block ends this connection before the CLI runs.
        records::TDMPrincipal tables(server.settings());
        const demo::GeneratedClinic clinic = demo::GenerateLargeClinic(tables, 2, 3, 5, 11);
        files = demo::WriteLargeClinicFiles(tables, clinic, EXAMPLES_DIR, QString::fromStdString((data / "EXAMES").string()),
                                            QString::fromStdString((data / "LAUDOS").string()), 2);
    }
    const auto before = DataFiles();
    // A table-file medium is refused on a server installation, and the message names the migrate
    // command.
    const CliResult refused = Run({"restore", "--from", Medium()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("orvia-cli migrate --to-postgresql")) << refused.err.toStdString();
    EXPECT_EQ(DataFiles(), before);

    // A fresh medium so the server backup is not mixed with the earlier one.
    fs::remove_all(medium);
    fs::create_directories(medium);
    const CliResult backup = Run({"backup", "--to", Medium()});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains("5 exames e 3 laudos copiados")) << backup.out.toStdString();
    // The server backup writes a dump and no table files.
    EXPECT_TRUE(fs::exists(medium / "Banco de Dados" / "BancoDados.dump"));
    EXPECT_FALSE(fs::exists(medium / "Banco de Dados" / "Exames.db"));
    const CliResult verify = Run({"verify-backup", Medium()});
    EXPECT_EQ(verify.status, 0) << verify.err.toStdString();

    // Each call opens its own connection, so it reads what the CLI committed.
    const auto count = [&](const QString &sql) {
        records::TDMPrincipal tables(server.settings());
        QSqlQuery query(tables.database());
        EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
        return query.value(0).toInt();
    };
    {
        // Rows are deleted and the exam files removed so the restore has to bring both back.
        records::TDMPrincipal tables(server.settings());
        QSqlQuery wipe(tables.database());
        ASSERT_TRUE(wipe.exec("DELETE FROM \"Exames\".\"Exames\""));
        ASSERT_TRUE(wipe.exec("DELETE FROM \"Laudos\".\"Laudos\""));
    }
    fs::remove_all(data / "EXAMES");
    const CliResult restore = Run({"restore", "--from", Medium()});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains("banco de dados anterior guardado em")) << restore.out.toStdString();
    EXPECT_EQ(DataFiles(), before);
    // Identifiers are quoted because PostgreSQL folds unquoted names to lower case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Exames\".\"Exames\" WHERE \"BackUp\" <> ''"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Laudos\".\"Laudos\""), 3);
}

// Usage errors exit with 2; an existing medium without a manifest exits with 1. Every case must
// print exactly one line on stderr.
TEST_F(BackupCommands, BadArgumentsAndMissingMedia) {
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{"backup"}, 2},
        {{"backup", "--to", Medium() + "/nao-existe"}, 2},
        {{"restore", "--from"}, 2},
        {{"verify-backup"}, 2},
        {{"verify-backup", Medium()}, 1},  // an empty directory has no manifest
        {{"restore", "--from", Medium()}, 1},
    };
    for (const auto &c : cases) {
        const CliResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia
