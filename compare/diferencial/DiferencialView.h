// The Diferencial module: the pre-operative, post-operative and difference maps of one eye,
// computed once, shown in a static window (TfrmMapa) and printed on one A4 page.
#pragma once

#include "ComparisonInput.h"
#include "ComparisonMaps.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QLabel;
class QPushButton;

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::compare::diferencial {

// Everything the window and the page show, computed from exams 0 (pre) and 1 (post).
struct DifferentialMaps {
    ExamMap pre;
    ExamMap post;
    DifferenceMap difference;
};
DifferentialMaps ComputeDifferentialMaps(const ComparisonInput &input);

// The printed page (caption "Relatório - Mapa Diferencial").
std::unique_ptr<maps::TfrmRelat> BuildDiferencialPage(const ComparisonInput &input, const DifferentialMaps &maps);

class TfrmMapa : public QDialog {
    Q_OBJECT
public:
    TfrmMapa(ComparisonInput input, QWidget *parent = nullptr);

    const DifferentialMaps &maps() const { return maps_; }
    const ComparisonInput &input() const { return input_; }

    QLabel *lblnome = nullptr, *lblId = nullptr, *lblRg = nullptr, *lblOlho = nullptr, *lblTipoCt = nullptr,
           *lblTitTopo = nullptr;
    QLabel *Panel11 = nullptr, *Panel15 = nullptr, *Panel20 = nullptr;
    QLabel *Image321 = nullptr, *Image324 = nullptr, *Image323 = nullptr, *ImgEscalaAbs = nullptr, *imgEscalaDif = nullptr;
    QLabel *lblmaiorPri = nullptr, *lblmenorPri = nullptr, *lbldifPri = nullptr;
    QLabel *lblmaiorSeg = nullptr, *lblmenorSeg = nullptr, *lbldifSeg = nullptr;
    QLabel *lblSemDiferenca = nullptr;  // shown when the difference has no levels
    QPushButton *sbtnvisualisar = nullptr, *sbtnimprimir = nullptr, *btnfechar = nullptr, *SpeedButton14 = nullptr;

private:
    ComparisonInput input_;
    DifferentialMaps maps_;
};

}  // namespace orvia::compare::diferencial
