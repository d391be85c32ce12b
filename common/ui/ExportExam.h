// Exporting one exam from the explorer: the export file is built, a name is asked for and the
// file is written, then the operator is told whether it is there.
#pragma once

#include "ExamFiles.h"

#include <array>
#include <string>

class QWidget;

namespace orvia {

// Builds the export lines from `header` (the seven patient lines), the exam's files and the
// calibration files in `calibrationDir` before asking anything, so a file that cannot be read
// ends the export with FileError, nothing asked and nothing written. Then runs the save dialog
// ("Exportação de Exame"); when it is cancelled, stops. Otherwise writes the chosen name with
// ".exp" appended and tells "Arquivo exportado com sucesso." when the file was written and is
// there, "Erro ao exportar o exame." when not.
void ExportExam(QWidget *parent, const std::array<std::string, 7> &header, const ExamPaths &paths,
                const std::string &calibrationDir);

}  // namespace orvia
