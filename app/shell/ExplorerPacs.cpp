/*
 * Sends one exam to a PACS in two stages. Send reads the [PACS] node from the configuration file
 * in the program directory and exports the exam's DICOM objects into a new temporary folder under
 * the wait box. It then hands the file list to a worker thread and shows a non-modal progress box.
 * Finished runs on this object's thread when the future completes: it tears down the watcher, the
 * folder reference and the box, shows the outcome and emits finished. A non-null watcher_ is the
 * only busy state, so a second Send is refused until Finished has run.
 */
#include "ExplorerPacs.h"

#include "Aguarde.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "InstallationExam.h"
#include "PacsNode.h"

#include <QDir>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace orvia {

TExamPacsSending::TExamPacsSending(QWidget *window, QString programDir, const AppConfig &config)
    : QObject(window), window_(window), programDir_(std::move(programDir)), config_(config) {
    setObjectName(QStringLiteral("pacsSending"));
}

TExamPacsSending::~TExamPacsSending() {
    // A send still running finishes in its thread on its own copies; nobody waits for it.
    if (watcher_) watcher_->disconnect(this);
}

bool TExamPacsSending::Send(int examCode) {
    // The busy check comes first, so a running send is never disturbed by a new configuration read
    // or export.
    if (sending()) {
        ui::Dialogs::Information(window_, kPacsBusyMessage);
        return false;
    }
    const IniFile ini(QDir(programDir_).filePath(QString::fromLatin1(kConfigFileName)).toStdString());
    const pacs::PacsNodeReading reading = pacs::ReadPacsNode(ini);
    if (!reading.ok()) {
        ui::Dialogs::Error(window_, QStringLiteral("Não foi possível enviar o exame ao PACS:\n") + reading.error);
        return false;
    }

    // The folder has two owners: the member keeps it for this object and the lambda's capture
    // keeps it while the worker runs. QTemporaryDir removes it when the last owner lets go.
    auto folder = std::make_shared<QTemporaryDir>();
    dicom::ExportResult exported;
    // A failure to create the folder or to load the exam lands in exported.error, so the single
    // error box below covers every export failure.
    if (!folder->isValid()) {
        exported.error = QStringLiteral("não foi possível criar uma pasta temporária");
    } else {
        AguardeScope wait;
        dicom::ExamIdentity identity;
        ExamData exam;
        if (dicom::LoadInstallationExam(config_.database, config_.examsDir, examCode, identity, exam, exported.error)) {
            const dicom::ExportSettings settings{config_.model, config_.correctionFactor, config_.z0,
                                                 QString::fromStdString(config_.dataDir)};
            exported = dicom::ExportExam(exam, identity, settings, folder->path());
        }
    }
    if (!exported.ok()) {
        ui::Dialogs::Error(window_, QStringLiteral("Não foi possível exportar o exame em DICOM para o PACS:\n") +
                                        exported.error);
        return false;
    }

    folder_ = folder;
    // A null cancel text gives the box no cancel button, and the 0..0 range shows a busy indicator
    // instead of a percentage.
    progress_ = new QProgressDialog(QStringLiteral("Enviando o exame ao PACS %1 (%2:%3)...")
                                        .arg(reading.node.calledAeTitle, reading.node.host)
                                        .arg(reading.node.port),
                                    QString(), 0, 0, window_);
    progress_->setObjectName(QStringLiteral("dlgEnviandoPacs"));
    progress_->setWindowTitle(kSendToPacsTitle);
    progress_->setWindowModality(Qt::NonModal);
    progress_->setMinimumDuration(0);
    // Auto close and auto reset are off, so only Finished closes the box.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->show();

    watcher_ = new QFutureWatcher<pacs::PacsSendResult>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, &TExamPacsSending::Finished);
    // The files and node are copied into locals so the lambda captures values rather than members
    // of an object that may be destroyed during the send.
    const QStringList files = exported.files;
    const pacs::PacsNode node = reading.node;
    watcher_->setFuture(QtConcurrent::run([files, node, folder] { return pacs::SendToPacs(files, node); }));
    return true;
}

void TExamPacsSending::Finished() {
    // The result is read before the watcher is scheduled for deletion. Clearing watcher_ here is
    // what makes sending() false again.
    const pacs::PacsSendResult result = watcher_->result();
    watcher_->deleteLater();
    watcher_ = nullptr;
    folder_.reset();
    if (progress_) {
        progress_->close();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (result.ok()) ui::Dialogs::Information(window_, QStringLiteral("Exame enviado ao PACS.\n") + result.message);
    else ui::Dialogs::Error(window_, QStringLiteral("O exame não foi enviado ao PACS por completo.\n") + result.message);
    // The signal comes after the message box, so listeners see a send whose outcome has already
    // been told.
    emit finished(result);
}

}  // namespace orvia
