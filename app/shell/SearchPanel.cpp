#include "SearchPanel.h"

#include "DataModule.h"
#include "Dica.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "PatientsByNameModel.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvia {

// The patients found by part of their name or RG: columns "Nome" and "RG".
class PatientRowsModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<records::PatientRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const records::PatientRow &row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const records::PatientRow &patient = row(index.row());
        return index.column() == 0 ? patient.name : patient.rg;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return section == 0 ? QStringLiteral("Nome") : QStringLiteral("RG");
    }

private:
    std::vector<records::PatientRow> rows_;
};

namespace {

const char *const kModes[] = {"Primeiro Nome do Pac.", "Parte do Nome do Pac.", "RG do Paciente", "Diagnóstico do Exame"};

// The caption of an exam's tree node.
QString ExamCaption(const records::ExamRow &exam) {
    return exam.eye + QStringLiteral(" - ") + exam.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
           exam.time.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

TPatientSearchPanel::TPatientSearchPanel(records::TDMPrincipal &data, QWidget *parent)
    : QWidget(parent), data_(data), found_(std::make_unique<PatientRowsModel>()) {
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
    connect(dbGridPacLoc_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        ui::RunGuarded(this, [this, index] {
            PickPatientRow(index.row());
            if (picked_) emit showRequested(pick_);
            picked_ = false;
        });
    });

    sgPacLoc_ = new QTableWidget(this);
    sgPacLoc_->setObjectName(QStringLiteral("sgPacLoc"));
    sgPacLoc_->setColumnCount(5);
    sgPacLoc_->setHorizontalHeaderLabels(
        {QStringLiteral("Diagnóstico"), QStringLiteral("Nome"), QStringLiteral("Olho"), QStringLiteral("Data"), QStringLiteral("Hora")});
    const int widths[] = {258, 135, 47, 74, 64};
    for (int column = 0; column < 5; ++column) sgPacLoc_->setColumnWidth(column, widths[column]);
    sgPacLoc_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPacLoc_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPacLoc_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPacLoc_->verticalHeader()->hide();
    sgPacLoc_->verticalHeader()->setDefaultSectionSize(22);
    sgPacLoc_->hide();
    layout->addWidget(sgPacLoc_, 1);
    connect(sgPacLoc_, &QTableWidget::cellClicked, this,
            [this](int row, int) { ui::RunGuarded(this, [this, row] { PickExamRow(row); }); });
    connect(sgPacLoc_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        ui::RunGuarded(this, [this, row] {
            if (row < 0 || row >= static_cast<int>(exams_.size())) return;
            examRow_ = row;
            picked_ = false;
            emit showRequested(ExamPick(row));
        });
    });

    cbDicas_ = new QCheckBox(QStringLiteral("Mostrar aviso ao carregar busca de pacientes/exames"), this);
    cbDicas_->setObjectName(QStringLiteral("cbDicas"));
    layout->addWidget(cbDicas_);
}

TPatientSearchPanel::~TPatientSearchPanel() = default;

QRadioButton *TPatientSearchPanel::modeButton(int mode) const { return modes_.at(static_cast<std::size_t>(mode)); }

bool TPatientSearchPanel::tipsWanted() const { return cbDicas_->isChecked(); }

void TPatientSearchPanel::Open(bool showTips) {
    cbDicas_->setChecked(false);
    btnLocTreeNode_->setEnabled(false);
    picked_ = false;
    // The panel is in place before the tip window covers it.
    show();
    if (showTips) {
        cbDicas_->setChecked(true);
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
    if (dbGridPacLoc_->model() != model) dbGridPacLoc_->setModel(model);
    dbGridPacLoc_->setColumnWidth(0, 429);
    dbGridPacLoc_->setColumnWidth(1, 146);
}

void TPatientSearchPanel::SetMode(int mode) {
    mode_ = mode;
    modes_.at(static_cast<std::size_t>(mode))->setChecked(true);
    picked_ = false;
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
            found_->SetRows({});
            ShowPatientGrid(found_.get());
        }
    }
    emit modeChanged(mode);
}

void TPatientSearchPanel::Localizar() {
    const QString text = edtFind_->text();
    if (text.isEmpty()) {
        ui::Dialogs::Information(this, kEmptySearchMessage);
        return;
    }
    switch (mode_) {
    case 0: {
        const int row = byName_ ? byName_->rowOfName(text) : -1;
        if (row >= 0) {
            dbGridPacLoc_->setCurrentIndex(byName_->index(row, 0));
            dbGridPacLoc_->scrollTo(byName_->index(row, 0), QAbstractItemView::PositionAtCenter);
        }
        break;
    }
    case 1:
    case 2:
        found_->SetRows(mode_ == 1 ? records::FindPatientsByNamePart(data_, text)
                                   : records::FindPatientsByIdentity(data_, text));
        ShowPatientGrid(found_.get());
        break;
    default: {
        dbGridPacLoc_->hide();
        sgPacLoc_->show();
        exams_ = records::FindExamsByDiagnosis(data_, text);
        sgPacLoc_->clearContents();
        sgPacLoc_->setRowCount(static_cast<int>(exams_.size()));
        for (int row = 0; row < static_cast<int>(exams_.size()); ++row) {
            const records::ExamRow &exam = exams_[static_cast<std::size_t>(row)];
            const QString cells[] = {exam.diagnosis, exam.patientName, exam.eye,
                                     exam.date.toString(QStringLiteral("dd/MM/yyyy")),
                                     exam.time.toString(QStringLiteral("HH:mm:ss"))};
            for (int column = 0; column < 5; ++column) sgPacLoc_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        examRow_ = 0;
        break;
    }
    }
    btnLocTreeNode_->setEnabled(true);
}

void TPatientSearchPanel::PickPatientRow(int row) {
    if (mode_ == 3 || row < 0) return;
    records::PatientRow patient;
    if (mode_ == 0) {
        if (!byName_ || row >= byName_->rowCount()) return;
        patient = byName_->patient(row);
    } else {
        if (row >= found_->rowCount()) return;
        patient = found_->row(row);
    }
    picked_ = true;
    pick_ = {patient.name, patient.physician, patient.code, 0};
    emit patientPicked(pick_);
}

SearchPick TPatientSearchPanel::ExamPick(int row) const {
    const records::ExamRow &exam = exams_.at(static_cast<std::size_t>(row));
    return {ExamCaption(exam), exam.physician, exam.patient, exam.code};
}

void TPatientSearchPanel::PickExamRow(int row) {
    if (mode_ != 3 || row < 0 || row >= static_cast<int>(exams_.size())) return;
    examRow_ = row;
    picked_ = true;
    pick_ = ExamPick(row);
}

void TPatientSearchPanel::Ver() {
    if (!picked_) {
        ui::Dialogs::Information(this, kPickPatientMessage);
        return;
    }
    if (mode_ == 3 && examRow_ < static_cast<int>(exams_.size())) pick_ = ExamPick(examRow_);
    picked_ = false;
    emit showRequested(pick_);
}

}  // namespace orvia
