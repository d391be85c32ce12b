// Speed of the exam explorer on a large clinic: opening it (which selects the first
// physician), selecting a physician, selecting a patient and listing its exams, and drawing a
// thumbnail. Each is measured on 100 000 patients with 300 000 exams and, as the baseline of
// the same run, on 1 000 patients with 3 000 exams.
//
// --backend=postgresql measures the same on a database of the PostgreSQL server the tests use
// (ORVIA_TEST_PG_HOST, ORVIA_TEST_PG_PORT, ORVIA_TEST_PG_USER: scripts/pg-test-server.sh),
// made for the run and dropped at its end.
#include "ClinicGenerator.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "Exames.h"
#include "MapScan.h"
#include "MemoryPolicy.h"
#include "Schema.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

using namespace orvia;

records::Backend backend = records::Backend::SQLite;

// One clinic in its own installation directory, made once per size.
struct Clinic {
    orvia::testing::TempDir dir;
    AppConfig config;
    std::unique_ptr<orvia::testing::TestServerDatabase> server;  // on the server: dropped after `data` closes
    std::unique_ptr<records::TDMPrincipal> data;
    MapScanResult scan;
    int thumbnailExam = 0;

    explicit Clinic(int patients) {
        for (const char *name : {"db", "EXAMES", "LAUDOS", "mapas"}) std::filesystem::create_directories(dir.path() / name);
        config.deviceParams = {2, 0.024, -120};
        config.databaseDir = dir / "db";
        config.examsDir = dir / "EXAMES";
        config.reportsDir = dir / "LAUDOS";
        config.examplesDir = EXAMPLES_DIR;
        config.mapDir = dir / "mapas";
        QFile::copy(AXIAL_LIBRARY, QString::fromStdString(config.mapDir) + "/Axial" + LibrarySuffix());
        scan = ScanMapDirectory(QString::fromStdString(config.mapDir));
        if (backend == records::Backend::PostgreSQL) {
            server = orvia::testing::RequiredTestServerDatabase();
            config.database = server->settings();
        } else {
            records::CreateMissingTables(QString::fromStdString(config.databaseDir));
            config.database.directory = QString::fromStdString(config.databaseDir);
        }
        data = std::make_unique<records::TDMPrincipal>(config.database);
        const demo::GeneratedClinic made = demo::GenerateLargeClinic(*data, 40, patients, patients * 3, 7);
        for (records::TTable *table : {&data->tblMedicos, &data->tblPacientes, &data->tblExames, &data->tblLaudos})
            table->Open();
        // The last exam gets real files so that its thumbnail can be drawn.
        thumbnailExam = made.exams.last;
        QSqlQuery owner(data->database());
        owner.prepare("SELECT \"CodPaciente\" FROM \"Exames\".\"Exames\" WHERE \"Codigo\" = ?");
        owner.addBindValue(thumbnailExam);
        owner.exec();
        owner.next();
        const int patient = owner.value(0).toInt();
        std::filesystem::create_directories(PatientDirectory(config.examsDir, patient));
        const ExamPaths from = ExampleExamPaths(config.examplesDir, "Central01");
        const ExamPaths to = PatientExamPaths(config.examsDir, patient, thumbnailExam);
        std::filesystem::copy_file(from.m, to.m);
        std::filesystem::copy_file(from.d, to.d);
        std::filesystem::copy_file(from.a, to.a);
    }
};

// The clinics made so far, by size. main() owns them, so that they close their tables and
// drop their connections while the application and Qt's SQL drivers still exist.
std::map<int, std::unique_ptr<Clinic>> *clinics = nullptr;

Clinic &ClinicOf(int patients) {
    auto &clinic = (*clinics)[patients];
    if (!clinic) clinic = std::make_unique<Clinic>(patients);
    return *clinic;
}

TfrmExames *NewExplorer(Clinic &clinic) {
    auto *form = new TfrmExames(QString::fromStdString(clinic.dir.path().string()), clinic.config, *clinic.data,
                                clinic.scan);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(1280, 800);
    return form;
}

// Showing the explorer reopens the tables, finds the 601-patient window, builds the tree and
// selects the first physician, whose patients fill the list.
void BM_OpenExplorerAndSelectPhysician(benchmark::State &state) {
    Clinic &clinic = ClinicOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<TfrmExames> form(NewExplorer(clinic));
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->lswPrincipal()->count());
        state.PauseTiming();
        form->hide();
        form.reset();
        state.ResumeTiming();
    }
}

void BM_SelectPhysician(benchmark::State &state) {
    Clinic &clinic = ClinicOf(static_cast<int>(state.range(0)));
    std::unique_ptr<TfrmExames> form(NewExplorer(clinic));
    form->show();
    QApplication::processEvents();
    int next = 1;
    for (auto _ : state) {
        QTreeWidget *tree = form->trwExplorar();
        tree->setCurrentItem(tree->topLevelItem(next));
        next = (next + 1) % tree->topLevelItemCount();
        benchmark::DoNotOptimize(form->lswPrincipal()->count());
    }
}

// A patient of the current physician: the tree is rebuilt with its exams, which fill the list.
void BM_SelectPatientAndListExams(benchmark::State &state) {
    Clinic &clinic = ClinicOf(static_cast<int>(state.range(0)));
    std::unique_ptr<TfrmExames> form(NewExplorer(clinic));
    form->show();
    QApplication::processEvents();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTreeWidget *tree = form->trwExplorar();
        QTreeWidgetItem *physician = tree->currentItem();
        while (physician->parent()) physician = physician->parent();
        QTreeWidgetItem *patient = physician->child(next % physician->childCount());
        next += 7;
        state.ResumeTiming();
        tree->setCurrentItem(patient);
        benchmark::DoNotOptimize(form->lswPrincipal()->count());
    }
}

void BM_Thumbnail(benchmark::State &state) {
    Clinic &clinic = ClinicOf(static_cast<int>(state.range(0)));
    std::unique_ptr<TfrmExames> form(NewExplorer(clinic));
    form->show();
    QApplication::processEvents();
    for (auto _ : state) {
        form->openers().ForgetThumbnail();
        const QImage picture = form->openers().OpenThumbnail(clinic.thumbnailExam);
        if (picture.isNull()) state.SkipWithError("no thumbnail drawn");
    }
}

constexpr int kBaseline = 1000;
constexpr int kLarge = 100000;

BENCHMARK(BM_OpenExplorerAndSelectPhysician)->Arg(kBaseline)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectPhysician)->Arg(kBaseline)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectPatientAndListExams)->Arg(kBaseline)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)->Arg(kBaseline)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The offscreen platform warns about every window raised; the report is what matters here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) fprintf(stderr, "%s\n", qPrintable(message));
    });
    orvia::ui::KeepLargeAllocations();  // as the program does at start-up
    orvia::ui::KeepWindowImagesOnTheHeap();
    // Our own option is taken out before the benchmark library reads the rest.
    backend = orvia::testing::TakeBackendOption(argc, argv);
    QApplication app(argc, argv);
    std::map<int, std::unique_ptr<Clinic>> made;
    clinics = &made;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
