/*
 * Writes one exam's DICOM objects into a folder the operator picks, under a wait cursor, then
 * reports either the error or the folder with the written file names.
 */
#include "ExportDicom.h"

#include "Dialogs.h"
#include "FileDialogs.h"
#include "InstallationExam.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace orvia {

void ExportExamDicom(QWidget *parent, const AppConfig &config, int examCode) {
    const QString folder = ui::FileDialogs::ExistingDirectory(parent, kExportDicomTitle);
    if (folder.isEmpty()) return;
    dicom::ExamIdentity identity;
    ExamData exam;
    dicom::ExportResult result;
    // A load failure leaves its text in result.error and skips the export. The cursor is restored
    // before either message box, so neither is shown under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (dicom::LoadInstallationExam(config.database, config.examsDir, examCode, identity, exam, result.error)) {
        const dicom::ExportSettings settings{config.model, config.correctionFactor, config.z0,
                                             QString::fromStdString(config.dataDir)};
        result = dicom::ExportExam(exam, identity, settings, folder);
    }
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        ui::Dialogs::Error(parent, QStringLiteral("Não foi possível exportar o exame em DICOM:\n") + result.error);
        return;
    }
    QStringList names;
    // Only file names are listed; the folder is given once above them, in native separators.
    for (const QString &file : result.files) names << QFileInfo(file).fileName();
    ui::Dialogs::Information(parent, QStringLiteral("Exame exportado em DICOM na pasta\n%1\n\n%2")
                                         .arg(QDir::toNativeSeparators(folder), names.join(u'\n')));
}

}  // namespace orvia
