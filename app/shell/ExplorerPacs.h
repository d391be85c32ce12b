// "Enviar ao PACS" of the explorer: the selected exam's DICOM objects exported into a temporary
// folder and sent to the PACS of ORVIA.INI's [PACS]. The export runs under the wait box; the
// send, which may wait for the network up to the node's time-out, runs in a worker thread
// with a progress box that blocks nothing, and ends with a message.
#pragma once

#include "AppConfig.h"
#include "PacsSend.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>

class QProgressDialog;
class QTemporaryDir;
class QWidget;

namespace orvia {

inline const QString kSendToPacsTitle = QStringLiteral("Enviar ao PACS");
inline const QString kSelectExamToSendMessage =
    QStringLiteral("Por favor, selecione o exame que deseja enviar ao PACS.");
inline const QString kPacsBusyMessage =
    QStringLiteral("Um exame ainda está sendo enviado ao PACS. Aguarde o fim do envio.");

class TExamPacsSending : public QObject {
    Q_OBJECT
public:
    // `window` owns this object and the messages; ORVIA.INI is read from `programDir` at each
    // send, so a changed [PACS] counts without restarting.
    TExamPacsSending(QWidget *window, QString programDir, const AppConfig &config);
    ~TExamPacsSending() override;

    // Exports exam `examCode` (found by its key in the tables) and starts its send; false, after
    // a message, when a send is still running, the PACS is not configured or the export fails.
    bool Send(int examCode);
    bool sending() const { return watcher_ != nullptr; }

signals:
    // The send ended; its message was shown.
    void finished(const orvia::pacs::PacsSendResult &result);

private:
    void Finished();

    QWidget *window_;
    QString programDir_;
    const AppConfig &config_;
    QFutureWatcher<pacs::PacsSendResult> *watcher_ = nullptr;
    QProgressDialog *progress_ = nullptr;
    // Kept by the worker too: the exported files outlive this object when the window closes
    // during a send.
    std::shared_ptr<QTemporaryDir> folder_;
};

}  // namespace orvia
