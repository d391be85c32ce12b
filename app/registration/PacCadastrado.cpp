/*
 * Asks, with two radio buttons and an OK button, whether to rename a patient or locate the
 * registered one. The constructor builds the message, the option group and the button, and
 * preselects renaming. showEvent selects renaming again on every show requested by the program, so
 * a Locate picked last time does not carry over. After exec, choice() combines the dialog's result
 * with the checked button.
 */
#include "PacCadastrado.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvia {

TfrmPacCadastrado::TfrmPacCadastrado(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPacCadastrado"));
    setWindowTitle(QStringLiteral("Cadastro de Pacientes"));
    // A tool window with only a title and a close button, without minimise or maximise.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    lblMensagem_ = new QLabel(
        QStringLiteral("O nome do paciente que você está cadastrando já se encontra em sua base de dados. Você deseja:"), this);
    lblMensagem_->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem_->setWordWrap(true);
    layout->addWidget(lblMensagem_);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("rgpOpcao"));
    auto *options = new QVBoxLayout(group);
    options->setContentsMargins(10, 8, 10, 8);
    rbAlterar_ = new QRadioButton(QStringLiteral("alterar o nome desse paciente e tentar cadastrá-lo novamente"), group);
    rbAlterar_->setObjectName(QStringLiteral("rbAlterar"));
    rbLocalizar_ = new QRadioButton(QStringLiteral("localizar esse paciente em sua base de dados"), group);
    rbLocalizar_->setObjectName(QStringLiteral("rbLocalizar"));
    options->addWidget(rbAlterar_);
    options->addWidget(rbLocalizar_);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnOK_->setMinimumWidth(86);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    layout->addLayout(buttons);
    setFixedWidth(440);
    // Together with the fixed width, the height grows to fit however many lines the wrapped
    // message takes.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    rbAlterar_->setChecked(true);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmPacCadastrado::showEvent(QShowEvent *event) {
    // Spontaneous show events come from the window system, for example on restore; only a show()
    // or exec() resets the selection.
    if (!event->spontaneous()) rbAlterar_->setChecked(true);
    QDialog::showEvent(event);
}

TfrmPacCadastrado::Choice TfrmPacCadastrado::choice() const {
    // A window closed from the title bar leaves the result Rejected, so the answer is Rename even
    // with rbLocalizar checked.
    return result() == QDialog::Accepted && rbLocalizar_->isChecked() ? Choice::Locate : Choice::Rename;
}

}  // namespace orvia
