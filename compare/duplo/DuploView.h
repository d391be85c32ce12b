// The Duplo window (TfrmMapa, "Mapa Duplo - ORVIA"): the two halves of a DoubleMap with their
// scale columns, keratometry panels, readouts, options menus and scale panels, maximised over
// the screen with its 800 x 581 design enlarged to fit; and its printed page.
#pragma once

#include "ComparisonInput.h"
#include "ComparisonLayout.h"
#include "DoubleMap.h"

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::compare::duplo {

// The printed page (caption "Relatório - Mapa Duplo") of the map as it stands.
std::unique_ptr<maps::TfrmRelat> BuildDuploPage(const ComparisonInput &input, const DoubleMap &map);

// The controls of one half, named as the left half's (the right half's in the comments).
struct HalfControls {
    QLabel *panel = nullptr;            // Panel11 / Panel15: the title
    QLabel *image = nullptr;            // Image321 / Image324
    QLabel *scaleColumn = nullptr;      // ImgEscalaD / ImgEscalaE
    std::array<std::array<QLabel *, 3>, 3> keratometry{};  // [zone][steep, flat, difference]
    std::array<QLabel *, 4> live{};     // lblangpri, lbldistpri, lbldioppri, lblraiopri
    std::array<QLabel *, 4> frozen{};   // lblangpri_2 ...
    QLabel *centralPower = nullptr, *centralRadius = nullptr, *maxPower = nullptr;
    QPushButton *options = nullptr;     // SpeedButton1 / SpeedButton3 "Opções"
    QMenu *menu = nullptr;              // PopupMenu1 / PopupMenu2
    QAction *showKeratometry = nullptr, *showPupil = nullptr, *showGrid = nullptr;
    QPushButton *scale = nullptr;       // escala / Escala2 (toggle)
    QFrame *scalePanel = nullptr;       // pnlPerAxial1 / pnlPerAxial2
    QCheckBox *personalised = nullptr;  // CheckBox1 / CheckBox2
    std::array<QLineEdit *, 4> boxes{}; // edtEscAxialMax, Min, Cen, Inc (suffix 2)
    QPushButton *ok = nullptr;          // SpeedButton13 / SpeedButton5
    bool overMap = false;               // the pointer was last over the map
};

class TfrmMapa : public QDialog {
    Q_OBJECT
public:
    TfrmMapa(ComparisonInput input, QWidget *parent = nullptr);

    const DoubleMap &map() const { return map_; }
    const ComparisonInput &input() const { return input_; }
    HalfControls &half(int h) { return halves_.at(static_cast<std::size_t>(h)); }
    // Displayed pixels per design pixel; clicks and pointer positions are read back through it.
    double zoom() const { return layout_.zoom(); }
    // Lays the design out on a window of `size`, the pictures drawn again at a new zoom.
    void LayOut(QSize size);

    QLabel *lblnome = nullptr, *lblId = nullptr, *lblRg = nullptr, *lblTipoCT = nullptr, *lblTitTopo = nullptr;
    QFrame *Panel2 = nullptr;  // holds the right scale column
    QPushButton *sbtnimprimir = nullptr, *sbtnvisualisar = nullptr, *btnfechar = nullptr, *SpeedButton14 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildHalf(int h);
    void Redraw(int h);
    void DrawScaleColumn(int h);
    void ShowScaleTexts(int h);
    void PointerMoved(int h, QPoint at);
    void Clicked(int h, QPoint at, Qt::MouseButton button);
    void OverlayChanged(int h);
    void ScaleOk(int h);

    ComparisonInput input_;
    DoubleMap map_;
    DesignLayout layout_;
    std::array<HalfControls, 2> halves_;
};

}  // namespace orvia::compare::duplo
