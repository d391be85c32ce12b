// The Diferencial module's window (TfrmMapa): the pre-operative, post-operative and difference
// maps of one eye with their scales and keratometry, static, maximised over the screen with
// its 800 x 581 design enlarged to fit; the maps are drawn at the displayed size.
#pragma once

#include "ComparisonLayout.h"
#include "DiferencialMaps.h"
#include "DiferencialPage.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvia::compare::diferencial {

class TfrmMapa : public QDialog {
    Q_OBJECT
public:
    TfrmMapa(ComparisonInput input, QWidget *parent = nullptr);

    const DifferentialMaps &maps() const { return maps_; }
    const ComparisonInput &input() const { return input_; }
    // Displayed pixels per design pixel; 1 until the window is laid out on the screen.
    double zoom() const { return layout_.zoom(); }
    // Lays the design out on a window of `size`: the zoom of the smaller ratio, the design
    // centred, the pictures redrawn at the new zoom.
    void LayOut(QSize size);

    QLabel *lblnome = nullptr, *lblId = nullptr, *lblRg = nullptr, *lblOlho = nullptr, *lblTipoCt = nullptr,
           *lblTitTopo = nullptr;
    QLabel *Panel11 = nullptr, *Panel15 = nullptr, *Panel20 = nullptr;
    QLabel *Image321 = nullptr, *Image324 = nullptr, *Image323 = nullptr, *ImgEscalaAbs = nullptr, *imgEscalaDif = nullptr;
    QLabel *lblmaiorPri = nullptr, *lblmenorPri = nullptr, *lbldifPri = nullptr;
    QLabel *lblmaiorSeg = nullptr, *lblmenorSeg = nullptr, *lbldifSeg = nullptr;
    QLabel *lblSemDiferenca = nullptr;  // shown when the difference has no levels
    QPushButton *sbtnvisualisar = nullptr, *sbtnimprimir = nullptr, *btnfechar = nullptr, *SpeedButton14 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawPictures();

    ComparisonInput input_;
    DifferentialMaps maps_;
    DesignLayout layout_;
};

}  // namespace orvia::compare::diferencial
