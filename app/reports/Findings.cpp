/*
 * Turns the right-eye and left-eye entries chosen for a new report into a Findings value. Each
 * entry other than "Nenhum" is matched to a listed exam by caption, and its patient is read from
 * the exams table. Its files are then checked and read, and it is measured by the map library of
 * the chosen kind. The measured summaries fill the eye sentences beside the fixed conditions and
 * conclusion texts.
 */
#include "Findings.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "ExamFiles.h"
#include "ExamVisualization.h"
#include "LibraryBinding.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace orvia::reports {

namespace {

// The patient of exam `code`, when the exams table holds it.
std::optional<int> ExamPatient(records::TDMPrincipal &data, int code) {
    // Reads the code through a double and rounds it, so a numeric column with a fractional type
    // still yields an int; a failed query throws instead of reading as a missing exam.
    QSqlQuery query(data.database());
    query.prepare(QStringLiteral("SELECT \"CodPaciente\" FROM %1 WHERE \"Codigo\" = ?").arg(data.tblExames.Qualified()));
    query.addBindValue(code);
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    if (!query.next()) return std::nullopt;
    return qRound(query.value(0).toDouble());
}

// Returns the first item whose caption begins with the entry, so the entry may be a whole caption
// or a prefix of one; null when none matches.
const ExamListItem *ItemOf(const std::vector<ExamListItem> &items, const QString &entry) {
    for (const ExamListItem &item : items)
        if (item.caption.startsWith(entry)) return &item;
    return nullptr;
}

}  // namespace

Findings GenerateFindings(records::TDMPrincipal &data, const FindingsSettings &settings,
                          const std::vector<ExamListItem> &items, const QString &rightEntry, const QString &leftEntry,
                          MapKind kind) {
    Findings findings;
    // Checked before any field is set, because an empty entry would match the first listed item in
    // ItemOf.
    if (rightEntry.isEmpty() || leftEntry.isEmpty()) {
        ui::Dialogs::Error(settings.host, kEmptyEntryMessage);
        return findings;
    }
    findings.rightDescription = rightEntry;
    findings.leftDescription = leftEntry;
    findings.rightEnabled = rightEntry != kNoExamEntry;
    findings.leftEnabled = leftEntry != kNoExamEntry;

    std::optional<KeratometrySummary> right, left;
    // The right entry is handled before the left, so a stop on the right eye returns before the
    // left one is looked at.
    for (const QString &entry : {rightEntry, leftEntry}) {
        if (entry == kNoExamEntry) continue;
        const ExamListItem *item = ItemOf(items, entry);
        // An entry that matches no item and an exam row that is gone both end here as Stopped,
        // with no message shown.
        const std::optional<int> patient = item ? ExamPatient(data, item->code) : std::nullopt;
        if (!patient) {
            findings.outcome = Findings::Stopped;
            return findings;
        }
        const ExamPaths paths = PatientExamPaths(settings.examsDir, *patient, item->code);
        if (!ui::ExamFilesExist(paths)) {
            ui::Dialogs::Error(settings.host, kMapNotProcessedMessage1);
            findings.rightExam = findings.leftExam = -1;
            findings.outcome = Findings::Stopped;
            return findings;
        }
        ExamData exam{};
        if (!ui::ReadExamForMap(ExamFiles(settings.examsDir), paths, exam, settings.host)) {
            findings.outcome = Findings::Refused;
            return findings;
        }
        const std::optional<ui::Visualization> measured = ui::Visualize(
            QDir(settings.mapDir).filePath(MapLibraryName(kind) + LibrarySuffix()), settings.host, exam,
            settings.correctionFactor);
        if (!measured || measured->result < 0) continue;  // no values: the eye keeps code -1
        // The eye is taken from the caption's "OD" prefix, not from which entry the loop is on.
        if (entry.left(2) == QStringLiteral("OD")) {
            right = measured->summary;
            findings.rightExam = item->code;
        } else {
            left = measured->summary;
            findings.leftExam = item->code;
        }
    }

    // Each enabled eye gets its sentence even when it was not measured; EyeSentence then writes
    // "---" for every number.
    findings.boxes[kCE] = ConditionsText();
    if (findings.leftEnabled) findings.boxes[kOS] = EyeSentence(left, kind);
    if (findings.rightEnabled) findings.boxes[kOD] = EyeSentence(right, kind);
    findings.boxes[kCO] = kConclusionText;
    findings.outcome = Findings::Written;
    return findings;
}

}  // namespace orvia::reports
