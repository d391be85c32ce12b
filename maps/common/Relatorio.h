// The printed one-page report of a map window: the clinic's identity, the patient, the view on
// screen with its legend, the eye images, the keratometry and the central readings, laid out
// on a band of 1047 x 678 report pixels (96 per inch) that fills the width of an A4 landscape
// page inside margins of 10 mm. One painting routine serves the printer, the preview, PDF
// files and plain images.
#pragma once

#include "ElevationMap.h"
#include "Indices.h"
#include "MapComputation.h"
#include "Overlays.h"
#include "Refraction.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace orvia::maps {

inline constexpr int kReportWidth = 1047;
inline constexpr int kReportHeight = 678;

// Where the pictures of the band lie, in report pixels.
inline constexpr QRect kReportLogo{14, 0, 100, 100};
inline constexpr QRect kReportLegend{28, 192, 118, 480};
inline constexpr int kReportThresholdLegendHeight = 70;
inline constexpr QRect kReportMap{160, 192, 640, 480};
inline constexpr QRect kReportReadout{648, 194, 150, 82};
inline constexpr QRect kReportFrontal{885, 136, 140, 110};
inline constexpr QRect kReportLateral{885, 272, 140, 110};
inline constexpr QRect kReportCentral{648, 609, 150, 60};  // the central readings' box
// The spot diagram's frame with its scales, and its central readings' box.
inline constexpr QRect kReportSpot{160, 192, 612, 460};
inline constexpr QRect kReportSpotCentral{828, 624, 190, 42};
// The 3D chart's picture is drawn at 300 dots per inch of the map frame.
inline constexpr QSize kReportSurfaceSize{2000, 1500};

// The page as a list of elements painted in order, in report pixels.
class ReportPage {
public:
    // A text with its top-left corner at `at`.
    struct Text {
        QPoint at;
        QString text;
        QFont font;
        QColor colour = Qt::black;
    };
    // A picture drawn into `frame`: stretched to it, or centred in it at its own size (scaled
    // down to fit when larger); `framed` outlines the frame in black just outside it.
    struct Picture {
        QRect frame;
        QImage image;
        bool centred = false;
        bool framed = false;
    };
    // Anything else (rules, boxes, emblems, legends), drawn in report pixels.
    using Drawing = std::function<void(QPainter &)>;

    void AddText(QPoint at, const QString &text, const QFont &font, QColor colour = Qt::black);
    void AddPicture(const Picture &picture);
    void AddDrawing(Drawing drawing);

    void Paint(QPainter &painter) const;

    // The texts in painting order, and the one whose top-left corner is `at` (null when none).
    std::vector<Text> texts() const;
    const Text *TextAt(QPoint at) const;

private:
    std::vector<std::variant<Text, Picture, Drawing>> elements_;
};

// The report form: holds the page and prints, previews or writes it.
class TfrmRelat {
public:
    TfrmRelat(QString caption, QString title);

    const QString &caption() const { return caption_; }  // the preview window's title
    const QString &title() const { return title_; }      // the printed document's name
    ReportPage &page() { return page_; }
    const ReportPage &page() const { return page_; }

    // Paints the band onto any device, scaled to the largest size that fits it, at its
    // top-left corner (on a printer, the corner of the printable area).
    void PaintOn(QPaintDevice &device) const;

    // A4 landscape, margins of 10 mm, the title as document name.
    void SetUpPrinter(QPrinter &printer) const;
    // Prints on the default printer, or, when none is configured, on the one chosen in the
    // print dialog (ReportPrinting); false when the dialog was cancelled.
    bool Print(QWidget *parent);
    // The print preview window.
    void Preview(QWidget *parent);
    // The page as a PDF file. Throws FileError when the file cannot be written.
    void WritePdf(const QString &path) const;

private:
    QString caption_;
    QString title_;
    ReportPage page_;
};

// What a single-map module's report does its own way.
enum class ReportOverlay { Circle, Grid, KeratometryAxes, Cross, Pupil };
enum class ReportMarks {
    AnnotationTexts,  // every annotation text of the window, without crosses
    MarkerCross,      // a cross at the last marked point, when it was marked on the colour map, not on view 3
};
struct ReportModule {
    const char *reportTitle;                  // the document name
    const char *titleLabel;                   // before the view name
    const char *caption;                      // the report form's caption
    std::array<const char *, 7> viewNames;    // by view number 1..7
    std::array<ReportOverlay, 5> overlays;    // order on the finished views (view 5: the circle only)
    int crossArm;                             // of the centre cross and the marker cross
    ReportMarks marks;
    std::array<const char *, 4> readoutCaptions;
    std::array<const char *, 3> centralCaptions;
    int viewCount = 6;           // 7 with the spot diagram of the refractive map
    bool elevation = false;      // signed values in µm: legend without radii, view 6 the profile
};

inline constexpr std::array<const char *, 7> kReportViewNames{"Color", "3D", "Threshold", "Tabular", "Numérico", "Absoluto", "PSF"};
inline constexpr std::array<const char *, 4> kReportReadoutCaptions{"Ângulo:", "Distância:", "Dioptria:", "Raio:"};
inline constexpr std::array<const char *, 3> kReportCentralCaptions{"Dioptria Central:", "Raio Central:", "Maior Diop.:"};

inline constexpr ReportModule kAxialReport{
    "Mapa Axial", "Mapa Axial - ", "Relatório", kReportViewNames,
    {ReportOverlay::Circle, ReportOverlay::Grid, ReportOverlay::KeratometryAxes, ReportOverlay::Cross, ReportOverlay::Pupil},
    8, ReportMarks::AnnotationTexts, kReportReadoutCaptions, kReportCentralCaptions};
inline constexpr ReportModule kTangentialReport{
    "Mapa Tangencial", "Mapa Tangencial - ", "Relatório - Mapa Tangencial", kReportViewNames,
    {ReportOverlay::Circle, ReportOverlay::Grid, ReportOverlay::KeratometryAxes, ReportOverlay::Pupil, ReportOverlay::Cross},
    4, ReportMarks::MarkerCross, kReportReadoutCaptions, kReportCentralCaptions};

// The window's options menu as the report honours it.
struct ReportOptions {
    bool grid = true;          // "Mostrar Grade"
    bool pupil = true;         // "Mostrar Pupila"
    bool keratometry = true;   // "Mostrar Ceratometrias"
    KeratometryValues values;  // "Mostrar Cor": value display and its colour
};

// Everything the page shows, taken from the window as it is on screen.
struct MapReportInput {
    const ReportModule *module = &kAxialReport;
    const MapExam *exam = nullptr;        // as the module keeps it (tangential powers converted)
    const MapResults *results = nullptr;  // its computation, keratometry included

    std::array<QString, 7> header;        // PatientHeader lines 1..7
    int model = -1;                       // device model code
    std::array<QString, 9> keratometry;   // 3, 5, 7 mm: steep, flat and difference lines
    std::array<QString, 3> central;       // central power, central radius, largest power
    std::array<QString, 4> colourReadout;    // second value column of the colour map's panel
    std::array<QString, 4> absoluteReadout;  // the same of the absolute view

    ReportOptions options;
    QStringList annotations;              // "x%y%text", window view pixels
    QPoint marker{1000, 1000};            // last marked point, window view pixels
    bool markedOnColourMap = false;

    double threshold = 0.0;               // T, dioptres
    QString keyBelow;                     // the key texts beside the navy ("< T") and red ("> T") squares
    QString keyAbove;
    int tabularPair = 90;                 // meridian pair of the "Tabular" tab

    QImage frontal;                       // camera image, 640 x 480; null when absent
    QImage lateral;                       // null when absent
    QImage surface;                       // view 2: the 3D chart's picture
    QImage profile;                       // the elevation map's view 6: its two profile charts
    std::shared_ptr<const ElevationResults> elevation;  // the elevation map's samples and axial powers
    std::shared_ptr<const RefractionTrace> trace;       // the refractive map's rays, for view 7
    std::optional<CornealIndices> indices;              // the axial map's screening indices: the index box
    QString programDirectory;             // of the installation whose clinic files are printed
};

// The clinic logo of the installation whose program directory is `programDirectory` (see
// ClinicFiles.h); null when there is none.
QImage ClinicLogo(const QString &programDirectory);

// The top of every printed page: the clinic's logo and data, the maker's emblem with the
// instrument of `model`, and the patient's name, physician, exam time and date from the
// PatientHeader lines.
void AddReportHeading(ReportPage &page, const QString &programDirectory, int model, const std::array<QString, 7> &header);

// A new report form holding view `view` (1..6, 7 on the refractive map; the window's tab
// index + 1). Throws
// std::invalid_argument for another view number or a missing exam or computation.
std::unique_ptr<TfrmRelat> BuildMapReport(int view, const MapReportInput &input);

}  // namespace orvia::maps
