// The printed page of the double map: both maps at 0.66 with the overlays that are on and the
// click markers, their scale columns, keratometry of three zones, central readings and the
// readouts frozen at the last click.
#include "Canvas.h"
#include "ClinicFiles.h"
#include "ComparisonPictures.h"
#include "ComparisonLayout.h"
#include "DuploView.h"
#include "Relatorio.h"

#include <QPainter>

namespace orvia::compare::duplo {

namespace {

// Built once per page and passed to each helper so all text uses the same four fonts.
struct PageFonts {
    QFont title = maps::MapFont(QStringLiteral("Arial"), 14, true);
    QFont bold = maps::MapFont(QStringLiteral("Arial"), 9, true);
    QFont plain = maps::MapFont(QStringLiteral("Arial"), 9);
    QFont small = maps::MapFont(QStringLiteral("Arial"), 8);
};

void AddHeader(maps::ReportPage &page, const ComparisonInput &input, const PageFonts &fonts) {
    // The clinic data and logo are read from the program directory each time a page is built.
    const ClinicData clinic = ReadClinicData(input.programDirectory.toStdString());
    const QImage logo = maps::ClinicLogo(input.programDirectory);
    if (!logo.isNull()) page.AddPicture({QRect(14, 0, 90, 90), logo, true});
    int y = 0;
    // Four clinic lines at x 120, 18 pixels apart (y 0, 18, 36, 54); only the first, at y 0, is
    // bold.
    for (const std::string &line : {clinic.name, clinic.address, clinic.cityState, clinic.phone}) {
        page.AddText({120, y}, QString::fromStdString(line), y == 0 ? fonts.bold : fonts.plain);
        y += 18;
    }
    // Title and patient block on the right at x 520. Name, RG and doctor come from header columns
    // 0, 2 and 6 of exam 0.
    page.AddText({520, 0}, QStringLiteral("Mapa Duplo (") + input.mapType() + QStringLiteral(")"), fonts.title);
    page.AddText({520, 30}, QStringLiteral("Paciente: ") + input.header(0, 0), fonts.plain);
    page.AddText({520, 48}, QStringLiteral("RG: ") + input.header(0, 2), fonts.plain);
    page.AddText({520, 66}, QStringLiteral("Médico: ") + input.header(0, 6), fonts.plain);
    // A rule across the full width at y 92 separates the header from the map titles at y 96.
    page.AddDrawing([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 92, maps::kReportWidth, 92);
    });
}

// The label group of half h under its map at x.
void AddHalfTexts(maps::ReportPage &page, const DoubleMap &map, int h, int x, const PageFonts &fonts) {
    const DoubleHalf &half = map.half(h);
    // Zone labels in the same order as the keratometry zones, half.k[0] to k[2].
    static const char *zones[3] = {"3 mm", "5 mm", "7 mm"};
    page.AddText({x, 438}, QStringLiteral("Ceratometria"), fonts.bold);
    for (int z = 0; z < 3; ++z) {
        // Zone rows at y 456, 472 and 488; steep, flat and difference sit in columns at x + 40, +
        // 175 and + 310.
        const int y = 456 + 16 * z;
        const maps::KeratometryReading &k = half.k[static_cast<std::size_t>(z)];
        page.AddText({x, y}, QString::fromLatin1(zones[z]), fonts.small);
        page.AddText({x + 40, y}, SteepLine(k, QString()), fonts.small, QColor(200, 0, 0));
        page.AddText({x + 175, y}, FlatLine(k, QString()), fonts.small, QColor(0, 0, 200));
        page.AddText({x + 310, y}, DifferenceLine(k, false), fonts.small, QColor(0, 130, 0));
    }
    static const char *centralCaptions[3] = {"Diop. Central:", "Raio Central:", "Maior Diop.:"};
    const QString central[3] = {map.CentralPowerText(h), map.CentralRadiusText(h), map.MaxPowerText(h)};
    for (int i = 0; i < 3; ++i) {
        // Central readings in rows at y 520, 536 and 552, with values at x + 90.
        page.AddText({x, 520 + 16 * i}, QString::fromLatin1(centralCaptions[i]), fonts.small);
        page.AddText({x + 90, 520 + 16 * i}, central[i], fonts.small);
    }
    // The readouts frozen at the last click, only when the half was clicked.
    if (half.frozen.angle.isEmpty()) return;
    static const char *captions[4] = {"Ângulo:", "Distância:", "Dioptria:", "Raio:"};
    const QString values[4] = {half.frozen.angle, half.frozen.distance, half.frozen.power, half.frozen.radius};
    // The box runs from y 514 to 586, to the right of the central readings, and frames the four
    // frozen rows at y 518 to 566.
    page.AddDrawing([x](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(x + 200, 514, 170, 72);
    });
    for (int i = 0; i < 4; ++i) {
        page.AddText({x + 206, 518 + 16 * i}, QString::fromUtf8(captions[i]), fonts.small);
        page.AddText({x + 276, 518 + 16 * i}, values[i], fonts.small);
    }
}

}  // namespace

std::unique_ptr<maps::TfrmRelat> BuildDuploPage(const ComparisonInput &input, const DoubleMap &map) {
    auto report = std::make_unique<maps::TfrmRelat>(QStringLiteral("Relatório - Mapa Duplo"), QStringLiteral("Mapa Duplo"));
    maps::ReportPage &page = report->page();
    const PageFonts fonts;
    AddHeader(page, input, fonts);

    const ColumnStyle columnStyle{7, Qt::black, Qt::white};
    int mapX[2];
    // Absolute mode puts the maps at 110 to 531 and 590 to 1011, right of the single column.
    // Relative mode puts them at 98 to 519 and 526 to 947, between a column at x 0 and one at x
    // 952.
    if (map.absolute()) {
        // One absolute column on the left, the maps moved right with their label groups.
        mapX[0] = 110;
        mapX[1] = 590;
        // One 90 x 495 absolute column down the left, starting at y 110 beside both maps.
        page.AddPicture({QRect(10, 110, 90, 495), ZoomedImage({90, 495}, 1.0, Qt::white, [](QPainter &p) {
                             DrawAbsoluteColumn(p, QRect(QPoint(30, 10), QPoint(75, 487)), {7, Qt::black, Qt::black});
                         })});
    } else {
        mapX[0] = 98;
        mapX[1] = 526;
        for (int h = 0; h < 2; ++h) {
            const maps::ColourScale &scale = map.half(h).scale;
            // Each column is drawn from its own half's scale, and the lambda reads that half's
            // scale by reference.
            page.AddPicture({QRect(h == 0 ? 0 : 952, 110, 95, 369), ZoomedImage({95, 369}, 1.0, Qt::white, [&](QPainter &p) {
                                 DrawNormalisedColumn(p, QRect(QPoint(35, 5), QPoint(65, 368)), scale, columnStyle);
                             })});
        }
    }
    for (int h = 0; h < 2; ++h) {
        // Half 0 is titled the right eye ("Olho Direito") and half 1 the left eye ("Olho
        // Esquerdo"), each with its exam's date and time.
        const QString title = (h == 0 ? QStringLiteral("Olho Direito - ") : QStringLiteral("Olho Esquerdo - ")) +
                              input.dateTime(h);
        page.AddText({mapX[h], 96}, title, fonts.bold);
        // The map spans y 114 to 430, so the keratometry block under it starts at y 438.
        page.AddPicture({QRect(mapX[h], 114, kPageRaster.width, kPageRaster.height), map.PagePicture(h)});
        AddHalfTexts(page, map, h, mapX[h], fonts);
    }
    return report;
}

}  // namespace orvia::compare::duplo
