/*
 * Implements the entry points the map plug-ins share. Visualize creates an EntryPointApplication
 * and runs its work inside RunEntryPoint. It requires a graphical application, copies the exam and
 * passes it to VisualizeExam. VisualizeExam prepares the module's exam, computes the map, reads
 * simulated keratometry at the first zone radius for the summary, and hands the thumbnail to
 * WriteBitmap. WriteModuleInfo uses the same RunEntryPoint wrapper, with no host window.
 */
#include "PluginSupport.h"

#include "Bmp.h"
#include "ConfigurationDirectory.h"
#include "Keratometry.h"
#include "MemoryStream.h"
#include "ModuleExam.h"
#include "TextList.h"

#include <QGuiApplication>

#include <cstring>

namespace orvia::maps {

int32_t WriteModuleInfo(OrviaStream *info, const std::vector<std::string> &lines) {
    // No host window: only the lines are written, and the result is 0 when the lambda completes.
    return RunEntryPoint(nullptr, [&] {
        WriteLines(info, lines);
        return 0;
    });
}

void WriteBitmap(OrviaStream *stream, const QImage &image) {
    // A null stream writes nothing, so callers may pass no output image.
    if (!stream) return;
    // Both 32-bit formats store 4 bytes per pixel, matching rowBytes; any other format is
    // converted first.
    const QImage pixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    const std::vector<uint8_t> header = BmpHeader(pixels.width(), pixels.height());
    const int64_t rowBytes = int64_t{pixels.width()} * 4;
    // For a 640 x 480 thumbnail: 2560 bytes per row, 1,228,800 for the pixels, plus the header.
    const int64_t total = static_cast<int64_t>(header.size()) + rowBytes * pixels.height();
    // Writing the last byte first lets the stream take its whole size at once.
    const uint8_t zero = 0;
    stream->seek(stream, total - 1);
    stream->write(stream, &zero, 1);
    stream->seek(stream, 0);
    stream->write(stream, header.data(), static_cast<int64_t>(header.size()));
    // Bitmap rows run bottom-up, so the last scan line is written first.
    for (int y = pixels.height() - 1; y >= 0; --y) stream->write(stream, pixels.constScanLine(y), rowBytes);
    // Rewound so the host can read the bitmap from its start.
    stream->seek(stream, 0);
}

std::string ProgramDirectory() { return InstallationProgramDirectory().toStdString(); }

void VisualizeExam(const MapModuleKind &kind, MapExam exam, double z0, OrviaStream *outImage,
                   OrviaKeratometrySummary *summary) {
    PrepareModuleExam(kind, exam, z0);
    auto results = std::make_unique<MapResults>();
    ComputeMap(exam, *results, ProgramDirectory());
    // The grid is sampled with the exam's mm-per-pixel scale so the zone radius in mm maps onto
    // grid samples.
    const KeratometryReading zone = SimulatedKeratometry(results->grid, kZoneRadiiMm[0], exam.mmPerPixel);
    // The summary is optional; the thumbnail is still drawn without it.
    if (summary) {
        *summary = OrviaKeratometrySummary{zone.steepPower,      zone.flatPower,
                                           zone.steepRadius,     zone.flatRadius,
                                           zone.powerDifference, zone.radiusDifference,
                                           double(zone.steepAxis), double(zone.flatAxis),
                                           results->maxPower};
    }
    WriteBitmap(outImage, DrawThumbnail(exam, *results, kind.thumbnail));
}

int32_t Visualize(const MapModuleKind &kind, void *hostWindow, OrviaStream *outImage, OrviaStream * /*eyeImage*/,
                  double centreX, double centreY, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                  const OrviaMeridianGrid d, const OrviaPupilBox pupil, OrviaKeratometrySummary *summary,
                  double correctionFactor) {
    // The eye image is never drawn on the thumbnail, so it is not read.
    EntryPointApplication application;
    // The exception thrown below leaves the lambda to RunEntryPoint rather than reaching the host
    // directly.
    return RunEntryPoint(hostWindow, [&] {
        // Fonts and pictures need a graphical application; a host that made a console-only
        // one cannot have a thumbnail.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("Visualizar precisa de uma aplicação gráfica");
        VisualizeExam(kind, CopyExam(m, counts, d, pupil, centreX, centreY, correctionFactor),
                      InstallationZ0(ProgramDirectory()), outImage, summary);
        return 0;
    });
}

}  // namespace orvia::maps
