/*
 * Serves the elevation module's thumbnail entry point. It copies the host's grids into an exam,
 * computes the elevation results, fills the caller's keratometry summary from the axial map when
 * one is given, and writes the thumbnail bitmap.
 */
#include "ElevationEntry.h"

#include "ElevationViews.h"
#include "Keratometry.h"
#include "ModuleExam.h"
#include "PluginSupport.h"
#include "Thumbnail.h"

#include <QGuiApplication>

#include <memory>
#include <stdexcept>

namespace orvia::maps {

int32_t VisualizeElevation(void *hostWindow, OrviaStream *outImage, double centreX, double centreY,
                           const OrviaMeridianGrid m, const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                           const OrviaPupilBox pupil, OrviaKeratometrySummary *summary, double correctionFactor) {
    EntryPointApplication application;
    return RunEntryPoint(hostWindow, [&] {
        // Drawing needs a graphical application, so any other kind of application throws here;
        // RunEntryPoint receives the throw, and its result is what this function returns.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("Visualizar precisa de uma aplicação gráfica");
        const MapExam exam = CopyExam(m, counts, d, pupil, centreX, centreY, correctionFactor);
        // Shared, because the sample filter from ElevationSamples holds on to the results while
        // the thumbnail is drawn.
        auto elevation = std::make_shared<ElevationResults>();
        // No personal radius and no personal scale, so both are automatic; the level file goes
        // into the program directory.
        ComputeElevation(exam, InstallationZ0(ProgramDirectory()), std::nullopt, nullptr, ProgramDirectory(), *elevation);
        if (summary) {
            // Reads the keratometry from the axial grid, not from the elevations.
            const KeratometryReading zone = SimulatedKeratometry(elevation->axial.grid, kZoneRadiiMm[0], exam.mmPerPixel);
            *summary = OrviaKeratometrySummary{zone.steepPower,      zone.flatPower,         zone.steepRadius,
                                               zone.flatRadius,      zone.powerDifference,   zone.radiusDifference,
                                               double(zone.steepAxis), double(zone.flatAxis), elevation->axial.maxPower};
        }
        const MapResults results = ElevationAsMapResults(*elevation);
        WriteBitmap(outImage, DrawThumbnail(elevation->elevationExam, results, kAxialThumbnail, ElevationSamples(elevation)));
        return 0;
    });
}

}  // namespace orvia::maps
