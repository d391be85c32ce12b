#include "DiferencialView.h"

#include "ClinicFiles.h"
#include "ComparisonPictures.h"
#include "Desktop.h"
#include "Relatorio.h"
#include "Canvas.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

namespace orvia::compare::diferencial {

namespace {

// Screen geometry: the exam maps at 0.43, the difference at 0.59; the page's at 0.48 (10
// pixels lower) and 0.84.
constexpr MapGeometry kScreenExam{272, 204, 0.43};
constexpr MapGeometry kScreenDifference{379, 284, 0.59};
constexpr MapGeometry kPageExam{307, 230, 0.48, 10};
constexpr MapGeometry kPageDifference{542, 407, 0.84};

QImage ExamPicture(const ExamMap &map, const MapGeometry &g, bool page) {
    QImage image = CropToCircle(ExamRaster(g, map.grids, map.polar, 11), page ? 10 : 0, page ? 0xFFFFFFFFu : 0xFF000000u);
    if (page) DrawMapMarks(image, g.cx(), g.cy(), 100, 90, g.cy(), Qt::black);
    else DrawMapMarks(image, g.cx(), g.cy(), 95, 85, g.cy() - 2, Qt::yellow);
    return image;
}

QImage DifferencePicture(const DifferenceMap &map, const MapGeometry &g, bool page) {
    QImage image =
        CropToCircle(DifferenceRaster(g, map.grids, map.polar, map.levels), page ? 10 : 0, page ? 0xFFFFFFFFu : 0xFF000000u);
    if (page) DrawMapMarks(image, g.cx(), g.cy(), 200, 190, g.cy(), Qt::black);
    else DrawMapMarks(image, g.cx(), g.cy(), 140, 135, g.cy() - 2, Qt::yellow);
    return image;
}

QImage Column(QSize size, QColor background, const std::function<void(QPainter &)> &draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QLabel *Text(QWidget *parent, const QString &text, QRect at, const char *name, QColor colour = Qt::white,
             bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

QLabel *Picture(QWidget *parent, const QImage &image, QPoint at, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QPixmap::fromImage(image));
    label->setGeometry(QRect(at, image.size()));
    return label;
}

QLabel *Caption(QWidget *parent, const QString &text, QRect at, const char *name) {
    QLabel *label = Text(parent, text, at, name, Qt::white, true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: #1c2c4c; border: 1px solid #44587c;"));
    return label;
}

}  // namespace

DifferentialMaps ComputeDifferentialMaps(const ComparisonInput &input) {
    DifferentialMaps maps;
    const bool tangential = input.tangential();
    maps.pre = ComputeExamMap(input.exams.at(0), tangential, input.mmPerPixel);
    maps.post = ComputeExamMap(input.exams.at(1), tangential, input.mmPerPixel);
    maps.difference = ComputeDifferenceMap(maps.pre, maps.post, tangential, input.mmPerPixel);
    return maps;
}

TfrmMapa::TfrmMapa(ComparisonInput input, QWidget *parent)
    : QDialog(parent), input_(std::move(input)), maps_(ComputeDifferentialMaps(input_)) {
    setObjectName(QStringLiteral("frmMapaDiferencial"));
    setWindowTitle(QStringLiteral("Mapa Diferencial - ORVIA"));
    setFixedSize(800, 581);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));

    // Header: patient and eye of exam 0, the device and the map kind.
    Text(this, QStringLiteral("Paciente ID"), {10, 6, 80, 16}, "lblCapId", Qt::lightGray);
    lblnome = Text(this, input_.header(0, 0), {10, 22, 330, 18}, "lblnome", Qt::white, true);
    lblId = Text(this, input_.header(0, 1), {90, 6, 120, 16}, "lblId");
    Text(this, QStringLiteral("RG"), {350, 6, 30, 16}, "lblCapRg", Qt::lightGray);
    lblRg = Text(this, input_.header(0, 2), {350, 22, 140, 18}, "lblRg");
    Text(this, QStringLiteral("Olho"), {500, 6, 40, 16}, "lblCapOlho", Qt::lightGray);
    lblOlho = Text(this, input_.header(0, 3), {500, 22, 120, 18}, "lblOlho");
    lblTipoCt = Text(this, DeviceModelName(input_.model), {700, 6, 90, 16}, "lblTipoCt", Qt::yellow);
    lblTitTopo = Text(this, QStringLiteral("Mapa Diferencial (") + input_.mapType() + QStringLiteral(")"),
                      {560, 40, 230, 18}, "lblTitTopo", Qt::yellow, true);

    Panel11 = Caption(this, QStringLiteral("Pré-Operatório - ") + input_.dateTime(0), {10, 62, 272, 20}, "Panel11");
    Image321 = Picture(this, ExamPicture(maps_.pre, kScreenExam, false), {10, 82}, "Image321");
    // The keratometry is written over the bottom of each map.
    lblmaiorPri = Text(this, SteepLine(maps_.pre.k), {14, 244, 260, 14}, "lblmaiorPri", QColor(255, 80, 80));
    lblmenorPri = Text(this, FlatLine(maps_.pre.k), {14, 258, 260, 14}, "lblmenorPri", QColor(100, 150, 255));
    lbldifPri = Text(this, DifferenceLine(maps_.pre.k, true), {14, 272, 260, 14}, "lbldifPri", QColor(80, 220, 80));

    Panel15 = Caption(this, QStringLiteral("Pós-Operatório - ") + input_.dateTime(1), {10, 334, 272, 20}, "Panel15");
    Image324 = Picture(this, ExamPicture(maps_.post, kScreenExam, false), {10, 354}, "Image324");
    lblmaiorSeg = Text(this, SteepLine(maps_.post.k), {14, 516, 260, 14}, "lblmaiorSeg", QColor(255, 80, 80));
    lblmenorSeg = Text(this, FlatLine(maps_.post.k), {14, 530, 260, 14}, "lblmenorSeg", QColor(100, 150, 255));
    lbldifSeg = Text(this, DifferenceLine(maps_.post.k, true), {14, 544, 260, 14}, "lbldifSeg", QColor(80, 220, 80));

    ImgEscalaAbs = Picture(this, Column({62, 437}, Qt::black, [](QPainter &p) {
                               DrawAbsoluteColumn(p, QRect(QPoint(23, 10), QPoint(49, 435)), {});
                           }),
                           {286, 82}, "ImgEscalaAbs");

    Panel20 = Caption(this, QStringLiteral("Mapa Diferencial"), {356, 62, 379, 20}, "Panel20");
    Image323 = Picture(this, DifferencePicture(maps_.difference, kScreenDifference, false), {356, 82}, "Image323");
    const DifferenceLevels &levels = maps_.difference.levels;
    imgEscalaDif = Picture(this, Column({61, 301}, Qt::black, [&](QPainter &p) {
                               DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 300)), levels, {});
                           }),
                           {737, 82}, "imgEscalaDif");
    lblSemDiferenca = Text(this, kNoDifferenceMessage, {366, 200, 359, 40}, "lblSemDiferenca", Qt::yellow, true);
    lblSemDiferenca->setWordWrap(true);
    lblSemDiferenca->setAlignment(Qt::AlignCenter);
    lblSemDiferenca->setVisible(!levels.valid());

    const auto button = [this](const QString &text, QRect at, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        return b;
    };
    sbtnvisualisar = button(QStringLiteral("Vi&sualizar Impressão"), {360, 540, 150, 30}, "sbtnvisualisar");
    sbtnimprimir = button(QStringLiteral("&Imprimir"), {515, 540, 90, 30}, "sbtnimprimir");
    btnfechar = button(QStringLiteral("Fecha&r"), {610, 540, 90, 30}, "btnfechar");
    SpeedButton14 = button(QStringLiteral("?"), {705, 540, 30, 30}, "SpeedButton14");
    SpeedButton14->setToolTip(QStringLiteral("Ajuda"));
    const auto help = [this] { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaDiferencial")); };
    connect(SpeedButton14, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtnvisualisar, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Preview(this); });
    connect(sbtnimprimir, &QPushButton::clicked, this, [this] { BuildDiferencialPage(input_, maps_)->Print(this); });
}

std::unique_ptr<maps::TfrmRelat> BuildDiferencialPage(const ComparisonInput &input, const DifferentialMaps &dm) {
    auto report = std::make_unique<maps::TfrmRelat>(QStringLiteral("Relatório - Mapa Diferencial"),
                                                    QStringLiteral("Mapa Diferencial"));
    maps::ReportPage &page = report->page();
    const QFont title = maps::MapFont(QStringLiteral("Arial"), 14, true);
    const QFont bold = maps::MapFont(QStringLiteral("Arial"), 9, true);
    const QFont plain = maps::MapFont(QStringLiteral("Arial"), 9);
    const QFont small = maps::MapFont(QStringLiteral("Arial"), 8);

    // Clinic and logo, title, patient.
    const ClinicData clinic = ReadClinicData(input.programDirectory.toStdString());
    const QImage logo = maps::ClinicLogo(input.programDirectory);
    if (!logo.isNull()) page.AddPicture({QRect(14, 0, 90, 90), logo, true});
    int y = 0;
    for (const std::string &line : {clinic.name, clinic.address, clinic.cityState, clinic.phone}) {
        page.AddText({120, y}, QString::fromStdString(line), y == 0 ? bold : plain);
        y += 18;
    }
    page.AddText({520, 0}, QStringLiteral("Mapa Diferencial (") + input.mapType() + QStringLiteral(") - ") + input.header(0, 3),
                 title);
    page.AddText({520, 30}, QStringLiteral("Paciente: ") + input.header(0, 0), plain);
    page.AddText({520, 48}, QStringLiteral("RG: ") + input.header(0, 2), plain);
    page.AddText({520, 66}, QStringLiteral("Médico: ") + input.header(0, 6), plain);
    page.AddDrawing([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 92, maps::kReportWidth, 92);
    });

    // The two exam maps with their keratometry, the absolute column, the difference.
    const struct {
        const ExamMap *map;
        QString caption;
        int top;
    } exams[] = {{&dm.pre, QStringLiteral("Pré-Operatório - ") + input.dateTime(0), 100},
                 {&dm.post, QStringLiteral("Pós-Operatório - ") + input.dateTime(1), 390}};
    for (const auto &exam : exams) {
        page.AddText({20, exam.top}, exam.caption, bold);
        page.AddPicture({QRect(20, exam.top + 18, 307, 230), ExamPicture(*exam.map, kPageExam, true)});
        page.AddText({20, exam.top + 250}, SteepLine(exam.map->k, QString()), small, QColor(200, 0, 0));
        page.AddText({120, exam.top + 250}, FlatLine(exam.map->k, QString()), small, QColor(0, 0, 200));
        page.AddText({220, exam.top + 250}, DifferenceLine(exam.map->k, false), small, QColor(0, 130, 0));
    }
    page.AddPicture({QRect(335, 110, 80, 560), Column({90, 600}, Qt::white, [](QPainter &p) {
                         DrawAbsoluteColumn(p, QRect(QPoint(30, 10), QPoint(75, 593)), {7, Qt::black, Qt::black});
                     })});
    page.AddText({430, 100}, QStringLiteral("Mapa Diferencial"), bold);
    page.AddPicture({QRect(430, 118, 542, 407), DifferencePicture(dm.difference, kPageDifference, true)});
    page.AddPicture({QRect(980, 118, 61, 301), Column({61, 301}, Qt::white, [&](QPainter &p) {
                         DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 300)), dm.difference.levels,
                                              {6, Qt::black, Qt::black});
                     })});
    if (!dm.difference.levels.valid()) page.AddText({460, 540}, kNoDifferenceMessage, bold);
    else
        page.AddText({430, 540},
                     QStringLiteral("Variação média: %1 D").arg(QString::number(dm.difference.levels.mean, 'f', 0)), plain);
    return report;
}

}  // namespace orvia::compare::diferencial
