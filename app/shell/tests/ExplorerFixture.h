// A small installation for the explorer tests: empty tables, exam and report directories,
// a map directory holding the real axial plug-in, the built example exams, and the explorer
// over them. Messages are answered by script.
#pragma once

#include "AppConfig.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "Exames.h"
#include "MapScan.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QSqlQuery>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace orvia::testing {

// Builds a throw-away installation for explorer tests. SetUp creates db, EXAMES, LAUDOS and mapas
// under a temp directory, fills `config` with device parameters and those paths, and copies the
// axial plug-in into mapas. It then creates SQLite tables, or with PostgreSQL uses the test server
// and skips when none runs, and opens four tables through `dm`. Tests add rows with the Add*
// helpers, call Show to build the explorer over `*dm`, and drive it with Select and
// SelectListItem, which process events so the widgets react. TearDown deletes the explorer before
// releasing `dm` and the server.
struct ExplorerFixture : ::testing::Test {
    // SetUp reads this to pick the database, so a derived fixture must change it before SetUp
    // runs, for example in its constructor.
    records::Backend backend = records::Backend::SQLite;
    TempDir dir;
    std::unique_ptr<TestServerDatabase> server;
    ScriptedUi ui;
    AppConfig config;
    std::unique_ptr<records::TDMPrincipal> dm;
    // A QPointer becomes null if the window is destroyed elsewhere, so TearDown deletes it only
    // while it still exists.
    QPointer<TfrmExames> explorer;

    std::string Path(const char *name) const { return (dir.path() / name).string(); }

    void SetUp() override {
        for (const char *name : {"db", "EXAMES", "LAUDOS", "mapas"}) std::filesystem::create_directories(dir.path() / name);
        config.model = 2;
        config.correctionFactor = 0.024;
        config.z0 = -120;
        config.deviceParams = {2, 0.024, -120};
        config.databaseDir = Path("db");
        config.examsDir = Path("EXAMES");
        config.reportsDir = Path("LAUDOS");
        config.examplesDir = EXAMPLES_DIR;
        config.mapDir = Path("mapas");
        // The copy is named "Axial" plus the platform's library suffix, so the scan of mapas in
        // Show finds it as a plug-in.
        QFile::copy(QStringLiteral(AXIAL_LIBRARY), QString::fromStdString(Path("mapas")) + "/Axial" + LibrarySuffix());
        config.database.directory = QString::fromStdString(config.databaseDir);
        if (backend == records::Backend::PostgreSQL) {
            QString why;
            const auto running = TestServer(&why);
            // GTEST_SKIP ends SetUp here, so `server` and `dm` stay null and the test body is
            // skipped.
            if (!running) GTEST_SKIP() << why.toStdString();
            server = std::make_unique<TestServerDatabase>(*running);
            config.database = server->settings();
        } else {
            // Only the SQLite path creates tables, in the directory that config.database was
            // pointed at just above.
            records::CreateMissingTables(QString::fromStdString(config.databaseDir));
        }
        dm = std::make_unique<records::TDMPrincipal>(config.database);
        // A failing ASSERT here ends SetUp and marks the test failed, before any helper touches a
        // table that is not open.
        for (records::TTable *table : {&dm->tblMedicos, &dm->tblPacientes, &dm->tblExames, &dm->tblLaudos})
            ASSERT_TRUE(table->Open());
    }
    void TearDown() override {
        // The explorer was built over `*dm`, so it goes first; resetting `dm` before it would
        // leave the window referring to a destroyed data module.
        if (explorer) delete explorer.data();
        dm.reset();
        server.reset();
    }

    // The explorer, shown (not modally) as the main window shows it.
    TfrmExames &Show() {
        // The map directory is scanned at this call, so the plug-in copied in SetUp is included.
        // The explorer takes the temp directory as its program directory.
        explorer = new TfrmExames(QString::fromStdString(dir.path().string()), config, *dm,
                                  ScanMapDirectory(QString::fromStdString(config.mapDir)));
        explorer->resize(1100, 760);
        explorer->show();
        // Processing events lets showing and layout finish before tests look for items in the tree
        // and list.
        QApplication::processEvents();
        return *explorer;
    }

    int AddPhysician(const QString &name) {
        dm->tblMedicos.Append();
        dm->tblMedicos.SetValue("Nome", name);
        EXPECT_TRUE(dm->tblMedicos.Post());
        // The key read after Post is what AddPatient and AddExam receive as the physician.
        return dm->tblMedicos.Key();
    }
    int AddPatient(const QString &name, int physician) {
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", name);
        dm->tblPacientes.SetValue("CodMedico", physician);
        EXPECT_TRUE(dm->tblPacientes.Post());
        return dm->tblPacientes.Key();
    }
    // An exam row of `patient` with the files of the example `example` (none when empty).
    int AddExam(int patient, const QString &eye, const QDate &date, const QTime &time, const QString &kind = "T",
                const QString &example = "Normal01", int responsible = 0) {
        // No patient field is set on the exam row. The exam depends on tblPacientes being on that
        // patient, so this Locate must come before Append.
        EXPECT_TRUE(dm->tblPacientes.Locate(patient));
        dm->tblExames.Append();
        dm->tblExames.SetValue("Olho", eye);
        dm->tblExames.SetValue("Data", date);
        dm->tblExames.SetValue("Hora", time);
        dm->tblExames.SetValue("TipoExame", kind);
        dm->tblExames.SetValue("CodResp", responsible);
        EXPECT_TRUE(dm->tblExames.Post());
        const int code = dm->tblExames.Key();
        // With an empty `example` only the row is added and no files are copied.
        if (!example.isEmpty()) {
            std::filesystem::create_directories(PatientDirectory(config.examsDir, patient));
            const ExamPaths from = ExampleExamPaths(config.examplesDir, example.toStdString());
            const ExamPaths to = PatientExamPaths(config.examsDir, patient, code);
            // The m, d and a files are copied under the new exam's code. copy_file throws if a
            // target already exists, so each code may be filled only once.
            for (auto [source, target] : {std::pair{from.m, to.m}, {from.d, to.d}, {from.a, to.a}})
                std::filesystem::copy_file(source, target);
        }
        return code;
    }
    int AddReport(int patient) {
        dm->tblLaudos.Append();
        dm->tblLaudos.SetValue("CodPaciente", patient);
        dm->tblLaudos.SetValue("MedidaOD", -1);
        dm->tblLaudos.SetValue("MedidaOS", -1);
        EXPECT_TRUE(dm->tblLaudos.Post());
        return dm->tblLaudos.Key();
    }
    // Many patients at once, in key order, all of `physician`, named "Paciente 0001" and so on.
    void AddManyPatients(int count, int physician) {
        QSqlDatabase db = dm->database();
        // All inserts share one transaction. The Refresh after commit makes tblPacientes see rows
        // written behind its back.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO \"Pacientes\".\"Pacientes\" (\"Nome\", \"CodMedico\") VALUES (?, ?)");
        for (int i = 1; i <= count; ++i) {
            // The number is zero-padded to a minimum width of 4: i = 7 gives "Paciente 0007", and
            // i = 12345 gives "Paciente 12345".
            insert.addBindValue(QStringLiteral("Paciente %1").arg(i, 4, 10, QLatin1Char('0')));
            insert.addBindValue(physician);
            ASSERT_TRUE(insert.exec());
        }
        db.commit();
        dm->tblPacientes.Refresh();
    }
    int Count(const QString &sql, int value) {
        QSqlQuery query(dm->database());
        query.prepare(sql);
        query.addBindValue(value);
        EXPECT_TRUE(query.exec());
        // The first column of the first row is returned, or -1 when the query yields no row.
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Field `field` of exam `exam` as stored, "<gone>" when the row is not there.
    QString Stored(int exam, const char *field) {
        QSqlQuery query(dm->database());
        // A column name cannot be bound, so it is quoted as an identifier and placed in the text,
        // while the exam code is bound.
        query.prepare(QStringLiteral("SELECT %1 FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?")
                          .arg(records::QuoteIdentifier(QString::fromLatin1(field))));
        query.addBindValue(exam);
        EXPECT_TRUE(query.exec());
        return query.next() ? query.value(0).toString() : QStringLiteral("<gone>");
    }
    // The lines of the test plug-ins' log ("log.txt") that begin with `start`, without it.
    std::vector<std::string> Logged(const std::string &start) const {
        std::vector<std::string> lines;
        std::ifstream in(Path("log.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) lines.push_back(line.substr(start.size()));
        return lines;
    }

    // Captions of a node's children, of the top level when null.
    static QStringList Children(QTreeWidget *tree, QTreeWidgetItem *node = nullptr) {
        QStringList captions;
        // A null `node` means the tree's top-level items.
        const int count = node ? node->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) captions << (node ? node->child(i) : tree->topLevelItem(i))->text(0);
        return captions;
    }
    static QStringList ListCaptions(QListWidget *list) {
        QStringList captions;
        for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
        return captions;
    }
    static QTreeWidgetItem *Find(QTreeWidget *tree, const QString &caption) {
        // MatchRecursive searches every level, and the first match in tree order wins.
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Select(const QString &caption) {
        QTreeWidgetItem *node = Find(explorer->trwExplorar(), caption);
        ASSERT_NE(node, nullptr) << caption.toStdString();
        explorer->trwExplorar()->setCurrentItem(node);
        QApplication::processEvents();
    }
    void SelectListItem(const QString &caption) {
        // The caption must match exactly, for example "OD - 09/07/2025 08:30:00", and the test
        // fails here when no item has it.
        const auto found = explorer->lswPrincipal()->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        explorer->lswPrincipal()->setCurrentItem(found.first());
        QApplication::processEvents();
    }
};

}  // namespace orvia::testing
