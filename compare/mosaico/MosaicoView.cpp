/*
 * Builds the Mosaico window, a frameless dialog that computes all maps once when it is
 * constructed. Every caption, picture, keratometry line and button is placed at design coordinates
 * through layout_. Every resize goes to LayOut, which stops early when layout_.LayOut returns
 * false. Otherwise it re-zooms the chart and redraws every picture at the new zoom, so pixmaps are
 * rendered at display size rather than stretched. Preview and print each build a fresh page from
 * input_ and maps_.
 */
#include "MosaicoView.h"

#include "ComparisonPictures.h"
#include "Desktop.h"
#include "ProgressionChart.h"
#include "Relatorio.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

namespace orvia::compare::mosaico {

namespace {

// Design places: exam maps in two columns and two rows, the absolute column beside them, the
// two differences with their columns on the right, the chart under the exam maps.
constexpr int kRowTop[2] = {56, 263};
// Map columns start at x 4 and 223, 219 apart, so two 215-wide maps leave a 4-pixel gap.
constexpr int kExamX[2] = {4, 223};
constexpr int kAbsoluteX = 441;
constexpr int kDifferenceX = 506;
constexpr int kDifferenceColumnX = 723;
// The absolute column starts at the first row's top, 56, and runs 360 tall to 416, beside both
// rows of maps.
constexpr QSize kAbsoluteColumn{62, 360};
constexpr QSize kDifferenceColumn{61, 179};

const QColor kSteepColour(255, 90, 90);
const QColor kFlatColour(110, 160, 255);
const QColor kDifferenceColour(90, 220, 90);

// Left as empty strings for a slot with no exam, so its three lines show nothing.
struct KeratometryReadingTexts {
    QString steep, flat, difference;
};

// Exam k's place: pre-operative and post-operative on the first row, the follow-ups below.
QPoint ExamPlace(int k) { return {kExamX[k % 2], kRowTop[k / 2]}; }

}  // namespace

// maps_ must read input_, not the moved-from input parameter. Members initialise in declaration
// order, so input_ has to be declared before maps_, and maps_ before chart_.
TfrmMapa::TfrmMapa(ComparisonInput input, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      input_(std::move(input)),
      maps_(ComputeMosaicoMaps(input_)),
      chart_(std::make_unique<ProgressionChart>(maps_.progression, true)) {
    setObjectName(QStringLiteral("frmMapaMosaico"));
    setWindowTitle(QStringLiteral("Mosaico - Análise Topográfica para Cirurgia Refrativa"));
    // The window can shrink to half the design size and no further.
    setMinimumSize(kComparisonWindowDesign / 2);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));

    // Header: name, code, RG and eye of exam 0, the device and the map kind.
    layout_.Text(this, QStringLiteral("Paciente ID"), {10, 2, 70, 16}, "lblCapId", Qt::lightGray, 11);
    // The header fields shown all come from exam 0.
    lblID = layout_.Text(this, input_.header(0, 1), {80, 2, 120, 16}, "lblID", Qt::white, 11);
    lblnome = layout_.Text(this, input_.header(0, 0), {10, 18, 330, 18}, "lblnome", Qt::white, 13, true);
    layout_.Text(this, QStringLiteral("RG"), {350, 2, 30, 16}, "lblCapRg", Qt::lightGray, 11);
    lblrg = layout_.Text(this, input_.header(0, 2), {350, 18, 140, 18}, "lblrg", Qt::white, 12);
    layout_.Text(this, QStringLiteral("Olho"), {500, 2, 40, 16}, "lblCapOlho", Qt::lightGray, 11);
    lblOlho = layout_.Text(this, input_.header(0, 3), {500, 18, 120, 18}, "lblOlho", Qt::white, 12);
    lblTipoCT = layout_.Text(this, DeviceModelName(input_.model), {690, 2, 100, 16}, "lblTipoCT", Qt::yellow, 11);
    // Right-aligned, so the device name ends at x 790 whatever its length.
    lblTipoCT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbltittopo = layout_.Text(this, QStringLiteral("Mosaico (") + input_.mapType() + QStringLiteral(")"),
                              {590, 18, 200, 18}, "lbltittopo", Qt::yellow, 12, true);
    lbltittopo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The exam maps, each with its keratometry line under it.
    static const char *panels[4] = {"Panel11", "Panel13", "Panel15", "Panel17"};
    static const char *images[4] = {"Image321", "Image322", "Image324", "Image325"};
    static const char *titles[4] = {"Pré-Operatório", "Pós-Operatório", "Acompanhamento 1", "Acompanhamento 2"};
    static const char *lines[4][3] = {{"lblmaiorPre", "lblmenorPre", "lbldifPre"},
                                      {"lblmaiorPos", "lblmenorpos", "lbldifpos"},
                                      {"lblmaiorac1", "lblmenorac1", "lbldifac1"},
                                      {"lblmaiorac2", "lblmenorac2", "lbldifac2"}};
    const int examCount = static_cast<int>(maps_.exams.size());
    // All four slots are built even with three exams, so examPanels, examImages and keratometry
    // have no null entry when DrawPictures walks them.
    for (int k = 0; k < 4; ++k) {
        const QPoint at = ExamPlace(k);
        QString title = QString::fromUtf8(titles[k]);
        // With three exams the second follow-up keeps its bare caption and an empty map.
        if (k < examCount) title += QStringLiteral(" - ") + input_.dateTime(k);
        // Each caption sits 16 pixels above its map, which for row 0 puts it at y 40.
        examPanels[k] = layout_.Caption(this, title, {at.x(), at.y() - 16, kScreenMapSize.width(), 16}, panels[k], 8);
        examImages[k] = layout_.Picture(this, QRect(at, kScreenMapSize), images[k]);
        // maps_.exams[k] is indexed only when k < examCount.
        const KeratometryReadingTexts texts =
            k < examCount ? KeratometryReadingTexts{SteepLine(maps_.exams[k].k), FlatLine(maps_.exams[k].k),
                                                    DifferenceLine(maps_.exams[k].k, true)}
                          : KeratometryReadingTexts{};
        // Steep and flat on one line, the difference under them.
        const int y = at.y() + kScreenMapSize.height();
        keratometry[k][0] = layout_.Text(this, texts.steep, {at.x() + 2, y, 106, 11}, lines[k][0], kSteepColour, 9);
        // The flat line starts 109 pixels in, beside the steep line, and both fit within the
        // 215-pixel map width.
        keratometry[k][1] = layout_.Text(this, texts.flat, {at.x() + 109, y, 106, 11}, lines[k][1], kFlatColour, 9);
        keratometry[k][2] =
            layout_.Text(this, texts.difference, {at.x() + 2, y + 11, 106, 11}, lines[k][2], kDifferenceColour, 9);
    }
    ImgEscalaAbs = layout_.Picture(this, QRect(QPoint(kAbsoluteX, kRowTop[0]), kAbsoluteColumn), "ImgEscalaAbs");

    // The two differences, each with its column and, when it has no levels, a message over it.
    Panel20 = layout_.Caption(this, QStringLiteral("Diferença Cirúrgica"), {kDifferenceX, kRowTop[0] - 16, 278, 16}, "Panel20");
    Image323 = layout_.Picture(this, QRect(QPoint(kDifferenceX, kRowTop[0]), kScreenMapSize), "Image323");
    imgEscalaCir = layout_.Picture(this, QRect(QPoint(kDifferenceColumnX, kRowTop[0]), kDifferenceColumn), "imgEscalaCir");
    Panel22 = layout_.Caption(this, QStringLiteral("Cicatrização - ") + input_.dateTime(maps_.healingExam),
                              {kDifferenceX, kRowTop[1] - 16, 278, 16}, "Panel22");
    Image326 = layout_.Picture(this, QRect(QPoint(kDifferenceX, kRowTop[1]), kScreenMapSize), "Image326");
    imgEscalaCat = layout_.Picture(this, QRect(QPoint(kDifferenceColumnX, kRowTop[1]), kDifferenceColumn), "imgEscalaCat");
    // The message label is always created and is only shown when the difference's levels are not
    // valid.
    const auto noDifference = [this](int row, const DifferenceMap &map, const char *name) {
        QLabel *label = layout_.Text(this, kNoDifferenceMessage, {kDifferenceX + 10, kRowTop[row] + 50, 195, 60}, name,
                                     Qt::yellow, 11, true);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setVisible(!map.levels.valid());
        return label;
    };
    lblSemDiferencaCir = noDifference(0, maps_.surgical, "lblSemDiferencaCir");
    lblSemDiferencaCat = noDifference(1, maps_.healing, "lblSemDiferencaCat");

    // The keratometric progression.
    Panel24 = layout_.Caption(this, QStringLiteral("Progressão Ceratométrica"), {4, 456, 503, 16}, "Panel24");
    // The chart goes under the lower maps. Row 1 ends at 430 and its keratometry at 452, so the
    // caption is at 456 and the chart at 472.
    Chart2D1 = layout_.Place(new QChartView(chart_->chart(), this), {4, 472, 503, 106});
    Chart2D1->setObjectName(QStringLiteral("Chart2D1"));
    Chart2D1->setRenderHint(QPainter::Antialiasing);
    Chart2D1->setFrameShape(QFrame::NoFrame);
    Chart2D1->setBackgroundBrush(Qt::black);

    sbtnvisualisar = layout_.Button(this, QStringLiteral("Vi&sualizar Impressão"), {515, 540, 128, 28}, "sbtnvisualisar");
    sbtnimprimir = layout_.Button(this, QStringLiteral("&Imprimir"), {647, 540, 66, 28}, "sbtnimprimir");
    btnfechar = layout_.Button(this, QStringLiteral("Fecha&r"), {717, 540, 56, 28}, "btnfechar");
    SpeedButton14 = layout_.Button(this, QStringLiteral("?"), {777, 540, 20, 28}, "SpeedButton14");
    SpeedButton14->setToolTip(QStringLiteral("Ajuda"));
    // The "?" button and the F1 shortcut share this one action.
    const auto help = [this] { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaMosaico")); };
    connect(SpeedButton14, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    // Closing rejects the dialog, so the exec() in the module's callback returns
    // QDialog::Rejected.
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    // A new page object is built on each click from the stored maps. The temporary unique_ptr is
    // destroyed once Preview or Print returns.
    connect(sbtnvisualisar, &QPushButton::clicked, this, [this] { BuildMosaicoPage(input_, maps_)->Preview(this); });
    connect(sbtnimprimir, &QPushButton::clicked, this, [this] { BuildMosaicoPage(input_, maps_)->Print(this); });

    // The first LayOut draws everything at design size. setGeometry then gives the window the
    // screen's available area, and the resize event that follows lays it out again at that size.
    LayOut(kComparisonWindowDesign);
    // Uses the parent's screen when there is a parent, otherwise this window's own screen. If
    // neither gives a screen, the window keeps its design size.
    if (QScreen *screen = parent ? parent->screen() : this->screen()) setGeometry(screen->availableGeometry());
}

// Defined here, where ProgressionChart.h is included, so chart_'s deleter sees the complete type.
TfrmMapa::~TfrmMapa() = default;

void TfrmMapa::resizeEvent(QResizeEvent *event) {
    // Lays out before passing the event on, so pictures match the new size.
    LayOut(event->size());
    QDialog::resizeEvent(event);
}

void TfrmMapa::LayOut(QSize size) {
    // An early return skips both the chart zoom and the redraw.
    if (!layout_.LayOut(size)) return;
    chart_->SetZoom(layout_.zoom());
    DrawPictures();
}

void TfrmMapa::DrawPictures() {
    const double zoom = layout_.zoom();
    for (std::size_t k = 0; k < 4; ++k) {
        // A slot past the last exam gets a plain black picture at the current zoom, so the empty
        // follow-up slot scales with the rest.
        const QImage picture = k < maps_.exams.size()
                                   ? ScreenExamPicture(maps_.exams[k], zoom)
                                   : ZoomedImage(kScreenMapSize, zoom, Qt::black, [](QPainter &) {});
        examImages[k]->setPixmap(QPixmap::fromImage(picture));
    }
    ImgEscalaAbs->setPixmap(QPixmap::fromImage(ZoomedImage(kAbsoluteColumn, zoom, Qt::black, [](QPainter &p) {
        DrawAbsoluteColumn(p, QRect(QPoint(23, 6), QPoint(49, 360)), {});
    })));
    Image323->setPixmap(QPixmap::fromImage(ScreenDifferencePicture(maps_.surgical, zoom)));
    Image326->setPixmap(QPixmap::fromImage(ScreenDifferencePicture(maps_.healing, zoom)));
    // One column drawing serves both differences. On screen it is painted whatever the levels are,
    // whereas the page leaves the column out when levels are invalid.
    const auto column = [zoom](const DifferenceLevels &levels) {
        return QPixmap::fromImage(ZoomedImage(kDifferenceColumn, zoom, Qt::black, [&](QPainter &p) {
            DrawDifferenceColumn(p, QRect(QPoint(10, 10), QPoint(40, 170)), levels, {});
        }));
    };
    imgEscalaCir->setPixmap(column(maps_.surgical.levels));
    imgEscalaCat->setPixmap(column(maps_.healing.levels));
}

}  // namespace orvia::compare::mosaico
