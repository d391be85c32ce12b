/*
 * Builds a search dialog over the physicians table. A radio group picks the field (Nome, RG, CIC
 * or CRM), and the edit holds the text to match at the start of that field. ConsultarAgora filters
 * the table, copies each matching row into a four-column list, then clears the filter and locates
 * the row the table was on before the search. Fechar rejects the dialog and a double-click on a
 * result accepts it.
 */
#include "Consulta.h"

#include "DataModule.h"
#include "ErrorHandler.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvia {

namespace {

// The order sets the radio button ids, the column order and the headers; ConsultarAgora maps the
// checked id back into this list.
const QStringList kFields{QStringLiteral("Nome"), QStringLiteral("RG"), QStringLiteral("CIC"), QStringLiteral("CRM")};

}  // namespace

TfrmConsulta::TfrmConsulta(records::TDMPrincipal &data, QWidget *parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmConsulta"));
    setWindowTitle(QStringLiteral("Assistente de Consulta"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(415, 300);
    setMaximumWidth(430);
    resize(420, 360);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *group = new QGroupBox(QStringLiteral("Consultar por"), this);
    group->setObjectName(QStringLiteral("rgpConsultar"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(10, 4, 10, 6);
    grid->setHorizontalSpacing(18);
    rgpConsultar_ = new QButtonGroup(group);
    // Two columns filled top to bottom: "Nome" and "RG", then "CIC" and "CRM".
    for (int i = 0; i < kFields.size(); ++i) {
        auto *button = new QRadioButton(kFields[i], group);
        button->setObjectName(QStringLiteral("rb") + kFields[i]);
        rgpConsultar_->addButton(button, i);
        // For example, CIC (i=2) goes to row 0, column 1, and CRM (i=3) goes to row 1, column 1.
        grid->addWidget(button, i % 2, i / 2);
    }
    grid->setColumnStretch(2, 1);  // the items keep their width when the group widens
    // Nome starts checked; ConsultarAgora still falls back to Nome if no id is checked.
    rgpConsultar_->button(0)->setChecked(true);
    top->addWidget(group, 1);

    auto *buttons = new QVBoxLayout;
    btnConsultar_ = new QPushButton(QStringLiteral("Consultar Agora"), this);
    btnConsultar_->setObjectName(QStringLiteral("btnConsultar"));
    // As the default button, it is clicked by Enter in the search edit, but only once text has
    // been typed.
    btnConsultar_->setDefault(true);
    btnConsultar_->setEnabled(false);
    btnFechar_ = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar_->setObjectName(QStringLiteral("btnFechar"));
    btnFechar_->setAutoDefault(false);
    for (QPushButton *button : {btnConsultar_, btnFechar_}) button->setMinimumWidth(130);
    buttons->addWidget(btnConsultar_);
    buttons->addWidget(btnFechar_);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    auto *search = new QHBoxLayout;
    edtPesquisa_ = new QLineEdit(this);
    edtPesquisa_->setObjectName(QStringLiteral("edtPesquisa"));
    auto *searchLabel = new QLabel(QStringLiteral("Pesquisa:"), this);
    searchLabel->setBuddy(edtPesquisa_);
    search->addWidget(searchLabel);
    search->addWidget(edtPesquisa_, 1);
    layout->addLayout(search);

    auto *resultLabel = new QLabel(QStringLiteral("Resultado:"), this);
    layout->addWidget(resultLabel);
    lvResultado_ = new QTreeWidget(this);
    lvResultado_->setObjectName(QStringLiteral("lvResultado"));
    lvResultado_->setRootIsDecorated(false);
    lvResultado_->setItemsExpandable(false);
    lvResultado_->setUniformRowHeights(true);
    lvResultado_->setAlternatingRowColors(true);
    lvResultado_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResultado_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResultado_->header()->setStretchLastSection(false);
    resultLabel->setBuddy(lvResultado_);
    layout->addWidget(lvResultado_, 1);
    RebuildColumns();

    connect(edtPesquisa_, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnConsultar_->setEnabled(!text.isEmpty()); });
    connect(btnConsultar_, &QPushButton::clicked, this, [this] { ui::RunGuarded(this, [this] { ConsultarAgora(); }); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click only accepts the dialog; it does not move the table.
    connect(lvResultado_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

QRadioButton *TfrmConsulta::option(int index) const {
    return static_cast<QRadioButton *>(rgpConsultar_->button(index));
}

void TfrmConsulta::RebuildColumns() {
    lvResultado_->setColumnCount(kFields.size());
    lvResultado_->setHeaderLabels(kFields);
    // Four equal columns over the list's width.
    const int width = lvResultado_->width() / 4 - 1;
    for (int column = 0; column < kFields.size(); ++column) lvResultado_->setColumnWidth(column, width);
}

void TfrmConsulta::ConsultarAgora() {
    if (edtPesquisa_->text().isEmpty()) return;
    records::TTable &table = data_.tblMedicos;
    // A closed table is opened first; if opening fails, the search ends silently.
    if (!table.active() && !table.Open()) return;
    // A checked id outside the list, such as -1, falls back to Nome.
    const QString field = kFields.value(rgpConsultar_->checkedId(), kFields.first());
    // The key of the current row is saved so the table can return to it; a key of 0 is not located
    // afterwards.
    const int current = table.Key();
    RebuildColumns();
    lvResultado_->clear();
    table.SetFilter({{field, records::FilterOp::StartsWith, edtPesquisa_->text()}});
    QList<QTreeWidgetItem *> rows;
    try {
        // Items are collected locally and added only after the loop. If anything throws, they are
        // deleted and the filter is cleared before the exception is rethrown, so the list stays
        // empty and the table unfiltered.
        for (table.First(); !table.Eof(); table.Next()) {
            QStringList values;
            for (const QString &column : kFields) values << table.AsString(column);
            rows << new QTreeWidgetItem(values);
        }
    } catch (...) {
        qDeleteAll(rows);
        table.ClearFilter();
        throw;
    }
    // The table goes back to all physicians, on the row it was on.
    table.ClearFilter();
    // Locates the saved row again, since the filter and the loop moved the table's position.
    if (current != 0) table.Locate(current);
    lvResultado_->addTopLevelItems(rows);
}

}  // namespace orvia
