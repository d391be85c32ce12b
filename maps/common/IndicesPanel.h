// The axial window's "Índices" panel: the screening indices of the exam, one row each with a
// green, yellow or red mark by its cut-off, its value ("- - -" when it cannot be computed) and
// a one-line hint, and the verdict below them.
#pragma once

#include "Indices.h"

#include <QGroupBox>

class QLabel;

namespace orvia::maps {

class IndicesPanel : public QGroupBox {
public:
    explicit IndicesPanel(QWidget *parent = nullptr);

    // Shows `indices`. Object names of the labels: "lblIndice" + the row's key for the values,
    // "marca" + the key for the marks, "lblConclusao" for the verdict.
    void SetIndices(const CornealIndices &indices);
};

}  // namespace orvia::maps
