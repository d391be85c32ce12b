// The map window of a single-map module: header with the patient's data, six views on tabs,
// readouts, keratometry panels, options, the scale panel, threshold and tabular controls, the
// 3D view, printing. What it shows is drawn by MapViews; this class lays it out and passes
// the operator's actions in.
#pragma once

#include "Indices.h"
#include "MapModule.h"
#include "MapViews.h"
#include "MapWindowLayout.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace orvia::maps {

class IndicesPanel;
class MapPage;
class Surface3DView;
class ProfileCharts;
class TfrmRelat;

// A view picture that reports the pointer in its displayed pixels.
class MapImageLabel : public QLabel {
    Q_OBJECT
public:
    explicit MapImageLabel(QWidget *parent = nullptr);
    void SetImage(const QImage &image);

signals:
    void moved(QPoint point);
    void pressed(QPoint point, Qt::MouseButton button);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The window's input besides the exam: what the caller hands to the module.
struct MapWindowInput {
    MapExam exam;                    // powers already converted for the tangential module
    std::optional<QImage> frontal;   // camera image, 640 x 480
    std::optional<QImage> lateral;
    QStringList header;              // the seven PatientHeader lines (missing ones empty)
    int model = 0;                   // device model code
    QString programDirectory;        // help pages, clinic logo and data, level file
    double z0 = -120.0;              // axial offset of the ring target (elevation map), mm
    std::shared_ptr<const RefractionTrace> trace;  // the refractive map's rays (spot diagram)
};

class TfrmMapa : public QDialog {
    Q_OBJECT
public:
    TfrmMapa(const MapModuleKind &kind, MapWindowInput input, QWidget *parent = nullptr);
    ~TfrmMapa() override;

    // Computes the map and builds every view; called once, before the window is shown.
    // Throws when the computation fails.
    void Prepare();

    MapViews &views() { return *views_; }
    const MapWindowInput &input() const { return input_; }
    int currentTab() const;

    // The controls the operator uses, for the report and for tests.
    QTabWidget *pages() const { return pages_; }
    QMenu *optionsMenu() const { return optionsMenu_; }
    // The axial map's screening indices, computed by Prepare (empty on the other maps).
    const std::optional<CornealIndices> &indices() const { return indices_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    // The pointer at a displayed point of the colour map or the absolute view.
    void ViewMouseMove(MapTab tab, QPoint displayed);
    void ViewMouseDown(MapTab tab, QPoint displayed, Qt::MouseButton button);
    void PageChange(int index);
    void OptionsClick();
    void OptionToggled();
    void ValueColourClick(QAction *action);
    void ScaleClick(bool down);
    void IndicesClick(bool down);
    void PersonalisedClick(bool checked);
    void ScaleOkClick();
    void ThresholdChange(int position);
    void UpdateClick();
    void TabularChange(int position);
    void TabularTimer();
    void SurfacePicked(int row, int column, double power);
    // The elevation map: both "OK" buttons of the personalisation panel; the profile's track
    // bar and its timer.
    void ElevationOkClick();
    void ProfileChange(int position);
    void ProfileTimer();
    // The refractive map: the pointer over the spot diagram.
    void SpotMouseMove(QPoint displayed);
    void PrintClick();
    void PreviewClick();
    void HelpClick();

private:
    QWidget *BuildHeader();
    QWidget *BuildColourPage();
    QWidget *BuildSurfacePage();
    QWidget *BuildThresholdPage();
    QWidget *BuildTabularPage();
    QWidget *BuildNumericPage();
    QWidget *BuildAbsolutePage();
    QWidget *BuildProfilePage();
    QWidget *BuildSpotPage();
    QWidget *BuildElevationPanel();
    void EnsureProfile();
    QWidget *BuildButtons();
    QWidget *BuildReadoutPanel(MapTab tab);
    QWidget *BuildKeratometryPanels();
    // A tab with its parts at the design's legend, view and panel places.
    QWidget *Page(QWidget *left, QWidget *centre, QWidget *right);
    MapPage *NewPage();
    // The "Meridiano" box of the tabular and profile pages: an angle bar, its label, a small
    // map, and the timer that follows the bar.
    struct AngleBarDesign {
        const char *sliderName, *angleName, *mapName;
        int minimum, maximum, tick, start;
        QString angleText;
        void (TfrmMapa::*timeout)();
        void (TfrmMapa::*change)(int);
    };
    struct AngleBar {
        QSlider *slider = nullptr;
        QLabel *angle = nullptr, *map = nullptr;
        QTimer *timer = nullptr;
        QWidget *column = nullptr;  // the box in its column, as the page places it
    };
    AngleBar BuildAngleBar(const AngleBarDesign &design);
    // `wide` over the legend and view places, `column` in the panels' place.
    QWidget *AnglePage(QWidget *wide, QWidget *column);
    // Fonts, header and fixed parts at `scale` times the design (the window's size over it).
    void ApplyScale(double scale);
    // A tab was laid out: the views follow the zoom of the one on screen.
    void PageLaidOut(QWidget *page, const PageLayout &layout);
    void ShowViews();
    void FillScalePanel();
    void ShowReadout(MapTab tab, const ReadoutTexts &texts, int column);
    void EnsureSurface();
    // The report of the tab on screen, with what the window shows now.
    std::unique_ptr<TfrmRelat> BuildReport();

    MapModuleKind kind_;
    MapWindowInput input_;
    std::unique_ptr<MapViews> views_;

    QTabWidget *pages_ = nullptr;
    MapImageLabel *colourView_ = nullptr, *thresholdView_ = nullptr, *numericView_ = nullptr, *absoluteView_ = nullptr;
    QLabel *colourLegend_ = nullptr, *surfaceLegend_ = nullptr, *numericLegend_ = nullptr, *absoluteLegend_ = nullptr;
    QLabel *surfaceReadout_ = nullptr;
    QWidget *surfaceHolder_ = nullptr;
    Surface3DView *surface_ = nullptr;
    // Readout values: [colour / absolute][column 0 / 1][angle, distance, power, radius]
    std::array<std::array<std::array<QLabel *, 4>, 2>, 2> readouts_{};
    std::array<bool, 2> readoutValid_{};
    std::array<std::array<QLabel *, 3>, 3> keratometry_{};
    QLabel *centralPower_ = nullptr, *centralRadius_ = nullptr, *maxPower_ = nullptr;
    QLabel *thresholdLabel_ = nullptr, *keyLow_ = nullptr, *keyHigh_ = nullptr;
    QSlider *thresholdBar_ = nullptr;
    QSlider *tabularBar_ = nullptr;
    QLabel *tabularAngle_ = nullptr, *smallMap_ = nullptr;
    QTableWidget *nasal_ = nullptr, *temporal_ = nullptr;
    QTimer *tabularTimer_ = nullptr;
    QPushButton *optionsButton_ = nullptr, *scaleButton_ = nullptr;
    QMenu *optionsMenu_ = nullptr;
    QAction *gridAction_ = nullptr, *pupilAction_ = nullptr, *keratometryAction_ = nullptr;
    QMenu *colourMenu_ = nullptr;
    QGroupBox *scalePanel_ = nullptr;
    QPushButton *indicesButton_ = nullptr;
    IndicesPanel *indicesPanel_ = nullptr;
    std::optional<CornealIndices> indices_;
    QCheckBox *personalised_ = nullptr;
    std::array<QLineEdit *, 4> scaleEdits_{};  // Máximo, Mínimo, Central, Incremento
    QLabel *lateralPanel_ = nullptr;
    bool markedOnColourMap_ = false;  // the last mark was set on the colour map
    bool prepared_ = false;
    // The pictures wait for the tab on screen to be laid out (prepared before being shown).
    bool viewsPending_ = false;
    double scale_ = 0.0;
    QWidget *header_ = nullptr;
    QLabel *logo_ = nullptr, *scaleLabel_ = nullptr, *keyLowSquare_ = nullptr, *keyHighSquare_ = nullptr;
    QImage logoImage_, lateralImage_;
    QWidget *helpButton_ = nullptr;

    // The elevation map's profile and its personalised radius.
    QSlider *profileBar_ = nullptr;
    QLabel *profileAngle_ = nullptr, *profileMap_ = nullptr;
    QWidget *profileHolder_ = nullptr;
    ProfileCharts *profileCharts_ = nullptr;
    QTimer *profileTimer_ = nullptr;
    QCheckBox *radiusPersonalised_ = nullptr;
    QLineEdit *radiusEdit_ = nullptr;
    // The refractive map's spot diagram and its readout.
    MapImageLabel *spotView_ = nullptr;
    QLabel *spotHorizontal_ = nullptr, *spotVertical_ = nullptr, *spotAngle_ = nullptr, *spotDistance_ = nullptr;
};

}  // namespace orvia::maps
