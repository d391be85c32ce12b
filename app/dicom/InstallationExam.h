// An exam of the installation's tables, found by its key, with what its DICOM objects need.
#pragma once

#include "DicomExport.h"

#include "DatabaseConfig.h"
#include "IniFile.h"

#include <string>

namespace orvia::dicom {

// The export settings and the exams' directory of an ORVIA.INI.
struct InstallationPaths {
    ExportSettings settings;
    records::DatabaseSettings database;
    std::string examsDir;  // EXAMES
};
InstallationPaths ReadInstallationPaths(const IniFile &ini);

// The identity of exam `code` from the tables (patient, physician, eye, date and time) and its
// files read and checked. False with the reason in `error` when the tables cannot be opened,
// there is no such exam, or its files are missing or damaged.
bool LoadInstallationExam(const records::DatabaseSettings &database, const std::string &examsDir, int code,
                          ExamIdentity &identity, ExamData &exam, QString &error);

// Finds exam `code` in the installation of `ini` and writes its objects into `outDir`.
ExportResult ExportInstallationExam(const IniFile &ini, int code, const QString &outDir);

}  // namespace orvia::dicom
