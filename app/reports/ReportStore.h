// Storing and deleting a written report: its row of the reports table and its file
// (ReportFile.h), all or nothing.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

namespace orvia {

namespace records {
class TDMPrincipal;
}

namespace reports {

struct NewReport {
    int patient = 0;      // "CodPaciente"
    int rightExam = -1;   // "MedidaOD": the right-eye exam's code, -1 for none
    int leftExam = -1;    // "MedidaOS"
    QDateTime when;       // "Data" and "Hora"
};

// Stores a report whose file holds `fileText`: the row is posted inside a transaction, the
// file is written under a temporary name in the patient's report directory (created with its
// parents when missing), the transaction is committed and only then the file gets its name.
// When anything fails, neither the row nor the file is left (a directory this call created is
// removed too), the reports table is read again and the error is thrown (FileError or
// records::DatabaseError). Returns the new report's code. The reports table must be open.
int StoreReport(records::TDMPrincipal &data, const std::string &reportsRoot, const NewReport &report,
                const QString &fileText);

enum class ReportDeletion { Deleted, FileMissing };

// Deletes report `code` of `patient`: its row, and its file when there is one. The file is
// moved aside before the deletion is committed and removed after, so a file that cannot be
// removed keeps its row (FileError thrown, nothing deleted) and a refused deletion keeps its
// file (records::DatabaseError thrown). FileMissing: the row is deleted, there was no file.
ReportDeletion DeleteReport(records::TDMPrincipal &data, const std::string &reportsRoot, int patient, int code);

}  // namespace reports
}  // namespace orvia
