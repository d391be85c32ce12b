/*
 * Fills a report input from computed map views and, for the plug-ins' entry point, produces one
 * report view as a PDF without a window. ReportModuleOf picks the module's report description, and
 * ReportInputFromViews copies what the views show into a MapReportInput that points into those
 * views. WriteReportPdf first checks its arguments, then copies the exam, prepares it for the
 * module, computes the views, fills the input and adds the header lines, model and any chart image
 * before writing the file. All of this runs inside RunEntryPoint's callback.
 */
#include "ReportEntry.h"

#include "Surface3D.h"
#include "ModuleExam.h"
#include "ElevationReport.h"
#include "InstantaneousReport.h"
#include "ProfileCharts.h"
#include "RefractiveReport.h"
#include "TextList.h"

#include <QGuiApplication>

#include <cmath>
#include <stdexcept>

namespace orvia::maps {

// The order of the checks decides mixed kinds: a kind marked both refractive and elevation gets
// the refractive report. Only when none of the first three flags is set does the tangential flag
// choose between the tangential and axial reports.
const ReportModule &ReportModuleOf(const MapModuleKind &kind) {
    if (kind.refractive) return kRefractiveReport;
    if (kind.instantaneous) return kInstantaneousReport;
    if (kind.elevation) return kElevationReport;
    return kind.tangential ? kTangentialReport : kAxialReport;
}

MapReportInput ReportInputFromViews(const MapModuleKind &kind, const MapViews &views, const QString &programDirectory) {
    MapReportInput input;
    input.module = &ReportModuleOf(kind);
    input.exam = &views.exam();
    input.results = &views.results();

    const auto keratometry = views.KeratometryTexts();
    for (std::size_t zone = 0; zone < 3; ++zone)
        for (std::size_t line = 0; line < 3; ++line) input.keratometry[3 * zone + line] = keratometry[zone][line];
    input.central = {views.CentralPowerText(), views.CentralRadiusText(), views.MaxPowerText()};

    const MapOptions &options = views.options();
    input.options.grid = options.grid;
    input.options.pupil = options.pupil;
    input.options.keratometry = options.keratometry;
    input.options.values.show = options.showValues;
    input.options.values.colour = options.valueColour;
    input.annotations = views.annotations();
    input.marker = views.marker();

    // The input takes half the views' threshold position, so a position of 40 becomes 20.
    input.threshold = views.thresholdPosition() / 2.0;
    input.keyBelow = QStringLiteral("< ") + views.ThresholdText();
    input.keyAbove = QStringLiteral("> ") + views.ThresholdText();
    input.programDirectory = programDirectory;
    input.elevation = views.elevation();
    input.trace = views.trace();
    // Both key texts share one threshold text with opposite signs, and only the elevation map adds
    // the micrometre unit.
    if (input.elevation) {
        input.keyBelow += QStringLiteral(" µm");
        input.keyAbove += QStringLiteral(" µm");
    }
    return input;
}

int32_t WriteReportPdf(const MapModuleKind &kind, OrviaStream *header, double centreX, double centreY,
                       const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                       const OrviaPupilBox pupil, const OrviaDeviceParams *params, int32_t view, const char *pdfPath) {
    EntryPointApplication application;
    return RunEntryPoint(nullptr, [&] {
        // Fonts, pictures and the printer need a graphical application.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("RelatorioPDF precisa de uma aplicação gráfica");
        // The view is checked against the module's own view count before any computation, so a bad
        // view fails without reading the exam.
        if (view < 1 || view > ReportModuleOf(kind).viewCount)
            throw std::invalid_argument("vista do relatório inválida: " + std::to_string(view));
        if (!pdfPath || !*pdfPath) throw std::invalid_argument("arquivo PDF não informado");
        if (!params) throw std::invalid_argument("parâmetros do aparelho não informados");
        // The 3D chart draws with OpenGL, which the "offscreen" platform lacks.
        if (view == 2 && QGuiApplication::platformName() == QLatin1String("offscreen"))
            throw std::runtime_error("a vista 3D precisa de uma tela com OpenGL");

        const double f = params->correctionFactor;
        MapExam exam = CopyExam(m, counts, d, pupil, centreX, centreY, f);
        std::shared_ptr<const RefractionTrace> trace;
        // The module preparation may fill the trace, so it must run before the exam is moved into
        // the views. The offset and the trace are set before Compute so that the computation uses
        // them.
        PrepareModuleExam(kind, exam, params->z0, &trace);
        MapViews views(kind, std::move(exam), std::nullopt, ProgramDirectory());
        views.SetTargetOffset(params->z0);
        views.SetRefractionTrace(trace);
        views.Compute();

        // The input holds pointers into `views`, which lives until the end of the callback, after
        // the PDF is written.
        MapReportInput input = ReportInputFromViews(kind, views, QString::fromStdString(ProgramDirectory()));
        if (HasScreeningIndices(kind))
            input.indices = ComputeIndices(views.exam(), views.results().grid, views.results().zones[0], params->z0);
        // Only as many lines as both the header slots and the stream provide are copied. Extra
        // lines are dropped, and missing ones leave their slots as they were.
        const std::vector<std::string> lines = ReadLines(header);
        for (std::size_t i = 0; i < input.header.size() && i < lines.size(); ++i)
            input.header[i] = QString::fromStdString(lines[i]);
        // Truncation goes toward zero: 2.9 gives 2 and -1.5 gives -1.
        input.model = static_cast<int>(std::trunc(params->model));
        if (view == 2)
            input.surface = RenderSurfaceImage(views.results().surface, views.results().scale, kReportSurfaceSize, SurfaceLook::Paper,
                                               kind.elevation ? QStringLiteral("µm") : QStringLiteral("D"));
        if (view == 6 && kind.elevation) input.profile = RenderProfileCharts(views.Profile(kStartProfileAngle), kStartProfileAngle, kReportProfileSize);

        BuildMapReport(view, input)->WritePdf(QString::fromUtf8(pdfPath));
        return 0;
    });
}

}  // namespace orvia::maps
