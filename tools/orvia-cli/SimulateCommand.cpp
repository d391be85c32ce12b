/*
 * Renders synthetic frontal, and optionally lateral, BMP images of a model cornea. The cornea
 * description is parsed first. Then the optional head offset, lid heights and noise seed fill
 * HeadOffset and CameraSettings. Each rendered image is encoded as BMP and written atomically to
 * its path.
 */
#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FileText.h"
#include "NumberFormat.h"
#include "VirtualInstrument.h"

#include <cmath>

namespace orvia::cli {

namespace {

// "a,b,..." with exactly `count` reals, "." as decimal point.
bool ParseReals(const std::string &text, std::size_t count, std::vector<double> &values) {
    // Cleared because the same vector is reused for --offset and --lids.
    values.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        double value = 0.0;
        // Every comma-separated piece must parse and be finite; the count is checked only at the
        // end, so "1.5,0,-2" gives three values while "1,2" for --offset fails after parsing both.
        if (!TryParseReal(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), '.', value) ||
            !std::isfinite(value))
            return false;
        values.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values.size() == count;
}

void WriteBitmap(const std::string &path, const Bitmap &bitmap) {
    const std::vector<uint8_t> bytes = EncodeBmp(bitmap);
    WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

int SimulateCommand(const std::vector<std::string> &arguments) {
    const char *usage =
        "uso: orvia-cli simulate --cornea CÓRNEA --out FRONTAL.bmp [--lateral LATERAL.bmp] [--offset X,Y,Z] "
        "[--lids SUPERIOR,INFERIOR] [--seed N]";
    Options options;
    if (!ParseOptions(arguments, {"cornea", "out"}, {"lateral", "offset", "lids", "seed"}, options)) return Fail(usage);

    std::unique_ptr<instrument::ModelCornea> cornea;
    try {
        cornea = instrument::ParseCornea(options["cornea"]);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
    instrument::HeadOffset offset;
    instrument::CameraSettings camera;
    std::vector<double> values;
    if (options.count("offset")) {
        if (!ParseReals(options["offset"], 3, values)) return Fail("deslocamento inválido (X,Y,Z em mm): " + options["offset"]);
        offset = {values[0], values[1], values[2]};
    }
    if (options.count("lids")) {
        // Negative heights are rejected; 0 means no lid, as the message says.
        if (!ParseReals(options["lids"], 2, values) || values[0] < 0 || values[1] < 0)
            return Fail("pálpebras inválidas (SUPERIOR,INFERIOR em mm, 0 sem pálpebra): " + options["lids"]);
        camera.upperLid = values[0];
        camera.lowerLid = values[1];
    }
    if (options.count("seed")) {
        int32_t seed = 0;
        // Negative seeds are rejected so the cast to unsigned keeps the value.
        if (!TryParseInteger(options["seed"], seed) || seed < 0) return Fail("semente inválida: " + options["seed"]);
        camera.noiseSeed = static_cast<unsigned>(seed);
    }

    try {
        // The frontal image is written before the lateral one, so a failure on the lateral leaves
        // the frontal already on disk.
        WriteBitmap(options["out"], instrument::RenderFrontal(*cornea, offset, camera));
        if (options.count("lateral")) WriteBitmap(options["lateral"], instrument::RenderLateral(*cornea, offset, camera));
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
    return kExitOk;
}

}  // namespace orvia::cli
