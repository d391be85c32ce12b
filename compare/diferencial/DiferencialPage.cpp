/*
 * Builds the printable report of the Diferencial module as a TfrmRelat whose page collects text,
 * pictures and drawings at fixed page coordinates. The top band holds the clinic logo and four
 * clinic lines on the left, the title and patient fields on the right, and a rule at y = 92. Below
 * it, the two exam maps with their keratometry lines sit at 100 and 390, beside a shared absolute
 * colour column, followed by the difference map and its level column, with a notice when there are
 * no levels. The caller owns the returned report, and dm must come from the same input.
 */
#include "DiferencialPage.h"

#include "Canvas.h"
#include "ClinicFiles.h"
#include "ComparisonPictures.h"
#include "Relatorio.h"

#include <QPainter>

#include <functional>

namespace orvia::compare::diferencial {

namespace {

// Paints into a white RGB32 image of the given size through the callback, so each scale column is
// drawn on its own canvas before it is placed on the page.
QImage Column(QSize size, const std::function<void(QPainter &)> &draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

}  // namespace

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
    // The lines step 18 pixels (y = 0, 18, 36, 54); only the first, the clinic name, is bold.
    for (const std::string &line : {clinic.name, clinic.address, clinic.cityState, clinic.phone}) {
        page.AddText({120, y}, QString::fromStdString(line), y == 0 ? bold : plain);
        y += 18;
    }
    // The title and the patient fields all come from exam 0's header lines, picked by index.
    page.AddText({520, 0}, QStringLiteral("Mapa Diferencial (") + input.mapType() + QStringLiteral(") - ") + input.header(0, 3),
                 title);
    page.AddText({520, 30}, QStringLiteral("Paciente: ") + input.header(0, 0), plain);
    page.AddText({520, 48}, QStringLiteral("RG: ") + input.header(0, 2), plain);
    page.AddText({520, 66}, QStringLiteral("Médico: ") + input.header(0, 6), plain);
    page.AddDrawing([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 92, maps::kReportWidth, 92);
    });

    // The two exam maps with their keratometry (steep, flat, the power difference alone).
    const struct {
        const ExamMap *map;
        QString caption;
        int top;
    } exams[] = {{&dm.pre, QStringLiteral("Pré-Operatório - ") + input.dateTime(0), 100},
                 {&dm.post, QStringLiteral("Pós-Operatório - ") + input.dateTime(1), 390}};
    for (const auto &exam : exams) {
        page.AddText({20, exam.top}, exam.caption, bold);
        page.AddPicture({QRect(QPoint(20, exam.top + 18), kPageExamSize), PageExamPicture(*exam.map)});
        page.AddText({20, exam.top + 250}, SteepLine(exam.map->k, QString()), small, QColor(200, 0, 0));
        page.AddText({125, exam.top + 250}, FlatLine(exam.map->k, QString()), small, QColor(0, 0, 200));
        page.AddText({230, exam.top + 250}, DifferenceLine(exam.map->k, false), small, QColor(0, 130, 0));
    }
    // The absolute column shared by the exam maps, the difference and its own column.
    page.AddPicture({QRect(335, 110, 80, 560), Column({90, 600}, [](QPainter &p) {
                         DrawAbsoluteColumn(p, QRect(QPoint(30, 10), QPoint(75, 593)), {7, Qt::black, Qt::black});
                     })});
    page.AddText({430, 100}, QStringLiteral("Mapa Diferencial"), bold);
    page.AddPicture({QRect(QPoint(430, 118), kPageDifferenceSize), PageDifferencePicture(dm.difference)});
    // Drawn at its placed size, just right of the difference map, which spans x 430 to 972.
    page.AddPicture({QRect(980, 118, 61, 301), Column({61, 301}, [&](QPainter &p) {
                         DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 300)), dm.difference.levels,
                                              {6, Qt::black, Qt::black});
                     })});
    // Without valid levels the difference picture is all background, so the notice is written over
    // its area.
    if (!dm.difference.levels.valid()) page.AddText({460, 540}, kNoDifferenceMessage, bold);
    return report;
}

}  // namespace orvia::compare::diferencial
