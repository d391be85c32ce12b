// Registration of physicians: browses every row of the physicians table with the navigator
// and edits one row at a time, started by "Adicionar" or "Alterar" and ended by "Atualizar"
// or "Cancelar". The caller creates the window, runs it with exec() and frees it.
#pragma once

#include <QDialog>

class QPushButton;

namespace orvia {

namespace records {
class TDMPrincipal;
}

class TDBNavigator;
class TRecordForm;

class TfrmCadastroMedicos : public QDialog {
    Q_OBJECT
public:
    // `programDir` holds the "ajuda" directory of the help pages.
    TfrmCadastroMedicos(const QString &programDir, records::TDMPrincipal &data, QWidget *parent = nullptr);

    TRecordForm *form() const { return form_; }
    TDBNavigator *navigator() const { return navigator_; }
    // btnAdicionar, btnAlterar, btnExcluir, btnAtualizar, btnLocalizar, btnFechar, btnAjuda.
    QPushButton *button(const QString &objectName) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;  // Esc closes as "Fechar" does

private:
    void Adicionar();
    void Alterar();
    void Atualizar();
    void ExcluirOuCancelar();
    void Localizar();
    // Before a move or closing: with the row in edit, asks whether to save it; Yes stores, No
    // cancels. False when storing failed and the row stays in edit.
    bool ResolvePendingEdit();
    // Stores the row in edit; false when it stays in edit (its warning or error was shown).
    bool Store();
    // Browsing: navigator and every button but "Atualizar" on, "Excluir". Editing: navigator,
    // "Adicionar", "Alterar" and "Localizar" off, "Atualizar" on, "Cancelar".
    void SetBrowsing(bool browsing);
    void ShowRow();

    QString programDir_;
    records::TDMPrincipal &data_;
    TRecordForm *form_ = nullptr;
    TDBNavigator *navigator_ = nullptr;
    QPushButton *btnAdicionar_ = nullptr;
    QPushButton *btnAlterar_ = nullptr;
    QPushButton *btnExcluir_ = nullptr;
    QPushButton *btnAtualizar_ = nullptr;
    QPushButton *btnLocalizar_ = nullptr;
    QPushButton *btnFechar_ = nullptr;
    QPushButton *btnAjuda_ = nullptr;
    bool browsing_ = true;
};

}  // namespace orvia
