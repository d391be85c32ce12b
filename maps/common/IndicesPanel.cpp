/*
 * Builds the indices panel once, with one grid row per entry of IndexRows, and later refreshes it
 * by finding its labels through their object names. The constructor asks IndexRows about empty
 * indices only to learn each row's key, name and hint. It ends with SetIndices of empty indices,
 * so the panel opens in its no-data state. SetIndices finds each label by the key that IndexRows
 * returns, so it relies on IndexRows giving the same keys whatever the indices.
 */
#include "IndicesPanel.h"

#include "IndicesRows.h"

#include <QGridLayout>
#include <QLabel>

namespace orvia::maps {

namespace {

constexpr int kMarkSize = 12;

void Mark(QLabel *mark, const std::optional<IndexGrade> &grade) {
    // GradeColour also receives an empty grade, which covers an index that could not be computed.
    const QColor colour = GradeColour(grade);
    mark->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(colour.name()));
    // The "grade" property holds the grade's name, or an empty string when there is no grade, so
    // the grade can be read without decoding the colour.
    mark->setProperty("grade", grade ? QString::fromUtf8(GradeName(*grade)) : QString());
}

}  // namespace

IndicesPanel::IndicesPanel(QWidget *parent) : QGroupBox(QStringLiteral("Índices"), parent) {
    setObjectName(QStringLiteral("pnlIndices"));
    // The panel floats over the map: its title sits inside its own opaque frame, not on the map.
    setStyleSheet(QStringLiteral(
        "QGroupBox#pnlIndices { background-color: white; border: 1px solid #8a9bb0; border-radius: 4px;"
        " margin-top: 0px; padding-top: 20px; font-weight: bold; }"
        "QGroupBox#pnlIndices::title { subcontrol-origin: padding; subcontrol-position: top left; left: 8px; top: 3px; }"
        "QGroupBox#pnlIndices QLabel { font-weight: normal; }"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    int row = 0;
    // Empty indices are enough here: only the keys, names and hints are used, and the values come
    // from SetIndices.
    for (const IndexRow &index : IndexRows(CornealIndices{})) {
        auto *mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("marca") + index.key);
        mark->setFixedSize(kMarkSize, kMarkSize);
        grid->addWidget(mark, row, 0, Qt::AlignVCenter);
        auto *name = new QLabel(index.name, this);
        name->setObjectName(QStringLiteral("caption"));
        grid->addWidget(name, row, 1);
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("lblIndice") + index.key);
        value->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(value, row, 2);
        auto *hint = new QLabel(index.hint, this);
        hint->setObjectName(QStringLiteral("dica") + index.key);
        hint->setStyleSheet(QStringLiteral("color: #505050; font-size: 8pt;"));
        grid->addWidget(hint, row, 3);
        ++row;
    }
    auto *caption = new QLabel(QStringLiteral("Conclusão:"), this);
    caption->setObjectName(QStringLiteral("caption"));
    grid->addWidget(caption, row, 1);
    auto *verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("lblConclusao"));
    // The verdict spans the value and hint columns.
    grid->addWidget(verdict, row, 2, 1, 2);
    // This fills the values, marks and verdict with their no-data state.
    SetIndices(CornealIndices{});
}

void IndicesPanel::SetIndices(const CornealIndices &indices) {
    for (const IndexRow &index : IndexRows(indices)) {
        // The lookup uses the same key prefixes the constructor gave the labels.
        findChild<QLabel *>(QStringLiteral("lblIndice") + index.key)->setText(index.value);
        Mark(findChild<QLabel *>(QStringLiteral("marca") + index.key), index.grade);
    }
    auto *verdict = findChild<QLabel *>(QStringLiteral("lblConclusao"));
    verdict->setText(VerdictText(indices.classification));
    verdict->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(GradeColour(indices.classification).name()));
}

}  // namespace orvia::maps
