/*
 * Reports how consistent an installation is, and changes nothing. It first counts over the
 * patients and exams tables with SQL, then walks the exams root: each directory named by digits is
 * taken as a patient, and each file in it is sorted as a deletion mark, a temporary, or an exam
 * file whose name is a code plus one of the letters m, d or a. The rows and the files are gathered
 * by the pair (patient, code) and compared at the end.
 */
#include "InstallationCheck.h"

#include "DataModule.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "FileText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace orvia {

namespace fs = std::filesystem;

namespace {

// Values bind to the `?` placeholders in order. The query is forward-only because each result is
// read once. A failing query throws, so no count is filled in from a broken result.
QSqlQuery Run(records::TDMPrincipal &data, const QString &sql, const QVariantList &binds = {}) {
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : binds) query.addBindValue(value);
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    return query;
}

// Takes the first column of the first row, or 0 when the query returns no row.
int Count(records::TDMPrincipal &data, const QString &sql, const QVariantList &binds = {}) {
    QSqlQuery query = Run(data, sql, binds);
    return query.next() ? query.value(0).toInt() : 0;
}

// The limit of 18 digits keeps std::stoll from overflowing later. "0042" passes; "" and "12_"
// fail.
bool Digits(const std::string &text) {
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// The keys are fixed names. "falhas" and "pendentes" are the sums from faults() and pending(), not
// separate counters.
std::string InstallationCounts::Json() const {
    std::ostringstream out;
    out << "{\"pacientes\":" << patients << ",\"exames\":" << exams << ",\"arquivos\":" << examFiles
        << ",\"examesSemArquivos\":" << examsWithoutFiles << ",\"arquivosSemRegistro\":" << filesWithoutRow
        << ",\"examesSemPaciente\":" << examsWithoutPatient << ",\"chavesRepetidas\":" << duplicateKeys
        << ",\"temporarios\":" << temporaries << ",\"examesAguardandoArquivos\":" << examsAwaitingFiles
        << ",\"restosDeExclusao\":" << deletionLeftovers << ",\"edicoesCompartilhadas\":" << sharedEdits
        << ",\"falhas\":" << faults() << ",\"pendentes\":" << pending() << "}";
    return out.str();
}

InstallationCounts CheckInstallation(records::TDMPrincipal &data, const std::string &examsRoot) {
    InstallationCounts counts;
    const QString patients = data.tblPacientes.Qualified();
    const QString exams = data.tblExames.Qualified();
    counts.patients = Count(data, QStringLiteral("SELECT COUNT(*) FROM ") + patients);
    counts.exams = Count(data, QStringLiteral("SELECT COUNT(*) FROM ") + exams);
    // Each table adds the number of codes it stores more than once, not the number of extra rows:
    // a code stored three times adds 1.
    for (const QString &table : {patients, exams})
        counts.duplicateKeys += Count(data, QStringLiteral("SELECT COUNT(*) FROM (SELECT \"Codigo\" FROM %1 GROUP BY "
                                                           "\"Codigo\" HAVING COUNT(*) > 1) AS twice")
                                                .arg(table));
    // Counts the exam rows whose CodPaciente matches no patient's Codigo.
    counts.examsWithoutPatient =
        Count(data, QStringLiteral("SELECT COUNT(*) FROM %1 AS e WHERE NOT EXISTS (SELECT 1 FROM %2 AS p WHERE "
                                   "p.\"Codigo\" = e.\"CodPaciente\")")
                        .arg(exams, patients));
    {
        // The counter field is text, so each value goes through toString().toInt(), and a value
        // that is not a number adds 0.
        QSqlQuery shared = Run(data, QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"Nome\" LIKE ?")
                                         .arg(QLatin1String(kSharedCounterField), patients),
                               {QString::fromUtf8(kSharedPatientPrefix) + QLatin1Char('%')});
        // The field stays -1 when no patient matches. With rows holding 3 and 5, the sum runs
        // max(-1,0)+3 = 3, then 3+5 = 8.
        counts.sharedEdits = -1;
        while (shared.next()) counts.sharedEdits = std::max(counts.sharedEdits, 0) + shared.value(0).toString().toInt();
    }

    // The rows by (patient, code), and the files found by the same pair.
    std::set<std::pair<long long, long long>> rows;
    {
        // CodPaciente is read as a double and rounded so that it keys the same way as the
        // directory names.
        QSqlQuery query = Run(data, QStringLiteral("SELECT \"CodPaciente\", \"Codigo\" FROM ") + exams);
        while (query.next()) rows.emplace(std::llround(query.value(0).toDouble()), query.value(1).toLongLong());
    }
    // regex_match must match the whole name, so "12m.txt.bak" is not an exam file.
    static const std::regex examFile(R"(([0-9]{1,18})([mda])\.txt)");
    std::map<std::pair<long long, long long>, std::set<char>> files;
    std::set<std::pair<long long, long long>> temporaryOf;  // exams with a temporary of one of their files
    std::map<long long, std::set<long long>> directoriesOfCode;
    std::set<long long> marked;  // patients whose deletion left its mark
    // With the error_code overloads, a directory that cannot be read ends its loop instead of
    // throwing.
    std::error_code error;
    if (fs::is_directory(examsRoot, error)) {
        for (const fs::directory_entry &directory : fs::directory_iterator(examsRoot, error)) {
            const std::string name = directory.path().filename().string();
            if (!directory.is_directory(error)) continue;
            if (!Digits(name)) {
                // A name of digits followed by "_" is a directory renamed for removal; any other
                // non-numeric entry is ignored.
                if (name.size() > 1 && name.back() == '_' && Digits(name.substr(0, name.size() - 1))) ++counts.deletionLeftovers;
                continue;
            }
            const long long patient = std::stoll(name);
            for (const fs::directory_entry &entry : fs::directory_iterator(directory.path(), error)) {
                const std::string fileName = entry.path().filename().string();
                std::string target;
                long writer = 0;
                // A marked patient's files are later left out of filesWithoutRow, because the
                // deletion is still to be finished.
                if (fileName == kDeletionMarkName) {
                    ++counts.deletionLeftovers;
                    marked.insert(patient);
                    continue;
                }
                // Nested temporary names are unwrapped down to the final target. When that target
                // is an exam file, its exam counts as awaiting files.
                if (ParseTemporaryPath(entry.path().string(), target, writer)) {
                    ++counts.temporaries;
                    std::string inner;
                    while (ParseTemporaryPath(target, inner, writer)) target = inner;
                    std::smatch match;
                    const std::string targetName = fs::path(target).filename().string();
                    if (std::regex_match(targetName, match, examFile)) temporaryOf.emplace(patient, std::stoll(match[1].str()));
                    continue;
                }
                std::smatch match;
                if (!std::regex_match(fileName, match, examFile)) continue;
                const long long code = std::stoll(match[1].str());
                ++counts.examFiles;
                files[{patient, code}].insert(match[2].str()[0]);
                directoriesOfCode[code].insert(patient);
            }
        }
    }
    // A code found under two patient directories adds one duplicate key, however many directories
    // hold it.
    for (const auto &[code, owners] : directoriesOfCode)
        if (owners.size() > 1) ++counts.duplicateKeys;
    for (const auto &exam : rows) {
        const auto found = files.find(exam);
        // A row counts as complete only when all three kinds, m, d and a, are present.
        if (found != files.end() && found->second.size() == 3) continue;
        if (temporaryOf.count(exam)) ++counts.examsAwaitingFiles;
        else ++counts.examsWithoutFiles;
    }
    // Each kind of file of an exam with no row adds one, so an orphan exam with all three files
    // adds 3.
    for (const auto &[exam, kinds] : files)
        if (!rows.count(exam) && !marked.count(exam.first)) counts.filesWithoutRow += static_cast<int>(kinds.size());
    return counts;
}

}  // namespace orvia
