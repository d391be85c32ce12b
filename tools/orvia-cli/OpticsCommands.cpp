// elevation and refraction: the ring-level numbers of the Elevacao and Refrativo maps, from
// the arc-step profile of the exam with the installation's ring target.
#include "CommandSupport.h"
#include "Commands.h"
#include "ElevationRings.h"
#include "Json.h"
#include "NumberFormat.h"
#include "Refraction.h"

#include <iostream>

namespace orvia::cli {

namespace {

// Writes the table under `key` as an array of arrays, one inner array per ring row in table order.
void WriteTable(JsonWriter &json, const char *key, const maps::RingTable &table) {
    json.Key(key);
    json.BeginArray();
    for (const auto &row : table) {
        json.BeginArray();
        for (double value : row) json.Number(value);
        json.EndArray();
    }
    json.EndArray();
}

// One integer per meridian, kMeridians entries in all, as a flat array under "counts".
void WriteCounts(JsonWriter &json, const std::array<int, kMeridians> &counts) {
    json.Key("counts");
    json.BeginArray();
    for (int count : counts) json.Integer(count);
    json.EndArray();
}

// The exam and its profile with the installation's z0; an error text when they cannot be had.
std::string ReadProfile(const Options &options, ExamData &exam, maps::CornealProfile &profile) {
    // The factor is checked before the exam is read, so a bad factor is reported even when the
    // exam path is also wrong.
    double factor = 0.0;
    if (!ParseFactor(options.at("factor"), factor)) return "fator de correção inválido: " + options.at("factor");
    if (std::string error = ReadExam(options.at("exam"), exam); !error.empty()) return error;
    // z0 falls back to -120 when ORVIA.INI lacks it; the ring target is built from it and the
    // profile from that target with the exam's m grid and counts, scaled by the factor.
    const double z0 = InstallationConfig().ReadFloat("ORVIA", "z0", -120.0);
    profile = maps::ReconstructProfile(maps::BuildPlacidoTarget(z0), exam.m, exam.counts, factor);
    return {};
}

}  // namespace

int ElevationCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli elevation --exam DIR/NOME --factor F [--radius R]";
    Options options;
    if (!ParseOptions(arguments, {"exam", "factor"}, {"radius"}, options)) return Fail(usage);
    // Stays empty unless --radius is given, and is passed to ElevationOfRings as it stands.
    std::optional<double> radius;
    if (options.count("radius")) {
        double value = 0.0;
        // Written as !(value > 0) so that NaN is rejected along with zero and negatives, since any
        // comparison with NaN is false.
        if (!TryParseReal(options["radius"], '.', value) || !(value > 0)) return Fail("raio inválido: " + options["radius"]);
        radius = value;
    }
    ExamData exam;
    auto profile = std::make_unique<maps::CornealProfile>();
    if (const std::string error = ReadProfile(options, exam, *profile); !error.empty()) return Fail(error);
    // Elevation uses the exam's d grid and counts against the profile rebuilt from the m grid.
    const auto rings = std::make_unique<maps::ElevationRingData>(maps::ElevationOfRings(*profile, exam.d, exam.counts, radius));

    JsonWriter json;
    json.BeginObject();
    json.Key("referenceRadius");
    // The reference radius comes from the ring data, so it is printed whether or not --radius was
    // given.
    json.Number(rings->referenceRadius);
    WriteCounts(json, rings->counts);
    WriteTable(json, "height", rings->y);
    WriteTable(json, "cornea", rings->cornea);
    WriteTable(json, "sphere", rings->sphere);
    WriteTable(json, "elevation", rings->elevation);
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

int RefractionCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli refraction --exam DIR/NOME --factor F";
    Options options;
    if (!ParseOptions(arguments, {"exam", "factor"}, {}, options)) return Fail(usage);
    ExamData exam;
    auto profile = std::make_unique<maps::CornealProfile>();
    if (const std::string error = ReadProfile(options, exam, *profile); !error.empty()) return Fail(error);
    // Refraction needs only the profile and the d grid; the counts printed below come from the
    // trace, not from the exam.
    const auto trace = std::make_unique<maps::RefractionTrace>(maps::TraceRefraction(*profile, exam.d));

    JsonWriter json;
    json.BeginObject();
    WriteCounts(json, trace->counts);
    WriteTable(json, "power", trace->power);
    WriteTable(json, "retina", trace->retina);
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
