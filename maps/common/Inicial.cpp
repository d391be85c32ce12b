/*
 * Runs the map window for one exam: a frameless dialog with a patient header, one tab per map
 * view, a button bar and two floating panels, while MapViews computes every picture, text and
 * readout. The constructor only builds widgets. Prepare must run next: it computes the results,
 * fills the texts and sets prepared_, and no picture is drawn before that. Each tab is a MapPage
 * that places its parts at design rectangles and first reports its layout to PageLaidOut, which
 * gives the views the zoom of the tab on screen and redraws them when that zoom changed. A change
 * of window scale rebuilds the style sheet and the fixed sizes in ApplyScale, and the printed
 * report is built from the views' state and the marked readouts.
 */
#include "Inicial.h"

#include "Desktop.h"
#include "ErrorHandler.h"
#include "IndicesPanel.h"
#include "MapWindowLayout.h"
#include "NumberFormat.h"
#include "ProfileCharts.h"
#include "ReportEntry.h"
#include "Rounding.h"
#include "Surface3D.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cctype>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace orvia::maps {

namespace {

// The tones of the values, coloured by the window's style sheet (one sheet for the whole
// window: a sheet per label makes every label restyle on its own).
const char *const kRed = "red";
const char *const kBlue = "blue";
const char *const kGreen = "green";
const char *const kAccent = "accent";
const char *const kBold = "bold";

// The object name "caption" is what picks up the sheet's QLabel#caption colour.
QLabel *Caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("caption"));
    return label;
}

// Values can be selected with the mouse so they can be copied. A tone sets the "tone" property
// matched by the sheet's QLabel[tone=...] rules; a null tone sets no property, so the label keeps
// the default colour.
QLabel *Value(QWidget *parent, const char *tone = nullptr) {
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (tone) label->setProperty("tone", QLatin1String(tone));
    return label;
}

// A solid square of the given colour, size pixels on a side, used as a threshold key swatch and
// rebuilt at each scale.
QPixmap KeySquare(QRgb colour, int size) {
    QPixmap square(size, size);
    square.fill(QColor::fromRgb(colour));
    return square;
}

// The window's look at `scale` times its design: fonts, paddings and the header's texts.
QString MapWindowStyle(double scale) {
    // Every design size passes through this rounding with a floor of one pixel. At scale 1.5,
    // design 10 gives 15px; at scale 0.04, 10 × 0.04 = 0.4 rounds to 0 and is raised to 1px.
    const auto px = [scale](double design) { return QString::number(std::max(1, static_cast<int>(std::lround(design * scale)))) + "px"; };
    // The first arg call fills %1 to %9 in order, and each later single arg call replaces the
    // lowest marker left, so the next two calls fill %10 and then %11. The %5 and %6 markers
    // appear twice, so tab and button padding share one value.
    return QStringLiteral(
               "QDialog#frmMapa { background: #e9eef2; }"
               "QDialog#frmMapa, QDialog#frmMapa * { font-size: %1; }"
               "QGroupBox { background: white; border: 1px solid #c5cfd8; border-radius: 4px; margin-top: %2; padding: %3; }"
               "QGroupBox::title { subcontrol-origin: margin; left: %4; padding: 0 3px; color: #20445e; font-weight: bold; }"
               "QLabel#caption { color: #44525e; }"
               "QTabWidget::pane { border: 1px solid #c5cfd8; background: #f6f8fa; }"
               "QTabBar::tab { padding: %5 %6; background: #dde5ec; border: 1px solid #c5cfd8; border-bottom: none; margin-right: 2px; }"
               "QTabBar::tab:selected { background: #f6f8fa; font-weight: bold; color: #0b4f7c; }"
               "QPushButton { padding: %5 %6; }"
               "QLabel#lblNome { color: #1030c0; font-weight: bold; font-size: %7; }"
               "QLabel#lblTitulo { font-family: Arial, 'Liberation Sans'; font-weight: bold; font-size: %8; }"
               "QLabel#lblModelo { font-family: 'Arial Black', 'Liberation Sans', 'DejaVu Sans'; font-weight: bold;"
               " font-style: italic; font-size: %9; color: rgb(61, 101, 131); }"
               "QLabel#lblLimiar { font-weight: bold; font-size: %10; }"
               // The keratometry lines are the panels' longest texts: a size smaller, so they fit.
               "QDialog#frmMapa QLabel[keratometry=\"true\"] { font-size: %11; }"
               "QLabel#lblEscalaMapa { color: yellow; background: rgba(0, 0, 0, 150); border-radius: 3px; padding: 1px 4px; }"
               "QLabel[tone=\"red\"] { color: #d01818; font-weight: bold; }"
               "QLabel[tone=\"blue\"] { color: #1030c0; font-weight: bold; }"
               "QLabel[tone=\"green\"] { color: #108030; font-weight: bold; }"
               "QLabel[tone=\"accent\"], QLabel#lblDioptria3D { color: #0b4f7c; font-weight: bold; }"
               "QLabel[tone=\"bold\"] { font-weight: bold; }"
               "QFrame#pnlPaciente { background: rgb(255, 255, 230); border: 1px solid #d9d2a0; border-radius: 6px; }"
               "QFrame#pnlPaciente QLabel { background: transparent; }"
               "QLabel#lblPreto { background: black; }")
        .arg(px(kMapFontPixels), px(10), px(4), px(8), px(3), px(10), px(18), px(21), px(28))
        .arg(px(16))
        .arg(px(9));
}



// The colours of "Mostrar Cor", in menu order.
struct ValueColour {
    const char *name;
    QRgb rgb;
};
// Colours as opaque ARGB values. Each one is stored as its menu action's data, and
// ValueColourClick compares against that data to place the check marks.
constexpr ValueColour kValueColours[] = {{"Azul", 0xFF0000FFu},     {"Amarelo", 0xFFFFFF00u}, {"Vermelho", 0xFFFF0000u},
                                         {"Branco", 0xFFFFFFFFu},   {"Preto", 0xFF000000u}};

// Maps the model number to the header's model text; any number outside the four cases shows the
// fallback.
QString ModelName(int model, const QString &fallback) {
    switch (model) {
    case 0: return QStringLiteral("ELMIR ");
    case 1: return QStringLiteral("ORVIA ");
    case 2: return QStringLiteral("VIRTA ");
    case 3: return QStringLiteral("SANDOR ");
    default: return fallback;
    }
}

}  // namespace

// A tab: its parts at design rectangles, enlarged and centred with the tab. The tab reports
// its layout first, so the views are drawn at their new size before they are placed.
class MapPage : public QWidget {
public:
    // The callback may be empty, in which case resizing only places the parts.
    MapPage(QWidget *parent, std::function<void(QWidget *, const PageLayout &)> laidOut)
        : QWidget(parent), laidOut_(std::move(laidOut)) {}
    // Reparents the part to the page and keeps its design rectangle, which every resize maps again
    // through the page's layout.
    void Put(QWidget *part, const QRect &design) {
        part->setParent(this);
        parts_.emplace_back(part, design);
    }

protected:
    // The layout depends only on the page's current size, so a resize recomputes every part's
    // place from its design rectangle rather than from where it was before.
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        const PageLayout layout = LayOutPage(size());
        if (laidOut_) laidOut_(this, layout);
        for (const auto &[part, design] : parts_) part->setGeometry(layout.Place(design));
    }

private:
    std::function<void(QWidget *, const PageLayout &)> laidOut_;
    std::vector<std::pair<QWidget *, QRect>> parts_;
};

// Mouse tracking makes moved fire without a button held, which the hover readouts need. Top-left
// alignment keeps the picture's origin at the label's origin, so a label point is the same point
// of the picture.
MapImageLabel::MapImageLabel(QWidget *parent) : QLabel(parent) {
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MapImageLabel::SetImage(const QImage &image) { setPixmap(QPixmap::fromImage(image)); }

// The position is in the label's own coordinates, rounded to whole pixels; the transform turns it
// into view coordinates.
void MapImageLabel::mouseMoveEvent(QMouseEvent *event) {
    emit moved(event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}

// Emits the point together with the button, so left and right clicks can be told apart.
void MapImageLabel::mousePressEvent(QMouseEvent *event) {
    emit pressed(event->position().toPoint(), event->button());
    QLabel::mousePressEvent(event);
}

// A release only repaints before the base handling; marking happens on press.
void MapImageLabel::mouseReleaseEvent(QMouseEvent *event) {
    update();
    QLabel::mouseReleaseEvent(event);
}

// views_ is created before any widget and before the window gets a geometry, because the first
// resize reaches PageLaidOut, which uses it.
TfrmMapa::TfrmMapa(const MapModuleKind &kind, MapWindowInput input, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), kind_(kind), input_(std::move(input)) {
    setObjectName(QStringLiteral("frmMapa"));
    setWindowTitle(QStringLiteral("Módulo de Mapa"));
    setMinimumSize(623, 500);
    while (input_.header.size() < 7) input_.header.append(QString());
    views_ = std::make_unique<MapViews>(kind_, input_.exam, input_.frontal,
                                        QDir(input_.programDirectory).absolutePath().toStdString());
    views_->SetTargetOffset(input_.z0);
    views_->SetRefractionTrace(input_.trace);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(BuildHeader());

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcMapas"));
    pages_->addTab(BuildColourPage(), QStringLiteral("Mapa Colorido"));
    pages_->addTab(BuildSurfacePage(), QStringLiteral("Mapa 3D"));
    pages_->addTab(BuildThresholdPage(), QStringLiteral("Threshold"));
    pages_->addTab(BuildTabularPage(), QStringLiteral("Tabular"));
    pages_->addTab(BuildNumericPage(), QStringLiteral("Numérico"));
    // The sixth tab is either Perfil or Absoluto depending on the kind, so code that works on
    // MapTab checks kind_.elevation or a null pointer for that slot. currentTab() is cast straight
    // to MapTab, so tab order and the enum must agree.
    if (kind_.elevation) pages_->addTab(BuildProfilePage(), QStringLiteral("Perfil"));
    else pages_->addTab(BuildAbsolutePage(), QStringLiteral("Absoluto"));
    if (kind_.refractive) pages_->addTab(BuildSpotPage(), QStringLiteral("PSF"));
    layout->addWidget(pages_, 1);
    layout->addWidget(BuildButtons());
    // Connected after the tabs are added, so PageChange does not run for the first tab becoming
    // current during construction, before Prepare.
    connect(pages_, &QTabWidget::currentChanged, this, &TfrmMapa::PageChange);

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfrmMapa::HelpClick);

    // The look at the size the window opens at, so the style sheet is not set twice (at the
    // design size, then at the screen's) before the first paint.
    if (QScreen *screen = parent ? parent->screen() : this->screen()) setGeometry(screen->availableGeometry());
    // WA_Resized is set only when setGeometry above ran, so the scale comes from the real size
    // then, and from 1.0 when no screen was found. ApplyScale needs the header, logo, lateral
    // panel and key squares, which are all built by this point.
    ApplyScale(testAttribute(Qt::WA_Resized) ? MapWindowScale(size()) : 1.0);
}

void TfrmMapa::resizeEvent(QResizeEvent *event) {
    // Restyling before the base handler lets the pages resize with the new fonts already in place.
    ApplyScale(MapWindowScale(size()));
    QDialog::resizeEvent(event);
}

void TfrmMapa::ApplyScale(double scale) {
    // Changes under 0.005 are ignored so that small resizes do not restyle the whole window. The
    // empty style sheet check forces the first call through even when scale equals scale_'s
    // starting value.
    if (std::abs(scale - scale_) < 0.005 && !styleSheet().isEmpty()) return;
    scale_ = scale;
    const auto px = [scale](double design) { return std::max(1, static_cast<int>(std::lround(design * scale))); };
    setStyleSheet(MapWindowStyle(scale));
    header_->setFixedHeight(px(kMapHeaderHeight));
    logo_->setFixedSize(px(110), px(110));
    if (!logoImage_.isNull())
        logo_->setPixmap(QPixmap::fromImage(logoImage_).scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lateralPanel_->setFixedSize(px(140), px(108));
    if (!lateralImage_.isNull()) {
        // The image enlarged with the panel, its apex line drawn after, so it stays one crisp line.
        QImage lateral = lateralImage_.scaled(lateralPanel_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&lateral);
        // The apex line sits at design x 70 and is max(1, int(scale)) pixels wide. Scale 1.6 gives
        // 1 pixel and scale 2.3 gives 2, so the line stays crisp rather than being smoothed by the
        // image scaling.
        painter.fillRect(QRect(px(70), 0, std::max(1, static_cast<int>(scale)), lateral.height()), Qt::white);
        painter.end();
        lateralPanel_->setPixmap(QPixmap::fromImage(lateral));
    }
    keyLowSquare_->setPixmap(KeySquare(NormalisedColour(1), px(20)));
    keyHighSquare_->setPixmap(KeySquare(NormalisedColour(15), px(20)));
    // The edits exist by now in both kinds of scale panel, since BuildButtons fills all four.
    for (QLineEdit *edit : scaleEdits_) edit->setFixedWidth(px(60));
    helpButton_->setFixedSize(px(30), px(30));
    // The profile charts exist only after their tab was first shown; EnsureProfile gives them
    // scale_ when they are created.
    if (profileCharts_) profileCharts_->SetTextScale(scale);
}

void TfrmMapa::PageLaidOut(QWidget *page, const PageLayout &layout) {
    // The tab on screen sets the views' size; the others follow when they are shown. A page not
    // yet given its size (0 x 0 while the window is first laid out) would redraw every view at
    // the smallest zoom, only for them to be redrawn at once at the real one.
    if (page != pages_->currentWidget() || page->width() <= 0 || page->height() <= 0) return;
    // SetZoom reports whether the views' pictures changed size, which decides the redraw below.
    const bool redrawn = views_->SetZoom(layout.zoom);
    const ViewTransform &transform = views_->transform();
    // The tables' rows share the height of the lists.
    const int row = std::max(12, static_cast<int>(std::lround(19 * layout.zoom)));
    for (QTableWidget *list : {nasal_, temporal_}) list->verticalHeader()->setDefaultSectionSize(row);
    // Both small maps take the display size of a 148 × 110 design area at the current zoom.
    smallMap_->setFixedSize(transform.DisplaySize({148, 110}));
    if (profileMap_) profileMap_->setFixedSize(transform.DisplaySize({148, 110}));
    scaleLabel_->adjustSize();
    const QSize view = transform.DisplaySize();
    // Pins the scale caption to the view's bottom-right corner with a 6 × 4 design-pixel inset,
    // after adjustSize gives it its width at the current font.
    scaleLabel_->move(view.width() - scaleLabel_->width() - RoundToInt(6 * layout.zoom),
                      view.height() - scaleLabel_->height() - RoundToInt(4 * layout.zoom));
    // Nothing is drawn before Prepare. viewsPending_ carries a Prepare made while the window was
    // hidden, so the first real layout draws the pictures once; the tabular small map follows the
    // bar's current angle.
    if ((redrawn || viewsPending_) && prepared_) {
        viewsPending_ = false;
        ShowViews();
        smallMap_->setPixmap(QPixmap::fromImage(views_->SmallMap(tabularBar_->value())));
    }
}

MapPage *TfrmMapa::NewPage() {
    // Every page reports through PageLaidOut with its own pointer, which lets PageLaidOut ignore
    // pages not on screen.
    return new MapPage(this, [this](QWidget *page, const PageLayout &layout) { PageLaidOut(page, layout); });
}

TfrmMapa::~TfrmMapa() = default;

// Builds the logo, the patient band and the lateral image in one row; header_ is kept so
// ApplyScale can fix its height.
QWidget *TfrmMapa::BuildHeader() {
    auto *header = new QWidget(this);
    header_ = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto *logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo_ = logo;
    // Only the logo's source image is loaded here; ApplyScale scales it to the label's size.
    logoImage_ = ClinicLogo(input_.programDirectory);
    row->addWidget(logo);

    auto *band = new QFrame(header);
    band->setObjectName(QStringLiteral("pnlPaciente"));
    auto *grid = new QGridLayout(band);
    grid->setContentsMargins(14, 8, 14, 8);
    auto *name = new QLabel(input_.header[0], band);
    name->setObjectName(QStringLiteral("lblNome"));
    grid->addWidget(name, 0, 0, 1, 4);
    // Puts a caption at column c and its bold value at c + 1. Header texts go name 0, ID 1, RG 2,
    // eye 3, date 4, time 5.
    const auto pair = [&](int r, int c, const QString &caption, const QString &value, const char *objectName) {
        grid->addWidget(Caption(caption, band), r, c);
        auto *label = new QLabel(value, band);
        label->setObjectName(QLatin1String(objectName));
        label->setProperty("tone", QLatin1String(kBold));
        grid->addWidget(label, r, c + 1);
    };
    pair(1, 0, QStringLiteral("Paciente ID:"), input_.header[1], "lblCodigo");
    pair(1, 2, QStringLiteral("Olho:"), input_.header[3], "lblOlho");
    pair(2, 0, QStringLiteral("Data:"), input_.header[4], "lblData");
    pair(2, 2, QStringLiteral("Hora:"), input_.header[5], "lblHora");
    pair(3, 0, QStringLiteral("RG:"), input_.header[2], "lblRG");

    // The model text spans rows 0 to 2 of column 4 and the map's title sits under it in row 3,
    // both aligned right.
    auto *model = new QLabel(ModelName(input_.model, QStringLiteral("ORVIA ")), band);
    model->setObjectName(QStringLiteral("lblModelo"));
    grid->addWidget(model, 0, 4, 3, 1, Qt::AlignRight | Qt::AlignVCenter);

    auto *title = new QLabel(QString::fromUtf8(kind_.title), band);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(title, 3, 4, Qt::AlignRight);
    // Column 5 is empty and takes part of the spare width, so the band's texts are not stretched
    // across it.
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(4, 2);
    row->addWidget(band, 1);

    // The lateral image, with a white line at x 70 marking where the apex should sit.
    lateralPanel_ = new QLabel(header);
    lateralPanel_->setObjectName(QStringLiteral("pnlLateral"));
    lateralPanel_->setScaledContents(false);
    if (input_.lateral) {
        // The panel's 140 x 108 design pixels of the image, enlarged with the window, with a
        // white line at x 70 (ApplyScale).
        lateralImage_ = input_.lateral->convertToFormat(QImage::Format_RGB32).copy(0, 0, 140, 108);
    } else {
        lateralPanel_->hide();
    }
    row->addWidget(lateralPanel_);
    return header;
}

// Row which is 0 for the colour map and 1 for the absolute map. Column 0 shows the value under the
// cursor, and column 1, in the accent tone, shows the last marked point. readouts_ is indexed
// [which][column][row].
QWidget *TfrmMapa::BuildReadoutPanel(MapTab tab) {
    const int which = tab == MapTab::Absolute ? 1 : 0;
    auto *box = new QGroupBox(QStringLiteral("Leitura"), this);
    auto *grid = new QGridLayout(box);
    const QString captions[4] = {QStringLiteral("Ângulo:"), QStringLiteral("Dist.:"), QStringLiteral("Dioptria:"),
                                 QString::fromUtf8(kind_.radiusCaption)};
    const char *names[4] = {"Angulo", "Dist", "Dioptria", "Raio"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(Caption(captions[i], box), i, 0);
        for (int column = 0; column < 2; ++column) {
            QLabel *value = Value(box, column == 1 ? kAccent : nullptr);
            // For example, "Dist", column 0 of the colour map gives "lblDist1", and "Angulo",
            // column 1 of the absolute map gives "lblAngulo2A".
            value->setObjectName(QStringLiteral("lbl%1%2%3").arg(QLatin1String(names[i])).arg(column + 1).arg(which ? "A" : ""));
            grid->addWidget(value, i, column + 1);
            readouts_[static_cast<std::size_t>(which)][static_cast<std::size_t>(column)][static_cast<std::size_t>(i)] = value;
        }
    }
    return box;
}

// Three zone boxes of three lines each, red, blue and green, kept in keratometry_[zone][line] for
// Prepare to fill. The keratometry property selects the sheet's smaller font.
QWidget *TfrmMapa::BuildKeratometryPanels() {
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const char *zones[3] = {"3", "5", "7"};
    for (std::size_t z = 0; z < 3; ++z) {
        auto *box = new QGroupBox(QStringLiteral("Ceratometria (%1 mm)").arg(QLatin1String(zones[z])), column);
        auto *lines = new QVBoxLayout(box);
        lines->setSpacing(1);
        const char *const colours[3] = {kRed, kBlue, kGreen};
        for (std::size_t i = 0; i < 3; ++i) {
            QLabel *line = Value(box, colours[i]);
            line->setObjectName(QStringLiteral("lblCerat%1_%2").arg(QLatin1String(zones[z])).arg(i + 1));
            line->setProperty("keratometry", true);
            lines->addWidget(line);
            keratometry_[z][i] = line;
        }
        layout->addWidget(box);
    }
    // Centre power, centre radius and highest power, with captions from the map kind; Prepare sets
    // the texts.
    auto *central = new QGroupBox(QStringLiteral("Centro"), column);
    auto *grid = new QGridLayout(central);
    grid->addWidget(Caption(QString::fromUtf8(kind_.centralPowerCaption), central), 0, 0);
    grid->addWidget(Caption(QString::fromUtf8(kind_.centralRadiusCaption), central), 1, 0);
    grid->addWidget(Caption(QStringLiteral("Maior Diop.:"), central), 2, 0);
    centralPower_ = Value(central);
    centralRadius_ = Value(central);
    maxPower_ = Value(central);
    centralPower_->setObjectName(QStringLiteral("lblDiopCentral"));
    centralRadius_->setObjectName(QStringLiteral("lblRaioCentral"));
    maxPower_->setObjectName(QStringLiteral("lblMaiorDiop"));
    grid->addWidget(centralPower_, 0, 1);
    grid->addWidget(centralRadius_, 1, 1);
    grid->addWidget(maxPower_, 2, 1);
    layout->addWidget(central);
    layout->addStretch();
    return column;
}

// Legend on the left, view in the middle, panels on the right.
QWidget *TfrmMapa::Page(QWidget *left, QWidget *centre, QWidget *right) {
    // Without a right-hand widget, as on the numeric page, the panels' rectangle stays empty.
    MapPage *page = NewPage();
    page->Put(left, kPageLegend);
    page->Put(centre, kPageView);
    if (right) page->Put(right, kPagePanels);
    return page;
}

// Top-left alignment keeps the legend picture at the rectangle's corner when the rectangle is
// larger than the picture.
static QLabel *LegendLabel(QWidget *parent, const char *name) {
    auto *legend = new QLabel(parent);
    legend->setObjectName(QLatin1String(name));
    legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return legend;
}

// Builds the colour map page: a legend, the hover view with its scale caption, and the readout and
// keratometry panels on the right.
QWidget *TfrmMapa::BuildColourPage() {
    colourLegend_ = LegendLabel(this, "imgLegenda");
    colourView_ = new MapImageLabel(this);
    colourView_->setObjectName(QStringLiteral("imgMapa"));
    // On a dark backing, so it reads over the eye image; placed when the view is laid out.
    scaleLabel_ = new QLabel(QStringLiteral("Escala: 1 mm"), colourView_);
    scaleLabel_->setObjectName(QStringLiteral("lblEscalaMapa"));
    scaleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each view's mouse signals are routed with their tab, so one handler serves both the colour
    // and the absolute maps.
    connect(colourView_, &MapImageLabel::moved, this, [this](QPoint p) { ViewMouseMove(MapTab::Colour, p); });
    connect(colourView_, &MapImageLabel::pressed, this, [this](QPoint p, Qt::MouseButton b) { ViewMouseDown(MapTab::Colour, p, b); });

    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildReadoutPanel(MapTab::Colour));
    column->addWidget(BuildKeratometryPanels());
    return Page(colourLegend_, colourView_, right);
}

// Builds the 3D page: a legend with the picked value below it, and an empty holder that
// EnsureSurface fills later.
QWidget *TfrmMapa::BuildSurfacePage() {
    surfaceLegend_ = LegendLabel(this, "imgLegenda3D");
    surfaceReadout_ = new QLabel(this);
    surfaceReadout_->setObjectName(QStringLiteral("lblDioptria3D"));
    surfaceReadout_->setAlignment(Qt::AlignCenter);
    // The chart itself is created the first time its tab is shown: its graphics context takes
    // longer to start than the whole map, and many maps are closed without looking at it. It
    // starts where the other tabs' views start and takes their panels' room too.
    surfaceHolder_ = new QWidget(this);
    new QVBoxLayout(surfaceHolder_);
    surfaceHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    MapPage *page = NewPage();
    page->Put(surfaceLegend_, kPageLegend);
    page->Put(surfaceReadout_, kPageBelowLegend);
    // The holder spans from the view's left edge to the panels' right edge, across the view's
    // height.
    page->Put(surfaceHolder_, kPageView.united(QRect(kPagePanels.x(), kPageView.y(), kPagePanels.width(), kPageView.height())));
    return page;
}

// The key squares get their pixmaps in ApplyScale and their texts in Prepare and UpdateClick.
// Moving the bar only relabels it; the map is redrawn by "Atualizar".
QWidget *TfrmMapa::BuildThresholdPage() {
    auto *key = new QWidget(this);
    auto *grid = new QGridLayout(key);
    auto *low = new QLabel(key);
    keyLowSquare_ = low;
    auto *high = new QLabel(key);
    keyHighSquare_ = high;
    keyLow_ = new QLabel(key);
    keyHigh_ = new QLabel(key);
    keyLow_->setObjectName(QStringLiteral("lblMenor"));
    keyHigh_->setObjectName(QStringLiteral("lblMaior"));
    grid->addWidget(low, 0, 0);
    grid->addWidget(keyLow_, 0, 1);
    grid->addWidget(high, 1, 0);
    grid->addWidget(keyHigh_, 1, 1);
    grid->setRowStretch(2, 1);

    thresholdView_ = new MapImageLabel(this);
    thresholdView_->setObjectName(QStringLiteral("imgThreshold"));

    auto *panel = new QGroupBox(QStringLiteral("Limiar"), this);
    auto *column = new QVBoxLayout(panel);
    thresholdBar_ = new QSlider(Qt::Horizontal, panel);
    thresholdBar_->setObjectName(QStringLiteral("tkbLimiar"));
    thresholdLabel_ = new QLabel(panel);
    thresholdLabel_->setObjectName(QStringLiteral("lblLimiar"));
    thresholdLabel_->setAlignment(Qt::AlignCenter);
    auto *update = new QPushButton(QStringLiteral("Atualizar"), panel);
    update->setObjectName(QStringLiteral("btnAtualizar"));
    column->addWidget(thresholdBar_);
    column->addWidget(thresholdLabel_);
    column->addWidget(update);
    connect(thresholdBar_, &QSlider::valueChanged, this, &TfrmMapa::ThresholdChange);
    connect(update, &QPushButton::clicked, this, &TfrmMapa::UpdateClick);
    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(panel);
    rightColumn->addStretch();
    return Page(key, thresholdView_, right);
}

// Builds two kTabularRings × 4 read-only tables whose headers depend on whether the map is an
// elevation map. Rows have a fixed resize mode, so PageLaidOut's default section size sets their
// height.
QWidget *TfrmMapa::BuildTabularPage() {
    auto *lists = new QWidget(this);
    auto *row = new QHBoxLayout(lists);
    row->setContentsMargins(0, 0, 0, 0);
    const auto table = [&](const QString &title, const char *name) {
        auto *box = new QGroupBox(title, lists);
        auto *layout = new QVBoxLayout(box);
        auto *list = new QTableWidget(kTabularRings, 4, box);
        list->setObjectName(QLatin1String(name));
        if (kind_.elevation)
            list->setHorizontalHeaderLabels({QStringLiteral("Anel"), QStringLiteral("Dist(mm)"), QStringLiteral("Raio"),
                                             QStringLiteral("Elevação(µm)")});
        else
            list->setHorizontalHeaderLabels({QStringLiteral("Disco"), QStringLiteral("Dist(mm)"), QStringLiteral("Raio(mm)"),
                                             QStringLiteral("Dioptria")});
        list->verticalHeader()->hide();
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        layout->addWidget(list);
        row->addWidget(box);
        return list;
    };
    nasal_ = table(QStringLiteral("Nasal"), "lswNasal");
    temporal_ = table(QStringLiteral("Temporal"), "lswTemporal");

    // The meridian runs from 1 to 180 with ticks every 10 and starts at 180, matching the label's
    // initial text; Prepare then moves it to 90.
    const AngleBar bar = BuildAngleBar({"tkbTabular", "lblAngulo", "imgPequeno", 1, 180, 10, 180,
                                        QStringLiteral("Ângulo - 180º"), &TfrmMapa::TabularTimer, &TfrmMapa::TabularChange});
    tabularBar_ = bar.slider;
    tabularAngle_ = bar.angle;
    smallMap_ = bar.map;
    tabularTimer_ = bar.timer;
    return AnglePage(lists, bar.column);
}

QWidget *TfrmMapa::BuildNumericPage() {
    numericLegend_ = LegendLabel(this, "imgLegendaNum");
    numericView_ = new MapImageLabel(this);
    numericView_->setObjectName(QStringLiteral("imgNumerico"));
    return Page(numericLegend_, numericView_, nullptr);
}

QWidget *TfrmMapa::BuildAbsolutePage() {
    absoluteLegend_ = LegendLabel(this, "imgLegendaAbs");
    absoluteView_ = new MapImageLabel(this);
    absoluteView_->setObjectName(QStringLiteral("imgAbsoluto"));
    connect(absoluteView_, &MapImageLabel::moved, this, [this](QPoint p) { ViewMouseMove(MapTab::Absolute, p); });
    connect(absoluteView_, &MapImageLabel::pressed, this, [this](QPoint p, Qt::MouseButton b) { ViewMouseDown(MapTab::Absolute, p, b); });
    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildReadoutPanel(MapTab::Absolute));
    column->addStretch();
    return Page(absoluteLegend_, absoluteView_, right);
}


QWidget *TfrmMapa::BuildProfilePage() {
    // The charts are created the first time the tab is shown (EnsureProfile), as the 3D view:
    // many maps are closed without looking at them.
    profileHolder_ = new QWidget(this);
    new QVBoxLayout(profileHolder_);
    profileHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    // The profile bar covers the full 0 to 359 with ticks every 30.
    const AngleBar bar = BuildAngleBar({"tkbPerfil", "lblAnguloPerfil", "imgPequenoPerfil", 0, 359, 30, kStartProfileAngle,
                                        QStringLiteral("Ângulo - %1º").arg(kStartProfileAngle), &TfrmMapa::ProfileTimer,
                                        &TfrmMapa::ProfileChange});
    profileBar_ = bar.slider;
    profileAngle_ = bar.angle;
    profileMap_ = bar.map;
    profileTimer_ = bar.timer;
    return AnglePage(profileHolder_, bar.column);
}

// Builds a meridian slider with its angle label, its small map and a debounce timer. The change
// handler answers each slider step and restarts the timer; the heavier work waits for the timeout.
TfrmMapa::AngleBar TfrmMapa::BuildAngleBar(const AngleBarDesign &design) {
    auto *right = new QGroupBox(QStringLiteral("Meridiano"), this);
    auto *column = new QVBoxLayout(right);
    AngleBar bar;
    bar.slider = new QSlider(Qt::Horizontal, right);
    bar.slider->setObjectName(QLatin1String(design.sliderName));
    bar.slider->setRange(design.minimum, design.maximum);
    bar.slider->setTickInterval(design.tick);
    bar.slider->setTickPosition(QSlider::TicksBelow);
    bar.slider->setValue(design.start);
    bar.angle = new QLabel(design.angleText, right);
    bar.angle->setObjectName(QLatin1String(design.angleName));
    bar.map = new QLabel(right);
    bar.map->setObjectName(QLatin1String(design.mapName));
    column->addWidget(bar.slider);
    column->addWidget(bar.angle);
    column->addWidget(bar.map, 0, Qt::AlignCenter);
    // The views follow the bar half a second after it stops.
    bar.timer = new QTimer(this);
    bar.timer->setSingleShot(true);
    bar.timer->setInterval(500);
    connect(bar.timer, &QTimer::timeout, this, design.timeout);
    connect(bar.slider, &QSlider::valueChanged, this, design.change);
    // A stretch under the group box keeps it at the top of the panels' column.
    bar.column = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(bar.column);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(right);
    rightLayout->addStretch();
    return bar;
}

// The wide part covers both the legend's and the view's rectangles; the column takes the panels'
// rectangle.
QWidget *TfrmMapa::AnglePage(QWidget *wide, QWidget *column) {
    MapPage *page = NewPage();
    page->Put(wide, kPageLegend.united(kPageView));
    page->Put(column, kPagePanels);
    return page;
}

// Builds the PSF page: the diagram, its two scales, the black corner between them, and an angle
// and distance readout.
QWidget *TfrmMapa::BuildSpotPage() {
    spotVertical_ = new QLabel(this);
    spotVertical_->setObjectName(QStringLiteral("imgEscalaVertical"));
    spotView_ = new MapImageLabel(this);
    spotView_->setObjectName(QStringLiteral("imgPSF"));
    spotHorizontal_ = new QLabel(this);
    spotHorizontal_->setObjectName(QStringLiteral("imgEscalaHorizontal"));
    connect(spotView_, &MapImageLabel::moved, this, &TfrmMapa::SpotMouseMove);
    auto *box = new QGroupBox(QStringLiteral("Leitura"), this);
    auto *grid = new QGridLayout(box);
    grid->addWidget(Caption(QStringLiteral("Ângulo:"), box), 0, 0);
    grid->addWidget(Caption(QStringLiteral("Dist.:"), box), 1, 0);
    spotAngle_ = Value(box, kAccent);
    spotAngle_->setObjectName(QStringLiteral("lblAnguloPSF"));
    spotDistance_ = Value(box, kAccent);
    spotDistance_->setObjectName(QStringLiteral("lblDistPSF"));
    grid->addWidget(spotAngle_, 0, 1);
    grid->addWidget(spotDistance_, 1, 1);
    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(box);
    column->addStretch();
    // The diagram where the other tabs have their view, its vertical scale just left of it and
    // the horizontal one below.
    const QRect spot(kPageView.x(), kPageView.y(), kSpotWidth, kSpotHeight);
    MapPage *page = NewPage();
    // QRect::bottom() is y + height − 1, so bottom() + 1 is the first row under the diagram. The
    // horizontal scale and the corner start there, and the vertical scale ends flush with the
    // diagram.
    page->Put(spotVertical_, QRect(spot.x() - kSpotVerticalScaleWidth, spot.y(), kSpotVerticalScaleWidth, kSpotHeight));
    page->Put(spotView_, spot);
    page->Put(spotHorizontal_, QRect(spot.x(), spot.bottom() + 1, kSpotHorizontalScaleWidth, kSpotHorizontalScaleHeight));
    auto *corner = new QLabel(this);  // the square between the two scales
    corner->setObjectName(QStringLiteral("lblPreto"));
    page->Put(corner, QRect(spot.x() - kSpotVerticalScaleWidth, spot.bottom() + 1, kSpotVerticalScaleWidth, kSpotHorizontalScaleHeight));
    page->Put(right, kPagePanels);
    return page;
}

// Builds the elevation panel with two tabs. The scale checkbox enables all four edits through
// PersonalisedClick, and the radius checkbox enables its edit directly. Both OK buttons run
// ElevationOkClick, which reads both tabs. The edits start empty until Prepare fills them.
QWidget *TfrmMapa::BuildElevationPanel() {
    scalePanel_ = new QGroupBox(this);  // its tabs name its two parts
    scalePanel_->setObjectName(QStringLiteral("pnlPersonalizar"));
    auto *layout = new QVBoxLayout(scalePanel_);
    auto *tabs = new QTabWidget(scalePanel_);
    tabs->setObjectName(QStringLiteral("pgcPersonalizar"));
    layout->addWidget(tabs);

    auto *scaleTab = new QWidget(tabs);
    auto *scaleRow = new QHBoxLayout(scaleTab);
    personalised_ = new QCheckBox(QStringLiteral("Personalizar"), scaleTab);
    personalised_->setObjectName(QStringLiteral("chkPersonalizada"));
    scaleRow->addWidget(personalised_);
    const QString captions[4] = {QStringLiteral("Máximo:"), QStringLiteral("Mínimo:"), QStringLiteral("Central:"),
                                 QStringLiteral("Incremento:")};
    const char *names[4] = {"edtMaximo", "edtMinimo", "edtCentral", "edtIncremento"};
    for (std::size_t i = 0; i < 4; ++i) {
        scaleRow->addWidget(Caption(captions[i], scaleTab));
        scaleEdits_[i] = new QLineEdit(scaleTab);
        scaleEdits_[i]->setObjectName(QLatin1String(names[i]));
        scaleEdits_[i]->setFixedWidth(60);
        scaleEdits_[i]->setEnabled(false);
        scaleRow->addWidget(scaleEdits_[i]);
    }
    auto *scaleOk = new QPushButton(QStringLiteral("OK"), scaleTab);
    scaleOk->setObjectName(QStringLiteral("btnOK"));
    scaleRow->addWidget(scaleOk);
    tabs->addTab(scaleTab, QStringLiteral("Escala"));

    auto *radiusTab = new QWidget(tabs);
    auto *radiusRow = new QHBoxLayout(radiusTab);
    radiusPersonalised_ = new QCheckBox(QStringLiteral("Personalizar"), radiusTab);
    radiusPersonalised_->setObjectName(QStringLiteral("chkRaioMedio"));
    radiusRow->addWidget(radiusPersonalised_);
    radiusRow->addWidget(Caption(QStringLiteral("Raio Médio:"), radiusTab));
    radiusEdit_ = new QLineEdit(radiusTab);
    radiusEdit_->setObjectName(QStringLiteral("edtRaioMedio"));
    radiusEdit_->setFixedWidth(60);
    radiusEdit_->setEnabled(false);
    radiusRow->addWidget(radiusEdit_);
    auto *radiusOk = new QPushButton(QStringLiteral("OK"), radiusTab);
    radiusOk->setObjectName(QStringLiteral("btnOKRaio"));
    radiusRow->addWidget(radiusOk);
    radiusRow->addStretch();
    tabs->addTab(radiusTab, QStringLiteral("Raio Médio"));

    connect(personalised_, &QCheckBox::toggled, this, &TfrmMapa::PersonalisedClick);
    connect(radiusPersonalised_, &QCheckBox::toggled, radiusEdit_, &QLineEdit::setEnabled);
    connect(scaleOk, &QPushButton::clicked, this, &TfrmMapa::ElevationOkClick);
    connect(radiusOk, &QPushButton::clicked, this, &TfrmMapa::ElevationOkClick);
    return scalePanel_;
}

// The scale and indices panels are children of the window, not of the row, so ScaleClick and
// IndicesClick can float them over the tabs. The scale button's text depends on the map kind.
QWidget *TfrmMapa::BuildButtons() {
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Imprimir"), "btnImprimir"), &QPushButton::clicked, this, &TfrmMapa::PrintClick);
    connect(button(QStringLiteral("Visualizar Impressão"), "btnVisualizar"), &QPushButton::clicked, this, &TfrmMapa::PreviewClick);
    optionsButton_ = button(QStringLiteral("Opções"), "btnOpcoes");
    connect(optionsButton_, &QPushButton::clicked, this, &TfrmMapa::OptionsClick);
    scaleButton_ = kind_.elevation ? button(QStringLiteral("Personalizar"), "btnPersonalizar")
                                   : button(QStringLiteral("Escala"), "btnEscala");
    scaleButton_->setCheckable(true);
    connect(scaleButton_, &QPushButton::toggled, this, &TfrmMapa::ScaleClick);
    // The axial map's screening indices, in a panel shown by "Índices" as the scale panel is.
    if (HasScreeningIndices(kind_)) {
        indicesButton_ = button(QStringLiteral("Índices"), "btnIndices");
        indicesButton_->setCheckable(true);
        connect(indicesButton_, &QPushButton::toggled, this, &TfrmMapa::IndicesClick);
        indicesPanel_ = new IndicesPanel(this);
        indicesPanel_->hide();
    }
    connect(button(QStringLiteral("Fechar"), "btnFechar"), &QPushButton::clicked, this, &QDialog::close);

    // The scale panel, shown by "Escala" over the lower edge of the tabs, above its button,
    // so showing it does not move or shrink the views. The elevation map's panel has two tabs.
    if (kind_.elevation) {
        BuildElevationPanel();
    } else {
        scalePanel_ = new QGroupBox(QStringLiteral("Escala"), this);
        scalePanel_->setObjectName(QStringLiteral("pnlEscala"));
        auto *panel = new QHBoxLayout(scalePanel_);
        personalised_ = new QCheckBox(QStringLiteral("Personalizada"), scalePanel_);
        personalised_->setObjectName(QStringLiteral("chkPersonalizada"));
        panel->addWidget(personalised_);
        const QString captions[4] = {QStringLiteral("Máximo:"), QStringLiteral("Mínimo:"), QStringLiteral("Central:"),
                                     QStringLiteral("Incremento:")};
        // These texts show only until Prepare's FillScalePanel replaces them with the views' own
        // values.
        const QString designTexts[4] = {QStringLiteral("52,00"), QStringLiteral("35,00"), QStringLiteral("43,50"), QStringLiteral("1.36")};
        const char *names[4] = {"edtMaximo", "edtMinimo", "edtCentral", "edtIncremento"};
        for (std::size_t i = 0; i < 4; ++i) {
            panel->addWidget(Caption(captions[i], scalePanel_));
            scaleEdits_[i] = new QLineEdit(designTexts[i], scalePanel_);
            scaleEdits_[i]->setObjectName(QLatin1String(names[i]));
            scaleEdits_[i]->setFixedWidth(60);
            scaleEdits_[i]->setEnabled(false);
            panel->addWidget(scaleEdits_[i]);
        }
        auto *ok = new QPushButton(QStringLiteral("OK"), scalePanel_);
        ok->setObjectName(QStringLiteral("btnOK"));
        panel->addWidget(ok);
        connect(personalised_, &QCheckBox::toggled, this, &TfrmMapa::PersonalisedClick);
        connect(ok, &QPushButton::clicked, this, &TfrmMapa::ScaleOkClick);
    }
    // Hidden until the scale button is checked.
    scalePanel_->hide();
    row->addStretch();

    auto *help = new QToolButton(bar);
    help->setObjectName(QStringLiteral("btnAjuda"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Ajuda"));
    helpButton_ = help;
    connect(help, &QToolButton::clicked, this, &TfrmMapa::HelpClick);
    row->addWidget(help);

    // The options menu.
    optionsMenu_ = new QMenu(this);
    optionsMenu_->setObjectName(QStringLiteral("mnuOpcoes"));
    // Every display option starts checked, and any of them triggers OptionToggled, which reads all
    // three.
    const auto option = [&](const QString &text) {
        QAction *action = optionsMenu_->addAction(text);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this, &TfrmMapa::OptionToggled);
        return action;
    };
    gridAction_ = option(QStringLiteral("Mostrar Grade"));
    pupilAction_ = option(QStringLiteral("Mostrar Pupila"));
    keratometryAction_ = option(QStringLiteral("Mostrar Ceratometrias"));
    colourMenu_ = optionsMenu_->addMenu(QStringLiteral("Mostrar Cor"));
    // The colour actions are checkable but belong to no action group, and none starts checked.
    // ValueColourClick sets the marks itself from the views' state.
    for (const ValueColour &colour : kValueColours) {
        QAction *action = colourMenu_->addAction(QString::fromUtf8(colour.name));
        action->setCheckable(true);
        action->setData(QVariant::fromValue(static_cast<uint>(colour.rgb)));
    }
    connect(colourMenu_, &QMenu::triggered, this, &TfrmMapa::ValueColourClick);
    return bar;
}

// Computation comes first because every text below reads its results. A missing pupil disables the
// pupil option and unchecks it.
void TfrmMapa::Prepare() {
    views_->Compute();
    if (!views_->hasPupil()) {
        pupilAction_->setChecked(false);
        pupilAction_->setEnabled(false);
    }
    const auto texts = views_->KeratometryTexts();
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t i = 0; i < 3; ++i) keratometry_[z][i]->setText(texts[z][i]);
    centralPower_->setText(views_->CentralPowerText());
    centralRadius_->setText(views_->CentralRadiusText());
    maxPower_->setText(views_->MaxPowerText());

    {
        // The blocker keeps setRange and setValue from calling ThresholdChange. It is called once
        // by hand afterwards. The maximum is raised to the minimum if it is lower: a minimum of 10
        // with a maximum of 4 gives the range 10 to 10.
        const QSignalBlocker block(thresholdBar_);
        thresholdBar_->setRange(views_->thresholdMinimum(), std::max(views_->thresholdMinimum(), views_->thresholdMaximum()));
        thresholdBar_->setValue(views_->thresholdPosition());
    }
    ThresholdChange(thresholdBar_->value());
    const QString unit = kind_.elevation ? QStringLiteral(" µm") : QString();
    keyLow_->setText(QStringLiteral("< ") + views_->ThresholdText() + unit);
    keyHigh_->setText(QStringLiteral("> ") + views_->ThresholdText() + unit);
    FillScalePanel();
    if (radiusEdit_) radiusEdit_->setText(views_->ReferenceRadiusText());
    if (indicesPanel_) {
        // The indices come from the exam, the grid, the first zone and z0, and are kept for the
        // printed report.
        indices_ = ComputeIndices(views_->exam(), views_->results().grid, views_->results().zones[0], input_.z0);
        indicesPanel_->SetIndices(*indices_);
    }
    prepared_ = true;
    // Prepared before it is shown, the window has not laid its pages out yet: the pictures are
    // drawn when the tab on screen first gets its size, not also at the design size before.
    if (isVisible()) ShowViews();
    else viewsPending_ = true;
    // The bar starts at 180, so this change does fire TabularChange.
    tabularBar_->setValue(90);  // starts the timer that builds the table of pair 90
    // Called by hand because the profile bar's value has not changed since it was built, so no
    // signal set its label, small map and timer.
    if (profileBar_) ProfileChange(profileBar_->value());
}

int TfrmMapa::currentTab() const { return pages_->currentIndex(); }

void TfrmMapa::ShowViews() {
    // Only the tab on screen gets its map picture (drawn on demand by the views); the others
    // get theirs when they are shown.
    switch (static_cast<MapTab>(currentTab())) {
    // Each view asks MapViews for its picture on demand; the legends and the PSF pictures below
    // are refreshed whatever the tab.
    case MapTab::Colour: colourView_->SetImage(views_->view(MapTab::Colour)); break;
    case MapTab::Numeric: numericView_->SetImage(views_->view(MapTab::Numeric)); break;
    case MapTab::Threshold: thresholdView_->SetImage(views_->view(MapTab::Threshold)); break;
    case MapTab::Absolute:
        if (absoluteView_) absoluteView_->SetImage(views_->view(MapTab::Absolute));
        break;
    default: break;
    }
    const QPixmap legend15 = QPixmap::fromImage(views_->legend15());
    colourLegend_->setPixmap(legend15);
    numericLegend_->setPixmap(legend15);
    surfaceLegend_->setPixmap(legend15);
    if (absoluteLegend_) absoluteLegend_->setPixmap(QPixmap::fromImage(views_->legend25()));
    // The profile bar exists whenever profileMap_ does, since BuildAngleBar creates both.
    if (profileMap_) profileMap_->setPixmap(QPixmap::fromImage(views_->ProfileSmallMap(profileBar_->value())));
    if (spotView_) {
        spotView_->SetImage(views_->spot());
        spotHorizontal_->setPixmap(QPixmap::fromImage(views_->spotHorizontalScale()));
        spotVertical_->setPixmap(QPixmap::fromImage(views_->spotVerticalScale()));
    }
}

void TfrmMapa::FillScalePanel() {
    // Reads the views' current scale as texts, which overwrite anything typed but not applied.
    const std::array<QString, 4> texts = views_->ScaleTexts();
    for (std::size_t i = 0; i < 4; ++i) scaleEdits_[i]->setText(texts[i]);
}

// Column 0 is the live readout and column 1 the marked one; empty texts clear the column.
void TfrmMapa::ShowReadout(MapTab tab, const ReadoutTexts &texts, int column) {
    const auto &labels = readouts_[tab == MapTab::Absolute ? 1 : 0][static_cast<std::size_t>(column)];
    if (!labels[0]) return;  // the elevation map has no absolute view
    labels[0]->setText(texts.angle);
    labels[1]->setText(texts.distance);
    labels[2]->setText(texts.power);
    labels[3]->setText(texts.radius);
}

// Maps the label point to view coordinates and asks for a readout. A value shows it with a cross
// cursor and a point without one clears it; both set the flag that allows marking. OutOfRange
// leaves the panel and the flag as they were. The legend is read from the views again on every
// move.
void TfrmMapa::ViewMouseMove(MapTab tab, QPoint displayed) {
    const QPoint point = views_->transform().ToView(displayed);
    const Readout readout = views_->ReadoutAt(tab, point.x(), point.y());
    MapImageLabel *view = tab == MapTab::Absolute ? absoluteView_ : colourView_;
    bool &valid = readoutValid_[tab == MapTab::Absolute ? 1 : 0];
    switch (readout.kind) {
    case Readout::Kind::Value:
        valid = true;
        ShowReadout(tab, readout.texts, 0);
        view->setCursor(Qt::CrossCursor);
        break;
    case Readout::Kind::NoValue:
        valid = false;
        ShowReadout(tab, {}, 0);
        view->unsetCursor();
        break;
    case Readout::Kind::OutOfRange: break;
    }
    if (tab == MapTab::Absolute) absoluteLegend_->setPixmap(QPixmap::fromImage(views_->legend25()));
    else colourLegend_->setPixmap(QPixmap::fromImage(views_->legend15()));
}

// A left click marks only when the last move found a value, and copies the live texts, so the mark
// carries exactly what was shown. A right click clears every mark. Any other button changes
// nothing and redraws nothing.
void TfrmMapa::ViewMouseDown(MapTab tab, QPoint displayed, Qt::MouseButton button) {
    const QPoint point = views_->transform().ToView(displayed);
    if (button == Qt::LeftButton) {
        if (!readoutValid_[tab == MapTab::Absolute ? 1 : 0]) return;
        const auto &shown = readouts_[tab == MapTab::Absolute ? 1 : 0][0];
        const ReadoutTexts texts{shown[0]->text(), shown[1]->text(), shown[2]->text(), shown[3]->text()};
        views_->AddAnnotation(point.x(), point.y(), texts);
        markedOnColourMap_ = tab == MapTab::Colour;
        // The clicked view's panel; the absolute view's panel follows every mark, the colour
        // map's only its own.
        if (tab == MapTab::Colour) ShowReadout(MapTab::Colour, texts, 1);
        ShowReadout(MapTab::Absolute, texts, 1);
    } else if (button == Qt::RightButton) {
        views_->ClearAnnotations();
        markedOnColourMap_ = false;
        ShowReadout(MapTab::Colour, {}, 1);
        ShowReadout(MapTab::Absolute, {}, 1);
    } else {
        return;
    }
    // The marks belong to the views, so both maps are redrawn after any change.
    colourView_->SetImage(views_->view(MapTab::Colour));
    if (absoluteView_) absoluteView_->SetImage(views_->view(MapTab::Absolute));
}

// Enables options, value colours and the scale button by tab. Unchecking a disabled scale button
// hides its panel through ScaleClick. On the colour tab the options are reapplied, and
// OptionToggled also redraws. The 3D and profile parts are built on their first visit.
void TfrmMapa::PageChange(int index) {
    const MapTab tab = static_cast<MapTab>(index);
    pupilAction_->setEnabled(views_->hasPupil());
    if (!views_->hasPupil()) pupilAction_->setChecked(false);
    keratometryAction_->setEnabled(true);
    const bool absolute = tab == MapTab::Absolute && !kind_.elevation;
    colourMenu_->setEnabled(tab == MapTab::Colour || absolute);
    optionsButton_->setEnabled(tab == MapTab::Colour || tab == MapTab::Threshold || absolute);
    scaleButton_->setEnabled(tab == MapTab::Colour || tab == MapTab::Surface3D);
    if (!scaleButton_->isEnabled()) scaleButton_->setChecked(false);
    if (tab == MapTab::Colour) OptionToggled();
    if (tab == MapTab::Surface3D) EnsureSurface();
    if (tab == MapTab::Profile && kind_.elevation) EnsureProfile();
    if (prepared_) ShowViews();
}

void TfrmMapa::OptionsClick() { optionsMenu_->popup(optionsButton_->mapToGlobal(QPoint(0, 0))); }

void TfrmMapa::OptionToggled() {
    // Starts from the views' options, so fields that no action controls, such as the value colour,
    // keep their settings.
    MapOptions options = views_->options();
    options.grid = gridAction_->isChecked();
    options.pupil = pupilAction_->isChecked();
    options.keratometry = keratometryAction_->isChecked();
    views_->SetOptions(options);
    ShowViews();
}

// ChooseValueColour decides whether values are shown. The marks are then recomputed: the chosen
// colour is checked while values show, and no colour is checked when they do not.
void TfrmMapa::ValueColourClick(QAction *action) {
    const QRgb colour = action->data().toUInt();
    views_->ChooseValueColour(colour);
    for (QAction *other : colourMenu_->actions())
        other->setChecked(views_->options().showValues && other->data().toUInt() == views_->options().valueColour);
    ShowViews();
}

// The panel is refilled on each opening and placed 4 pixels above the button. x is capped so its
// right edge stays inside: window 1000 wide, panel 400, button at 800 gives x 600.
void TfrmMapa::ScaleClick(bool down) {
    if (down) {
        FillScalePanel();
        scalePanel_->adjustSize();
        const QPoint button = scaleButton_->mapTo(this, QPoint(0, 0));
        scalePanel_->move(std::min(button.x(), width() - scalePanel_->width()), button.y() - scalePanel_->height() - 4);
        scalePanel_->raise();
    }
    scalePanel_->setVisible(down);
}

// Placed like the scale panel, but clamped at 0 on both axes so a tall or wide panel does not
// leave the window's top or left edge.
void TfrmMapa::IndicesClick(bool down) {
    if (down) {
        indicesPanel_->adjustSize();
        const QPoint button = indicesButton_->mapTo(this, QPoint(0, 0));
        indicesPanel_->move(std::max(0, std::min(button.x(), width() - indicesPanel_->width())),
                            std::max(0, button.y() - indicesPanel_->height() - 4));
        indicesPanel_->raise();
    }
    indicesPanel_->setVisible(down);
}

void TfrmMapa::PersonalisedClick(bool checked) {
    for (QLineEdit *edit : scaleEdits_) edit->setEnabled(checked);
}

void TfrmMapa::ScaleOkClick() {
    scaleButton_->setChecked(false);
    // LeadingNumber reads each edit as it stands; the views decide in ApplyScale whether the
    // values are accepted.
    const PersonalisedValues typed{LeadingNumber(scaleEdits_[0]->text()), LeadingNumber(scaleEdits_[1]->text()),
                                   LeadingNumber(scaleEdits_[2]->text()), LeadingNumber(scaleEdits_[3]->text())};
    // RunGuarded handles what the block throws. When ApplyScale refuses the values, no picture or
    // text is touched.
    ui::RunGuarded(this, [&] {
        if (!views_->ApplyScale(typed, personalised_->isChecked())) return;
        if (surface_) surface_->SetData(views_->results().surface, views_->results().scale);
        ShowViews();
        FillScalePanel();
    });
}

void TfrmMapa::ThresholdChange(int position) {
    // The position counts half units: 7 shows "3.5".
    thresholdLabel_->setText(QString::fromStdString(FormatFloat("0.0", position / 2.0)) +
                             (kind_.elevation ? QStringLiteral(" µm") : QStringLiteral(" D")));
}

void TfrmMapa::UpdateClick() {
    // Recomputes the threshold map for the bar's position, then shows it and its key texts.
    views_->UpdateThreshold(thresholdBar_->value());
    thresholdView_->SetImage(views_->view(MapTab::Threshold));
    const QString unit = kind_.elevation ? QStringLiteral(" µm") : QString();
    keyLow_->setText(QStringLiteral("< ") + views_->ThresholdText() + unit);
    keyHigh_->setText(QStringLiteral("> ") + views_->ThresholdText() + unit);
}

// The number in a personalisation box: its separator, "." or ",", taken as the system's
// decimal separator (the regional settings'), then read. Throws ConversionError.
static double TypedNumber(const QLineEdit *edit) { return ToReal(SystemDecimalSeparator(), edit->text().toStdString()); }

// Only the checked parts are read. TypedNumber throws on text it cannot read, and that happens
// before ApplyElevation, so a bad entry changes nothing. The radius is rounded to two decimals
// before it is applied.
void TfrmMapa::ElevationOkClick() {
    scaleButton_->setChecked(false);
    ui::RunGuarded(this, [&] {
        std::optional<PersonalisedValues> scale;
        if (personalised_->isChecked())
            scale = PersonalisedValues{TypedNumber(scaleEdits_[0]), TypedNumber(scaleEdits_[1]), TypedNumber(scaleEdits_[2]),
                                       TypedNumber(scaleEdits_[3])};
        std::optional<double> radius;
        if (radiusPersonalised_->isChecked()) radius = RoundTwoDecimals(TypedNumber(radiusEdit_));
        views_->ApplyElevation(scale ? &*scale : nullptr, radius);
        if (surface_) surface_->SetData(views_->results().surface, views_->results().scale);
        ShowViews();
        FillScalePanel();
        radiusEdit_->setText(views_->ReferenceRadiusText());
        // A new scale or reference radius also changes the threshold map and the profile, so both
        // are redrawn.
        UpdateClick();
        ProfileTimer();
    });
}

// Created once, on the profile tab's first visit. It gets the current text scale and titles, then
// draws at once instead of waiting for the timer.
void TfrmMapa::EnsureProfile() {
    if (profileCharts_) return;
    profileCharts_ = new ProfileCharts(profileHolder_);
    profileCharts_->setObjectName(QStringLiteral("pnlPerfil"));
    profileHolder_->layout()->addWidget(profileCharts_);
    profileCharts_->SetTextScale(scale_);
    profileCharts_->SetTitles(profileBar_->value());
    ProfileTimer();
}

void TfrmMapa::ProfileChange(int position) {
    // Restarts the 500 ms timer, so the profile is redrawn only once the bar rests; the small map
    // waits while the pictures are still pending.
    profileTimer_->start();
    profileAngle_->setText(QStringLiteral("Ângulo - %1º").arg(position));
    if (profileCharts_) profileCharts_->SetTitles(position);
    if (!viewsPending_) profileMap_->setPixmap(QPixmap::fromImage(views_->ProfileSmallMap(position)));
}

void TfrmMapa::ProfileTimer() {
    // Does nothing until the charts exist.
    if (profileCharts_) profileCharts_->DrawProfile(views_->Profile(profileBar_->value()));
}

void TfrmMapa::SpotMouseMove(QPoint displayed) {
    // The PSF readout takes the label point as it is, without the views' transform.
    const SpotReadout readout = views_->SpotAt(displayed);
    spotAngle_->setText(readout.angle);
    spotDistance_->setText(readout.distance);
    if (readout.inside) spotView_->setCursor(Qt::CrossCursor);
    else spotView_->unsetCursor();
}

void TfrmMapa::TabularChange(int position) {
    tabularTimer_->start();
    tabularAngle_->setText(QStringLiteral("Ângulo - %1º").arg(position));
    if (!viewsPending_) smallMap_->setPixmap(QPixmap::fromImage(views_->SmallMap(position)));
}

void TfrmMapa::TabularTimer() {
    // Rebuilds every item on each call. The row count follows the rows returned, replacing the
    // kTabularRings rows the tables were created with.
    const TabularRows rows = views_->Tabular(tabularBar_->value());
    const auto fill = [](QTableWidget *list, const std::vector<TabularRow> &lines) {
        list->setRowCount(static_cast<int>(lines.size()));
        for (int r = 0; r < static_cast<int>(lines.size()); ++r)
            for (int c = 0; c < 4; ++c) {
                auto *item = new QTableWidgetItem(lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                list->setItem(r, c, item);
            }
    };
    fill(nasal_, rows.nasal);
    fill(temporal_, rows.temporal);
}

// Created once on the 3D tab's first visit, with the current surface and scale. Picks update the
// readout through SurfacePicked.
void TfrmMapa::EnsureSurface() {
    if (surface_) return;
    surface_ = new Surface3DView(surfaceHolder_);
    surface_->setObjectName(QStringLiteral("chtMapa3D"));
    if (kind_.elevation) surface_->SetValueUnit(QStringLiteral("µm"));
    surfaceHolder_->layout()->addWidget(surface_);
    surface_->SetData(views_->results().surface, views_->results().scale);
    connect(surface_, &Surface3DView::pointPicked, this, &TfrmMapa::SurfacePicked);
}

void TfrmMapa::SurfacePicked(int, int, double power) {
    surfaceReadout_->setText(QString::fromStdString(FormatFloat("#,##0.00;(#,##0.00)", power)) +
                             (kind_.elevation ? QStringLiteral(" µm") : QStringLiteral(" D")));
    // The legend is redrawn for the picked value's place on the current scale.
    surfaceLegend_->setPixmap(QPixmap::fromImage(views_->Legend3D(NormalisedIndex(views_->results().scale, power))));
}

std::unique_ptr<TfrmRelat> TfrmMapa::BuildReport() {
    MapReportInput report = ReportInputFromViews(kind_, *views_, input_.programDirectory);
    // QStringList::value gives an empty string past the end, so a report header longer than the
    // window's still fills.
    for (std::size_t i = 0; i < report.header.size(); ++i) report.header[i] = input_.header.value(static_cast<int>(i));
    report.model = input_.model;
    for (std::size_t i = 0; i < 4; ++i) {
        // The report carries the marked column [1] of both readout panels, not the live one.
        report.colourReadout[i] = readouts_[0][1][i]->text();
        report.absoluteReadout[i] = readouts_[1][1][i]->text();
    }
    report.markedOnColourMap = markedOnColourMap_;
    report.indices = indices_;
    report.tabularPair = tabularBar_->value();
    if (input_.frontal) report.frontal = *input_.frontal;
    if (input_.lateral) report.lateral = *input_.lateral;
    // The 3D picture for paper: dark figures on white, at the page's resolution.
    if (currentTab() == static_cast<int>(MapTab::Surface3D))
        report.surface = RenderSurfaceImage(views_->results().surface, views_->results().scale, kReportSurfaceSize,
                                            SurfaceLook::Paper, kind_.elevation ? QStringLiteral("µm") : QStringLiteral("D"));
    if (kind_.elevation && currentTab() == static_cast<int>(MapTab::Profile))
        report.profile = RenderProfileCharts(views_->Profile(profileBar_->value()), profileBar_->value(), kReportProfileSize);
    // The report numbers its pages from 1, so the tab index is shifted by one.
    return BuildMapReport(currentTab() + 1, report);
}

void TfrmMapa::PrintClick() {
    // The report lives only for this call and is destroyed after Print returns; errors go through
    // RunGuarded.
    ui::RunGuarded(this, [this] { BuildReport()->Print(this); });
}

void TfrmMapa::PreviewClick() {
    ui::RunGuarded(this, [this] { BuildReport()->Preview(this); });
}

void TfrmMapa::HelpClick() { ui::Desktop::OpenHelp(this, input_.programDirectory, QString::fromUtf8(kind_.helpFile)); }

void TfrmMapa::closeEvent(QCloseEvent *event) {
    // Stops the debounce timers so a pending table or profile redraw does not run after the window
    // closes. The profile timer exists only when the profile page was built.
    tabularTimer_->stop();
    if (profileTimer_) profileTimer_->stop();
    QDialog::closeEvent(event);
}

}  // namespace orvia::maps
