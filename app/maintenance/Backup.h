// The backup dialog "Backup": the summary of the medium and of what lacks backup, the backup
// and the restore (BackupProcedure), the destination directory and the automatic backup's
// settings, which "Fechar" writes to ORVIA.INI.
#pragma once

#include "BackupProcedure.h"
#include "BackupRules.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvia::records {
class TDMPrincipal;
}

namespace orvia::maintenance {

inline const QString kBackupCaption = QStringLiteral("Backup");
inline const QString kMissingFilesNotice = QStringLiteral(
    "Alguns exames/laudos não foram encontrados no HD e foram automaticamente excluídos da tabela.");
inline const QString kTableNotFound = QStringLiteral("Tab. não encontrada");
inline const QString kRestoreQuestion = QStringLiteral(
    "Atenção!!! Esta operação irá substituir todos os exames\r\natuais pelos exames armazenados no último backup "
    "realizado.\r\r\nQualquer dúvida entrar em contato com o nosso suporte técnico.");

class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    // `settings` as loaded at start-up; `configPath` is the ORVIA.INI that "Fechar" updates.
    TfrmBackup(const BackupPlace &place, const AutoBackupSettings &settings, const QString &configPath,
               records::TDMPrincipal &data, QWidget *parent = nullptr);

    // Starts the backup as soon as the dialog is shown (the automatic backup); cleared when
    // the dialog closes.
    void SetAutoStart(bool start) { autoStart_ = start; }
    bool autoStart() const { return autoStart_; }
    // The settings as the controls show them (what "Fechar" writes).
    AutoBackupSettings settings() const;
    // How the free space of the destination is measured (the file system's by default).
    void SetFreeSpaceProbe(std::function<qint64(const QString &)> probe) { freeSpace_ = std::move(probe); }

    void ShowSummary();
    void StartBackup();
    void Restore();
    void ChooseDestination();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void CreateControls();
    void ShowSettings(const AutoBackupSettings &settings);
    void WriteSettings();
    BackupHooks Hooks();

    BackupPlace place_;
    QString configPath_;
    records::TDMPrincipal &data_;
    bool autoStart_ = false;
    std::function<qint64(const QString &)> freeSpace_;

    QPlainTextEdit *memResumo_ = nullptr;
    QLabel *lblExames_ = nullptr;
    QLabel *lblLaudos_ = nullptr;
    QLabel *lblAviso_ = nullptr;
    QLineEdit *edtDestino_ = nullptr;
    QProgressBar *pbCopia_ = nullptr;
    QPushButton *btnIniciar_ = nullptr;
    QPushButton *btnRestaurar_ = nullptr;
    QRadioButton *rbNunca_ = nullptr;
    QRadioButton *rbPeriodo_ = nullptr;
    QRadioButton *rbExames_ = nullptr;
    QSpinBox *spnPeriodo_ = nullptr;
    QComboBox *cbUnidade_ = nullptr;
    QSpinBox *spnExames_ = nullptr;
};

}  // namespace orvia::maintenance
