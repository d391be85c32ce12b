// The main window: reads the configuration, shows full screen and opens every other part of
// the system from its seven picture buttons.
#pragma once

#include "AppConfig.h"
#include "IniFile.h"
#include "Iniciando.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace orvia {

class BtnImage;
class TImage;
class TfrmExames;

inline const QString kRegisterPhysicianFirstMessage =
    QStringLiteral("Será necessário cadastrar um médico antes de utilizar o navegador.");
inline const QString kMissingConfigMessage = QStringLiteral(
    "Não foi possível encontrar um dos arquivos de configuração do sistema, entre em contato com o nosso suporte técnico.");

class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    // Reads "ORVIA.INI" of `programDir`. Without it, tells the operator and asks the
    // program to end (see terminationRequested).
    explicit TfrmPrincipal(const QString &programDir, QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // True when the configuration was missing: the program must end without showing this window.
    bool terminationRequested() const { return terminationRequested_; }

    const QString &programDir() const { return programDir_; }
    const AppConfig &config() const { return config_; }
    const DeviceParams &deviceParams() const { return config_.deviceParams; }
    // The configuration file, open for the whole run (null when it was missing).
    IniFile *configFile() const { return configFile_.get(); }
    QString helpFile() const;

    // Shows the window over the whole screen it is on (with or without a window manager).
    void ShowFullScreen();

    // The maker's web address opened by the mark in the bottom right corner.
    static const QString kMakerAddress;

    // The tables (null when the configuration was missing), and what the start-up sequence of
    // the first activation left: the map buttons and the plug-in catalogue.
    records::TDMPrincipal *dataModule() const { return data_.get(); }
    const StartupResult &startup() const { return startup_; }
    bool started() const { return started_; }

    // The controls, by their names: BtnImage1..7, Image1 (maker's mark), Image2 (banner).
    BtnImage *button(int number) const { return buttons_.at(static_cast<std::size_t>(number - 1)); }
    TImage *image1() const { return image1_; }
    // The exam explorer while it exists (it frees itself when closed).
    TfrmExames *explorer() const;
    TImage *image2() const { return image2_; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void StartUp();
    void BtnImage1Click();
    void BtnImage2Click();
    void BtnImage3Click();
    void BtnImage4Click();
    void BtnImage5Click();
    void BtnImage6Click();
    void BtnImage7Click();
    void Image1Click();
    void Image2Click();

private:
    // The automatic backup check of the start-up: proposes a backup when the rule says it is
    // due and, on yes, opens the backup dialog, which starts it at once.
    void AutomaticBackupCheck();
    // Opens the backup dialog; `autoStart` starts the backup as soon as it is shown.
    void OpenBackup(bool autoStart);
    void ReadConfiguration();
    void CreateControls();
    QString StatusText() const;
    QRectF DesignRect(double x, double y, double w, double h) const;

    QString programDir_;
    AppConfig config_;
    std::unique_ptr<IniFile> configFile_;
    bool terminationRequested_ = false;
    std::unique_ptr<records::TDMPrincipal> data_;
    bool started_ = false;
    StartupResult startup_;
    QPointer<TfrmExames> explorer_;
    bool explorerCreated_ = false;  // the first explorer uses the start-up's map scan

    std::array<BtnImage *, 7> buttons_{};
    TImage *image1_ = nullptr;
    TImage *image2_ = nullptr;
    // Scale and offset from the 800 x 600 design area to the window.
    double scale_ = 1.0;
    QPointF offset_;
};

}  // namespace orvia
