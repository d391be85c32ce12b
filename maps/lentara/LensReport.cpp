/*
 * Lays out one printed page of a contact-lens fit at fixed page coordinates. The clinic and
 * patient heading comes first. Below it are two picture groups, the axial map and the fluorescein
 * map, each with its scale to the left. The two profile charts with their meridian and circle
 * captions sit beneath them. A right-hand column lists the keratometry and then the lens text in a
 * monospace font.
 */
#include "LensReport.h"

#include "Canvas.h"
#include "Relatorio.h"

#include <QPainter>

namespace orvia::lentara {

namespace {

QFont Arial(double points, bool bold = false) { return maps::MapFont(QStringLiteral("Arial"), points, bold); }

// The picture row starts at y 196 and the chart row at y 462. Titles sit at y 170, and chart
// captions sit 20 above the charts, at y 442.
constexpr int kMapsTop = 196;
constexpr int kChartsTop = 462;
// Each scale frame is 90 wide and sits just left of its 320 x 240 map frame. The axial group
// starts at x 20 and the fluorescein group at x 446.
const QRect kAxialScaleFrame{20, kMapsTop, 90, 238};
const QRect kAxialMapFrame{112, kMapsTop, 320, 240};
const QRect kFluorScaleFrame{446, kMapsTop, 90, 238};
const QRect kFluorMapFrame{538, kMapsTop, 320, 240};
const QRect kMeridianChartFrame{20, kChartsTop, 412, 210};
const QRect kCircleChartFrame{446, kChartsTop, 412, 210};
constexpr int kColumnX = 876;

}  // namespace

std::unique_ptr<maps::TfrmRelat> BuildLensReportPage(const LensReportInput &input) {
    auto report = std::make_unique<maps::TfrmRelat>(QStringLiteral("Relatório"), QStringLiteral("Lente de Contato"));
    maps::ReportPage &page = report->page();
    // The heading's seven slots get name, two empty slots, eye, date, time and physician, taken
    // from the patient array ordered name, time, date, eye.
    const std::array<QString, 7> header{input.patient[0], QString(), QString(), input.patient[3],
                                        input.patient[2], input.patient[1], input.physician};
    maps::AddReportHeading(page, input.programDirectory, input.model, header);

    QFont title = Arial(11, true);
    page.AddText({20, 170}, QStringLiteral("Lente de Contato - Mapa Axial"), title);
    page.AddText({446, 170}, QStringLiteral("Mapa de Fluoresceína"), title);
    // The eye is printed again beside the fluorescein title.
    page.AddText({712, 170}, input.patient[3], Arial(10, true));

    page.AddPicture({kAxialScaleFrame, input.axialScale, false, false});
    page.AddPicture({kAxialMapFrame, input.axialMap, false, true});
    page.AddPicture({kFluorScaleFrame, input.fluoresceinScale, false, false});
    // The fluorescein map and both charts are added only when present, that is after a fit. The
    // scales and the axial map are always printed.
    if (!input.fluoresceinMap.isNull()) page.AddPicture({kFluorMapFrame, input.fluoresceinMap, false, true});

    page.AddText({20, kChartsTop - 20}, QStringLiteral("Meridiano: ") + input.meridianText, Arial(9, true));
    page.AddText({446, kChartsTop - 20}, QStringLiteral("Circunferência (Diam.): ") + input.circleText, Arial(9, true));
    if (!input.meridianChart.isNull()) page.AddPicture({kMeridianChartFrame, input.meridianChart, true, true});
    if (!input.circleChart.isNull()) page.AddPicture({kCircleChartFrame, input.circleChart, true, true});

    page.AddText({kColumnX, kMapsTop - 8}, QStringLiteral("Dados da Ceratometria:"), Arial(9, true));
    for (std::size_t i = 0; i < input.keratometry.size(); ++i)
        page.AddText({kColumnX, kMapsTop + 10 + 15 * static_cast<int>(i)}, input.keratometry[i], Arial(8));
    // Lens lines start at y 260 and step 13 each.
    int y = kMapsTop + 64;
    QFont fixed = maps::MapFont(QStringLiteral("Courier New"), 7.5);
    fixed.setStyleHint(QFont::TypeWriter);
    // The family list gives fallbacks where Courier New is absent, so the fixed-width columns of
    // the lens text stay aligned.
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    for (const QString &line : input.lensLines) {
        page.AddText({kColumnX, y}, line, fixed);
        y += 13;
    }
    return report;
}

}  // namespace orvia::lentara
