// "Cadastro de Caixa de Prova": the registration of the trial-lens catalogue. Three editable
// grids (manufacturers, their models, the current model's lenses), each with "Adicionar" and
// "Excluir", and "OK", which stores the rows still being typed and closes. The caller creates
// the form, runs it with exec() and frees it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvia::lentara {

class CatalogueData;
class CatalogueGrid;

class TfrmCadastroCaixaProva : public QDialog {
    Q_OBJECT
public:
    TfrmCadastroCaixaProva(CatalogueData &data, QWidget *parent = nullptr);

    CatalogueGrid *DBGrid1() const { return grid1_; }  // manufacturers
    CatalogueGrid *DBGrid3() const { return grid3_; }  // models
    CatalogueGrid *DBGrid2() const { return grid2_; }  // lenses
    // SpeedButton1 .. SpeedButton7 (3 is not used) and Button1 ("OK") by object name.
    QPushButton *button(const QString &objectName) const;

    void SpeedButton1Click();  // add a manufacturer
    void SpeedButton2Click();  // delete the manufacturer
    void SpeedButton6Click();  // add a model
    void SpeedButton7Click();  // delete the model
    void SpeedButton4Click();  // add a lens
    void SpeedButton5Click();  // delete the lens
    void Button1Click();       // OK

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc and the window's close: rows kept as "OK" keeps them

private:
    // Writes what is open in the grids' cell editors to the rows.
    void CommitEdits();
    // Asks `question`; on Yes runs `deletion`.
    void ConfirmAndDelete(const QString &question, void (CatalogueData::*deletion)());
    QPushButton *NewSpeedButton(const char *name, const QString &caption, int x, int y);

    CatalogueData &data_;
    CatalogueGrid *grid1_ = nullptr;
    CatalogueGrid *grid3_ = nullptr;
    CatalogueGrid *grid2_ = nullptr;
    bool centred_ = false;
};

}  // namespace orvia::lentara
