// The backup and the restore of an installation whose records live on a PostgreSQL server (the
// throw-away test server; skipped without one): the dump on the medium, the restore in one
// transaction with its safety copy, damaged dumps and media of the other engine refused, and
// the client programs checked.
#include "BackupInstallation.h"
#include "Medium.h"
#include "ServerDump.h"
#include "TestServer.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QUuid>

#include <map>

namespace orvia::testing {
namespace {

using namespace maintenance;

// ToolMajorVersion reads the number after "(PostgreSQL)" and scales it as server_version_num does:
// the major release times 10000 from release 10 on, plus the minor release times 100 below 10. So
// 15.18 gives 150000, 17beta1 gives 170000 and 9.6.24 gives 90600, while text without that marker
// gives 0.
TEST(ServerDumpVersionTest, ToolAndServerVersionsCompareByMajorRelease) {
    const struct {
        const char *text;
        int major;
    } tools[] = {
        {"pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)\n", 150000},
        {"pg_restore (PostgreSQL) 16.2", 160000},
        {"pg_dump (PostgreSQL) 17beta1", 170000},
        {"pg_dump (PostgreSQL) 9.6.24", 90600},
        {"pg_dump 15.1", 0},
        {"", 0},
    };
    for (const auto &tool : tools) EXPECT_EQ(ToolMajorVersion(QString::fromUtf8(tool.text)), tool.major) << tool.text;
    const struct {
        int versionNum;
        int major;
    } servers[] = {{150018, 150000}, {160000, 160000}, {170002, 170000}, {90624, 90600}, {100023, 100000}};
    // ServerMajorVersion drops the minor part: 150018 gives 150000 and 90624 gives 90600.
    for (const auto &server : servers) EXPECT_EQ(ServerMajorVersion(server.versionNum), server.major) << server.versionNum;
    // The common scale lets a tool be compared with a server directly: pg_dump 15 is older than
    // server 16, and pg_dump 15.1 matches server 15.18.
    EXPECT_LT(ToolMajorVersion("pg_dump (PostgreSQL) 15.18"), ServerMajorVersion(160001));
    EXPECT_EQ(ToolMajorVersion("pg_dump (PostgreSQL) 15.1"), ServerMajorVersion(150018));
}

// Runs `statement` on the maintenance database of the test server `server`.
void Admin(const records::DatabaseSettings &server, const QString &statement) {
    // A unique connection name keeps repeated calls from reusing one QSqlDatabase connection.
    const QString name = QStringLiteral("orvia-test-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// A database name holding a space, a single quote, a backslash and a dbname= setting must reach
// pg_dump and pg_restore as one literal name. A dump and restore of one patient row proves this.
TEST(ServerDumpConnectionTest, ADatabaseNameWithQuotesAndSettingsInItReachesTheProgramsAsOneName) {
    QString why;
    const auto server = TestServer(&why);
    if (!server) GTEST_SKIP() << why.toStdString();
    records::DatabaseSettings odd = *server;
    // The random prefix keeps repeated runs from colliding on the database name.
    odd.name = QStringLiteral("orvia_%1 o'dd \\ dbname=postgres").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    Admin(*server, QStringLiteral("CREATE DATABASE %1").arg(records::QuoteIdentifier(odd.name)));
    // The custom deleter drops the database with FORCE when the scope ends, also when an ASSERT
    // returns early.
    const std::unique_ptr<void, std::function<void(void *)>> dropped(&odd, [&](void *) {
        Admin(*server, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(records::QuoteIdentifier(odd.name)));
    });
    TempDir dir;
    const QString copy = QString::fromStdString(dir.path().string()) + "/copia";
    const QString connection = records::OpenRecordsConnection(odd);
    // This guard is declared after the drop guard, so it runs first: the connection is closed
    // before the database is dropped.
    const std::unique_ptr<const QString, void (*)(const QString *)> closed(
        &connection, [](const QString *name) { records::CloseRecordsConnection(*name); });
    {
        // The handle is scoped to this block, so it is released before the guards close the
        // connection.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        records::CreateMissingServerTables(db);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO \"Pacientes\".\"Pacientes\" (\"Nome\") VALUES ('ANA')"));
        const ServerTools tools = RequireServerTools(db);
        // A dump of any other database (the maintenance one named inside the name) would lack the
        // tables counted here and be refused.
        EXPECT_NO_THROW(DumpServerDatabase(db, tools, copy));
        ASSERT_TRUE(QFileInfo::exists(copy + "/" + kServerCountsName));
        // ReadTableCounts maps each table name to its row count from the counts file written
        // beside the dump.
        EXPECT_EQ(ReadTableCounts(copy).at("Pacientes"), 1);
        ASSERT_TRUE(query.exec("DELETE FROM \"Pacientes\".\"Pacientes\""));
        EXPECT_NO_THROW(RestoreServerDatabase(db, tools, copy));
        ASSERT_TRUE(query.exec("SELECT \"Nome\" FROM \"Pacientes\".\"Pacientes\"") && query.next());
        EXPECT_EQ(query.value(0).toString(), "ANA");
    }
}

// Runs the backup tests against a throw-away PostgreSQL database. The base SetUp still builds the
// directories, the INI files and a SQLite data module, and dm is then replaced by a data module
// over the server. Without a configured server the test is skipped.
struct ServerBackupTest : BackupInstallation {
    std::unique_ptr<TestServerDatabase> server;

    void SetUp() override {
        BackupInstallation::SetUp();
        QString why;
        const auto settings = TestServer(&why);
        if (!settings) GTEST_SKIP() << why.toStdString();
        server = std::make_unique<TestServerDatabase>(*settings);
        dm = std::make_unique<records::TDMPrincipal>(server->settings());
        for (records::TTable *table : {&dm->tblPacientes, &dm->tblMedicos, &dm->tblExames, &dm->tblLaudos})
            ASSERT_TRUE(table->Open()) << table->damage().toStdString();
    }
    // dm is released before the server database is removed.
    void TearDown() override {
        dm.reset();
        server.reset();
        BackupInstallation::TearDown();
    }

    int AddPhysician(const QString &name) {
        dm->tblMedicos.Append();
        dm->tblMedicos.SetValue("Nome", name);
        EXPECT_TRUE(dm->tblMedicos.Post());
        return dm->tblMedicos.Key();
    }
    // Replaces `pattern` in the counts file of the medium, and its manifest entry.
    void EditCounts(const QString &pattern, const QString &replacement) {
        const QString path = medium + "/Banco de Dados/" + kServerCountsName;
        QString counts = QString::fromUtf8(Read(path));
        const QString before = counts;
        counts.replace(QRegularExpression(pattern), replacement);
        ASSERT_NE(counts, before);
        Write(path, counts.toUtf8());
        Relist(kServerCountsName);
    }
    // on selects another data module, such as the one over the SQLite files.
    void Sql(const QString &statement, const QVariantList &binds = {}, records::TDMPrincipal *on = nullptr) {
        QSqlQuery query((on ? on : dm.get())->database());
        ASSERT_TRUE(query.prepare(statement)) << query.lastError().text().toStdString();
        for (const QVariant &bind : binds) query.addBindValue(bind);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    // Every row of every table, in key order, as text.
    std::map<std::string, std::vector<std::string>> Rows() {
        std::map<std::string, std::vector<std::string>> rows;
        for (const records::TableDef &table : records::TableDefinitions()) {
            QSqlQuery query(dm->database());
            const QString name = records::QuoteIdentifier(table.name);
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1.%1 ORDER BY \"Codigo\"").arg(name)))
                << query.lastError().text().toStdString();
            std::vector<std::string> &list = rows[table.name.toStdString()];
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
                list.push_back(values.join(QLatin1Char('|')).toStdString());
            }
        }
        return rows;
    }
    QString DumpPath() const { return medium + "/Banco de Dados/" + kServerDumpName; }
    // Rewrites the manifest's entry of a file of the medium's database folder as it now is.
    void Relist(const QString &name) {
        backup::Manifest manifest = backup::ReadManifest(medium);
        // DescribeFile describes the file as it is now, so a changed file passes the manifest
        // check.
        manifest["Banco de Dados/" + name] = backup::DescribeFile(medium + "/Banco de Dados/" + name);
        backup::WriteManifest(medium, manifest);
    }
};

// A restore brings back every row with its original key. Keys given afterwards keep rising past
// every key used before the restore.
TEST_F(ServerBackupTest, RestoreBringsBackTheRowsAndKeysOfTheBackupAndNewRowsGetKeysNeverGivenBefore) {
    AddPhysician("Dra. Helena Prado");
    const int ivo = AddPhysician("Dr. Ivo Brandão");
    const int ana = AddPatient("Ana Souza");
    const int bruno = AddPatient("Bruno Lima");
    const int first = AddExam(ana);
    const int second = AddExam(bruno, "am");
    AddReport(ana);
    const int brunoReport = AddReport(bruno);
    BackupHooks hooks;
    hooks.now = [] { return QDateTime(QDate(2025, 5, 6), QTime(19, 0)); };
    const BackupOutcome made = RunBackup(place, *dm, nullptr, hooks);
    ASSERT_EQ(made.status, BackupStatus::Done) << made.message.toStdString();
    EXPECT_EQ(BackUpOf(dm->tblExames, second), "ORVK0001");
    EXPECT_TRUE(dm->tblExames.active() && dm->tblPacientes.active() && dm->tblMedicos.active() && dm->tblLaudos.active());

    // The medium: the dump and its counts listed with the other files, no table file.
    const backup::Manifest manifest = backup::ReadManifest(medium);
    ASSERT_TRUE(manifest.count("Banco de Dados/" + kServerDumpName));
    ASSERT_TRUE(manifest.count("Banco de Dados/" + kServerCountsName));
    EXPECT_EQ(manifest.at("Banco de Dados/" + kServerDumpName).size, QFileInfo(DumpPath()).size());
    EXPECT_FALSE(backup::FirstBadFile(medium, manifest));
    // Only the dump and the counts file are in the database folder; hidden files are included in
    // the listing so none slips past.
    EXPECT_EQ(QDir(medium + "/Banco de Dados").entryList(QDir::Files | QDir::Hidden).size(), 2);
    QFile dump(DumpPath());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.read(5), QByteArray("PGDMP"));  // pg_dump's custom format
    const auto atBackup = Rows();
    const TableCounts counts = ReadTableCounts(medium + "/Banco de Dados");
    EXPECT_EQ(counts.size(), records::TableDefinitions().size());
    // Each table's count in the counts file equals the number of rows read right after the backup.
    for (const auto &[table, rows] : atBackup) EXPECT_EQ(counts.at(QString::fromStdString(table)), rows.size()) << table;

    // Afterwards: a patient renamed, rows deleted, rows added, a file lost.
    Sql("UPDATE \"Pacientes\".\"Pacientes\" SET \"Nome\" = ? WHERE \"Codigo\" = ?", {"Ana Souza Prado", ana});
    Sql("DELETE FROM \"Medicos\".\"Medicos\" WHERE \"Codigo\" = ?", {ivo});
    Sql("DELETE FROM \"Laudos\".\"Laudos\" WHERE \"Codigo\" = ?", {brunoReport});
    Sql("DELETE FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?", {second});
    const int carla = AddPatient("Carla Dias");
    const int third = AddExam(carla);
    const int fourth = AddExam(carla);
    const int laterPhysician = AddPhysician("Dr. Jonas Reis");
    QFile::remove(QStringLiteral("%1/%2/%3m.txt").arg(exams).arg(ana).arg(first));
    // Guards the test: the changes really make the database differ from the backup.
    ASSERT_NE(Rows(), atBackup);

    hooks.now = [] { return QDateTime(QDate(2025, 5, 8), QTime(7, 45, 12)); };
    const RestoreOutcome restored = RunRestore(place, *dm, nullptr, hooks);
    ASSERT_EQ(restored.status, BackupStatus::Done) << restored.message.toStdString();
    EXPECT_EQ(Rows(), atBackup);
    EXPECT_EQ(Read(QStringLiteral("%1/%2/%3m.txt").arg(exams).arg(ana).arg(first)),
              QStringLiteral("m do exame %1\r\n").arg(first).toUtf8());
    EXPECT_TRUE(dm->tblExames.active() && dm->tblPacientes.active() && dm->tblMedicos.active() && dm->tblLaudos.active());
    const QString safety = data + "/Banco de Dados - antes da restauração 2025-05-08 07.45.12";
    EXPECT_EQ(restored.safetyCopy, safety);
    EXPECT_TRUE(restored.message.startsWith(kRestoreDoneMessage + "\r\n"));
    EXPECT_TRUE(restored.message.contains(safety));
    // The safety copy is the database the restore replaced.
    const TableCounts replaced = ReadTableCounts(safety);
    EXPECT_EQ(replaced.at("Exames"), counts.at("Exames") + 1);
    EXPECT_EQ(replaced.at("Pacientes"), counts.at("Pacientes") + 1);
    EXPECT_EQ(replaced.at("Medicos"), counts.at("Medicos"));
    EXPECT_EQ(replaced.at("Laudos"), counts.at("Laudos") - 1);

    // New rows follow every key given, those of the rows the restore took away included (their
    // exam files are still on disk).
    const int dora = AddPatient("Dora Lins");
    EXPECT_GT(dora, carla);
    const int fifth = AddExam(dora);
    EXPECT_GT(fifth, fourth);
    EXPECT_GT(fifth, third);
    EXPECT_GT(AddPhysician("Dra. Lia Campos"), laterPhysician);
    EXPECT_GT(AddReport(dora), brunoReport);
}

// Restoring into a database without tables: the safety copy has no counts, every row comes back,
// and the server function orvia_search_upper exists afterwards.
TEST_F(ServerBackupTest, ARestoreIntoTheEmptyDatabaseOfANewServerBringsBackEveryRow) {
    const int ana = AddPatient("Ana Souza");
    const int exam = AddExam(ana);
    AddReport(ana);
    AddPhysician("Dra. Helena Prado");
    ASSERT_EQ(RunBackup(place, *dm, nullptr, {}).status, BackupStatus::Done);
    const auto atBackup = Rows();
    // The installation now points at a database without any table.
    TestServerDatabase empty(*TestServer(), false);
    dm = std::make_unique<records::TDMPrincipal>(empty.settings());
    EXPECT_FALSE(dm->tblPacientes.Open());
    const RestoreOutcome restored = RunRestore(place, *dm, nullptr, {});
    ASSERT_EQ(restored.status, BackupStatus::Done) << restored.message.toStdString();
    EXPECT_TRUE(ReadTableCounts(restored.safetyCopy).empty());
    EXPECT_EQ(Rows(), atBackup);
    EXPECT_TRUE(dm->tblPacientes.active() && dm->tblExames.active());
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
    // The name search and the filters find the server's functions.
    QSqlQuery query(dm->database());
    ASSERT_TRUE(query.exec("SELECT orvia_search_upper(\"Nome\") FROM \"Pacientes\".\"Pacientes\"") && query.next())
        << query.lastError().text().toStdString();
    EXPECT_EQ(query.value(0).toString(), "ANA SOUZA");
    EXPECT_GT(AddPatient("Bruno Lima"), ana);
    // dm is released here while empty still exists, since empty is destroyed at the end of the
    // test body, before TearDown runs.
    dm.reset();
}

// Each round makes a fresh backup, damages the medium in one way, renames Ana so the live rows
// differ from the backup, and expects the restore to fail with the given text. Every row must stay
// as it was, the tables must stay open, and new rows must still get rising keys.
TEST_F(ServerBackupTest, ADamagedDumpIsRefusedAndTheDatabaseStaysAsItWas) {
    const int ana = AddPatient("Ana Souza");
    AddExam(ana);
    AddReport(ana);
    const struct {
        const char *name;
        std::function<void(ServerBackupTest &)> damage;
        const char *expected;  // in the message; empty when the backup library refuses it
    } cases[] = {
        {"truncated, manifest as made",
         [](ServerBackupTest &t) { ASSERT_TRUE(QFile::resize(t.DumpPath(), QFileInfo(t.DumpPath()).size() - 300)); },
         "foi alterado"},
        {"truncated, manifest rewritten",
         [](ServerBackupTest &t) {
             // With the manifest rewritten, the truncated dump gets past the medium check, and the
             // server restore must report that the database stayed as it was.
             ASSERT_TRUE(QFile::resize(t.DumpPath(), QFileInfo(t.DumpPath()).size() - 300));
             t.Relist(kServerDumpName);
         },
         "ficou como estava"},
        {"not a dump, manifest rewritten",
         [](ServerBackupTest &t) {
             // The dump keeps the right five-byte signature but its body is junk.
             Write(t.DumpPath(), QByteArray("PGDMP") + QByteArray(4000, '\x17'));
             t.Relist(kServerDumpName);
         },
         "não pode ser lida"},
        {"a table missing from the dump, manifest rewritten",
         [](ServerBackupTest &t) {
             // Without the Pacientes line, the counts list no longer matches the tables.
             t.EditCounts(QStringLiteral("Pacientes\t\\d+\r\n"), QString());
         },
         "não confere"},
        {"counts unlike the rows, manifest rewritten",
         [](ServerBackupTest &t) {
             // A count of 999 can only be checked once the rows are loaded, so the restore must
             // put the previous database back.
             t.EditCounts(QStringLiteral("Pacientes\t\\d+"), QStringLiteral("Pacientes\t999"));
         },
         "anterior foi reposto"},
    };
    // The round number makes each rename unique, so the rows never match an earlier backup.
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const BackupOutcome made = RunBackup(place, *dm, nullptr, {});
        ASSERT_EQ(made.status, BackupStatus::Done) << made.message.toStdString();
        test.damage(*this);
        Sql("UPDATE \"Pacientes\".\"Pacientes\" SET \"Nome\" = ? WHERE \"Codigo\" = ?",
            {QStringLiteral("Ana Souza %1").arg(++round), ana});
        const auto before = Rows();
        const RestoreOutcome restored = RunRestore(place, *dm, nullptr, {});
        EXPECT_NE(restored.status, BackupStatus::Done);
        EXPECT_TRUE(restored.message.contains(QString::fromUtf8(test.expected))) << restored.message.toStdString();
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(dm->tblPacientes.active() && dm->tblExames.active());
        // The program goes on storing rows with fresh keys.
        EXPECT_GT(AddPatient(QStringLiteral("Paciente %1").arg(round)), ana);
    }
}

// A medium made by the other engine is refused before any table, database file or exam file is put
// back, and the message names the migration command.
TEST_F(ServerBackupTest, AMediumOfTheOtherEngineIsRefusedBeforeAnythingIsPutBack) {
    // An installation of the same directories with its records in the SQLite files.
    records::TDMPrincipal files(database);
    for (records::TTable *table : {&files.tblPacientes, &files.tblMedicos, &files.tblExames, &files.tblLaudos})
        ASSERT_TRUE(table->Open());
    const int patient = AddPatient("Ana Souza");
    const int exam = AddExam(patient);
    const QString examFile = QStringLiteral("%1/%2/%3a.txt").arg(exams).arg(patient).arg(exam);
    // The same exam row in the files, so that either backup copies its files.
    Sql("INSERT INTO \"Exames\".\"Exames\" (\"Codigo\", \"CodPaciente\", \"Olho\") VALUES (?, ?, 'OD')", {exam, patient}, &files);
    const struct {
        const char *name;
        records::TDMPrincipal *maker;
        records::TDMPrincipal *restorer;
        const char *expected;
    } cases[] = {
        {"SQLite medium, server installation", &files, dm.get(), "orvia-cli migrate --to-postgresql"},
        {"server medium, SQLite installation", dm.get(), &files, "orvia-cli migrate --to-sqlite"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        QDir(medium).removeRecursively();
        QDir().mkpath(medium);
        Write(examFile, "a do exame\r\n");
        // Clearing every mark makes the maker's backup list the exam and copy its file again.
        Sql("UPDATE \"Exames\".\"Exames\" SET \"BackUp\" = NULL", {}, test.maker);
        const BackupOutcome made = RunBackup(place, *test.maker, nullptr, {});
        ASSERT_EQ(made.status, BackupStatus::Done) << made.message.toStdString();
        ASSERT_TRUE(backup::ReadManifest(medium).count(QStringLiteral("EXAMES/%1/%2a.txt").arg(patient).arg(exam)));
        // The file is removed so that the last check can see that nothing was put back.
        QFile::remove(examFile);
        const auto serverRows = Rows();
        const QByteArray patientsFile = Read(database + "/Pacientes.db");
        const RestoreOutcome restored = RunRestore(place, *test.restorer, nullptr, {});
        EXPECT_EQ(restored.status, BackupStatus::Failed);
        EXPECT_TRUE(restored.message.contains(QString::fromUtf8(test.expected))) << restored.message.toStdString();
        EXPECT_EQ(Rows(), serverRows);
        EXPECT_EQ(Read(database + "/Pacientes.db"), patientsFile);
        EXPECT_FALSE(QFileInfo::exists(examFile));  // no file put back either
        EXPECT_TRUE(test.restorer->tblPacientes.active());
    }
}

// Points PATH at a directory of its own while it lives.
class PathTo {
public:
    // Saves PATH and points it only at the given directory; the destructor restores the saved
    // value, so each case's scripts disappear with its scope.
    explicit PathTo(const QString &directory) : previous_(qgetenv("PATH")) { qputenv("PATH", directory.toUtf8()); }
    ~PathTo() { qputenv("PATH", previous_); }

private:
    QByteArray previous_;
};

// Each case installs shell scripts that only print a version line, in a PATH that holds nothing
// else. Backup and restore must both fail with the expected reason, leaving the marks, the
// manifest on the medium and the rows untouched.
TEST_F(ServerBackupTest, MissingOrOlderClientProgramsStopBackupAndRestoreWithNothingChanged) {
    const int patient = AddPatient("Ana Souza");
    const int exam = AddExam(patient);
    ASSERT_EQ(RunBackup(place, *dm, nullptr, {}).status, BackupStatus::Done);
    const int later = AddExam(patient);
    const QByteArray manifestBefore = Read(medium + "/" + backup::kManifestFileName);
    const auto script = [](const char *version) {
        return QByteArray("#!/bin/sh\necho '") + version + "'\n";
    };
    const struct {
        const char *name;
        const char *pgDump;  // the line its --version prints; null: absent
        const char *pgRestore;
        const char *expected;
    } cases[] = {
        {"none", nullptr, nullptr, "pg_dump não foi encontrado"},
        {"no pg_restore", "pg_dump (PostgreSQL) 99.1", nullptr, "pg_restore não foi encontrado"},
        {"old pg_dump", "pg_dump (PostgreSQL) 9.6.24", "pg_restore (PostgreSQL) 99.1", "pg_dump instalado (versão 9.6) é mais antigo"},
        {"old pg_restore", "pg_dump (PostgreSQL) 99.1", "pg_restore (PostgreSQL) 12.3", "pg_restore instalado (versão 12) é mais antigo"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        TempDir bin;
        const QString binDir = QString::fromStdString(bin.path().string());
        // A null line leaves that program out, so it is not found.
        for (const auto &[name, line] : {std::pair{"pg_dump", test.pgDump}, {"pg_restore", test.pgRestore}}) {
            if (!line) continue;
            const QString path = binDir + "/" + name;
            Write(path, script(line));
            // The owner's execute bit lets the PATH lookup run the script.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        PathTo path(binDir);
        const auto before = Rows();
        const BackupOutcome made = RunBackup(place, *dm, nullptr, {});
        EXPECT_EQ(made.status, BackupStatus::Failed);
        EXPECT_TRUE(made.message.contains(QString::fromUtf8(test.expected))) << made.message.toStdString();
        EXPECT_EQ(BackUpOf(dm->tblExames, later), "");
        EXPECT_EQ(Read(medium + "/" + backup::kManifestFileName), manifestBefore);
        const RestoreOutcome restored = RunRestore(place, *dm, nullptr, {});
        EXPECT_EQ(restored.status, BackupStatus::Failed);
        EXPECT_TRUE(restored.message.contains(QString::fromUtf8(test.expected))) << restored.message.toStdString();
        EXPECT_EQ(Rows(), before);
    }
    // The mark from the first backup survives all the failed runs.
    EXPECT_EQ(BackUpOf(dm->tblExames, exam), "ORVK0001");
}

}  // namespace
}  // namespace orvia::testing
