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

// A scale column of a design size drawn at `zoom` on black.
QImage Column(QSize design, double zoom, const std::function<void(QPainter &)> &draw) {
    QImage image(maps::RoundToInt(design.width() * zoom), maps::RoundToInt(design.height() * zoom), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
    draw(painter);
    return image;
}

const QColor kSteepColour(255, 90, 90);
const QColor kFlatColour(110, 160, 255);
const QColor kDifferenceColour(90, 220, 90);

}  // namespace

template <class W> W *TfrmMapa::Place(W *widget, QRect design, int fontPixels) {
    placed_.push_back({widget, design, fontPixels});
    return widget;
}

QLabel *TfrmMapa::Text(const QString &text, QRect design, const char *name, QColor colour, int fontPixels, bool bold) {
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return Place(label, design, fontPixels);
}

QLabel *TfrmMapa::Caption(const QString &text, QRect design, const char *name) {
    QLabel *label = Text(text, design, name, Qt::white, 11, true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: #1c2c4c; border: 1px solid #44587c;"));
    return label;
}

QLabel *TfrmMapa::Picture(QRect design, const char *name) {
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    return Place(label, design, 0);
}

QPushButton *TfrmMapa::Button(const QString &text, QRect design, const char *name) {
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    return Place(button, design, 12);
}

TfrmMapa::TfrmMapa(ComparisonInput input, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      input_(std::move(input)),
      maps_(ComputeDifferentialMaps(input_)) {
    setObjectName(QStringLiteral("frmMapaDiferencial"));
    setWindowTitle(QStringLiteral("Mapa Diferencial - ORVIA"));
    setMinimumSize(kWindowDesign / 2);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));

    // Header: patient and eye of exam 0, the device and the map kind.
    Text(QStringLiteral("Paciente ID"), {10, 4, 70, 16}, "lblCapId", Qt::lightGray, 11);
    lblId = Text(input_.header(0, 1), {80, 4, 120, 16}, "lblId", Qt::white, 11);
    lblnome = Text(input_.header(0, 0), {10, 20, 330, 18}, "lblnome", Qt::white, 13, true);
    Text(QStringLiteral("RG"), {350, 4, 30, 16}, "lblCapRg", Qt::lightGray, 11);
    lblRg = Text(input_.header(0, 2), {350, 20, 140, 18}, "lblRg", Qt::white, 12);
    Text(QStringLiteral("Olho"), {500, 4, 40, 16}, "lblCapOlho", Qt::lightGray, 11);
    lblOlho = Text(input_.header(0, 3), {500, 20, 120, 18}, "lblOlho", Qt::white, 12);
    lblTipoCt = Text(DeviceModelName(input_.model), {690, 4, 100, 16}, "lblTipoCt", Qt::yellow, 11);
    lblTipoCt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTitTopo = Text(QStringLiteral("Mapa Diferencial (") + input_.mapType() + QStringLiteral(")"), {590, 20, 200, 18},
                      "lblTitTopo", Qt::yellow, 12, true);
    lblTitTopo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The exam maps, each with its steep, flat and difference lines under it, and the
    // absolute column they share.
    const QRect pre(QPoint(10, 62), kScreenExamSize);
    const QRect post(QPoint(10, 326), kScreenExamSize);
    Panel11 = Caption(QStringLiteral("Pré-Operatório - ") + input_.dateTime(0), {10, 44, 272, 18}, "Panel11");
    Image321 = Picture(pre, "Image321");
    lblmaiorPri = Text(SteepLine(maps_.pre.k), {14, pre.bottom() + 2, 264, 12}, "lblmaiorPri", kSteepColour, 10);
    lblmenorPri = Text(FlatLine(maps_.pre.k), {14, pre.bottom() + 14, 264, 12}, "lblmenorPri", kFlatColour, 10);
    lbldifPri = Text(DifferenceLine(maps_.pre.k, true), {14, pre.bottom() + 26, 264, 12}, "lbldifPri",
                     kDifferenceColour, 10);
    Panel15 = Caption(QStringLiteral("Pós-Operatório - ") + input_.dateTime(1), {10, 308, 272, 18}, "Panel15");
    Image324 = Picture(post, "Image324");
    lblmaiorSeg = Text(SteepLine(maps_.post.k), {14, post.bottom() + 2, 264, 12}, "lblmaiorSeg", kSteepColour, 10);
    lblmenorSeg = Text(FlatLine(maps_.post.k), {14, post.bottom() + 14, 264, 12}, "lblmenorSeg", kFlatColour, 10);
    lbldifSeg = Text(DifferenceLine(maps_.post.k, true), {14, post.bottom() + 26, 264, 12}, "lbldifSeg",
                     kDifferenceColour, 10);
    ImgEscalaAbs = Picture({286, 62, 62, 437}, "ImgEscalaAbs");

    // The difference map and its column; a plain message over it when it has no levels.
    Panel20 = Caption(QStringLiteral("Mapa Diferencial"), {356, 44, 379, 18}, "Panel20");
    Image323 = Picture(QRect(QPoint(356, 62), kScreenDifferenceSize), "Image323");
    imgEscalaDif = Picture({737, 62, 61, 301}, "imgEscalaDif");
    lblSemDiferenca = Text(kNoDifferenceMessage, {366, 180, 359, 48}, "lblSemDiferenca", Qt::yellow, 12, true);
    lblSemDiferenca->setWordWrap(true);
    lblSemDiferenca->setAlignment(Qt::AlignCenter);
    lblSemDiferenca->setVisible(!maps_.difference.levels.valid());

    sbtnvisualisar = Button(QStringLiteral("Vi&sualizar Impressão"), {380, 540, 150, 30}, "sbtnvisualisar");
    sbtnimprimir = Button(QStringLiteral("&Imprimir"), {535, 540, 90, 30}, "sbtnimprimir");
    btnfechar = Button(QStringLiteral("Fecha&r"), {630, 540, 90, 30}, "btnfechar");
    SpeedButton14 = Button(QStringLiteral("?"), {725, 540, 30, 30}, "SpeedButton14");
    SpeedButton14->setToolTip(QStringLiteral("Ajuda"));
    const auto help = [this] { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaDiferencial")); };
    connect(SpeedButton14, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtnvisualisar, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Preview(this); });
    connect(sbtnimprimir, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Print(this); });

    LayOut(kWindowDesign);
    if (QScreen *screen = parent ? parent->screen() : this->screen()) setGeometry(screen->availableGeometry());
}

void TfrmMapa::resizeEvent(QResizeEvent *event) {
    LayOut(event->size());
    QDialog::resizeEvent(event);
}

void TfrmMapa::LayOut(QSize size) {
    const double zoom = std::min(static_cast<double>(size.width()) / kWindowDesign.width(),
                                 static_cast<double>(size.height()) / kWindowDesign.height());
    const QPoint origin((size.width() - maps::RoundToInt(kWindowDesign.width() * zoom)) / 2,
                        (size.height() - maps::RoundToInt(kWindowDesign.height() * zoom)) / 2);
    for (const Placed &p : placed_) {
        const QRect &d = p.design;
        const QPoint topLeft(maps::RoundToInt(d.x() * zoom), maps::RoundToInt(d.y() * zoom));
        const QPoint end(maps::RoundToInt((d.x() + d.width()) * zoom), maps::RoundToInt((d.y() + d.height()) * zoom));
        p.widget->setGeometry(QRect(origin + topLeft, origin + end - QPoint(1, 1)));
        if (p.fontPixels > 0) {
            QFont font = p.widget->font();
            font.setPixelSize(std::max(6, maps::RoundToInt(p.fontPixels * zoom)));
            p.widget->setFont(font);
        }
    }
    if (zoom == zoom_) return;
    zoom_ = zoom;
    DrawPictures();
}

void TfrmMapa::DrawPictures() {
    Image321->setPixmap(QPixmap::fromImage(ScreenExamPicture(maps_.pre, zoom_)));
    Image324->setPixmap(QPixmap::fromImage(ScreenExamPicture(maps_.post, zoom_)));
    Image323->setPixmap(QPixmap::fromImage(ScreenDifferencePicture(maps_.difference, zoom_)));
    ImgEscalaAbs->setPixmap(QPixmap::fromImage(Column({62, 437}, zoom_, [](QPainter &p) {
        DrawAbsoluteColumn(p, QRect(QPoint(23, 10), QPoint(49, 435)), {});
    })));
    const DifferenceLevels &levels = maps_.difference.levels;
    imgEscalaDif->setPixmap(QPixmap::fromImage(Column({61, 301}, zoom_, [&](QPainter &p) {
        DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 300)), levels, {});
    })));
}

}  // namespace orvia::compare::diferencial
