/*
 * Looks up the patient header of an exam stored under the installation's exams directory. The
 * constructor opens the doctors, patients and exams tables only when both directories are given
 * and Exames.db exists. If any table fails to open, the whole data module is dropped, so Header
 * then always returns an empty list. Header accepts only paths shaped EXAMES/patient/code and
 * reads the seven fields from the located rows.
 */
#include "InstallationExams.h"

#include "DataModule.h"
#include "ProcessFormats.h"

#include <QDir>
#include <QFileInfo>

namespace orvia::cli {

InstallationExams::InstallationExams(const QString &databaseDir, const QString &examsDir) : examsDir_(examsDir) {
    if (databaseDir.isEmpty() || examsDir.isEmpty() || !QFileInfo::exists(QDir(databaseDir).filePath("Exames.db"))) return;
    data_ = std::make_unique<records::TDMPrincipal>(databaseDir);
    for (records::TTable *table : {&data_->tblMedicos, &data_->tblPacientes, &data_->tblExames})
        if (!table->Open()) {
            data_.reset();
            return;
        }
}

InstallationExams::~InstallationExams() = default;

QStringList InstallationExams::Header(const std::string &examPath) const {
    if (!data_) return {};
    const QFileInfo exam(QString::fromStdString(examPath));
    const QFileInfo patientDir(exam.absolutePath());
    const QString exams = QFileInfo(examsDir_).canonicalFilePath();
    // Both sides are canonical, so symlinks and "..", as well as missing directories (whose
    // canonical path is empty), are resolved before the comparison. For "/data/EXAMES/42/7", the
    // grandparent must be the exams directory.
    if (exams.isEmpty() || QFileInfo(patientDir.absolutePath()).canonicalFilePath() != exams) return {};
    bool codeOk = false, patientOk = false;
    // Both path parts must be plain integers: "/EXAMES/42/7" gives patient 42 and exam code 7,
    // while "7a" fails.
    const int code = exam.fileName().toInt(&codeOk);
    const int patient = patientDir.fileName().toInt(&patientOk);
    if (!codeOk || !patientOk) return {};
    // The exams table shows the rows of its current patient.
    records::TTable &patients = data_->tblPacientes;
    records::TTable &examRows = data_->tblExames;
    // The patient is located first, because the exams table only sees the current patient's rows.
    if (!patients.Locate(patient) || !examRows.Locate(code)) return {};
    // Only "OD" reads as the right eye; any other value, including an empty one, is written as the
    // left eye.
    return {patients.AsString(QStringLiteral("Nome")),
            QString::number(patient),
            patients.AsString(QStringLiteral("RG")),
            examRows.AsString(QStringLiteral("Olho")) == QStringLiteral("OD") ? QStringLiteral("Olho Direito")
                                                                             : QStringLiteral("Olho Esquerdo"),
            ShortDateText(examRows.AsDate(QStringLiteral("Data"))),
            TimeText(examRows.AsTime(QStringLiteral("Hora"))),
            data_->PhysicianName(examRows.AsInteger(QStringLiteral("CodResp")))};
}

}  // namespace orvia::cli
