// "Exportar DICOM" of the explorer: the selected exam's DICOM objects written into a folder
// the operator picks, and a message with where they went or what went wrong.
#pragma once

#include "AppConfig.h"

class QWidget;

namespace orvia {

inline const QString kExportDicomTitle = QStringLiteral("Exportar DICOM");

// Asks for the folder; the exam is found by its key in the installation's tables (the
// explorer's own table is not moved). A cancelled dialog does nothing.
void ExportExamDicom(QWidget *parent, const AppConfig &config, int examCode);

}  // namespace orvia
