// The printed page of the multi-map view (A4 landscape): clinic and patient, the exam maps with
// the absolute column, the two differences with their columns, the keratometry table and the
// progression chart drawn black on white.
#include "Canvas.h"
#include "ClinicFiles.h"
#include "ComparisonPictures.h"
#include "MosaicoView.h"
#include "ProgressionChart.h"
#include "Relatorio.h"

#include <QPainter>

namespace orvia::compare::mosaico {

namespace {

// Gives each column picture a white ground before the callback paints on it, matching the page's
// white paper.
QImage WhiteImage(QSize size, const std::function<void(QPainter &)> &draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

}  // namespace

std::unique_ptr<maps::TfrmRelat> BuildMosaicoPage(const ComparisonInput &input, const MosaicoMaps &mm) {
    auto report = std::make_unique<maps::TfrmRelat>(QStringLiteral("Relatório - Mosaico"), QStringLiteral("Mosaico"));
    maps::ReportPage &page = report->page();
    const QFont title = maps::MapFont(QStringLiteral("Arial"), 14, true);
    const QFont bold = maps::MapFont(QStringLiteral("Arial"), 9, true);
    const QFont plain = maps::MapFont(QStringLiteral("Arial"), 9);
    const QFont small = maps::MapFont(QStringLiteral("Arial"), 7);
    const int examCount = static_cast<int>(mm.exams.size());

    // Clinic and logo, title, patient.
    const ClinicData clinic = ReadClinicData(input.programDirectory.toStdString());
    const QImage logo = maps::ClinicLogo(input.programDirectory);
    // The logo is only placed when one is found under the program directory; otherwise the space
    // at the left stays empty.
    if (!logo.isNull()) page.AddPicture({QRect(14, 0, 90, 90), logo, true});
    int y = 0;
    // The four clinic lines step down 18 points each, from 0 to 54, so all of them sit above the
    // rule at 92. Only the first, at y 0, is bold. An empty line still takes its slot.
    for (const std::string &line : {clinic.name, clinic.address, clinic.cityState, clinic.phone}) {
        page.AddText({120, y}, QString::fromStdString(line), y == 0 ? bold : plain);
        y += 18;
    }
    // header(0, 3) is the same field the window shows under "Olho".
    page.AddText({520, 0}, QStringLiteral("Mosaico (") + input.mapType() + QStringLiteral(") - ") + input.header(0, 3), title);
    page.AddText({520, 30}, QStringLiteral("Paciente: ") + input.header(0, 0), plain);
    page.AddText({520, 48}, QStringLiteral("RG: ") + input.header(0, 2), plain);
    page.AddText({520, 66}, QStringLiteral("Médico: ") + input.header(0, 6), plain);
    // A rule across the full report width under the header block.
    page.AddDrawing([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 92, maps::kReportWidth, 92);
    });

    // The exam maps in two rows beside the absolute column.
    page.AddPicture({QRect(0, 108, 90, 450), WhiteImage({90, 450}, [](QPainter &p) {
                         // The absolute column fills x 30 to 60 and y 10 to 443 of its 90 x 450
                         // picture, with black text and lines.
                         DrawAbsoluteColumn(p, QRect(QPoint(30, 10), QPoint(60, 443)), {6, Qt::black, Qt::black});
                     })});
    static const char *captions[4] = {"Pré-Operatório - ", "Pós-Operatório - ", "Acompanhamento 1 - ",
                                      "Acompanhamento 2 - "};
    // Slots follow exam order: pre-operative and post-operative on the top row, the follow-ups
    // below. Each caption sits 16 points above its map, and with three exams the lower right slot
    // stays blank.
    const QPoint places[4] = {{95, 114}, {380, 114}, {95, 346}, {380, 346}};
    for (int k = 0; k < examCount; ++k) {
        page.AddText(places[k] - QPoint(0, 16), QString::fromUtf8(captions[k]) + input.dateTime(k), bold);
        page.AddPicture({QRect(places[k], kPageMapSize), PageExamPicture(mm.exams[static_cast<std::size_t>(k)])});
    }

    // The differences with their columns.
    const struct {
        const DifferenceMap *map;
        QString caption;
        int top;
    } differences[] = {{&mm.surgical, QStringLiteral("Diferença Cirúrgica"), 114},
                       {&mm.healing, QStringLiteral("Diferença na Cicatrização - ") + input.dateTime(mm.healingExam), 346}};
    for (const auto &difference : differences) {
        page.AddText({672, difference.top - 16}, difference.caption, bold);
        page.AddPicture({QRect(QPoint(672, difference.top), kPageMapSize), PageDifferencePicture(*difference.map)});
        // A difference without valid levels gets a message over its map, and continue skips its
        // column entirely.
        if (!difference.map->levels.valid()) {
            page.AddText({690, difference.top + 100}, kNoDifferenceMessage, small);
            continue;
        }
        const DifferenceLevels levels = difference.map->levels;
        // WhiteImage runs the callback before returning, so capturing the local levels by
        // reference stays valid.
        page.AddPicture({QRect(955, difference.top + 4, 61, 201), WhiteImage({61, 201}, [&](QPainter &p) {
                             DrawDifferenceColumn(p, QRect(QPoint(10, 1), QPoint(40, 200)), levels,
                                                  {6, Qt::black, Qt::black});
                         })});
    }

    // Keratometry table, one column per exam.
    page.AddText({10, 562}, QStringLiteral("Ceratometrias"), bold);
    static const char *heads[4] = {"Pré-Op.", "Pós-Op.", "Acomp. 1", "Acomp. 2"};
    for (int k = 0; k < examCount; ++k) {
        // Exam columns are 120 points apart: x 10, 130, 250 and 370.
        const int x = 10 + 120 * k;
        const maps::KeratometryReading &reading = mm.exams[static_cast<std::size_t>(k)].k;
        page.AddText({x, 580}, QString::fromUtf8(heads[k]), bold);
        page.AddText({x, 598}, SteepLine(reading, QStringLiteral(" "), QStringLiteral(" ")), small, QColor(200, 0, 0));
        page.AddText({x, 614}, FlatLine(reading, QStringLiteral(" "), QStringLiteral(" ")), small, QColor(0, 0, 200));
        page.AddText({x, 630}, DifferenceLine(reading, false), small, QColor(0, 130, 0));
    }

    // The progression chart, black on white, drawn at three times its size for the printer.
    ProgressionChart chart(mm.progression, false);
    // The chart is rendered at 1653 x 318 pixels and placed in a 551 x 106 rect. SetZoom(3)
    // matches the chart to that tripled render size.
    chart.SetZoom(3);
    page.AddPicture({QRect(490, 566, 551, 106), chart.Render({3 * 551, 3 * 106})});
    return report;
}

}  // namespace orvia::compare::mosaico
