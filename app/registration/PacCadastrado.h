// Asked when a patient cannot be stored because the name is already registered: rename the
// patient and try again, or look for the registered one.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace orvia {

class TfrmPacCadastrado : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Rename, Locate };

    explicit TfrmPacCadastrado(QWidget *parent = nullptr);

    // What "OK" chose; Rename also when the window was closed without "OK".
    Choice choice() const;

    QLabel *lblMensagem() const { return lblMensagem_; }
    QRadioButton *rbAlterar() const { return rbAlterar_; }
    QRadioButton *rbLocalizar() const { return rbLocalizar_; }
    QPushButton *btnOK() const { return btnOK_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lblMensagem_ = nullptr;
    QRadioButton *rbAlterar_ = nullptr;
    QRadioButton *rbLocalizar_ = nullptr;
    QPushButton *btnOK_ = nullptr;
};

}  // namespace orvia
