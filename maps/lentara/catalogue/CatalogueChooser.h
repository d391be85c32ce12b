// The read-only trial-lens chooser of the fitting window: the grids "Fabricante:", "Modelo:"
// and "Caixa de Prova:" over the catalogue, whole rows selected, and "Cadastro...", which
// opens the registration form modally and shows what it changed. The fitting reads the
// current lens from it.
#pragma once

#include "CatalogueData.h"

#include <QWidget>

class QPushButton;

namespace orvia::lentara {

class CatalogueGrid;

class CatalogueChooser : public QWidget {
    Q_OBJECT
public:
    CatalogueChooser(CatalogueData &data, QWidget *parent = nullptr);

    CatalogueData &data() const { return data_; }
    // The lens of the current row of "Caixa de Prova:".
    CatalogueLens currentLens() const { return lens_; }

    CatalogueGrid *manufacturerGrid() const { return manufacturers_; }
    CatalogueGrid *modelGrid() const { return models_; }
    CatalogueGrid *lensGrid() const { return lenses_; }
    QPushButton *registrationButton() const { return cadastro_; }

    // "Cadastro...": runs the registration form modally, then shows the catalogue as it left it.
    void CadastroClick();

signals:
    // The current lens changed: another row, or its values edited.
    void lensChanged(const orvia::lentara::CatalogueLens &lens);

private:
    void Follow();

    CatalogueData &data_;
    CatalogueLens lens_;
    CatalogueGrid *manufacturers_ = nullptr;
    CatalogueGrid *models_ = nullptr;
    CatalogueGrid *lenses_ = nullptr;
    QPushButton *cadastro_ = nullptr;
};

}  // namespace orvia::lentara
