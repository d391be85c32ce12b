/*
 * Builds the physicians dialog, which lets the operator browse the physicians table with a
 * navigator and edit one row at a time. The dialog is in one of two modes, held in browsing_ and
 * set by SetBrowsing. Adicionar and Alterar put the table in edit and switch to editing. Atualizar
 * stores through Store and goes back to browsing. The Excluir button turns into Cancelar while
 * editing. Navigator actions and closing pass through ResolvePendingEdit first, so a row in edit
 * is saved or cancelled before the move or close, or the move or close is refused when storing
 * fails.
 */
#include "CadastroMedicos.h"

#include "Consulta.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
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

// Both captions are shared by the constructor and SetBrowsing, which swaps the same button between
// them in browsing and editing.
const QString kExcluir = QStringLiteral("Excluir");
const QString kCancelar = QStringLiteral("Cancelar");

}  // namespace

TfrmCadastroMedicos::TfrmCadastroMedicos(const QString &programDir, records::TDMPrincipal &data, QWidget *parent)
    : QDialog(parent), programDir_(programDir), data_(data) {
    setObjectName(QStringLiteral("frmCadastroMedicos"));
    setWindowTitle(QStringLiteral("Cadastro de Médicos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    form_ = new TRecordForm(data_.tblMedicos, TRecordForm::Kind::Physician, this);
    // The physicians' rows are edited only after "Adicionar" or "Alterar".
    form_->SetAutoEdit(false);
    form_->setMinimumWidth(560);
    layout->addWidget(form_);

    auto makeButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // With autoDefault off, pressing Enter in the form's edits clicks none of these buttons.
        button->setAutoDefault(false);
        button->setMinimumWidth(86);
        return button;
    };
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    navigator_ = new TDBNavigator(data_.tblMedicos, this);
    actions->addWidget(navigator_);
    actions->addSpacing(12);
    btnAdicionar_ = makeButton(QStringLiteral("btnAdicionar"), QStringLiteral("Adicionar"));
    btnAlterar_ = makeButton(QStringLiteral("btnAlterar"), QStringLiteral("Alterar"));
    btnExcluir_ = makeButton(QStringLiteral("btnExcluir"), kExcluir);
    btnAtualizar_ = makeButton(QStringLiteral("btnAtualizar"), QStringLiteral("Atualizar"));
    btnLocalizar_ = makeButton(QStringLiteral("btnLocalizar"), QStringLiteral("Localizar"));
    for (QPushButton *button : {btnAdicionar_, btnAlterar_, btnExcluir_, btnAtualizar_, btnLocalizar_})
        actions->addWidget(button);
    actions->addStretch();
    layout->addLayout(actions);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto *bottom = new QHBoxLayout;
    btnAjuda_ = makeButton(QStringLiteral("btnAjuda"), QStringLiteral("Ajuda"));
    btnFechar_ = makeButton(QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    bottom->addWidget(btnAjuda_);
    bottom->addStretch();
    bottom->addWidget(btnFechar_);
    layout->addLayout(bottom);
    // The dialog's size follows the layout's size hint and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Wraps a member function pointer into a slot that runs it through ui::RunGuarded. It is used
    // for the five record actions but not for Fechar or Ajuda.
    auto guarded = [this](void (TfrmCadastroMedicos::*action)()) {
        return [this, action] { ui::RunGuarded(this, [this, action] { (this->*action)(); }); };
    };
    connect(btnAdicionar_, &QPushButton::clicked, this, guarded(&TfrmCadastroMedicos::Adicionar));
    connect(btnAlterar_, &QPushButton::clicked, this, guarded(&TfrmCadastroMedicos::Alterar));
    connect(btnAtualizar_, &QPushButton::clicked, this, guarded(&TfrmCadastroMedicos::Atualizar));
    connect(btnExcluir_, &QPushButton::clicked, this, guarded(&TfrmCadastroMedicos::ExcluirOuCancelar));
    connect(btnLocalizar_, &QPushButton::clicked, this, guarded(&TfrmCadastroMedicos::Localizar));
    // Fechar goes through close(), so closeEvent resolves a pending edit just as the title bar's
    // button does.
    connect(btnFechar_, &QPushButton::clicked, this, &QWidget::close);
    auto help = [this] { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaCadastro")); };
    connect(btnAjuda_, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

    // Before each navigator action a row still in edit is resolved, and the result is returned to
    // the navigator; after each action the form and the navigator buttons are refreshed.
    navigator_->SetBeforeAction([this] { return ResolvePendingEdit(); });
    navigator_->SetAfterAction([this] { ShowRow(); });
    // Starts in browsing mode; showEvent sets the mode again from the table's state each time the
    // dialog is shown.
    SetBrowsing(true);
}

QPushButton *TfrmCadastroMedicos::button(const QString &objectName) const {
    return findChild<QPushButton *>(objectName);
}

void TfrmCadastroMedicos::showEvent(QShowEvent *event) {
    // Runs only for shows started by the program, such as exec(). If a row was left in edit, the
    // dialog opens in editing mode.
    if (!event->spontaneous()) {
        ui::RunGuarded(this, [this] { data_.tblMedicos.Open(); });
        SetBrowsing(!data_.tblMedicos.editing());
        ShowRow();
    }
    QDialog::showEvent(event);
}

void TfrmCadastroMedicos::SetBrowsing(bool browsing) {
    browsing_ = browsing;
    navigator_->setEnabled(browsing);
    btnAdicionar_->setEnabled(browsing);
    btnAlterar_->setEnabled(browsing);
    btnLocalizar_->setEnabled(browsing);
    // Stays enabled in both modes, because while editing it is the Cancelar button.
    btnExcluir_->setEnabled(true);
    btnExcluir_->setText(browsing ? kExcluir : kCancelar);
    btnAtualizar_->setEnabled(!browsing);
}

void TfrmCadastroMedicos::ShowRow() {
    ui::RunGuarded(this, [this] { form_->ShowRow(); });
    // The navigator's buttons are updated after the form, so they match the row now shown.
    navigator_->UpdateButtons();
}

void TfrmCadastroMedicos::Adicionar() {
    data_.tblMedicos.Append();
    SetBrowsing(false);
    ShowRow();
    // A new row opens on the form's first page with focus on Nome; Alterar keeps the current page.
    form_->setCurrentIndex(0);
    form_->edit(QStringLiteral("Nome"))->setFocus();
}

void TfrmCadastroMedicos::Alterar() {
    data_.tblMedicos.Edit();
    SetBrowsing(false);
    ShowRow();
    form_->edit(QStringLiteral("Nome"))->setFocus();
}

void TfrmCadastroMedicos::Atualizar() {
    // When storing fails, the dialog stays in editing mode with the row as typed.
    if (!Store()) return;
    SetBrowsing(true);
    ShowRow();
}

bool TfrmCadastroMedicos::Store() {
    records::TTable &table = data_.tblMedicos;
    // With nothing in edit there is nothing to post, so callers go on to browsing.
    if (!table.editing()) return true;
    try {
        // If CheckEntries throws, the error is reported and Post is never tried. A false result
        // from Post is passed straight to the caller.
        form_->CheckEntries();
        // A duplicate or a missing name is told by the table's own warning.
        return table.Post();
    } catch (const std::exception &error) {
        ui::ReportError(this, error);
        return false;
    }
}

void TfrmCadastroMedicos::ExcluirOuCancelar() {
    records::TTable &table = data_.tblMedicos;
    // In editing mode this button is Cancelar: the dialog goes back to browsing and the pending
    // row is discarded.
    if (!browsing_) {
        SetBrowsing(true);
        table.Cancel();
        ShowRow();
        return;
    }
    // There is nothing to delete on a closed or empty table.
    if (!table.active() || table.IsEmpty()) return;
    const QString question = QStringLiteral("Deseja excluir o médico ") + table.AsString(QStringLiteral("Nome")) +
                             QStringLiteral(" ?");
    // Answering No leaves the row in place.
    if (!ui::Dialogs::Confirm(this, question, ui::DialogIcon::Error)) return;
    // The physician's patients keep their rows and their physician code.
    table.Delete();
    ShowRow();
}

void TfrmCadastroMedicos::Localizar() {
    // The search dialog works on the same physicians table, so the row is shown again after it
    // returns.
    TfrmConsulta query(data_, this);
    query.exec();
    ShowRow();
}

bool TfrmCadastroMedicos::ResolvePendingEdit() {
    records::TTable &table = data_.tblMedicos;
    if (!table.editing()) return true;
    // On Yes, a failed Store returns false with the row still in edit and the mode unchanged. On
    // No, the row is discarded.
    if (ui::Dialogs::Question(this, kSaveChangesQuestion)) {
        if (!Store()) return false;
    } else {
        table.Cancel();
    }
    SetBrowsing(true);
    ShowRow();
    return true;
}

// Esc goes through close(), so closeEvent handles a pending edit.
void TfrmCadastroMedicos::reject() { close(); }

void TfrmCadastroMedicos::closeEvent(QCloseEvent *event) {
    bool resolved = false;
    // resolved becomes true only when ResolvePendingEdit runs and returns true; otherwise the
    // window stays open.
    ui::RunGuarded(this, [&] { resolved = ResolvePendingEdit(); });
    if (!resolved) {
        event->ignore();
        return;
    }
    // Ends exec() with Rejected in every case where the close goes ahead.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

}  // namespace orvia
