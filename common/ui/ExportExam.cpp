/*
 * Exports one exam. The export lines are built before the save dialog opens, so a read failure
 * ends the export before anything is asked. The lines are then written under the chosen name, and
 * a dialog tells the operator whether the file is there afterwards.
 */
#include "ExportExam.h"

#include "Dialogs.h"
#include "Errors.h"
#include "ExamExport.h"
#include "FileDialogs.h"

#include <QString>

#include <filesystem>
#include <system_error>
#include <vector>

namespace orvia {

void ExportExam(QWidget *parent, const std::array<std::string, 7> &header, const ExamPaths &paths,
                const std::string &calibrationDir) {
    const std::vector<std::string> lines = BuildExportLines(header, paths, calibrationDir);

    const QString chosen = ui::FileDialogs::SaveFileName(parent, QStringLiteral("Exportação de Exame"),
                                                         QStringLiteral("Arquivo Exportação (*.exp)"));
    if (chosen.isEmpty()) return;
    const std::string path = ExportFileName(chosen.toStdString());

    // A failed write leaves any earlier file of that name in place, so the existence test
    // alone would take it for success.
    bool written = true;
    try {
        WriteExportFile(path, lines);
    } catch (const FileError &) {
        written = false;
    }
    // The error_code form of is_regular_file does not throw when the status query fails; the test
    // then reads as false, and the error box is shown.
    std::error_code error;
    const QString caption = QStringLiteral("Exportação");
    if (written && std::filesystem::is_regular_file(path, error))
        ui::Dialogs::Show({parent, caption, QStringLiteral("Arquivo exportado com sucesso."), ui::DialogIcon::Information,
                           ui::DialogButtons::Ok});
    else
        ui::Dialogs::Show(
            {parent, caption, QStringLiteral("Erro ao exportar o exame."), ui::DialogIcon::Error, ui::DialogButtons::Ok});
}

}  // namespace orvia
