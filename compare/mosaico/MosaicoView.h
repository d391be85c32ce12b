// The Mosaico module's window (TfrmMapa, "Mosaico - Análise Topográfica para Cirurgia
// Refrativa"): the three or four exam maps with their keratometry, the absolute column, the
// surgical and healing differences with their columns and the keratometric progression chart;
// static, maximised over the screen with its 800 x 581 design enlarged to fit.
#pragma once

#include "ComparisonLayout.h"
#include "MosaicoMaps.h"

#include <QDialog>

#include <array>
#include <memory>

class QChartView;
class QLabel;
class QPushButton;

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::compare::mosaico {

class ProgressionChart;

// The printed page (caption "Relatório - Mosaico").
std::unique_ptr<maps::TfrmRelat> BuildMosaicoPage(const ComparisonInput &input, const MosaicoMaps &maps);

class TfrmMapa : public QDialog {
    Q_OBJECT
public:
    TfrmMapa(ComparisonInput input, QWidget *parent = nullptr);
    ~TfrmMapa() override;

    const MosaicoMaps &maps() const { return maps_; }
    const ComparisonInput &input() const { return input_; }
    const ProgressionChart &chart() const { return *chart_; }
    double zoom() const { return layout_.zoom(); }
    void LayOut(QSize size);

    QLabel *lblnome = nullptr, *lblID = nullptr, *lblrg = nullptr, *lblOlho = nullptr, *lblTipoCT = nullptr,
           *lbltittopo = nullptr;
    // Exam k's caption and map: Panel11/Image321, Panel13/Image322, Panel15/Image324, Panel17/Image325.
    std::array<QLabel *, 4> examPanels{}, examImages{};
    // Exam k's steep, flat and difference lines (lblmaiorPre ... lbldifac2).
    std::array<std::array<QLabel *, 3>, 4> keratometry{};
    QLabel *ImgEscalaAbs = nullptr;
    QLabel *Panel20 = nullptr, *Image323 = nullptr, *imgEscalaCir = nullptr;
    QLabel *Panel22 = nullptr, *Image326 = nullptr, *imgEscalaCat = nullptr;
    QLabel *lblSemDiferencaCir = nullptr, *lblSemDiferencaCat = nullptr;  // shown when a difference has no levels
    QLabel *Panel24 = nullptr;
    QChartView *Chart2D1 = nullptr;
    QPushButton *sbtnvisualisar = nullptr, *sbtnimprimir = nullptr, *btnfechar = nullptr, *SpeedButton14 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawPictures();

    ComparisonInput input_;
    MosaicoMaps maps_;
    DesignLayout layout_;
    std::unique_ptr<ProgressionChart> chart_;
};

}  // namespace orvia::compare::mosaico
