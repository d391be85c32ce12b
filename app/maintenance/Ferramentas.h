// The tools dialog "Ferramentas": the installed map modules, the clinic's data and logo that
// the printed reports show, and the operating system's tools.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace orvia::maintenance {

inline const QString kResizeLogoQuestion = QStringLiteral(
    "As dimensões da imagem selecionada são diferente de 100x100.\r\r\nDeseja redimencionar a imagem?");
inline const QString kOpenLogoTitle = QStringLiteral("Abrir Logotipo da Clínica");

class TfrmFerramentas : public QDialog {
    Q_OBJECT
public:
    // `catalogue`: four texts per map module (description, kind, number of maps, version).
    // The clinic files are read as the reports read them and written to `dataDir`.
    TfrmFerramentas(const QString &programDir, const QString &dataDir, const QStringList &catalogue,
                    QWidget *parent = nullptr);

    QTabWidget *tabs() const { return pcFerramentas_; }
    QImage logo() const { return logo_; }
    // The logo's double click: picks a picture, resizes it when asked, saves and shows it.
    void ChangeLogo();
    // Starts the tool of row `row` of the tools tab.
    void StartTool(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void ReadClinicData();
    void WriteClinicData();
    void ShowLogo();
    QString DataFile(const char *name) const;

    QString programDir_;
    QString dataDir_;
    QStringList catalogue_;
    QImage logo_;
    bool options_[3] = {false, false, false};  // DadosCli, NomeMed, LogoCli

    QTabWidget *pcFerramentas_ = nullptr;
    QTreeWidget *lvModulos_ = nullptr;
    QLineEdit *edtNome_ = nullptr;
    QLineEdit *edtEndereco_ = nullptr;
    QLineEdit *edtCidade_ = nullptr;
    QLineEdit *edtTelefone_ = nullptr;
    QLabel *imgLogo_ = nullptr;
    QListWidget *lvFerramentas_ = nullptr;
};

}  // namespace orvia::maintenance
