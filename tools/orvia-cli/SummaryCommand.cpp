#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FileText.h"
#include "Indices.h"
#include "IniFile.h"
#include "Json.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace orvia::cli {

namespace {

void Optional(JsonWriter &json, const char *key, const std::optional<double> &value) {
    json.Key(key);
    json.Number(value ? *value : NAN);  // null when the index cannot be computed
}

// The screening indices of the exam's axial powers, with the installation's z0 for the rebuilt
// profile; an index that cannot be computed is null.
void WriteIndices(JsonWriter &json, const ExamData &data, double factor) {
    maps::MapExam exam;
    exam.m = data.m;
    exam.d = data.d;
    exam.counts = data.counts;
    exam.mmPerPixel = factor;
    const maps::CornealIndices i = maps::IndicesOfExam(exam, InstallationConfig().ReadFloat("ORVIA", "z0", -120.0));
    const auto fitted = [&](double maps::FittedKeratometry::*field) {
        return i.fitted ? std::optional<double>((*i.fitted).*field) : std::nullopt;
    };
    const auto conic = [&](double maps::Asphericity::*field) {
        return i.asphericity ? std::optional<double>((*i.asphericity).*field) : std::nullopt;
    };
    json.Key("indices");
    json.BeginObject();
    Optional(json, "fittedSteepPower", fitted(&maps::FittedKeratometry::steepPower));
    Optional(json, "fittedFlatPower", fitted(&maps::FittedKeratometry::flatPower));
    Optional(json, "fittedSteepAxis", fitted(&maps::FittedKeratometry::steepAxis));
    Optional(json, "centralK", i.centralK);
    Optional(json, "IS", i.inferiorSuperior);
    Optional(json, "SRAX", i.srax);
    Optional(json, "AST", i.ast);
    Optional(json, "KISA", i.kisa);
    Optional(json, "SAI", i.sai);
    Optional(json, "SRI", i.sri);
    Optional(json, "Q", conic(&maps::Asphericity::q));
    Optional(json, "eccentricity", conic(&maps::Asphericity::eccentricity));
    json.Key("classification");
    if (i.classification) json.Text(maps::GradeName(*i.classification));
    else json.Number(NAN);
    json.EndObject();
}

}  // namespace

int SummaryCommand(const std::vector<std::string> &arguments) {
    const char *usage =
        "uso: orvia-cli summary --plugin ARQUIVO --exam DIR/NOME --factor F [--thumbnail SAIDA.bmp] [--indices]";
    // --indices takes no value: the other options come in pairs.
    std::vector<std::string> pairs = arguments;
    const bool indices = std::find(pairs.begin(), pairs.end(), "--indices") != pairs.end();
    pairs.erase(std::remove(pairs.begin(), pairs.end(), "--indices"), pairs.end());
    Options options;
    if (!ParseOptions(pairs, {"plugin", "exam", "factor"}, {"thumbnail"}, options)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    ExamData exam;
    if (const std::string error = ReadExam(options["exam"], exam); !error.empty()) return Fail(error);

    QLibrary library;
    std::string error;
    const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(ResolveEntryPoint(library, options["plugin"], "Visualizar", error));
    if (!visualizar) return Fail(error);

    MemoryStream thumbnail;
    OrviaKeratometrySummary summary{};
    StderrCapture capture;
    const int32_t result = visualizar(nullptr, thumbnail.stream(), nullptr, exam.centre.x, exam.centre.y, exam.m.rows,
                                      exam.counts.values, exam.d.rows, exam.pupil.values, &summary, factor);
    const std::string reason = capture.Finish();
    library.unload();
    if (result < 0) return Fail("o mapa não pôde ser calculado" + (reason.empty() ? std::string() : ": " + reason));

    if (options.count("thumbnail")) {
        if (!DecodeBmp(thumbnail.Bytes())) return Fail("o módulo não devolveu uma imagem");
        try {
            WriteFileAtomically(options["thumbnail"], std::string(thumbnail.Bytes().begin(), thumbnail.Bytes().end()));
        } catch (const std::exception &error) {
            return Fail(error.what());
        }
    }

    JsonWriter json;
    json.BeginObject();
    const std::pair<const char *, double> fields[] = {
        {"SteepPower", summary.steepPower},           {"FlatPower", summary.flatPower},
        {"SteepRadius", summary.steepRadius},         {"FlatRadius", summary.flatRadius},
        {"PowerDifference", summary.powerDifference}, {"RadiusDifference", summary.radiusDifference},
        {"SteepAxis", summary.steepAxis},             {"FlatAxis", summary.flatAxis},
        {"MaxPower", summary.maxPower},
    };
    for (const auto &[name, value] : fields) {
        json.Key(name);
        json.Number(value);
    }
    if (indices) {
        try {
            WriteIndices(json, exam, factor);
        } catch (const std::exception &error) {
            return Fail(std::string("os índices não puderam ser calculados: ") + error.what());
        }
    }
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
