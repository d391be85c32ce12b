// Saves exams in a loop, to be killed at random moments, and checks afterwards what the
// program's start-up leaves: run by tests/kill/run.sh.
//
//   orvia-save-loop init DIR    empty tables in DIR/db, three patients, DIR/EXAMES
//   orvia-save-loop save DIR    stores exams of those patients until it is killed
//   orvia-save-loop start DIR   the start-up's check of the exam files, then a count of what
//                               is wrong: rows without their three files, exam files without a
//                               row, temporaries; exit 0 when nothing is, 1 otherwise
#include "DataModule.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "FileText.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace orvia;

namespace {

// Save draws patient numbers from 1 up to this count, the same range as the patients Init appends.
constexpr int kPatients = 3;

// The same seed always gives the same measures, because the generator is seeded from it alone.
// Ring 0 keeps the zeros of `exam{}`, since the loops start at ring 1. For ring j, m is 12·j plus
// up to 0.5 (j = 2 gives a value in [24, 24.5)), and d lies within ±1 of 43.
ExamData Measures(unsigned seed) {
    ExamData exam{};
    std::mt19937 random(seed);
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 14;
        for (int j = 1; j < kRings; ++j) {
            exam.m[k][j] = 12.0 * j + std::uniform_real_distribution<double>(0.0, 0.5)(random);
            exam.d[k][j] = 43.0 + std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        }
    }
    exam.centre = {320, 240};
    exam.pupil = {300, 220, 340, 260};
    return exam;
}

// Returns 2 when the patients' table cannot be opened or a row cannot be posted, and 0 otherwise.
// Failures of the filesystem calls throw and reach main's handler.
int Init(const std::string &dir) {
    fs::create_directories(fs::path(dir) / "db");
    fs::create_directories(fs::path(dir) / "EXAMES");
    records::CreateMissingTables(QString::fromStdString(dir + "/db"));
    records::TDMPrincipal data(QString::fromStdString(dir + "/db"));
    if (!data.tblPacientes.Open()) return 2;
    for (int i = 1; i <= kPatients; ++i) {
        data.tblPacientes.Append();
        data.tblPacientes.SetValue(QStringLiteral("Nome"), QStringLiteral("Paciente %1").arg(i));
        data.tblPacientes.SetValue(QStringLiteral("CodMedico"), 1);
        if (!data.tblPacientes.Post()) return 2;
    }
    return 0;
}

// Runs until the process is killed, so it never returns normally. Patients come from a generator
// seeded by random_device, so they differ from run to run. The measures are seeded by the counter
// n, so they repeat across runs.
int Save(const std::string &dir) {
    records::TDMPrincipal data(QString::fromStdString(dir + "/db"));
    if (!data.tblExames.Open()) return 2;
    std::mt19937 random(std::random_device{}());
    for (unsigned n = 0;; ++n) {
        NewExam exam;
        exam.patient = std::uniform_int_distribution<int>(1, kPatients)(random);
        exam.responsible = 1;
        // Odd n stores "OD" and even n stores "OS", so consecutive exams alternate eyes.
        exam.eye = n % 2 ? QStringLiteral("OD") : QStringLiteral("OS");
        exam.when = QDateTime::currentDateTime();
        StoreNewExam(data, dir + "/EXAMES", exam, Measures(n));
    }
}

// Runs CheckExamFiles first, as the start-up does, then recounts independently what is still
// wrong. Only that recount decides the exit status: 0 when every count is zero, 1 otherwise, and 2
// when the exams' table cannot be opened.
int Start(const std::string &dir) {
    records::TDMPrincipal data(QString::fromStdString(dir + "/db"));
    if (!data.tblExames.Open()) return 2;
    const std::string examsRoot = dir + "/EXAMES";
    const ExamFilesCheck check = CheckExamFiles(data, examsRoot);

    int rows = 0, rowsWithoutFiles = 0, temporaries = 0;
    std::set<std::string> rowFiles;
    QSqlQuery query(data.database());
    query.exec(QStringLiteral("SELECT CodPaciente, Codigo FROM ") + data.tblExames.Qualified());
    while (query.next()) {
        ++rows;
        const ExamPaths paths = PatientExamPaths(examsRoot, query.value(0).toInt(), query.value(1).toInt());
        bool whole = true;
        // Every expected path enters rowFiles even when it is missing, so a row's surviving files
        // are never counted as files without a row.
        for (const std::string &file : {paths.d, paths.m, paths.a}) {
            whole = whole && fs::is_regular_file(file);
            rowFiles.insert(file);
        }
        rowsWithoutFiles += !whole;
    }
    int filesWithoutRow = 0;
    // Throws when the EXAMES directory is absent, and main then exits with 2. A temporary is
    // counted as a temporary before the row lookup, so it never also counts as a file without a
    // row.
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(examsRoot)) {
        if (!entry.is_regular_file()) continue;
        std::string target;
        long writer = 0;
        if (ParseTemporaryPath(entry.path().string(), target, writer)) ++temporaries;
        else if (!rowFiles.count(entry.path().string())) ++filesWithoutRow;
    }
    // CheckExamFiles' own counts and its withoutRow list are printed for comparison only and play
    // no part in the exit status.
    std::printf("rows %d, completed %d, temporaries removed %d; rows without files %d, files without row %d (listed %zu), "
                "temporaries left %d\n",
                rows, check.filesCompleted, check.temporariesRemoved, rowsWithoutFiles, filesWithoutRow,
                check.withoutRow.size(), temporaries);
    return rowsWithoutFiles + filesWithoutRow + temporaries == 0 ? 0 : 1;
}

}  // namespace

// Exits with 2 on a wrong argument count, an unknown command or any std::exception; otherwise it
// exits with the chosen command's status.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvia-save-loop init|save|start DIR\n");
        return 2;
    }
    const std::string command = argv[1], dir = argv[2];
    try {
        if (command == "init") return Init(dir);
        if (command == "save") return Save(dir);
        if (command == "start") return Start(dir);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "orvia-save-loop: %s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: orvia-save-loop init|save|start DIR\n");
    return 2;
}
