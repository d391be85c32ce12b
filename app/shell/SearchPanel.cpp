/*
 * Implements the patient search panel, with four modes: first name, part of name, identity number
 * and exam diagnosis. Modes 0 to 2 list patients in dbGridPacLoc_, fed by the by-name paging model
 * in mode 0 or by found_ (the codes of the last search) otherwise. Mode 3 lists exams in sgPacLoc_
 * from exams_. A single click stores a pick in picked_ and pick_; "Ver" or a double click emits
 * showRequested with it, and highlight moves emit patientHighlighted. Open ends with SetMode(0),
 * so each opening starts in first-name mode.
 */
#include "SearchPanel.h"

#include "DataModule.h"
#include "Dica.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "PatientsByNameModel.h"
#include "ProcessFormats.h"
#include "SearchResultModels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace orvia {

namespace {

// Captions of the four radio buttons. Each caption's index is the mode id (0 to 3) used by
// SetMode, Localizar and PatientAt.
const char *const kModes[] = {"Primeiro Nome do Pac.", "Parte do Nome do Pac.", "RG do Paciente", "Diagnóstico do Exame"};

}  // namespace

TPatientSearchPanel::TPatientSearchPanel(records::TDMPrincipal &data, QWidget *parent)
    : QWidget(parent),
      data_(data),
      found_(std::make_unique<records::PatientResultsModel>(data)),
      exams_(std::make_unique<records::ExamResultsModel>(data)) {
    setObjectName(QStringLiteral("pnlFindPac"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    auto *title = new QLabel(QStringLiteral("Localizar Paciente"), this);
    title->setObjectName(QStringLiteral("lblLocalizarPaciente"));
    title->setStyleSheet(QStringLiteral("background: #3B5F85; color: white; font-weight: bold; padding: 4px 8px;"));
    layout->addWidget(title);

    auto *group = new QGroupBox(QStringLiteral("Consultar por"), this);
    group->setObjectName(QStringLiteral("rgpPaciente"));
    auto *groupLayout = new QHBoxLayout(group);
    auto *buttons = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(kModes[i]), group);
        button->setObjectName(QStringLiteral("rbModo%1").arg(i));
        // Each button's id equals its kModes index, so idClicked delivers the mode number directly
        // to SetMode.
        buttons->addButton(button, i);
        groupLayout->addWidget(button);
        modes_.push_back(button);
    }
    groupLayout->addStretch();
    layout->addWidget(group);
    connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { ui::RunGuarded(this, [this, id] { SetMode(id); }); });

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    edtFind_ = new QLineEdit(this);
    edtFind_->setObjectName(QStringLiteral("edtFind"));
    row->addWidget(edtFind_, 1);
    btnLocPac_ = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocPac_->setObjectName(QStringLiteral("btnLocPac"));
    btnLocPac_->setDefault(true);
    row->addWidget(btnLocPac_);
    btnLocTreeNode_ = new QPushButton(QStringLiteral("Ver Paciente"), this);
    btnLocTreeNode_->setObjectName(QStringLiteral("btnLocTreeNode"));
    row->addWidget(btnLocTreeNode_);
    layout->addLayout(row);
    connect(btnLocPac_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Localizar(); }); });
    // Enter in the search field clicks Localizar, taking the same guarded path as the button.
    connect(edtFind_, &QLineEdit::returnPressed, btnLocPac_, &QPushButton::click);
    connect(btnLocTreeNode_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { Ver(); }); });

    dbGridPacLoc_ = new QTableView(this);
    dbGridPacLoc_->setObjectName(QStringLiteral("dbGridPacLoc"));
    dbGridPacLoc_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGridPacLoc_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGridPacLoc_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGridPacLoc_->verticalHeader()->hide();
    dbGridPacLoc_->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(dbGridPacLoc_, 1);
    connect(dbGridPacLoc_, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ui::RunGuarded(this, [this, index] { PickPatientRow(index.row()); }); });
    // A double click picks the row and requests it at once. picked_ is cleared afterwards, so
    // "Ver" needs a fresh pick.
    connect(dbGridPacLoc_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        ui::RunGuarded(this, [this, index] {
            PickPatientRow(index.row());
            if (picked_) emit showRequested(pick_);
            picked_ = false;
        });
    });

    sgPacLoc_ = new QTableView(this);
    sgPacLoc_->setObjectName(QStringLiteral("sgPacLoc"));
    // The exam grid keeps this one model for the panel's lifetime; the widths below cover its five
    // columns.
    sgPacLoc_->setModel(exams_.get());
    const int widths[] = {258, 135, 47, 80, 70};
    for (int column = 0; column < 5; ++column) sgPacLoc_->setColumnWidth(column, widths[column]);
    sgPacLoc_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPacLoc_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPacLoc_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPacLoc_->verticalHeader()->hide();
    sgPacLoc_->verticalHeader()->setDefaultSectionSize(22);
    sgPacLoc_->hide();
    // Selecting a row, by mouse or keyboard, remembers it for "Ver Exame".
    connect(sgPacLoc_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) examRow_ = current.row();
            });
    layout->addWidget(sgPacLoc_, 1);
    connect(sgPacLoc_, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ui::RunGuarded(this, [this, index] { PickExamRow(index.row()); }); });
    connect(sgPacLoc_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        ui::RunGuarded(this, [this, index] { ExamDoubleClicked(index.row()); });
    });

    cbDicas_ = new QCheckBox(QStringLiteral("Mostrar aviso ao carregar busca de pacientes/exames"), this);
    cbDicas_->setObjectName(QStringLiteral("cbDicas"));
    layout->addWidget(cbDicas_);
}

TPatientSearchPanel::~TPatientSearchPanel() = default;

QRadioButton *TPatientSearchPanel::modeButton(int mode) const { return modes_.at(static_cast<std::size_t>(mode)); }

bool TPatientSearchPanel::tipsWanted() const { return cbDicas_->isChecked(); }

void TPatientSearchPanel::Open(bool showTips) {
    // The checkbox starts cleared and is ticked only when tips are shown, so it matches showTips
    // until the operator changes it; tipsWanted reads it back.
    cbDicas_->setChecked(false);
    btnLocTreeNode_->setEnabled(false);
    picked_ = false;
    // The panel is in place before the tip window covers it.
    show();
    if (showTips) {
        cbDicas_->setChecked(true);
        // The tip window is owned by the panel through its Qt parent and runs modally before the
        // search field is reset.
        auto *tip = new TfrmDica(this);
        tip->exec();
    }
    edtFind_->clear();
    edtFind_->setFocus();
    SetMode(0);
    btnLocTreeNode_->setEnabled(false);
}

void TPatientSearchPanel::ShowPatientGrid(QAbstractItemModel *model) {
    sgPacLoc_->hide();
    dbGridPacLoc_->show();
    // Connects only when the model actually changes, so switching between byName_ and found_ hooks
    // up each new selection model once per switch.
    if (dbGridPacLoc_->model() != model) {
        dbGridPacLoc_->setModel(model);
        // Each model comes with its own selection model: the highlight is followed on it.
        connect(dbGridPacLoc_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { ui::RunGuarded(this, [this] { HighlightChanged(); }); });
    }
    // Column widths are set again on every call, since a new model resets the view's columns.
    dbGridPacLoc_->setColumnWidth(0, 429);
    dbGridPacLoc_->setColumnWidth(1, 146);
}

void TPatientSearchPanel::SetMode(int mode) {
    mode_ = mode;
    modes_.at(static_cast<std::size_t>(mode))->setChecked(true);
    picked_ = false;
    // Mode 3 swaps in the exam grid and keeps "Ver Exame" disabled until a search has run.
    if (mode == 3) {
        btnLocTreeNode_->setText(QStringLiteral("Ver Exame"));
        btnLocTreeNode_->setEnabled(false);
        dbGridPacLoc_->hide();
        sgPacLoc_->show();
    } else {
        btnLocTreeNode_->setText(QStringLiteral("Ver Paciente"));
        if (mode == 0) {
            // Every patient in name order, read a page at a time.
            if (!byName_) byName_ = std::make_unique<records::PatientsByNameModel>(data_);
            else byName_->refresh();
            ShowPatientGrid(byName_.get());
            if (byName_->rowCount() > 0) dbGridPacLoc_->setCurrentIndex(byName_->index(0, 0));
        } else {
            btnLocTreeNode_->setEnabled(false);
            // Modes 1 and 2 start with an empty list until Localizar fills it.
            found_->SetCodes({});
            ShowPatientGrid(found_.get());
        }
    }
    // Emitted on every call, including the one Open makes.
    emit modeChanged(mode);
}

void TPatientSearchPanel::Localizar() {
    const QString text = edtFind_->text();
    // Empty text is refused in every mode before any search runs.
    if (text.isEmpty()) {
        ui::Dialogs::Information(this, kEmptySearchMessage);
        return;
    }
    switch (mode_) {
    case 0: {
        // Mode 0 only moves to and centres the row rowOfName returns. A -1 (no match, or no model
        // yet) leaves the grid unchanged, but the button below is still enabled.
        const int row = byName_ ? byName_->rowOfName(text) : -1;
        if (row >= 0) {
            dbGridPacLoc_->setCurrentIndex(byName_->index(row, 0));
            dbGridPacLoc_->scrollTo(byName_->index(row, 0), QAbstractItemView::PositionAtCenter);
        }
        break;
    }
    case 1:
    case 2:
        // Only the keys are read here; the grid reads the rows it shows.
        found_->SetCodes(mode_ == 1 ? records::FindPatientsByNamePart(data_, text)
                                    : records::FindPatientsByIdentity(data_, text));
        ShowPatientGrid(found_.get());
        dbGridPacLoc_->scrollToTop();
        break;
    default:
        dbGridPacLoc_->hide();
        sgPacLoc_->show();
        exams_->SetCodes(records::FindExamsByDiagnosis(data_, text));
        sgPacLoc_->scrollToTop();
        examRow_ = 0;
        break;
    }
    // Enabled after any non-empty search, even one with no match; Ver still refuses until
    // something is picked.
    btnLocTreeNode_->setEnabled(true);
}

// Turns a grid row into a SearchPick with exam code 0, read from the current mode's model. Mode 3,
// negative rows and rows past the model's count give nothing, and so does a row the model can no
// longer read.
std::optional<SearchPick> TPatientSearchPanel::PatientAt(int row) const {
    if (mode_ == 3 || row < 0) return std::nullopt;
    records::PatientRow patient;
    try {
        if (mode_ == 0) {
            if (!byName_ || row >= byName_->rowCount()) return std::nullopt;
            patient = byName_->patient(row);
        } else {
            if (!found_ || row >= found_->rowCount()) return std::nullopt;
            patient = found_->patient(row);
        }
    } catch (const std::out_of_range &) {
        return std::nullopt;  // gone since the grid was filled
    }
    return SearchPick{patient.name, patient.physician, patient.code, 0};
}

std::optional<SearchPick> TPatientSearchPanel::highlightedPatient() const {
    if (mode_ == 3 || !dbGridPacLoc_->model()) return std::nullopt;
    const QModelIndex current = dbGridPacLoc_->currentIndex();
    // A current index left over from a model the grid no longer shows is ignored.
    if (!current.isValid() || current.model() != dbGridPacLoc_->model()) return std::nullopt;
    return PatientAt(current.row());
}

void TPatientSearchPanel::HighlightChanged() {
    if (const std::optional<SearchPick> patient = highlightedPatient()) emit patientHighlighted(*patient);
}

void TPatientSearchPanel::PickPatientRow(int row) {
    const std::optional<SearchPick> patient = PatientAt(row);
    if (!patient) return;
    picked_ = true;
    pick_ = *patient;
    emit patientPicked(pick_);
}

// An exam pick carries a caption built from eye, date and time, plus the exam's physician, patient
// and code. Rows outside exams_ or no longer readable give nothing.
std::optional<SearchPick> TPatientSearchPanel::ExamPick(int row) const {
    if (row < 0 || row >= exams_->rowCount()) return std::nullopt;
    try {
        const records::ExamRow exam = exams_->exam(row);
        return SearchPick{ExamCaption(exam.eye, exam.date, exam.time), exam.physician, exam.patient, exam.code};
    } catch (const std::out_of_range &) {
        return std::nullopt;  // gone since the search
    }
}

void TPatientSearchPanel::PickExamRow(int row) {
    // Single clicks on exam rows count only in mode 3.
    if (mode_ != 3) return;
    const std::optional<SearchPick> pick = ExamPick(row);
    if (!pick) return;
    examRow_ = row;
    picked_ = true;
    pick_ = *pick;
}

void TPatientSearchPanel::ExamDoubleClicked(int row) {
    const std::optional<SearchPick> pick = ExamPick(row);
    if (!pick) return;
    examRow_ = row;
    // A double click shows the exam without leaving a pick behind.
    picked_ = false;
    emit showRequested(*pick);
}

void TPatientSearchPanel::Ver() {
    if (!picked_) {
        ui::Dialogs::Information(this, kPickPatientMessage);
        return;
    }
    // In mode 3 the pick is re-read from examRow_, which also follows keyboard selection, so "Ver
    // Exame" shows the current row rather than the last one clicked. If that row is gone, the
    // earlier pick_ is kept.
    if (mode_ == 3)
        if (const std::optional<SearchPick> pick = ExamPick(examRow_)) pick_ = *pick;
    // Cleared before the emit, so each show needs a new pick.
    picked_ = false;
    emit showRequested(pick_);
}

}  // namespace orvia
