// The physician query ("Assistente de Consulta"): lists the physicians whose name, RG, CIC or
// CRM begins with a typed text, ignoring case. It leaves the physicians table as it found it:
// unfiltered, on the same row.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace orvia {

namespace records {
class TDMPrincipal;
}

class TfrmConsulta : public QDialog {
    Q_OBJECT
public:
    TfrmConsulta(records::TDMPrincipal &data, QWidget *parent = nullptr);

    // The "Consultar por" items, in order: "Nome", "RG", "CIC", "CRM" (also the field names).
    QRadioButton *option(int index) const;
    QLineEdit *edtPesquisa() const { return edtPesquisa_; }
    QPushButton *btnConsultar() const { return btnConsultar_; }
    QPushButton *btnFechar() const { return btnFechar_; }
    QTreeWidget *lvResultado() const { return lvResultado_; }

    // "Consultar Agora": fills the list with the physicians whose chosen field begins with the text.
    void ConsultarAgora();

private:
    void RebuildColumns();

    records::TDMPrincipal &data_;
    QButtonGroup *rgpConsultar_ = nullptr;
    QLineEdit *edtPesquisa_ = nullptr;
    QPushButton *btnConsultar_ = nullptr;
    QPushButton *btnFechar_ = nullptr;
    QTreeWidget *lvResultado_ = nullptr;
};

}  // namespace orvia
