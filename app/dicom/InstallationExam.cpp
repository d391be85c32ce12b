/*
 * Links an ORVIA.INI installation to the DICOM export. It reads the device settings, the database
 * settings and the directories, then loads one exam's identity from the physicians, patients and
 * exams tables and its files from the exams directory. Both are then passed to ExportExam. If
 * loading fails, the result comes back with only its error set and nothing is written. Exceptions
 * raised while opening the tables or reading the files become that error's text.
 */
#include "InstallationExam.h"

#include "DataModule.h"
#include "ExamFiles.h"

#include <QFileInfo>

#include <filesystem>

namespace orvia::dicom {

// Missing keys fall back to zero or empty, which leaves the export settings at their struct
// defaults.
InstallationPaths ReadInstallationPaths(const IniFile &ini) {
    InstallationPaths paths;
    paths.settings.model = ini.ReadInteger("ORVIA", "TIPO", 0);
    paths.settings.mmPerPixel = ini.ReadFloat("ORVIA", "FATORCORRECAO", 0.0);
    paths.settings.z0 = ini.ReadFloat("ORVIA", "z0", 0.0);
    paths.settings.dataDir = QString::fromStdString(ini.ReadString("DIRETORIOS", "DIRCT", ""));
    paths.database = records::ReadDatabaseSettings(ini);
    paths.examsDir = ini.ReadString("DIRETORIOS", "EXAMES", "");
    return paths;
}

bool LoadInstallationExam(const records::DatabaseSettings &database, const std::string &examsDir, int code,
                          ExamIdentity &identity, ExamData &exam, QString &error) {
    try {
        records::TDMPrincipal data(database);
        // All three tables must open before any lookup, and the first one that fails stops the
        // load.
        for (records::TTable *table : {&data.tblMedicos, &data.tblPacientes, &data.tblExames})
            if (!table->Open()) {
                error = QStringLiteral("não foi possível abrir as tabelas");
                return false;
            }
        // The exam by its own key, whatever patient the tables stand on.
        data.tblExames.ClearMasterLink();
        // Keys of zero or below are rejected without searching.
        if (code <= 0 || !data.tblExames.Locate(code)) {
            error = QStringLiteral("exame %1 não encontrado").arg(code);
            return false;
        }
        // The patient is found through the exam's own CodPaciente, not through any master link.
        const int patient = data.tblExames.AsInteger(QStringLiteral("CodPaciente"));
        if (!data.tblPacientes.Locate(patient)) {
            error = QStringLiteral("o paciente %1 do exame %2 não foi encontrado").arg(patient).arg(code);
            return false;
        }
        // Cleared first, so fields the tables leave unset keep their defaults instead of values
        // from the caller.
        identity = {};
        identity.examKey = QString::number(code);
        identity.patientKey = QString::number(patient);
        identity.patientName = data.tblPacientes.AsString(QStringLiteral("Nome"));
        identity.patientId = data.tblPacientes.AsString(QStringLiteral("RG"));
        identity.birthDate = data.tblPacientes.AsDate(QStringLiteral("DataNascimento"));
        identity.sex = data.tblPacientes.AsString(QStringLiteral("Sexo"));
        identity.eye = data.tblExames.AsString(QStringLiteral("Olho"));
        identity.when = QDateTime(data.tblExames.AsDate(QStringLiteral("Data")), data.tblExames.AsTime(QStringLiteral("Hora")));
        identity.physician = data.PhysicianName(data.tblExames.AsInteger(QStringLiteral("CodResp")));

        const ExamPaths paths = PatientExamPaths(examsDir, patient, code);
        // Each of the three files must be a regular file before reading starts, so the error names
        // the missing path.
        for (const std::string *file : {&paths.a, &paths.m, &paths.d})
            if (!std::filesystem::is_regular_file(*file)) {
                error = QStringLiteral("arquivo do exame não encontrado: ") + QString::fromStdString(*file);
                return false;
            }
        // Anything this throws, like the table calls, is caught below and returned as the error.
        ExamFiles(examsDir).ReadCheckedExam(paths, exam);
        return true;
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
}

ExportResult ExportInstallationExam(const IniFile &ini, int code, const QString &outDir) {
    const InstallationPaths paths = ReadInstallationPaths(ini);
    ExamIdentity identity;
    ExamData exam;
    ExportResult result;
    // A load error is already in result.error, and files stays empty.
    if (!LoadInstallationExam(paths.database, paths.examsDir, code, identity, exam, result.error)) return result;
    return ExportExam(exam, identity, paths.settings, outDir);
}

}  // namespace orvia::dicom
