// Storing a new exam: its row in the exams table and its three data files, all or nothing.
#pragma once

#include "ExamTypes.h"

#include <QDateTime>
#include <QString>

#include <string>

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
// under `examsRoot`/<patient> with the new exam code, and only then commits. When anything
// fails the row is rolled back, the files this call wrote are removed (a patient directory it
// created too), the tables are left as they were, and the error is thrown. Returns the new
// exam's code. The exams table must be open.
int StoreNewExam(records::TDMPrincipal &data, const std::string &examsRoot, const NewExam &exam, const ExamData &measures);

}  // namespace orvia
