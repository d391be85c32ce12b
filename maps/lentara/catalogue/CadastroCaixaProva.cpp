/*
 * Runs the trial-lens catalogue editor: three grids for manufacturers, models and lenses, each
 * bound to its table in the shared CatalogueData, with add and delete buttons beside each. Every
 * button handler first commits the cell being typed in all three grids, then calls the matching
 * CatalogueData operation inside ui::RunGuarded. OK posts pending changes and closes only when
 * that guarded block returns true. Escape or the title bar also commits, drops an empty appended
 * row and posts, but closes whatever the post's outcome.
 */
#include "CadastroCaixaProva.h"

#include "CatalogueData.h"
#include "CatalogueGrid.h"
#include "Dialogs.h"
#include "ErrorHandler.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace orvia::lentara {

namespace {

// Fixed pixel layout: grids start at x 8 and are 306 wide, so the buttons begin at 322 (8 + 306 +
// 8) and measure 73 by 23.
constexpr int kGridLeft = 8;
constexpr int kGridWidth = 306;
constexpr int kButtonLeft = 322;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 23;

QLabel *NewLabel(const QString &text, int y, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->move(kGridLeft, y);
    label->adjustSize();
    return label;
}

}  // namespace

TfrmCadastroCaixaProva::TfrmCadastroCaixaProva(CatalogueData &data, QWidget *parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmCadastroCaixaProva"));
    setWindowTitle(QStringLiteral("Cadastro de Caixa de Prova"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    // Width 403 leaves the same 8 px margin on the right: the buttons end at 322 + 73 = 395.
    setFixedSize(403, 419);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    NewLabel(QStringLiteral("Fabricantes:"), 8, this);
    grid1_ = new CatalogueGrid(data_, data_.tblFabricantes, {{QStringLiteral("Nome"), QString(), 0}}, true, false, false,
                               this);
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid1_->setGeometry(kGridLeft, 24, kGridWidth, 96);
    // The grids are handed the CatalogueData add and delete operations directly, without the
    // confirmation question that ConfirmAndDelete asks for the Excluir buttons.
    grid1_->SetDeleter([this] { data_.DeleteManufacturer(); });
    grid1_->SetAdder([this] { data_.AddManufacturer(); });
    NewSpeedButton("SpeedButton1", QStringLiteral("Adicionar"), kButtonLeft, 24);
    NewSpeedButton("SpeedButton2", QStringLiteral("Excluir"), kButtonLeft, 51);

    NewLabel(QStringLiteral("Modelos:"), 128, this);
    grid3_ = new CatalogueGrid(data_, data_.tblModelos, {{QStringLiteral("Modelo"), QString(), 0}}, true, false, false,
                               this);
    grid3_->setObjectName(QStringLiteral("DBGrid3"));
    grid3_->setGeometry(kGridLeft, 144, kGridWidth, 96);
    grid3_->SetDeleter([this] { data_.DeleteModel(); });
    grid3_->SetAdder([this] { data_.AddModel(); });
    NewSpeedButton("SpeedButton6", QStringLiteral("Adicionar"), kButtonLeft, 144);
    NewSpeedButton("SpeedButton7", QStringLiteral("Excluir"), kButtonLeft, 171);

    NewLabel(QStringLiteral("Lentes:"), 248, this);
    grid2_ = new CatalogueGrid(data_, data_.tblCaixaProva,
                               {{QStringLiteral("Numero"), QStringLiteral("Numero"), 50},
                                {QStringLiteral("Dioptria"), QStringLiteral("Dioptria"), 59, false, 2},
                                {QStringLiteral("Raio"), QStringLiteral("Raio"), 55, false, 2},
                                {QStringLiteral("Grau"), QStringLiteral("Grau"), 56, false, 2},
                                {QStringLiteral("Diametro"), QStringLiteral("Diâmetro"), 52, false, 2}},
                               true, false, true, this);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setGeometry(kGridLeft, 264, kGridWidth, 114);
    grid2_->SetDeleter([this] { data_.DeleteLens(); });
    grid2_->SetAdder([this] { data_.AddLens(); });
    NewSpeedButton("SpeedButton4", QStringLiteral("Adicionar"), kButtonLeft, 264);
    NewSpeedButton("SpeedButton5", QStringLiteral("Excluir"), kButtonLeft, 291);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(kButtonLeft, 386, kButtonWidth, 25);
    // Enter ends the typing in a cell; it must not close the form.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmCadastroCaixaProva::Button1Click);

    connect(button(QStringLiteral("SpeedButton1")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton1Click);
    connect(button(QStringLiteral("SpeedButton2")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton2Click);
    connect(button(QStringLiteral("SpeedButton6")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton6Click);
    connect(button(QStringLiteral("SpeedButton7")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton7Click);
    connect(button(QStringLiteral("SpeedButton4")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton4Click);
    connect(button(QStringLiteral("SpeedButton5")), &QPushButton::clicked, this, &TfrmCadastroCaixaProva::SpeedButton5Click);
    // The chain runs through the grids top to bottom, then OK. The speed buttons take no focus, so
    // they are outside it.
    setTabOrder(grid1_, grid3_);
    setTabOrder(grid3_, grid2_);
    setTabOrder(grid2_, ok);
}

QPushButton *TfrmCadastroCaixaProva::NewSpeedButton(const char *name, const QString &caption, int x, int y) {
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, kButtonWidth, kButtonHeight);
    // Like a speed button it takes no focus, so the grid being typed in keeps its row.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QPushButton *TfrmCadastroCaixaProva::button(const QString &objectName) const {
    return findChild<QPushButton *>(objectName);
}

// The form is centred only on the first show, so later shows keep wherever it was moved. It falls
// back to the primary screen when it has no screen yet; with neither, it stays where Qt placed it.
void TfrmCadastroCaixaProva::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
}

// All three grids commit, not only the focused one. This way an edit left in any grid reaches the
// data before an add, delete or post acts on it.
void TfrmCadastroCaixaProva::CommitEdits() {
    for (CatalogueGrid *grid : {grid1_, grid3_, grid2_}) grid->CommitPendingEdit();
}

// No is passed as the default answer, and the deletion runs only when Question returns true. The
// member pointer lets the three Excluir buttons share this path.
void TfrmCadastroCaixaProva::ConfirmAndDelete(const QString &question, void (CatalogueData::*deletion)()) {
    ui::RunGuarded(this, [&] {
        CommitEdits();
        if (!ui::Dialogs::Question(this, question, kCatalogueCaption, ui::DialogAnswer::No)) return;
        (data_.*deletion)();
    });
}

void TfrmCadastroCaixaProva::SpeedButton1Click() {
    ui::RunGuarded(this, [&] {
        CommitEdits();
        // Unlike models and lenses below, the focus moves to the grid whatever AddManufacturer
        // does.
        data_.AddManufacturer();
        grid1_->setFocus(Qt::OtherFocusReason);
    });
}

void TfrmCadastroCaixaProva::SpeedButton6Click() {
    ui::RunGuarded(this, [&] {
        CommitEdits();
        // When AddModel returns false, the focus is left where it was. The same holds for AddLens
        // below.
        if (data_.AddModel()) grid3_->setFocus(Qt::OtherFocusReason);
    });
}

void TfrmCadastroCaixaProva::SpeedButton4Click() {
    ui::RunGuarded(this, [&] {
        CommitEdits();
        if (data_.AddLens()) grid2_->setFocus(Qt::OtherFocusReason);
    });
}

void TfrmCadastroCaixaProva::SpeedButton2Click() { ConfirmAndDelete(kDeleteManufacturerQuestion, &CatalogueData::DeleteManufacturer); }
void TfrmCadastroCaixaProva::SpeedButton7Click() { ConfirmAndDelete(kDeleteModelQuestion, &CatalogueData::DeleteModel); }
void TfrmCadastroCaixaProva::SpeedButton5Click() { ConfirmAndDelete(kDeleteLensQuestion, &CatalogueData::DeleteLens); }

void TfrmCadastroCaixaProva::Button1Click() {
    // accept runs only when RunGuarded returns true, so a failing post keeps the form open with
    // its edits.
    if (ui::RunGuarded(this, [&] {
            CommitEdits();
            data_.PostPending();
        }))
        accept();
}

// Escape and the close box both arrive here. The guarded post may fail, yet QDialog::reject still
// runs after it.
void TfrmCadastroCaixaProva::reject() {
    ui::RunGuarded(this, [&] {
        CommitEdits();
        // A row appended and left empty is dropped, as leaving its grid drops it.
        for (CatalogueGrid *grid : {grid1_, grid3_, grid2_}) grid->FocusLeft();
        data_.PostPending();
    });
    QDialog::reject();
}

}  // namespace orvia::lentara
