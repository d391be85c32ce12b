// Registration of one patient: edits the current row of the patients table, which the
// explorer has appended (new patient, with its physician code) or located (change) before
// running this window with exec(). After the window closes the explorer reads stored() and
// typedName(), then frees the window.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace orvia {

namespace records {
class TDMPrincipal;
}

class TRecordForm;

class TfrmCadastroPacientes : public QDialog {
    Q_OBJECT
public:
    // `programDir` holds the "ajuda" directory of the help pages.
    TfrmCadastroPacientes(const QString &programDir, records::TDMPrincipal &data, QWidget *parent = nullptr);

    // True after "OK" (the row stored, or nothing to store) and after closing the window with
    // the row in edit, whatever the answer to the saving question (the explorer rebuilds its
    // tree in both cases); false after "Cancelar", after closing with nothing typed, and after
    // locating a registered patient instead.
    bool stored() const { return stored_; }
    // The name in "Nome:" at the last "OK" (or Yes to the saving question on closing), which
    // the explorer takes as its current patient name.
    const QString &typedName() const { return typedName_; }

    // Called when the name is already registered and the operator chooses to locate that
    // patient: the pending row has been cancelled and the handler gets the typed name. It
    // shows the patient (the explorer rebuilds its tree and selects the node whose caption
    // equals the name ignoring case) and returns false when no node matched; this window then
    // shows "Nó não encontrado" itself, and closes in both cases.
    using LocateHandler = std::function<bool(const QString &name)>;
    void SetLocateHandler(LocateHandler handler) { locateHandler_ = std::move(handler); }

    TRecordForm *form() const { return form_; }
    QPushButton *btnOK() const { return btnOK_; }
    QPushButton *btnCancelar() const { return btnCancelar_; }
    QPushButton *btnAjuda() const { return btnAjuda_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;  // Esc closes as the title bar's button does

private:
    enum class StoreResult { Stored, Kept, Located };

    void OK();
    void Cancelar();
    // Stores the row in edit. Kept: it stays in edit (its warning or error was shown, or the
    // operator will rename the patient). Located: the row was cancelled and the registered
    // patient shown instead.
    StoreResult Store();

    QString programDir_;
    records::TDMPrincipal &data_;
    TRecordForm *form_ = nullptr;
    QPushButton *btnOK_ = nullptr;
    QPushButton *btnCancelar_ = nullptr;
    QPushButton *btnAjuda_ = nullptr;
    bool stored_ = false;
    QString typedName_;
    LocateHandler locateHandler_;
};

}  // namespace orvia
