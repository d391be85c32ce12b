#include "ExamStore.h"

#include "DataModule.h"
#include "DirectoryRemoval.h"
#include "Errors.h"
#include "ExamFiles.h"
#include "FileText.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <utility>

namespace orvia {

namespace fs = std::filesystem;

namespace {

// A file's name when it is one of an exam's three files: "<code>m.txt", "<code>d.txt", "<code>a.txt".
bool ExamFileCode(const std::string &name, long long &code) {
    static const std::regex examFile(R"(([0-9]{1,18})[mda]\.txt)");
    std::smatch match;
    if (!std::regex_match(name, match, examFile)) return false;
    code = std::stoll(match[1].str());
    return true;
}

bool AllDigits(const std::string &text) {
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The place a temporary stands for, through temporaries of temporaries (a staged file is
// itself written through a temporary), and the writer of the outermost one.
std::string UltimateTarget(const std::string &temporary, long &writer) {
    std::string target;
    ParseTemporaryPath(temporary, target, writer);
    std::string inner = target;
    long innerWriter = 0;
    while (ParseTemporaryPath(inner, target, innerWriter)) inner = target;
    return inner;
}

// Removes the temporaries in `directory` that stand for one of `places`: left by an earlier
// save that got the same exam code and never committed it.
void RemoveTemporariesFor(const fs::path &directory, const std::set<std::string> &places) {
    std::error_code error;
    std::vector<fs::path> stale;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory, error)) {
        long writer = 0;
        std::string target;
        if (!ParseTemporaryPath(entry.path().string(), target, writer)) continue;
        if (places.count(UltimateTarget(entry.path().string(), writer))) stale.push_back(entry.path());
    }
    for (const fs::path &path : stale) fs::remove(path, error);
}

// The (patient, exam) pairs of the stored exam rows.
std::set<std::pair<long long, long long>> StoredExams(records::TDMPrincipal &data) {
    std::set<std::pair<long long, long long>> stored;
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT \"CodPaciente\", \"Codigo\" FROM ") + data.tblExames.Qualified()))
        throw records::DatabaseError(query.lastError().text());
    while (query.next()) stored.emplace(std::llround(query.value(0).toDouble()), query.value(1).toLongLong());
    return stored;
}

// The codes of the stored patients.
std::set<long long> StoredPatients(records::TDMPrincipal &data) {
    std::set<long long> stored;
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT \"Codigo\" FROM ") + data.tblPacientes.Qualified()))
        throw records::DatabaseError(query.lastError().text());
    while (query.next()) stored.insert(query.value(0).toLongLong());
    return stored;
}

}  // namespace

const QString kPatientGoneMessage =
    QStringLiteral("Este paciente foi excluído por outra estação de trabalho. O exame não foi gravado.");

int StoreNewExam(records::TDMPrincipal &data, const std::string &examsRoot, const NewExam &exam, const ExamData &measures) {
    records::TTable &exams = data.tblExames;
    QSqlDatabase db = data.database();
    // The patient's row is read below, inside the transaction (where no file can be attached).
    if (!data.tblPacientes.active()) data.tblPacientes.Open();
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    const fs::path directory = PatientDirectory(examsRoot, exam.patient);
    const bool directoryExisted = fs::exists(directory);
    int code = 0;
    ExamPaths paths;
    StagedFiles staged;
    const auto removeCreatedDirectory = [&] {
        std::error_code ignored;
        if (!directoryExisted) fs::remove(directory, ignored);  // only when empty
    };
    try {
        // The patient must still be there, and stay until the commit: another workstation may
        // be deleting it. The server's share lock makes its delete wait for this save (which
        // it then removes with the patient's other exams); on SQLite the read keeps the
        // patients file's shared lock until the commit.
        QSqlQuery owner(db);
        owner.prepare(QStringLiteral("SELECT 1 FROM ") + data.tblPacientes.Qualified() + QStringLiteral(" WHERE \"Codigo\" = ?") +
                      (records::BackendOf(db) == records::Backend::PostgreSQL ? QStringLiteral(" FOR SHARE") : QString()));
        owner.addBindValue(exam.patient);
        if (data.tblPacientes.active() && !owner.exec()) throw records::DatabaseError(owner.lastError().text());
        if (data.tblPacientes.active() && !owner.next()) throw records::DatabaseError(kPatientGoneMessage);
        exams.Append();
        exams.SetValue(QStringLiteral("TipoExame"), QStringLiteral("T"));
        exams.SetValue(QStringLiteral("CodPaciente"), exam.patient);
        exams.SetValue(QStringLiteral("CodResp"), exam.responsible);
        exams.SetValue(QStringLiteral("Data"), exam.when.date());
        exams.SetValue(QStringLiteral("Hora"), exam.when.time());
        exams.SetValue(QStringLiteral("Olho"), exam.eye);
        exams.SetValue(QStringLiteral("Diag"), exam.diagnosis);
        exams.SetValue(QStringLiteral("Observacao"), exam.remarks);
        if (!exams.Post()) throw records::DatabaseError(QStringLiteral("O exame não foi gravado."));
        code = exams.Key();
        fs::create_directories(directory);
        paths = PatientExamPaths(examsRoot, exam.patient, code);
        // The transaction holds the tables' write lock, so no other save can hold this code:
        // temporaries of it are left from a save that died before its commit.
        RemoveTemporariesFor(directory, {paths.d, paths.m, paths.a});
        // The order of the files: d, m, then a.
        WriteGridFile(staged.Stage(paths.d), measures.d);
        WriteGridFile(staged.Stage(paths.m), measures.m);
        WriteAuxFile(staged.Stage(paths.a), measures.counts, measures.centre.x, measures.centre.y, measures.pupil);
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        if (exams.state() != records::TableState::Browse) exams.Cancel();
        db.rollback();
        staged.Discard();
        removeCreatedDirectory();
        // The table's current row may be the one rolled back: read the table again.
        exams.Refresh();
        throw;
    }
    try {
        staged.Publish();
    } catch (...) {
        // The row must not stand without its files: it goes again, with whatever was renamed.
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM ") + exams.Qualified() + QStringLiteral(" WHERE \"Codigo\" = ?"));
        remove.addBindValue(code);
        remove.exec();
        staged.Discard();
        std::error_code ignored;
        for (const std::string &path : {paths.d, paths.m, paths.a}) fs::remove(path, ignored);
        removeCreatedDirectory();
        exams.Refresh();
        throw;
    }
    return code;
}

int DeletePatientRecords(records::TDMPrincipal &data, int patient) {
    QSqlDatabase db = data.database();
    // Attached before the transaction, where no file can be attached.
    for (records::TTable *table : {&data.tblPacientes, &data.tblExames, &data.tblLaudos})
        if (!table->active()) table->Open();
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    int reports = 0;
    try {
        const auto run = [&](const records::TTable &table, const char *field) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("DELETE FROM %1 WHERE \"%2\" = ?").arg(table.Qualified(), QLatin1String(field)));
            query.addBindValue(patient);
            if (!query.exec()) throw records::DatabaseError(query.lastError().text());
            return query.numRowsAffected();
        };
        run(data.tblPacientes, "Codigo");
        if (data.tblExames.active()) run(data.tblExames, "CodPaciente");
        if (data.tblLaudos.active()) reports = run(data.tblLaudos, "CodPaciente");
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
    for (records::TTable *table : {&data.tblPacientes, &data.tblExames, &data.tblLaudos})
        if (table->active() && table->state() == records::TableState::Browse) table->Refresh();
    return reports;
}

int DeletePatient(records::TDMPrincipal &data, const std::string &examsRoot, const std::string &reportsRoot, int patient) {
    const fs::path directory = PatientDirectory(examsRoot, patient);
    const std::string mark = (directory / kDeletionMarkName).string();
    std::error_code error;
    // On the disk before any row goes: files left by a deletion cut short after its commit
    // are then known for a deleted patient's, not for exams that lost their rows.
    const bool marked = fs::is_directory(directory, error);
    if (marked) WriteFileAtomically(mark, std::string());
    int reports = 0;
    try {
        reports = DeletePatientRecords(data, patient);
    } catch (...) {
        if (marked) fs::remove(mark, error);
        throw;
    }
    if (fs::is_directory(directory, error)) RemoveDirectoryWithContent(QString::fromStdString(directory.string()));
    if (reports > 0) RemoveDirectoryWithContent(QDir(QString::fromStdString(reportsRoot)).filePath(QString::number(patient)));
    return reports;
}

ExamFilesCheck CheckExamFiles(records::TDMPrincipal &data, const std::string &examsRoot) {
    ExamFilesCheck check;
    std::error_code error;
    if (examsRoot.empty() || !fs::is_directory(examsRoot, error)) return check;
    const std::set<std::pair<long long, long long>> stored = StoredExams(data);
    const bool patientsKnown = data.tblPacientes.active();
    const std::set<long long> patients = patientsKnown ? StoredPatients(data) : std::set<long long>();
    check.temporariesRemoved += RemoveStaleTemporaries(examsRoot);
    // The directories are listed first: finishing a deletion renames and removes some.
    std::vector<fs::path> patientDirectories;
    for (const fs::directory_entry &patientEntry : fs::directory_iterator(examsRoot, error)) {
        const std::string name = patientEntry.path().filename().string();
        if (!patientEntry.is_directory(error)) continue;
        if (AllDigits(name)) {
            patientDirectories.push_back(patientEntry.path());
        } else if (patientsKnown && name.size() > 1 && name.back() == '_' && AllDigits(name.substr(0, name.size() - 1)) &&
                   !patients.count(std::stoll(name.substr(0, name.size() - 1)))) {
            // Renamed for removal once the patient's rows had gone: the removal was cut short.
            if (QDir(QString::fromStdString(patientEntry.path().string())).removeRecursively()) ++check.deletionsFinished;
        }
    }
    for (const fs::path &patientPath : patientDirectories) {
        const fs::directory_entry patientEntry(patientPath, error);
        const std::string patientName = patientEntry.path().filename().string();
        const long long patient = std::stoll(patientName);
        const fs::path mark = patientPath / kDeletionMarkName;
        if (patientsKnown && fs::exists(mark, error)) {
            if (!patients.count(patient)) {
                if (RemoveDirectoryWithContent(QString::fromStdString(patientPath.string()))) ++check.deletionsFinished;
                continue;
            }
            fs::remove(mark, error);  // the deletion never committed
        }
        // Temporaries that complete a stored exam (the newest for each file), and the rest.
        std::map<std::string, std::pair<fs::file_time_type, fs::path>> completing;
        std::vector<fs::path> stale;
        std::vector<fs::path> files;
        for (const fs::directory_entry &entry : fs::directory_iterator(patientEntry.path(), error)) {
            if (!entry.is_regular_file(error)) continue;
            const std::string path = entry.path().string();
            std::string target;
            long writer = 0;
            if (!ParseTemporaryPath(path, target, writer)) {
                files.push_back(entry.path());
                continue;
            }
            if (WriterMayBeRunning(writer)) continue;
            long long code = 0;
            // Only a direct temporary is whole: one of a temporary may have been cut short.
            std::string inner;
            long innerWriter = 0;
            const bool direct = !ParseTemporaryPath(target, inner, innerWriter);
            if (direct && ExamFileCode(fs::path(target).filename().string(), code) && stored.count({patient, code}) &&
                !fs::exists(target, error)) {
                const fs::file_time_type written = entry.last_write_time(error);
                auto [place, added] = completing.try_emplace(target, written, entry.path());
                if (!added && written > place->second.first) {
                    stale.push_back(place->second.second);
                    place->second = {written, entry.path()};
                } else if (!added) {
                    stale.push_back(entry.path());
                }
                continue;
            }
            stale.push_back(entry.path());
        }
        for (const auto &[target, newest] : completing) {
            RenameDurably(newest.second.string(), target);
            ++check.filesCompleted;
        }
        for (const fs::path &path : stale)
            if (fs::remove(path, error)) ++check.temporariesRemoved;
        for (const fs::path &file : files) {
            long long code = 0;
            if (ExamFileCode(file.filename().string(), code) && !stored.count({patient, code}))
                check.withoutRow.push_back(file.string());
        }
    }
    std::sort(check.withoutRow.begin(), check.withoutRow.end());
    return check;
}

bool UpdateFilesWithoutRowList(const std::string &listPath, const std::vector<std::string> &files) {
    std::string before;
    ReadWholeFile(listPath, before);
    std::set<std::string> listed;
    for (std::size_t start = 0; start < before.size();) {
        std::size_t end = before.find('\n', start);
        if (end == std::string::npos) end = before.size();
        std::string line = before.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) listed.insert(line);
        start = end + 1;
    }
    std::error_code ignored;
    if (files.empty()) {
        fs::remove(listPath, ignored);
        return false;
    }
    std::string text;
    bool news = false;
    for (const std::string &file : files) {
        text += file + "\r\n";
        news = news || !listed.count(file);
    }
    if (text != before) WriteFileAtomically(listPath, text);
    return news;
}

}  // namespace orvia
