// Storing a new exam: its row in the exams table and its three data files, all or nothing;
// and the look at the exam files at start-up that finishes or clears what a crash left.
#pragma once

#include "ExamTypes.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace orvia {

namespace records {
class TDMPrincipal;
}

struct NewExam {
    int patient = 0;      // "CodPaciente"
    int responsible = 0;  // "CodResp": the patient's physician
    QString eye;          // "OD" or "OS"
    QDateTime when;       // "Data" and "Hora"
    QString diagnosis;    // "Diag"
    QString remarks;      // "Observacao"
};

// Stores `exam`: posts the row (kind "T") inside a transaction, writes the d, m and a files
// under `examsRoot`/<patient> named after the new exam code but under temporary names (each
// on the disk before the commit), commits, and only then renames the three into place. So a
// crash never leaves exam files without their row: before the commit only temporaries exist
// (the code of a rolled-back row comes back to the next exam, so real names there could end
// up under another patient's exam); after it the row exists and CheckExamFiles puts the
// temporaries in place at the next start. When anything fails the row is rolled back (or
// deleted, should the renaming fail after the commit), the files this call wrote are removed
// (a patient directory it created too), and the error is thrown. Returns the new exam's code.
// The exams table must be open. A patient that is no longer in the patients table (another
// workstation deleted it) gets no exam: kPatientGoneMessage is thrown, nothing written.
extern const QString kPatientGoneMessage;
int StoreNewExam(records::TDMPrincipal &data, const std::string &examsRoot, const NewExam &exam, const ExamData &measures);

// Deletes the row of patient `patient` with the rows of its exams and reports, in one
// transaction that deletes the patient's row first: on the server that waits for an exam save
// of the patient still in its transaction (StoreNewExam share-locks the row), whose exam then
// goes with the others. The files are the caller's to remove, after this returns. Returns the
// number of report rows deleted; throws (nothing deleted) on an engine error.
int DeletePatientRecords(records::TDMPrincipal &data, int patient);

// The mark a patient deletion leaves in the patient's exam directory while it runs.
inline constexpr const char *kDeletionMarkName = "EXCLUINDO";

// Deletes patient `patient` whole, as the explorer does: a mark (kDeletionMarkName) written
// to the disk in its exam directory under `examsRoot`, then its rows (DeletePatientRecords),
// then its exam directory and its report directory under `reportsRoot` (when it had reports).
// A deletion cut short after its rows went (the files still there, no row naming them) is
// finished by CheckExamFiles at the next start thanks to the mark; when the rows could not be
// deleted the mark goes and the error is thrown. Returns the number of report rows deleted.
int DeletePatient(records::TDMPrincipal &data, const std::string &examsRoot, const std::string &reportsRoot, int patient);

// What CheckExamFiles found and did.
struct ExamFilesCheck {
    int temporariesRemoved = 0;            // of writes that never completed
    int filesCompleted = 0;                // temporaries of stored exams renamed into place
    int deletionsFinished = 0;             // directories of deleted patients removed
    std::vector<std::string> withoutRow;   // exam files (<patient>/<code>[dma].txt) no row refers to, sorted
};

// Run at start-up with the exams table open, before anything is saved. In each patient
// directory of `examsRoot`: the temporary of an exam file whose row is stored and whose file
// is missing is renamed into place (the newest one, when there are several); every other
// temporary whose writer no longer runs is removed; exam files without a row (the same code
// and patient) are listed, never deleted: only the operator may judge them. With the patients
// table open, what an interrupted DeletePatient left is finished: a marked directory whose
// patient row is gone is removed whole, as is a directory "<code>_" (renamed for removal after
// the rows went) whose patient row is gone; the mark of a patient still there (its deletion
// never committed) is removed.
ExamFilesCheck CheckExamFiles(records::TDMPrincipal &data, const std::string &examsRoot);

// Keeps the list of exam files without a row in the text file `listPath` (one path a line);
// an empty list removes the file. True when the list names a file the file did not name before,
// which the operator has then not yet been told of.
bool UpdateFilesWithoutRowList(const std::string &listPath, const std::vector<std::string> &files);

}  // namespace orvia
