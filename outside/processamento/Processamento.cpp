// The ring-processing library: ProcessaImagem measures an exam's frontal frame,
// ProcessaEsfera a reference sphere's for the calibration, Info names the library.
#include "Calibration.h"
#include "LibraryEntry.h"
#include "Installation.h"
#include "MemoryStream.h"
#include "NumberFormat.h"
#include "RingProcessing.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <cstring>

namespace {

using namespace orvia::processing;

// The frame in the stream, measured with the installation's target and, when asked, its
// calibration.
FrameResult Measure(OrviaStream *frontal, double correctionFactor, bool calibrated) {
    // Bytes that DecodeGrey does not accept are refused as kBadImage, with every other field of
    // the result left at its default.
    const std::optional<GreyImage> image = DecodeGrey(orvia::ReadAllBytes(frontal));
    if (!image) {
        FrameResult refused;
        refused.code = kBadImage;
        return refused;
    }
    // The installation settings are read again on each call; dropping their calibration makes
    // ProcessFrame measure the frame uncorrected.
    InstallationSettings settings = ReadInstallationSettings(RunningProgramDirectory());
    if (!calibrated) settings.calibration.reset();
    return ProcessFrame(*image, correctionFactor, settings);
}

}  // namespace

extern "C" {

int32_t ProcessaImagem(void *hostWindow, OrviaStream *frontal, double *centreX, double *centreY, OrviaMeridianGrid m,
                       OrviaMeridianCounts counts, OrviaMeridianGrid d, OrviaPupilBox pupil, double correctionFactor) {
    return RunEntryPoint(hostWindow, [&] {
        const FrameResult result = Measure(frontal, correctionFactor, true);
        // The host's outputs are written only for a usable frame; for any other code they keep
        // whatever they held.
        if (result.code != kUsable) return static_cast<int32_t>(result.code);
        *centreX = result.centre.x;
        *centreY = result.centre.y;
        // Each copy takes its size from the result's own arrays, so the host buffers must have the
        // layouts declared in orvia_abi.h.
        std::memcpy(m, result.m.rows, sizeof result.m.rows);
        std::memcpy(d, result.d.rows, sizeof result.d.rows);
        std::memcpy(counts, result.counts.values, sizeof result.counts.values);
        std::memcpy(pupil, result.pupil.values, sizeof result.pupil.values);
        return static_cast<int32_t>(kUsable);
    });
}

int32_t ProcessaEsfera(void *hostWindow, OrviaStream *sphereImage, const char *radiusText, OrviaStream *result,
                       double correctionFactor) {
    return RunEntryPoint(hostWindow, [&] {
        double radius = 0.0;
        // A null text becomes empty, which fails the parse below and returns kBadRadius.
        const std::string text = radiusText ? std::string(orvia::TrimBlanks(radiusText)) : std::string();
        std::string dotted = text;
        // Only the first comma becomes a point, so a decimal comma such as 7,8 reads as 7.8.
        if (const auto comma = dotted.find(','); comma != std::string::npos) dotted[comma] = '.';
        // The negated comparison also refuses a NaN radius.
        if (!orvia::TryParseReal(dotted, '.', radius) || !(radius > 0)) return static_cast<int32_t>(kBadRadius);
        // The sphere is measured as the instrument sees it: no earlier calibration applied.
        const FrameResult frame = Measure(sphereImage, correctionFactor, false);
        if (frame.code != kUsable) return static_cast<int32_t>(frame.code);
        const std::vector<double> measured = SphereMeasurements(frame.counts, frame.d);
        // No sphere measurements from the frame's rings gives kNoRings.
        if (measured.empty()) return static_cast<int32_t>(kNoRings);
        // The file carries the trimmed text as the user typed it, comma included, not the parsed
        // number.
        const std::string file = SphereFileText(text, measured);
        orvia::ReplaceContent(result, std::vector<uint8_t>(file.begin(), file.end()));
        return static_cast<int32_t>(kUsable);
    });
}

int32_t Info(OrviaStream *info) {
    return RunEntryPoint(nullptr, [&] {
        // Info has no host window and always returns 0 from its body.
        orvia::WriteLines(info, {"ORVIA - Processamento dos anéis de Plácido", "1.0"});
        return 0;
    });
}

}  // extern "C"
