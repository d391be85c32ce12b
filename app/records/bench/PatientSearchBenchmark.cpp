// Speed of the explorer's patient search on a large clinic: each of the four modes with texts
// that find many, few and no rows, and the name-ordered grid (opening it, jumping into it,
// moving it to a name). Each is measured on 100 000 patients with 300 000 exams and, as the
// baseline of the same run, on 1 000 patients with 3 000 exams.
//
// A search is timed as the operator waits for it: the keys found, then the result grid's
// count and its first screen of rows (which reads the first page).
//
// --no-mmap turns the connection's memory-mapped reading off, to compare. --backend=postgresql
// measures the same on a database of the PostgreSQL server the tests use (ORVIA_TEST_PG_HOST,
// ORVIA_TEST_PG_PORT, ORVIA_TEST_PG_USER: scripts/pg-test-server.sh), made for the run and
// dropped at its end.
#include "ClinicGenerator.h"
#include "DataModule.h"
#include "PatientSearch.h"
#include "PatientsByNameModel.h"
#include "Schema.h"
#include "SearchResultModels.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string_view>

namespace {

using namespace orvia;

bool useMmap = true;
records::Backend backend = records::Backend::SQLite;

// The rows the result grid shows on its first screen.
constexpr int kScreenRows = 30;

// One clinic in its own directory, made once per size, with the tables the search needs open.
struct Clinic {
    orvia::testing::TempDir dir;
    std::unique_ptr<orvia::testing::TestServerDatabase> server;  // on the server: dropped after `data` closes
    std::unique_ptr<records::TDMPrincipal> data;
    QString lastName;    // the last name in name order: the longest count for the first-name search
    QString middleName;  // a name half-way down the grid
    QString lastRg;      // the RG of the newest patient

    explicit Clinic(int patients) {
        if (backend == records::Backend::PostgreSQL) {
            server = orvia::testing::RequiredTestServerDatabase();
            data = std::make_unique<records::TDMPrincipal>(server->settings());
        } else {
            const QString databaseDir = QString::fromStdString(dir.path().string());
            records::CreateMissingTables(databaseDir);
            data = std::make_unique<records::TDMPrincipal>(databaseDir);
        }
        demo::GenerateLargeClinic(*data, 40, patients, patients * 3, 7);
        // A server's tables as its autovacuum leaves them after a bulk load: statistics read and
        // the visibility map set, so the figures are those of a clinic's everyday server.
        if (backend == records::Backend::PostgreSQL) Text("VACUUM ANALYZE");
        data->tblPacientes.Open();
        data->tblExames.Open();
        if (!useMmap && backend == records::Backend::SQLite) Text("PRAGMA mmap_size = 0");
        lastName = Text("SELECT MAX(\"Nome\") FROM \"Pacientes\".\"Pacientes\"");
        middleName = Text(QStringLiteral("SELECT \"Nome\" FROM \"Pacientes\".\"Pacientes\" ORDER BY \"Nome\" LIMIT 1 OFFSET %1")
                              .arg(patients / 2));
        lastRg = Text("SELECT \"RG\" FROM \"Pacientes\".\"Pacientes\" ORDER BY \"Codigo\" DESC LIMIT 1");
    }
    QString Text(const QString &sql) {
        QSqlQuery query(data->database());
        query.exec(sql);
        query.next();
        return query.value(0).toString();
    }
};

// The clinics made so far, by size. main() owns them, so that they close their tables and
// drop their connections while the application and Qt's SQL drivers still exist.
std::map<int, std::unique_ptr<Clinic>> *clinics = nullptr;

Clinic &ClinicOf(benchmark::State &state) {
    const int patients = static_cast<int>(state.range(0));
    auto &clinic = (*clinics)[patients];
    if (!clinic) clinic = std::make_unique<Clinic>(patients);
    return *clinic;
}

template <typename Search>
void Measure(benchmark::State &state, Search search) {
    std::size_t found = 0;
    for (auto _ : state) {
        found = search();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

// Mode 0: the row of a whole name, the last in name order or only a first word (none).
void BM_FirstName_LastInOrder(benchmark::State &state) {
    Clinic &clinic = ClinicOf(state);
    Measure(state, [&] {
        const int row = records::FindPatientRowByName(*clinic.data, clinic.lastName);
        if (row < 0) state.SkipWithError("the name was not found");
        return static_cast<std::size_t>(row >= 0);
    });
}

void BM_FirstName_FirstWordOnly(benchmark::State &state) {
    Clinic &clinic = ClinicOf(state);
    const QString firstWord = clinic.lastName.section(u' ', 0, 0);
    Measure(state, [&] {
        return static_cast<std::size_t>(records::FindPatientRowByName(*clinic.data, firstWord) >= 0);
    });
}

// The first screen of a result grid: the count, then every cell of the rows it shows.
std::size_t ShowFirstScreen(const QAbstractItemModel &model) {
    const int rows = model.rowCount();
    for (int row = 0; row < std::min(rows, kScreenRows); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
    return static_cast<std::size_t>(rows);
}

// Modes 1 and 2 as the panel runs them: the keys, then the patients grid's first screen.
template <typename Find>
void MeasurePatients(benchmark::State &state, Find find) {
    Clinic &clinic = ClinicOf(state);
    records::PatientResultsModel model(*clinic.data);
    Measure(state, [&] {
        model.SetCodes(find(*clinic.data));
        return ShowFirstScreen(model);
    });
}

// Mode 1.
void BM_NamePart(benchmark::State &state, const char *text) {
    const QString typed = QString::fromUtf8(text);
    MeasurePatients(state, [&](records::TDMPrincipal &data) { return records::FindPatientsByNamePart(data, typed); });
}

// Mode 2.
void BM_Identity(benchmark::State &state, const char *text) {
    const QString typed = QString::fromUtf8(text);
    MeasurePatients(state, [&](records::TDMPrincipal &data) { return records::FindPatientsByIdentity(data, typed); });
}

void BM_Identity_WholeRg(benchmark::State &state) {
    const QString rg = ClinicOf(state).lastRg;
    MeasurePatients(state, [&](records::TDMPrincipal &data) { return records::FindPatientsByIdentity(data, rg); });
}

// Mode 3: the keys, then the exams grid's first screen.
void BM_Diagnosis(benchmark::State &state, const char *text) {
    Clinic &clinic = ClinicOf(state);
    const QString typed = QString::fromUtf8(text);
    records::ExamResultsModel model(*clinic.data);
    Measure(state, [&] {
        model.SetCodes(records::FindExamsByDiagnosis(*clinic.data, typed));
        return ShowFirstScreen(model);
    });
}

// The grid as the panel opens it: the count and the first rows shown.
void BM_Grid_Open(benchmark::State &state) {
    Clinic &clinic = ClinicOf(state);
    Measure(state, [&] {
        records::PatientsByNameModel model(*clinic.data);
        return ShowFirstScreen(model);
    });
}

// A jump to a random place of an open grid (the scroll bar dragged): a page not yet read.
void BM_Grid_JumpToRandomRow(benchmark::State &state) {
    Clinic &clinic = ClinicOf(state);
    records::PatientsByNameModel model(*clinic.data);
    std::mt19937 random(3);
    for (auto _ : state) {
        state.PauseTiming();
        model.refresh();
        const int row = static_cast<int>(random() % static_cast<unsigned>(model.rowCount()));
        state.ResumeTiming();
        for (int shown = row; shown < std::min(row + kScreenRows, model.rowCount()); ++shown)
            benchmark::DoNotOptimize(model.data(model.index(shown, 0)));
    }
}

// Mode 0 as the panel does it: the row of the name, then the rows shown around it.
void BM_Grid_MoveToName(benchmark::State &state) {
    Clinic &clinic = ClinicOf(state);
    records::PatientsByNameModel model(*clinic.data);
    for (auto _ : state) {
        state.PauseTiming();
        model.refresh();
        state.ResumeTiming();
        const int row = model.rowOfName(clinic.middleName);
        for (int shown = std::max(0, row - 15); shown < std::min(row + 15, model.rowCount()); ++shown)
            benchmark::DoNotOptimize(model.data(model.index(shown, 0)));
    }
}

constexpr int kBaseline = 1000;
constexpr int kLarge = 100000;

#define SIZES ->Arg(kBaseline)->Arg(kLarge)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_FirstName_LastInOrder) SIZES;
BENCHMARK(BM_FirstName_FirstWordOnly) SIZES;
BENCHMARK_CAPTURE(BM_NamePart, given_name, "joão") SIZES;
BENCHMARK_CAPTURE(BM_NamePart, surname, "gonçalves") SIZES;
BENCHMARK_CAPTURE(BM_NamePart, full_name_part, "maria silva") SIZES;
BENCHMARK_CAPTURE(BM_NamePart, one_letter_finds_all, "a") SIZES;
BENCHMARK_CAPTURE(BM_NamePart, nothing, "xyzw") SIZES;
BENCHMARK_CAPTURE(BM_Identity, fragment, "345") SIZES;
BENCHMARK(BM_Identity_WholeRg) SIZES;
BENCHMARK_CAPTURE(BM_Identity, nothing, "x") SIZES;
BENCHMARK_CAPTURE(BM_Diagnosis, irreg, "irreg") SIZES;
BENCHMARK_CAPTURE(BM_Diagnosis, astigmatismo, "Astigmatismo") SIZES;
BENCHMARK_CAPTURE(BM_Diagnosis, one_letter, "a") SIZES;
BENCHMARK_CAPTURE(BM_Diagnosis, nothing, "nada consta") SIZES;
BENCHMARK(BM_Grid_Open) SIZES;
BENCHMARK(BM_Grid_JumpToRandomRow) SIZES;
BENCHMARK(BM_Grid_MoveToName) SIZES;

}  // namespace

int main(int argc, char **argv) {
    // Our own options are taken out before the benchmark library reads the rest.
    backend = orvia::testing::TakeBackendOption(argc, argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--no-mmap") useMmap = false;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    QCoreApplication app(argc, argv);
    std::map<int, std::unique_ptr<Clinic>> made;
    clinics = &made;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
