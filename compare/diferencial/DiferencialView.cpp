/*
 * Computes the three differential maps once, from the moved-in input, and builds every header
 * label, exam picture, keratometry line, scale column and button at design coordinates through
 * layout_. The pictures are rendered by DrawPictures at the current zoom. The constructor lays out
 * at the design size and then stretches the window over the screen, and every later resize lays
 * out again. The preview and print buttons each build a new page from the same input_ and maps_,
 * so the window and the page show the same computation.
 */
#include "DiferencialView.h"

#include "ComparisonPictures.h"
#include "Desktop.h"
#include "Relatorio.h"
#include "Rounding.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace orvia::compare::diferencial {

namespace {

const QColor kSteepColour(255, 90, 90);
const QColor kFlatColour(110, 160, 255);
const QColor kDifferenceColour(90, 220, 90);

}  // namespace

// maps_ is computed from input_ in the initialiser list, which works because input_ is declared
// before maps_, so it already holds the moved-in input.
TfrmMapa::TfrmMapa(ComparisonInput input, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      input_(std::move(input)),
      maps_(ComputeDifferentialMaps(input_)) {
    setObjectName(QStringLiteral("frmMapaDiferencial"));
    setWindowTitle(QStringLiteral("Mapa Diferencial - ORVIA"));
    // The window may shrink to half the design size; the layout then scales everything down
    // instead of clipping it.
    setMinimumSize(kComparisonWindowDesign / 2);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));

    // Header: patient and eye of exam 0, the device and the map kind.
    layout_.Text(this, QStringLiteral("Paciente ID"), {10, 4, 70, 16}, "lblCapId", Qt::lightGray, 11);
    // header(0, n) is read from exam 0 only, with column 1 for the ID, 0 for the name, 2 for the
    // RG and 3 for the eye, as the captions beside them show.
    lblId = layout_.Text(this, input_.header(0, 1), {80, 4, 120, 16}, "lblId", Qt::white, 11);
    lblnome = layout_.Text(this, input_.header(0, 0), {10, 20, 315, 18}, "lblnome", Qt::white, 13, true);
    layout_.Text(this, QStringLiteral("RG"), {330, 4, 30, 16}, "lblCapRg", Qt::lightGray, 11);
    lblRg = layout_.Text(this, input_.header(0, 2), {330, 20, 130, 18}, "lblRg", Qt::white, 12);
    layout_.Text(this, QStringLiteral("Olho"), {465, 4, 40, 16}, "lblCapOlho", Qt::lightGray, 11);
    lblOlho = layout_.Text(this, input_.header(0, 3), {465, 20, 110, 18}, "lblOlho", Qt::white, 12);
    // Right-aligned in a box that ends at x 790, so the device name and the title under it share a
    // right edge whatever their length.
    lblTipoCt = layout_.Text(this, DeviceModelName(input_.model), {690, 4, 100, 16}, "lblTipoCt", Qt::yellow, 11);
    lblTipoCt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTitTopo = layout_.Text(this, QStringLiteral("Mapa Diferencial (") + input_.mapType() + QStringLiteral(")"), {580, 20, 210, 18},
                      "lblTitTopo", Qt::yellow, 12, true);
    lblTitTopo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The exam maps, each with its steep, flat and difference lines under it, and the
    // absolute column they share.
    const QRect pre(QPoint(10, 62), kScreenExamSize);
    // The post-operative map starts at y 326, just under its caption at 308. Each map's three
    // keratometry lines sit in 12-pixel rows at bottom + 2, + 14 and + 26, so they stay attached
    // to the map if its size changes.
    const QRect post(QPoint(10, 326), kScreenExamSize);
    Panel11 = layout_.Caption(this, QStringLiteral("Pré-Operatório - ") + input_.dateTime(0), {10, 44, 272, 18}, "Panel11");
    Image321 = layout_.Picture(this, pre, "Image321");
    // QRect::bottom() is top + height - 1, so the first line starts one pixel below the map's last
    // row plus the 2-pixel gap.
    lblmaiorPri = layout_.Text(this, SteepLine(maps_.pre.k), {14, pre.bottom() + 2, 264, 12}, "lblmaiorPri", kSteepColour, 10);
    lblmenorPri = layout_.Text(this, FlatLine(maps_.pre.k), {14, pre.bottom() + 14, 264, 12}, "lblmenorPri", kFlatColour, 10);
    lbldifPri = layout_.Text(this, DifferenceLine(maps_.pre.k, true), {14, pre.bottom() + 26, 264, 12}, "lbldifPri",
                     kDifferenceColour, 10);
    Panel15 = layout_.Caption(this, QStringLiteral("Pós-Operatório - ") + input_.dateTime(1), {10, 308, 272, 18}, "Panel15");
    Image324 = layout_.Picture(this, post, "Image324");
    lblmaiorSeg = layout_.Text(this, SteepLine(maps_.post.k), {14, post.bottom() + 2, 264, 12}, "lblmaiorSeg", kSteepColour, 10);
    lblmenorSeg = layout_.Text(this, FlatLine(maps_.post.k), {14, post.bottom() + 14, 264, 12}, "lblmenorSeg", kFlatColour, 10);
    lbldifSeg = layout_.Text(this, DifferenceLine(maps_.post.k, true), {14, post.bottom() + 26, 264, 12}, "lbldifSeg",
                     kDifferenceColour, 10);
    // A single absolute column, 437 high from y 62, runs beside both exam maps and serves both of
    // them.
    ImgEscalaAbs = layout_.Picture(this, {286, 62, 62, 437}, "ImgEscalaAbs");

    // The difference map and its column; a plain message over it when it has no levels.
    Panel20 = layout_.Caption(this, QStringLiteral("Mapa Diferencial"), {356, 44, 379, 18}, "Panel20");
    Image323 = layout_.Picture(this, QRect(QPoint(356, 62), kScreenDifferenceSize), "Image323");
    imgEscalaDif = layout_.Picture(this, {737, 62, 61, 301}, "imgEscalaDif");
    lblSemDiferenca = layout_.Text(this, kNoDifferenceMessage, {410, 176, 270, 52}, "lblSemDiferenca", Qt::yellow, 12, true);
    lblSemDiferenca->setWordWrap(true);
    lblSemDiferenca->setAlignment(Qt::AlignCenter);
    // The message is shown only when the difference has no valid levels, and it sits over the
    // difference picture.
    lblSemDiferenca->setVisible(!maps_.difference.levels.valid());

    sbtnvisualisar = layout_.Button(this, QStringLiteral("Vi&sualizar Impressão"), {380, 540, 150, 30}, "sbtnvisualisar");
    sbtnimprimir = layout_.Button(this, QStringLiteral("&Imprimir"), {535, 540, 90, 30}, "sbtnimprimir");
    btnfechar = layout_.Button(this, QStringLiteral("Fecha&r"), {630, 540, 90, 30}, "btnfechar");
    SpeedButton14 = layout_.Button(this, QStringLiteral("?"), {725, 540, 30, 30}, "SpeedButton14");
    SpeedButton14->setToolTip(QStringLiteral("Ajuda"));
    // One lambda serves both the "?" button and the F1 shortcut, so both open the same help topic.
    const auto help = [this] { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaDiferencial")); };
    connect(SpeedButton14, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    // The page is a temporary that lives only until Preview (or Print below) returns, and a new
    // page is built on every click.
    connect(sbtnvisualisar, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Preview(this); });
    connect(sbtnimprimir, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Print(this); });

    // Laying out at the design size first gives a zoom of 1 and draws the pictures once. The
    // setGeometry that follows resizes the window to the screen's available area, and the resize
    // lays it out again at that size.
    LayOut(kComparisonWindowDesign);
    // Uses the parent's screen when there is a parent, else the window's own. With no screen, the
    // window keeps the design size.
    if (QScreen *screen = parent ? parent->screen() : this->screen()) setGeometry(screen->availableGeometry());
}

void TfrmMapa::resizeEvent(QResizeEvent *event) {
    LayOut(event->size());
    QDialog::resizeEvent(event);
}

void TfrmMapa::LayOut(QSize size) {
    // Pictures are redrawn only when layout_.LayOut returns true, so a resize that leaves the
    // layout unchanged costs no rendering.
    if (layout_.LayOut(size)) DrawPictures();
}

void TfrmMapa::DrawPictures() {
    // Each map is rendered at the zoom itself rather than as a scaled pixmap, so lines and text
    // stay sharp at the displayed size.
    Image321->setPixmap(QPixmap::fromImage(ScreenExamPicture(maps_.pre, zoom())));
    Image324->setPixmap(QPixmap::fromImage(ScreenExamPicture(maps_.post, zoom())));
    Image323->setPixmap(QPixmap::fromImage(ScreenDifferencePicture(maps_.difference, zoom())));
    // The column is painted in design coordinates (62 x 437, bar from x 23 to 49 and y 10 to 435),
    // and ZoomedImage sizes the image by the zoom.
    ImgEscalaAbs->setPixmap(QPixmap::fromImage(ZoomedImage({62, 437}, zoom(), Qt::black, [](QPainter &p) {
        DrawAbsoluteColumn(p, QRect(QPoint(23, 10), QPoint(49, 435)), {});
    })));
    // Taken by reference for the lambda below, which reads the levels that maps_ holds.
    const DifferenceLevels &levels = maps_.difference.levels;
    imgEscalaDif->setPixmap(QPixmap::fromImage(ZoomedImage({61, 301}, zoom(), Qt::black, [&](QPainter &p) {
        DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 300)), levels, {});
    })));
}

}  // namespace orvia::compare::diferencial
