/*
 * Decodes BMP images from host streams and runs a map module's window modally for the single-map
 * plug-ins. ShowMap gathers everything the window needs into a MapWindowInput inside
 * RunEntryPoint. The exam is checked and copied first, so an exam that CopyExam refuses stops
 * before any image is read or any window is built.
 */
#include "MapEntry.h"

#include "Bmp.h"
#include "Inicial.h"
#include "MemoryStream.h"
#include "PluginSupport.h"
#include "ModuleExam.h"
#include "TextList.h"

#include <cmath>
#include <cstring>

namespace orvia::maps {

std::optional<QImage> ReadStreamImage(OrviaStream *stream) {
    if (StreamSize(stream) <= 1) return std::nullopt;
    const std::optional<Bitmap> bitmap = DecodeBmp(ReadAllBytes(stream));
    if (!bitmap) return std::nullopt;
    // Each decoded row of width pixels is copied at 4 bytes a pixel into the matching 32-bit scan
    // line, one row at a time, because scan lines are addressed separately.
    QImage image(bitmap->width, bitmap->height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(image.scanLine(y), &bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width],
                    static_cast<std::size_t>(bitmap->width) * 4);
    return image;
}

int32_t ShowMap(const MapModuleKind &kind, void *hostWindow, OrviaStream *frontalImage, OrviaStream *lateralImage,
                double centreX, double centreY, OrviaStream *header, const OrviaMeridianGrid m,
                const OrviaMeridianCounts counts, const OrviaMeridianGrid d, const OrviaPupilBox pupil,
                const OrviaDeviceParams *params) {
    EntryPointApplication application;
    return RunEntryPoint(hostWindow, [&] {
        // Without device parameters the scale f and the model are both 0.
        const double f = params ? params->correctionFactor : 0.0;
        MapWindowInput input;
        input.exam = CopyExam(m, counts, d, pupil, centreX, centreY, f);
        // z0 comes from the parameters when given, else from the installation in the program
        // directory.
        input.z0 = params ? params->z0 : InstallationZ0(ProgramDirectory());
        PrepareModuleExam(kind, input.exam, input.z0, &input.trace);
        input.frontal = ReadStreamImage(frontalImage);
        input.lateral = ReadStreamImage(lateralImage);
        for (const std::string &line : ReadLines(header)) input.header.append(QString::fromStdString(line));
        input.model = params ? static_cast<int>(std::trunc(params->model)) : 0;
        input.programDirectory = QString::fromStdString(ProgramDirectory());

        TfrmMapa window(kind, std::move(input), static_cast<QWidget *>(hostWindow));
        window.Prepare();
        return static_cast<int32_t>(window.exec());
    });
}

}  // namespace orvia::maps
