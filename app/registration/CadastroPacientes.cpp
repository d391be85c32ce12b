/*
 * Builds the dialog that edits the current row of the patients table. OK stores the row and closes
 * as Accepted. Cancelar discards the row and closes as Rejected. Closing by the title bar or Esc
 * asks whether to save. Store returns Stored, Kept or Located, and that result decides whether the
 * window closes. stored_ and typedName_ record the outcome for the caller. A DatabaseError on
 * posting is treated as a name already registered: the operator can then rename the patient or
 * have locateHandler_ show the registered one.
 */
#include "CadastroPacientes.h"

#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "PacCadastrado.h"
#include "RecordForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvia {

namespace {

// Shown when the locate handler reports that no patient matched.
const QString kNodeNotFound = QStringLiteral("Nó não encontrado");

}  // namespace

TfrmCadastroPacientes::TfrmCadastroPacientes(const QString &programDir, records::TDMPrincipal &data, QWidget *parent)
    : QDialog(parent), programDir_(programDir), data_(data) {
    setObjectName(QStringLiteral("frmCadastroPacientes"));
    setWindowTitle(QStringLiteral("Cadastro de Pacientes"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    form_ = new TRecordForm(data_.tblPacientes, TRecordForm::Kind::Patient, this);
    form_->setMinimumWidth(560);
    layout->addWidget(form_);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto makeButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(86);
        return button;
    };
    auto *buttons = new QHBoxLayout;
    btnAjuda_ = makeButton(QStringLiteral("btnAjuda"), QStringLiteral("Ajuda"));
    btnOK_ = makeButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnCancelar_ = makeButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
    buttons->addWidget(btnAjuda_);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancelar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { OK(); }); });
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Cancelar(); }); });
    auto help = [this] { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaCadastro")); };
    connect(btnAjuda_, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
}

void TfrmCadastroPacientes::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        // Reset on every show, so a reused window starts with stored_ false.
        stored_ = false;
        ui::RunGuarded(this, [this] { form_->ShowRow(); });
        form_->setCurrentIndex(0);
        form_->edit(QStringLiteral("Nome"))->setFocus();
    }
    QDialog::showEvent(event);
}

void TfrmCadastroPacientes::OK() {
    // The name is captured before Store, because the Located path cancels the row; typedName_
    // keeps what was typed for the handler and the caller.
    typedName_ = form_->edit(QStringLiteral("Nome"))->text();
    // Stays true only when Store returns Stored; the other two results set it back to false.
    stored_ = true;
    switch (Store()) {
    case StoreResult::Stored: QDialog::done(QDialog::Accepted); break;
    case StoreResult::Kept: stored_ = false; break;
    // When the registered patient is located instead, the window closes as Rejected.
    case StoreResult::Located: stored_ = false; QDialog::done(QDialog::Rejected); break;
    }
}

void TfrmCadastroPacientes::Cancelar() {
    data_.tblPacientes.Cancel();
    stored_ = false;
    QDialog::done(QDialog::Rejected);
}

TfrmCadastroPacientes::StoreResult TfrmCadastroPacientes::Store() {
    records::TTable &table = data_.tblPacientes;
    // With nothing in edit, OK accepts without posting.
    if (!table.editing()) return StoreResult::Stored;
    try {
        // Entry errors are reported and the row stays in edit without Post being tried.
        form_->CheckEntries();
    } catch (const std::exception &error) {
        ui::ReportError(this, error);
        return StoreResult::Kept;
    }
    try {
        // An empty name is told by the table's own warning; the row stays as typed.
        if (!table.Post()) return StoreResult::Kept;
    } catch (const records::DatabaseError &) {
        // The patients' only unique key besides the code is the name: the name is taken.
        TfrmPacCadastrado ask(this);
        ask.exec();
        // Rename keeps the row in edit with focus on Nome. Any other choice discards the row,
        // refreshes the form and locates the registered patient.
        if (ask.choice() == TfrmPacCadastrado::Choice::Rename) {
            form_->edit(QStringLiteral("Nome"))->setFocus();
            return StoreResult::Kept;
        }
        table.Cancel();
        form_->ShowRow();
        // The handler is optional; without one no message is shown, and the window still closes as
        // Located.
        if (locateHandler_ && !locateHandler_(typedName_)) ui::Dialogs::Information(this, kNodeNotFound);
        return StoreResult::Located;
    }
    form_->ShowRow();
    return StoreResult::Stored;
}

void TfrmCadastroPacientes::reject() { close(); }

void TfrmCadastroPacientes::closeEvent(QCloseEvent *event) {
    // Stays true unless Store keeps the row in edit.
    bool close = true;
    ui::RunGuarded(this, [&] {
        records::TTable &table = data_.tblPacientes;
        if (!table.editing()) return;
        // If no row is in edit, stored_ keeps the value set on show or by OK. On Yes, a Kept
        // result refuses the close. On No, the row is discarded but stored_ is still set to true.
        if (ui::Dialogs::Question(this, kSaveChangesQuestion)) {
            typedName_ = form_->edit(QStringLiteral("Nome"))->text();
            switch (Store()) {
            case StoreResult::Stored: stored_ = true; break;
            case StoreResult::Kept: close = false; break;
            case StoreResult::Located: stored_ = false; break;
            }
        } else {
            table.Cancel();
            stored_ = true;
        }
    });
    if (!close) {
        event->ignore();
        return;
    }
    // Every close that goes ahead ends exec() with Rejected, even after a successful store.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

}  // namespace orvia
