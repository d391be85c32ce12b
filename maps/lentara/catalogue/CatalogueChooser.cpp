/*
 * Builds the chooser's three read-only grids over the catalogue tables and keeps its own copy of
 * the current lens. Every CatalogueData::Changed, and the return from the registration form, goes
 * through Follow. Follow compares the data's current lens with that copy and emits lensChanged
 * only when they differ. The grids follow the tables by themselves.
 */
#include "CatalogueChooser.h"

#include "CadastroCaixaProva.h"
#include "CatalogueGrid.h"
#include "ErrorHandler.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace orvia::lentara {

CatalogueChooser::CatalogueChooser(CatalogueData &data, QWidget *parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("CatalogueChooser"));
    // Read-only, selecting whole rows, without column titles: the labels above the grids stand in
    // for them.
    manufacturers_ = new CatalogueGrid(data_, data_.tblFabricantes, {{QStringLiteral("Nome"), QString(), 0}}, false,
                                       true, false, this);
    manufacturers_->setObjectName(QStringLiteral("grdFabricantes"));
    models_ = new CatalogueGrid(data_, data_.tblModelos, {{QStringLiteral("Modelo"), QString(), 0}}, false, true, false,
                                this);
    models_->setObjectName(QStringLiteral("grdModelos"));
    // Only the lens grid shows titles, and each of its columns is sized by kFitWidth to its title
    // or a sample number.
    lenses_ = new CatalogueGrid(data_, data_.tblCaixaProva,
                                {{QStringLiteral("Numero"), QStringLiteral("Número"), kFitWidth, true},
                                 {QStringLiteral("Dioptria"), QStringLiteral("CCP"), kFitWidth, false, 2},
                                 {QStringLiteral("Raio"), QStringLiteral("Raio"), kFitWidth, true, 2},
                                 {QStringLiteral("Grau"), QStringLiteral("Grau"), kFitWidth, false, 2},
                                 {QStringLiteral("Diametro"), QStringLiteral("Diâmetro"), kFitWidth, true, 2}},
                                false, true, true, this);
    lenses_->setObjectName(QStringLiteral("grdCaixaProva"));
    cadastro_ = new QPushButton(QStringLiteral("Cadastro..."), this);
    cadastro_->setObjectName(QStringLiteral("btnCadastro"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Fabricante:"), this), 0, 0);
    layout->addWidget(manufacturers_, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Modelo:"), this), 2, 0);
    layout->addWidget(models_, 3, 0);
    layout->addWidget(new QLabel(QStringLiteral("Caixa de Prova:"), this), 0, 1);
    // Spans rows 1 to 3, so the lens grid stands as tall as both left grids together with the
    // "Modelo:" label between them.
    layout->addWidget(lenses_, 1, 1, 3, 1);
    layout->addWidget(cadastro_, 4, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);

    connect(cadastro_, &QPushButton::clicked, this, &CatalogueChooser::CadastroClick);
    connect(&data_, &CatalogueData::Changed, this, &CatalogueChooser::Follow);
    // Taken once here, so the first Follow emits only on a real change and not merely because the
    // chooser was built.
    lens_ = data_.CurrentLens();
}

void CatalogueChooser::CadastroClick() {
    ui::RunGuarded(this, [&] {
        // The form lives on the stack for the modal run only and is freed when the lambda returns.
        TfrmCadastroCaixaProva form(data_, this);
        form.exec();
    });
    // The form left its rows stored; the grids show them with the rows it left current.
    for (CatalogueGrid *grid : {manufacturers_, models_, lenses_}) grid->gridModel()->Reload();
    // Follow rather than a direct emit: when the form left the same lens current, nothing is
    // emitted.
    Follow();
}

void CatalogueChooser::Follow() {
    const CatalogueLens lens = data_.CurrentLens();
    // CatalogueLens compares every field, so a value edited in the same row also counts as a
    // change.
    if (lens == lens_) return;
    lens_ = lens;
    emit lensChanged(lens_);
}

}  // namespace orvia::lentara
