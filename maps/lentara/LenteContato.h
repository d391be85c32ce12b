// The contact-lens fitting window "Lente de Contato": the exam's axial map beside the
// simulated fluorescein picture of a rigid lens on the cornea, the lens from one of three
// methods, the tear-layer profiles along a meridian and around a circle, the lens data, the
// keratometry and the patient, and the printed lens report. The computation is the fitting
// core's; this window shows it and passes the operator's choices in.
#pragma once

#include "Dialect.h"
#include "FittingPictures.h"
#include "FluoresceinMap.h"
#include "HeightReconstruction.h"
#include "LensDesign.h"
#include "MapTypes.h"
#include "MethodPanel.h"
#include "TearLayer.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::lentara {

class CatalogueChooser;
class CatalogueData;
class TearChartView;

// What the caller hands to the window besides the exam arrays.
struct LensWindowInput {
    maps::MapExam exam;
    double z0 = -120.0;              // axial place of the ring target, mm
    QStringList header;              // PatientHeader lines
    int model = 0;                   // device model, truncated
    QString programDirectory;        // help pages and the clinic's files
    // Where the trial-lens catalogue's tables are (the installation's records); none: no catalogue.
    std::optional<records::DatabaseSettings> catalogue;
    std::optional<QImage> eye;       // frontal camera image, kept for the record
};

// A picture of the window's design size shown `scale` times larger (the window's enlargement
// on a large screen); it reports the pointer and the button presses in the picture's pixels.
class FitImage : public QLabel {
    Q_OBJECT
public:
    FitImage(QSize designSize, QWidget *parent = nullptr);
    void SetPicture(const QImage &picture);
    void SetScale(double scale);
    double scale() const { return scale_; }
    const QImage &picture() const { return picture_; }
signals:
    void moved(QPoint point);
    void pressed(QPoint point);
    void left();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPoint PicturePoint(QPointF displayed) const;
    QSize designSize_;
    double scale_ = 1.0;
    QImage picture_;
};

// Where the current trial lens comes from: the catalogue's chooser in the program, a fixed
// lens in tests of the rest of the window.
struct TrialLensChoice {
    TrialLens lens;
    QString storedDiameter;  // "Diametro" as the catalogue shows it
    QString manufacturer, model, number;
    bool valid = false;
};

class TfrmLenteContato : public QDialog {
    Q_OBJECT
public:
    TfrmLenteContato(LensWindowInput input, QWidget *parent = nullptr);
    ~TfrmLenteContato() override;

    // Rebuilds the corneal heights, the axial map and the keratometry, and draws the window as
    // it opens; called once before the window is shown. Throws when the exam cannot be mapped.
    void Prepare();

    const LensWindowInput &input() const { return input_; }
    // The current results, for the report and for tests.
    const CornealHeights &heights() const { return heights_; }
    const maps::KeratometryReading &keratometry() const { return k_; }
    const LensData &lens() const { return lens_; }
    const FluoresceinGrid &fluorescein() const { return fluorescein_; }
    const OuterRadii &outer() const { return outer_; }
    const ProfileChoice &choice() const { return choice_; }
    bool fitted() const { return fitted_; }
    // The fluorescein map as shown (with its labels and overlay) and without the overlay.
    const QImage &fluoresceinPicture() const { return shown_; }
    const QImage &cleanFluorescein() const { return clean_; }
    MethodPanel *methodPanel() const { return panel_; }

    // The catalogue's chooser in the method panel; null without a catalogue directory.
    CatalogueChooser *chooser() const { return chooser_; }
    // Where "Caixa de Prova" takes its lens: the chooser's current row, unless replaced here.
    void SetTrialLensSource(std::function<TrialLensChoice()> source) { trialSource_ = std::move(source); }

    // The printed page of the current fit.
    std::unique_ptr<maps::TfrmRelat> BuildLensReport() const;

    // The pointer moved over the fluorescein map or pressed on it, in its pixels.
    void FluoresceinMouseMove(QPoint point);
    void FluoresceinMouseDown(QPoint point);
    void AxialMouseMove(QPoint point);

private slots:
    void UpdateClick();
    void ChangeDataClick();
    void PrintClick();
    void HelpClick();
    void MeridianChange(int value);
    void CircleChange(int value);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *BuildMaps();
    QWidget *BuildSide();
    QWidget *BuildProfiles();
    // The lens of the pressed method into lens_ and the memo; false (with a message) when a
    // box does not hold a number.
    bool ComputeLens(double &clearanceMm);
    void ComputeFit(double clearanceMm);
    void ShowProfileChoice();
    void RedrawOverlay();
    void RecomputeMeridianProfile();
    void RecomputeCircleProfile();
    QString DiameterText(int circleIndex) const;
    // Shows the maps and scales `scale` times their design size.
    void ApplyScale(double scale);
    void MoveMarker(int row);

    LensWindowInput input_;
    CornealHeights heights_;
    maps::PolarPowerGrid axialGrid_;
    maps::ColourScale axialScale_;
    maps::KeratometryReading k_;
    std::array<QString, 3> keratometryLines_;
    LensData lens_;
    double clearanceMm_ = 0.05;
    TearLayer tear_;
    FluoresceinGrid fluorescein_;
    OuterRadii outer_;
    ProfileChoice choice_;
    QPointF handle_;
    bool fitted_ = false;
    bool dragging_ = false;
    bool hovering_ = false;
    QImage axialPicture_, clean_, shown_;
    std::function<TrialLensChoice()> trialSource_;
    FitMethod appliedMethod_ = FitMethod::None;
    QStringList methodLines_;  // the report's lines of the applied method

    FitImage *image1_ = nullptr, *image4_ = nullptr, *image5_ = nullptr, *image6_ = nullptr;
    QLabel *shape1_ = nullptr, *panel3_ = nullptr;
    double scale_ = 1.0;
    int markerRow_ = kMarkerOffRow;
    std::array<QLabel *, 3> axialReadout_{}, fluorReadout_{};
    std::array<QLabel *, 3> keratometryLabels_{};
    QLineEdit *edNome_ = nullptr, *edHora_ = nullptr, *edData_ = nullptr, *edOlho_ = nullptr;
    QLineEdit *edit14_ = nullptr, *edit15_ = nullptr;
    QSlider *scrollBar6_ = nullptr, *scrollBar1_ = nullptr;
    QLabel *label4_ = nullptr;
    QPlainTextEdit *memo1_ = nullptr;
    QWidget *profiles_ = nullptr;
    TearChartView *chart1_ = nullptr, *chart2_ = nullptr;
    MethodPanel *panel_ = nullptr;
    std::unique_ptr<CatalogueData> catalogue_;
    CatalogueChooser *chooser_ = nullptr;
};

}  // namespace orvia::lentara
