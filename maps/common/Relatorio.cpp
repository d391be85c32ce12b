/*
 * Builds the printed one-page report of a map window. A ReportPage collects texts, pictures and
 * drawing callbacks in the order they are added, and paints them in that order, so a later element
 * covers an earlier one. TfrmRelat owns one page and paints it, scaled to the device, for the
 * printer, the print preview and PDF files. BuildMapReport fills a new page by calling the
 * heading, title, legend, map, readout, index box, eye images, keratometry and central-readings
 * helpers in a fixed order. The map views copy the exam and results into the drawing, so the page
 * can still be painted after the window's data is gone.
 */
#include "Relatorio.h"

#include "Canvas.h"
#include "ClinicFiles.h"
#include "Errors.h"
#include "Legends.h"
#include "NumericView.h"
#include "Rasters.h"
#include "ElevationViews.h"
#include "IndicesReport.h"
#include "ReportPrinting.h"
#include "Rounding.h"
#include "SpotDiagram.h"
#include "TabularView.h"
#include "ViewTransform.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace orvia::maps {

// ---- ReportPage ----

void ReportPage::AddText(QPoint at, const QString &text, const QFont &font, QColor colour) {
    // Elements are kept in insertion order, and Paint draws them in that order.
    elements_.emplace_back(Text{at, text, font, colour});
}

void ReportPage::AddPicture(const Picture &picture) { elements_.emplace_back(picture); }

void ReportPage::AddDrawing(Drawing drawing) { elements_.emplace_back(std::move(drawing)); }

// Each element is drawn between save and restore, so any translation, clip or render hint that a
// Drawing sets does not carry over to the next element.
void ReportPage::Paint(QPainter &painter) const {
    for (const auto &element : elements_) {
        painter.save();
        // Antialiasing starts off for every element; a drawing that wants smooth curves, such as
        // the maker's emblem, turns it on inside its own callback.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Pictures drawn at another size than their own (the 3D chart's, a logo) are smoothed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setBackgroundMode(Qt::TransparentMode);
        if (const auto *text = std::get_if<Text>(&element)) {
            painter.setFont(text->font);
            painter.setPen(text->colour);
            TextOut(painter, text->at.x(), text->at.y(), text->text);
        } else if (const auto *picture = std::get_if<Picture>(&element)) {
            QRect target = picture->frame;
            // Only images larger than the frame in either dimension are scaled down, keeping their
            // aspect ratio. For example, a 200 x 100 image in a 100 x 100 frame becomes 100 x 50
            // and is centred. A smaller image keeps its own size.
            if (picture->centred) {
                QSize size = picture->image.size();
                if (size.width() > target.width() || size.height() > target.height())
                    size.scale(target.size(), Qt::KeepAspectRatio);
                target = QRect(QPoint(0, 0), size);
                target.moveCenter(picture->frame.center());
            }
            painter.drawImage(target, picture->image);
            if (picture->framed) {
                painter.setPen(QPen(Qt::black, 1));
                painter.setBrush(Qt::NoBrush);
                // With a 1-pixel pen, a rectangle widened by one pixel up and left puts the
                // outline one pixel outside the frame on every side, so it does not cover the
                // image.
                painter.drawRect(picture->frame.adjusted(-1, -1, 0, 0));
            }
        } else {
            // An element that is neither Text nor Picture can only be the third alternative of the
            // variant, a Drawing.
            std::get<Drawing>(element)(painter);
        }
        painter.restore();
    }
}

// Returns copies of the texts, in painting order.
std::vector<ReportPage::Text> ReportPage::texts() const {
    std::vector<Text> result;
    for (const auto &element : elements_)
        if (const auto *text = std::get_if<Text>(&element)) result.push_back(*text);
    return result;
}

// Returns the first text in painting order whose corner is exactly `at`, or null.
const ReportPage::Text *ReportPage::TextAt(QPoint at) const {
    for (const auto &element : elements_)
        if (const auto *text = std::get_if<Text>(&element); text && text->at == at) return text;
    return nullptr;
}

// ---- TfrmRelat ----

TfrmRelat::TfrmRelat(QString caption, QString title) : caption_(std::move(caption)), title_(std::move(title)) {}

void TfrmRelat::PaintOn(QPaintDevice &device) const {
    QPainter painter(&device);
    // The painter fails to begin when the device cannot be painted, for example a PDF whose file
    // cannot be opened; WritePdf turns this into an error naming the path.
    if (!painter.isActive()) throw FileError("não foi possível desenhar o relatório");
    // The smaller of the two ratios keeps the whole band on the device, anchored at its top-left
    // corner. For example, a device 2094 wide and 2034 high gives min(2, 3) = 2.
    const double scale = std::min(device.width() / double(kReportWidth), device.height() / double(kReportHeight));
    painter.scale(scale, scale);
    page_.Paint(painter);
}

void TfrmRelat::SetUpPrinter(QPrinter &printer) const {
    // Without full-page mode, the painter's origin is the corner of the printable area, inside the
    // 10 mm margins.
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    printer.setDocName(title_);
}

bool TfrmRelat::Print(QWidget *parent) {
    // The set-up callback configures the printer before the paint callback draws the page on it.
    return ui::ReportPrinting::Print(
        parent, [this](QPrinter &printer) { SetUpPrinter(printer); }, [this](QPrinter &printer) { PaintOn(printer); });
}

void TfrmRelat::Preview(QWidget *parent) {
    // The printer's own resolution is used; PaintOn scales the band to whatever pixel size that
    // gives.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(caption_);
    // The preview can ask for a repaint more than once, and each request paints the page again.
    // exec blocks, so `this` outlives the dialog.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter *target) { PaintOn(*target); });
    preview.exec();
}

void TfrmRelat::WritePdf(const QString &path) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SetUpPrinter(printer);
    try {
        PaintOn(printer);
    } catch (const FileError &) {
        // The painter's failure is rethrown with the file's path in the message.
        throw FileError("não foi possível gravar " + path.toStdString());
    }
}

// ---- BuildMapReport ----

QImage ClinicLogo(const QString &programDirectory) {
    const std::optional<Bitmap> logo = ReadClinicLogo(programDirectory.toStdString());
    if (!logo) return {};
    // The logo's pixels are read as 32-bit rows of width x 4 bytes. A QImage built over that
    // buffer does not own it, so copy() gives the image its own data before `logo` is destroyed.
    return QImage(reinterpret_cast<const uchar *>(logo->pixels.data()), logo->width, logo->height, logo->width * 4,
                  QImage::Format_RGB32)
        .copy();
}

namespace {

// Opaque white and opaque black in ARGB form, used as fill and background colours of the rasters.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;
// The finest raster a map is drawn at on paper: 300 dots per inch of the band's 96.
constexpr double kPrintRasterPerReportPixel = 300.0 / 96.0;
const QColor kNavy(0, 21, 162);

// The module tables and captions hold UTF-8 literals with accented letters, so they are converted
// with fromUtf8.
QString U(const char *text) { return QString::fromUtf8(text); }

QFont Arial(double points, bool bold = false) { return MapFont(QStringLiteral("Arial"), points, bold); }

QFont ArialBlack(double points) {
    QFont font = MapFont(QStringLiteral("Arial"), points, true);
    // The fallback families apply when Arial Black is not installed; the Black weight keeps the
    // heavy look on those fallbacks.
    font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setWeight(QFont::Black);
    return font;
}

void FrameRect(QPainter &painter, const QRect &rect) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one pixel at the right and bottom keeps a 1-pixel outline on the
    // rectangle's own edge pixels, inside it.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Logo and the four clinic labels; a missing file leaves them empty.
void AddClinic(ReportPage &page, const QString &programDirectory) {
    const QImage logo = ClinicLogo(programDirectory);
    if (!logo.isNull()) page.AddPicture({kReportLogo, logo, true, false});
    const ClinicData clinic = ReadClinicData(programDirectory.toStdString());
    // The four clinic lines share x = 127, to the right of the logo frame, which ends at x = 114.
    page.AddText({127, 13}, QString::fromStdString(clinic.name), Arial(16, true));
    page.AddText({127, 39}, QString::fromStdString(clinic.address), Arial(10));
    page.AddText({127, 57}, QString::fromStdString(clinic.cityState), Arial(10));
    page.AddText({127, 75}, QString::fromStdString(clinic.phone), Arial(10));
}

// The maker's emblem at the top right: Placido rings beside the name, a short rule under it,
// and the line naming the instrument.
void AddMaker(ReportPage &page, int model) {
    page.AddDrawing([](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        const QPointF centre(913, 40);
        for (int ring = 0; ring < 4; ++ring) {
            // This gives radii of 24, 18, 12 and 6; even rings are navy and odd rings black, so
            // the outer ring is navy.
            const double radius = 24 - 6 * ring;
            painter.setPen(QPen(ring % 2 ? QColor(Qt::black) : kNavy, 3));
            painter.drawEllipse(centre, radius, radius);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, 2.5, 2.5);
        painter.setPen(QPen(kNavy, 2));
        painter.drawLine(QPointF(946, 57), QPointF(1030, 57));
    });
    page.AddText({946, 22}, QStringLiteral("ORVIA"), ArialBlack(18), kNavy);
    static const char *const names[] = {"ELMIR", "ORVIA", "VIRTA", "SANDOR"};
    QString line = QStringLiteral("Topógrafo de Córnea");
    // A model code outside 0..3 leaves the instrument line without a model name.
    if (model >= 0 && model < 4) line += QLatin1Char(' ') + QLatin1String(names[model]);
    page.AddText({895, 67}, line, Arial(8));
}

void AddPatient(ReportPage &page, const std::array<QString, 7> &header) {
    page.AddDrawing([](QPainter &painter) {
        painter.setPen(QPen(Qt::black, 1));
        // The rule spans the band's width from x = 8 to x = 1038.
        painter.drawLine(8, 107, 8 + 1031 - 1, 107);
    });
    page.AddText({28, 113}, header[0], Arial(14, true));
    page.AddText({28, 142}, QStringLiteral("Responsável:"), Arial(10));
    page.AddText({121, 141}, header[6], Arial(10, true));
    page.AddText({478, 118}, QStringLiteral("Hora do exame:"), Arial(10));
    page.AddText({585, 118}, header[5], Arial(10, true));
    page.AddText({478, 141}, QStringLiteral("Data do Exame:"), Arial(10));
    page.AddText({587, 141}, header[4], Arial(10, true));
}

// "Mapa Axial - " and the view name; a longer module title pushes the view name right.
void AddTitle(ReportPage &page, const ReportModule &module, int view, const QString &eye) {
    const QFont font = ArialBlack(11);
    const QString label = U(module.titleLabel);
    page.AddText({160, 169}, label, font);
    // The view name starts at x = 266 or right after the label, whichever is further right. For
    // example, a label 130 pixels wide gives 160 + 130 = 290.
    const int nameX = std::max(266, 160 + QFontMetrics(font).horizontalAdvance(label));
    // View numbers start at 1, and BuildMapReport has already checked the range, so view - 1
    // indexes viewNames.
    page.AddText({nameX, 169}, U(module.viewNames[static_cast<std::size_t>(view - 1)]), font);
    page.AddText({712, 169}, eye, Arial(10, true));
}

// The legend image: none on the tabular view; the threshold key on view 3; the 25-level
// legend on view 6; the 15-level legend otherwise.
// The elevation map's profile (its view 6) and the spot diagram (view 7) have none either; the
// elevation map's legend has no radii.
void AddLegend(ReportPage &page, int view, const MapReportInput &input, const ReportModule &module) {
    if (view == 4 || view == 7 || (view == 6 && module.elevation)) return;
    const bool hideRadii = module.elevation;
    QRect frame = kReportLegend;
    // The threshold key needs only its two squares, so its frame is cut to 70 pixels high.
    if (view == 3) frame.setHeight(kReportThresholdLegendHeight);
    // The scale and radius constant are copied by value into the drawing, so the legend does not
    // read `input` when the page is painted later.
    const ColourScale scale = input.results->scale;
    const double radiusConstant = input.exam->radiusConstant;
    // Without radii, the elevation legend's band is moved left so its longer labels fit.
    const LegendBox box15 = hideRadii ? LegendBox{25, 10, 55, 465} : kReportLegend15Box;
    page.AddDrawing([view, frame, scale, hideRadii, radiusConstant, box15](QPainter &painter) {
        painter.fillRect(frame, Qt::white);
        // The legend routines draw in coordinates relative to the frame's corner. The translation
        // is undone before the outline, which is drawn in page coordinates.
        painter.translate(frame.topLeft());
        if (view == 3) {
            painter.fillRect(QRect(QPoint(10, 10), QPoint(74, 29)), kNavy);
            painter.fillRect(QRect(QPoint(10, 40), QPoint(74, 59)), QColor(255, 0, 0));
        } else if (view == 6) {
            DrawLegend25(painter, kReportLegend25Box, 0, LegendStyle::Report(9), radiusConstant);
        } else {
            DrawLegend15(painter, box15, scale, 0, LegendStyle::Report(10), hideRadii);
        }
        painter.translate(-frame.topLeft());
        // The frame is widened by one pixel on each side, so FrameRect's outline lies just outside
        // the white legend area.
        FrameRect(painter, frame.adjusted(-1, -1, 1, 1));
    });
    if (view == 3) {
        // The two key texts sit 79 pixels right of the frame's corner, to the right of the navy
        // and red squares and level with them.
        page.AddText(frame.topLeft() + QPoint(79, 13), input.keyBelow, Arial(10));
        page.AddText(frame.topLeft() + QPoint(79, 43), input.keyAbove, Arial(10));
    }
}

// One overlay of the finished views, in camera pixels at scale 1 around the exam centre, on a
// painter whose origin is the map's top-left corner.
void DrawOverlay(QPainter &painter, ReportOverlay overlay, const MapReportInput &input, int crossArm) {
    const MapExam &exam = *input.exam;
    const MapResults &results = *input.results;
    const int cx = exam.centreX;
    const int cy = exam.centreY;
    switch (overlay) {
    case ReportOverlay::Circle: DrawDottedCircle(painter, cx + 4, cy, Qt::black, 5, 215); break;
    case ReportOverlay::Grid:
        // The grid covers the whole 640 x 480 map frame at scale 1.
        if (input.options.grid) DrawGrid(painter, QRect(QPoint(0, 0), kReportMap.size()), 1.0, exam.mmPerPixel);
        break;
    case ReportOverlay::KeratometryAxes:
        if (input.options.keratometry)
            DrawKeratometryAxes(painter, {cx, cy}, 1.0, exam.mmPerPixel, results.zones,
                                input.elevation ? input.elevation->axial.grid : results.grid, input.options.values);
        break;
    case ReportOverlay::Cross: DrawCross(painter, cx, cy, crossArm); break;
    case ReportOverlay::Pupil:
        if (input.options.pupil && exam.pupil.found()) DrawPupil(painter, exam.pupil, 1.0);
        break;
    }
}

// The operator's marks, moved from window view pixels to camera pixels.
void DrawMarks(QPainter &painter, int view, const MapReportInput &input, const ReportModule &module) {
    // Marks are stored in window view pixels; the placement converts them by kViewScale into the
    // camera pixels the map is drawn in.
    const AnnotationPlacement placement{kViewScale, 1};
    if (module.marks == ReportMarks::AnnotationTexts) {
        AnnotationStyle style;
        style.placement = placement;
        style.crosses = false;
        DrawAnnotations(painter, nullptr, input.annotations, style);
    } else if (input.markedOnColourMap && view != 3) {
        const QPoint at = placement.Place(input.marker);
        DrawCross(painter, at.x(), at.y(), module.crossArm);
    }
}

// The colour raster of view 1, 3 or 6 on white, `k` raster pixels per camera pixel.
QImage MapRaster(int view, const MapReportInput &input, double k) {
    const MapExam &exam = *input.exam;
    const MapResults &results = *input.results;
    // At the 300 dpi limit, k = 3.125 gives a 2000 x 1500 raster (640 x 3.125 and 480 x 3.125),
    // with the centre scaled by the same factor.
    const int width = RoundToInt(kReportMap.width() * k);
    const int height = RoundToInt(kReportMap.height() * k);
    const int cx = RoundToInt(exam.centreX * k);
    const int cy = RoundToInt(exam.centreY * k);
    QImage raster;
    const SampleFilter samples = input.elevation ? ElevationSamples(input.elevation) : SampleFilter();
    switch (view) {
    // View 1 is coloured against the results' normalised scale with a black background argument.
    // The raster is then composed onto a white image of the same size, so the page shows it on
    // white.
    case 1: raster = PowerRaster(width, height, k, cx, cy, exam, results.grid, {Colouring::Normalised, &results.scale, 0.0, samples}, kBlack); break;
    case 3: raster = PowerRaster(width, height, k, cx, cy, exam, results.grid, {Colouring::Threshold, nullptr, input.threshold, samples}); break;
    // PaintMap reaches here only for view 6, the absolute colouring, since views 4 and 5 do not
    // use a raster.
    default: raster = PowerRaster(width, height, k, cx, cy, exam, results.grid, {Colouring::Absolute, nullptr, 0.0}); break;
    }
    QImage map(width, height, QImage::Format_RGB32);
    map.fill(kWhite);
    ComposeView(raster, map, nullptr, kWhite);
    return map;
}

// The map of view `view` (not 2) in the map frame, on white: the colour raster drawn for the
// device at up to 300 dots per inch, numbers, tables, overlays and labels as texts and lines.
void PaintMap(QPainter &painter, int view, const MapReportInput &input, const ReportModule &module) {
    const MapExam &exam = *input.exam;
    const MapResults &results = *input.results;
    painter.fillRect(kReportMap, Qt::white);
    // The clip keeps overlays and labels inside the map frame. AddMap's save and restore undo the
    // clip and the translation afterwards.
    painter.setClipRect(kReportMap);
    painter.translate(kReportMap.topLeft());
    if (view == 4) {
        // The elevation map's table shows elevation rows with their µm heading; other maps show
        // the exam's power rows.
        if (input.elevation)
            DrawTabularView(painter, ElevationTabularRows(input.tabularPair, input.elevation->axialExam, input.elevation->rings),
                            QStringLiteral("Elevação(µm)"));
        else
            DrawTabularView(painter, TabularRowsOf(input.tabularPair, exam));
        return;
    }
    if (view == 5) {
        DrawNumericValues(painter, 8, exam.centreY, exam.centreX, 1.0, results.grid, exam, results.scale,
                          input.elevation ? ElevationSamples(input.elevation) : SampleFilter());
    } else {
        const QTransform device = painter.deviceTransform();
        // hypot(m11, m12) is the device's horizontal scale per report pixel. It is clamped between
        // 1 and 3.125, so a screen gets at least one raster pixel per camera pixel and a printer
        // no more than 300 dpi. For example, a device scale of 12.5 uses k = 3.125.
        const double k = std::clamp(std::hypot(device.m11(), device.m12()), 1.0, kPrintRasterPerReportPixel);
        // The raster is stretched back into the 640 x 480 frame, so a larger k only makes it
        // sharper and leaves the map's size unchanged.
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(kReportMap.size())), MapRaster(view, input, k));
    }
    for (ReportOverlay overlay : module.overlays)
        if (view != 5 || overlay == ReportOverlay::Circle) DrawOverlay(painter, overlay, input, module.crossArm);
    DrawMarks(painter, view, input, module);
    LabelStyle labels;
    labels.fontSize = 10;
    labels.colour = Qt::black;
    DrawAngleLabels(painter, 230, exam.centreX, exam.centreY, labels, 10, 20);
}

// Declared ahead because AddMap calls it before its definition.
void AddSpotDiagram(ReportPage &page, const MapReportInput &input);

// The map frame of view `view`. The page keeps its own copy of the map, so it can be painted
// (printed, previewed) after the window's views are gone.
void AddMap(ReportPage &page, int view, const MapReportInput &input, const ReportModule &module) {
    if (view == 6 && module.elevation) {
        // The two profile charts, fitted to the frame.
        page.AddDrawing([](QPainter &painter) { painter.fillRect(kReportMap, Qt::white); });
        QImage profile = input.profile;
        // A missing profile picture becomes a white picture of the frame's size, so the frame is
        // still outlined.
        if (profile.isNull()) {
            profile = QImage(kReportMap.size(), QImage::Format_RGB32);
            profile.fill(kWhite);
        }
        page.AddPicture({kReportMap, profile, true, true});
        return;
    }
    if (view == 7) {
        AddSpotDiagram(page, input);
        return;
    }
    if (view == 2) {
        // The 3D chart's picture, drawn for paper (dark figures on white), fitted to the frame.
        QImage surface(kReportMap.size(), QImage::Format_RGB32);
        surface.fill(kWhite);
        if (!input.surface.isNull()) {
            surface = QImage(input.surface.size(), QImage::Format_RGB32);
            surface.fill(kWhite);
            ComposeView(input.surface, surface, nullptr, kWhite);
        }
        page.AddDrawing([](QPainter &painter) { painter.fillRect(kReportMap, Qt::white); });
        page.AddPicture({kReportMap, surface, true, true});
        return;
    }
    struct Kept {
        MapExam exam;
        MapResults results;
        MapReportInput input;
    };
    // The exam, results and input are copied into one shared block, and the input's pointers are
    // redirected to the copies, so the drawing no longer depends on the window's objects.
    // shared_ptr keeps the lambda copyable, as std::function needs.
    auto kept = std::make_shared<Kept>(Kept{*input.exam, *input.results, input});
    kept->input.exam = &kept->exam;
    kept->input.results = &kept->results;
    // The module itself is not copied; the page relies on it outliving the page.
    const ReportModule *modulePointer = &module;  // one of the static module tables
    page.AddDrawing([kept, view, modulePointer](QPainter &painter) {
        painter.save();
        PaintMap(painter, view, kept->input, *modulePointer);
        // Restoring first removes PaintMap's clip and translation, so the outline, one pixel
        // outside the map frame, is not clipped away.
        painter.restore();
        FrameRect(painter, kReportMap.adjusted(-1, -1, 1, 1));
    });
}

// The spot diagram on white in black, its vertical scale at its left and its horizontal scale
// below it, the three filling the 612 x 460 frame, one dot per report pixel.
void AddSpotDiagram(ReportPage &page, const MapReportInput &input) {
    const std::shared_ptr<const RefractionTrace> trace = input.trace;
    const double f = input.exam->mmPerPixel;
    page.AddDrawing([trace, f](QPainter &painter) {
        painter.fillRect(kReportSpot, Qt::white);
        // Without a trace, only the white area and its frame are drawn.
        if (trace) {
            const QRect diagram(kReportSpot.left() + kSpotVerticalScaleWidth, kReportSpot.top(),
                                kReportSpot.width() - kSpotVerticalScaleWidth, kReportSpot.height() - kSpotHorizontalScaleHeight);
            const QRect vertical(kReportSpot.left(), kReportSpot.top(), kSpotVerticalScaleWidth, diagram.height());
            // The horizontal scale starts at diagram.bottom() + 1 because QRect::bottom is top +
            // height - 1; it lies directly under the diagram, while the vertical scale sits to the
            // left with the diagram's height.
            const QRect horizontal(diagram.left(), diagram.bottom() + 1, diagram.width(), kSpotHorizontalScaleHeight);
            QImage spot(diagram.size(), QImage::Format_RGB32), across(horizontal.size(), QImage::Format_RGB32),
                down(vertical.size(), QImage::Format_RGB32);
            // One geometry drives the diagram and both scales, so the dots and the scale marks
            // agree.
            const SpotGeometry geometry = SpotGeometryOf(*trace, f, spot.width(), spot.height());
            DrawSpotDiagram(spot, *trace, geometry, kReportSpotColours);
            DrawSpotScales(across, down, geometry, kReportSpotColours);
            painter.drawImage(diagram.topLeft(), spot);
            painter.drawImage(horizontal.topLeft(), across);
            painter.drawImage(vertical.topLeft(), down);
            // The corner square where the two scales meet, left empty by both images, is filled
            // black.
            painter.fillRect(QRect(vertical.left(), horizontal.top(), kSpotVerticalScaleWidth, kSpotHorizontalScaleHeight), Qt::black);
        }
        // Its white frame.
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        // Growing the rectangle up and left by one pixel puts the 1-pixel white outline just
        // outside the spot frame on every side.
        painter.drawRect(kReportSpot.adjusted(-1, -1, 0, 0));
    });
}

// The readout of the marked point, on views 1 and 6 once a point has been marked there.
void AddReadout(ReportPage &page, int view, const MapReportInput &input, const ReportModule &module) {
    if (view != 1 && view != 6) return;
    // View 1 uses the colour map's readout and view 6 the absolute view's readout.
    const std::array<QString, 4> &values = view == 1 ? input.colourReadout : input.absoluteReadout;
    // An empty first value means no point has been marked on that view, so no box is drawn.
    if (values[0].isEmpty()) return;
    page.AddDrawing([](QPainter &painter) {
        painter.fillRect(kReportReadout, Qt::white);
        FrameRect(painter, kReportReadout);
    });
    for (std::size_t i = 0; i < 4; ++i) {
        // Four rows 19 pixels apart, starting 5 pixels below the box's top; the values start 74
        // pixels from its left edge.
        const int y = kReportReadout.top() + 5 + 19 * static_cast<int>(i);
        page.AddText({kReportReadout.left() + 6, y}, U(module.readoutCaptions[i]), Arial(9));
        page.AddText({kReportReadout.left() + 74, y}, values[i], Arial(9, true));
    }
}

// The frontal image scaled down and the lateral one as it is, each with a yellow cross
// through its centre.
void AddEyeImages(ReportPage &page, const MapReportInput &input) {
    // The image is taken by value, so the crosshair is drawn on a copy. The painter is ended
    // before the copy is stored on the page.
    const auto add = [&page](const QRect &frame, QImage image, const char *caption) {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::yellow, 1));
        painter.drawLine(image.width() / 2, 0, image.width() / 2, image.height());
        painter.drawLine(0, image.height() / 2, image.width(), image.height() / 2);
        painter.end();
        // Each caption sits 16 pixels above its picture's frame.
        page.AddText(frame.topLeft() - QPoint(0, 16), U(caption), Arial(8, true));
        page.AddPicture({frame, image, false, false});
    };
    // The frontal image is stretched to 140 x 110 regardless of its aspect ratio, for example from
    // 640 x 480.
    if (!input.frontal.isNull())
        add(kReportFrontal,
            input.frontal.scaled(kReportFrontal.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32),
            "Imagem Frontal");
    if (!input.lateral.isNull()) {
        QImage lateral(kReportLateral.size(), QImage::Format_RGB32);
        lateral.fill(kWhite);
        // The lateral image is drawn unscaled at the top-left of a white 140 x 110 picture, so any
        // part beyond that size is cut off.
        QPainter(&lateral).drawImage(0, 0, input.lateral);
        add(kReportLateral, lateral, "Imagem Lateral");
    }
}

// `up` report pixels higher on the spot diagram's page.
void AddKeratometry(ReportPage &page, const std::array<QString, 9> &lines, int up) {
    page.AddText({816, 398 - up}, QStringLiteral("Ceratometrias"), Arial(10, true));
    // Three boxes 80 pixels high, with tops at 416, 503 and 592, all raised by `up`.
    const int tops[3] = {416 - up, 503 - up, 592 - up};
    const char *zones[3] = {"3 mm", "5 mm", "7 mm"};
    // Colours go by line within a zone: red, blue, then green.
    const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
    for (std::size_t zone = 0; zone < 3; ++zone) {
        const QRect box(816, tops[zone], 200, 80);
        page.AddDrawing([box](QPainter &painter) { FrameRect(painter, box); });
        page.AddText(box.topLeft() + QPoint(5, 3), U(zones[zone]), Arial(8, true));
        for (std::size_t line = 0; line < 3; ++line)
            page.AddText(box.topLeft() + QPoint(14, 20 + 19 * static_cast<int>(line)), lines[3 * zone + line], Arial(9),
                         colours[line]);
    }
}

// The spot diagram's page moves the central power and radius below the keratometry.
void AddSpotCentral(ReportPage &page, const std::array<QString, 3> &values, const ReportModule &module) {
    page.AddDrawing([](QPainter &painter) {
        painter.fillRect(kReportSpotCentral, Qt::white);
        FrameRect(painter, kReportSpotCentral);
    });
    // Only the first two central values are shown here; the largest power is left out on this
    // page.
    page.AddText({834, 629}, U(module.centralCaptions[0]), Arial(8));
    page.AddText({925, 629}, values[0], Arial(8, true));
    page.AddText({851, 648}, U(module.centralCaptions[1]), Arial(8));
    page.AddText({925, 648}, values[1], Arial(8, true));
}

void AddCentral(ReportPage &page, const std::array<QString, 3> &values, const ReportModule &module) {
    // On a white box of their own, not over the map's grid and colours.
    page.AddDrawing([](QPainter &painter) {
        painter.fillRect(kReportCentral, Qt::white);
        FrameRect(painter, kReportCentral);
    });
    // Three rows for the three central values, with the captions at x = 654 and the values at x =
    // 745.
    const int rows[3] = {614, 632, 651};
    for (std::size_t i = 0; i < 3; ++i) {
        page.AddText({654, rows[i]}, U(module.centralCaptions[i]), Arial(8));
        page.AddText({745, rows[i]}, values[i], Arial(8, true));
    }
}

}  // namespace

void AddReportHeading(ReportPage &page, const QString &programDirectory, int model, const std::array<QString, 7> &header) {
    AddClinic(page, programDirectory);
    AddMaker(page, model);
    AddPatient(page, header);
}

std::unique_ptr<TfrmRelat> BuildMapReport(int view, const MapReportInput &input) {
    if (!input.exam || !input.results) throw std::invalid_argument("relatório sem mapa calculado");
    // A null module falls back to the axial map's report.
    const ReportModule &module = input.module ? *input.module : kAxialReport;
    // Valid views run from 1 to the module's count: 6 by default, or 7 for the refractive map with
    // its spot diagram.
    if (view < 1 || view > module.viewCount) throw std::invalid_argument("vista do relatório inválida: " + std::to_string(view));
    auto report = std::make_unique<TfrmRelat>(U(module.caption), U(module.reportTitle));
    ReportPage &page = report->page();

    // The order sets the painting order. The map and legend drawings come before the readout and
    // index box, so those boxes paint over the map frame.
    AddReportHeading(page, input.programDirectory, input.model, input.header);
    AddTitle(page, module, view, input.header[3]);
    AddLegend(page, view, input, module);
    AddMap(page, view, input, module);
    AddReadout(page, view, input, module);
    // The index box sits in the map frame's corner, which the map views leave white.
    if (input.indices && (view == 1 || view == 3 || view == 5 || view == 6)) AddIndicesBox(page, *input.indices);
    AddEyeImages(page, input);
    // On the spot diagram's page, the keratometry moves up 55 pixels to make room for the central
    // box below it.
    AddKeratometry(page, input.keratometry, view == 7 ? 55 : 0);
    if (view == 7) AddSpotCentral(page, input.central, module);
    else AddCentral(page, input.central, module);
    return report;
}

}  // namespace orvia::maps
