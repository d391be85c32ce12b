// orvia-cli dicom: the DICOM objects of an exam. The export is apart from the printing so
// that other subcommands (sending to a PACS) can build on the files it returns.
#pragma once

#include "CommandSupport.h"
#include "DicomExport.h"

namespace orvia::cli {

// The options "dicom" takes, for a command that extends it.
inline const std::vector<std::string> kDicomOptions = {"exam-code", "exam",      "out",       "patient-name", "patient-id",
                                                       "birth-date", "sex",      "eye",       "date",         "physician",
                                                       "factor"};

// Exports the exam the options name: --exam-code N (the installation's tables) or --exam
// DIR/NAME with its identity in the other options, into --out. The result holds the written
// files or the reason for the failure (a bad option too).
dicom::ExportResult ExportFromOptions(const Options &options);

}  // namespace orvia::cli
