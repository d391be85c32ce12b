#include "BatchRun.h"
#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "EntryPoint.h"
#include "FileText.h"
#include "Indices.h"
#include "IniFile.h"
#include "Json.h"
#include "MemoryPolicy.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <algorithm>
#include <filesystem>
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

// Visualizar of the plug-in on the exam at `examPath`: the nine fields (and the indices on
// request) into the open object, the thumbnail into `thumbnailPath` unless it is empty. The
// reason on failure, else an empty text.
std::string Summarise(OrviaVisualizarFn visualizar, const std::string &examPath, double factor, bool indices,
                      const std::string &thumbnailPath, JsonWriter &json) {
    ExamData exam;
    if (const std::string error = ReadExam(examPath, exam); !error.empty()) return error;

    MemoryStream thumbnail;
    OrviaKeratometrySummary summary{};
    StderrCapture capture;
    const int32_t result = visualizar(nullptr, thumbnail.stream(), nullptr, exam.centre.x, exam.centre.y, exam.m.rows,
                                      exam.counts.values, exam.d.rows, exam.pupil.values, &summary, factor);
    const std::string reason = capture.Finish();
    if (result < 0) return "o mapa não pôde ser calculado" + (reason.empty() ? std::string() : ": " + reason);

    if (!thumbnailPath.empty()) {
        if (!DecodeBmp(thumbnail.Bytes())) return "o módulo não devolveu uma imagem";
        try {
            WriteFileAtomically(thumbnailPath, std::string(thumbnail.Bytes().begin(), thumbnail.Bytes().end()));
        } catch (const std::exception &error) {
            return error.what();
        }
    }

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
            return std::string("os índices não puderam ser calculados: ") + error.what();
        }
    }
    return {};
}

}  // namespace

int SummaryCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli summary --plugin ARQUIVO (--exam DIR/NOME ... | --list ARQUIVO) --factor F "
                        "[--thumbnail SAIDA.bmp | DIRETORIO] [--indices]";
    // --indices takes no value: the other options come in pairs.
    std::vector<std::string> pairs = arguments;
    const bool indices = std::find(pairs.begin(), pairs.end(), "--indices") != pairs.end();
    pairs.erase(std::remove(pairs.begin(), pairs.end(), "--indices"), pairs.end());
    std::vector<std::string> exams;
    bool listed = false;
    std::string error;
    if (!TakeInputs(pairs, "exam", exams, listed, error)) return Fail(error);
    Options options;
    if (exams.empty() || !ParseOptions(pairs, {"plugin", "factor"}, {"thumbnail"}, options)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    // Several exams, or a list: one line per exam, and the thumbnails as DIRECTORY/NAME.bmp.
    const bool batch = listed || exams.size() > 1;
    const std::string thumbnail = options.count("thumbnail") ? options["thumbnail"] : std::string();
    if (batch && !thumbnail.empty() && !std::filesystem::is_directory(thumbnail))
        return Fail("diretório das miniaturas inexistente: " + thumbnail);

    QLibrary library;
    // Kept mapped to the end: Qt's font cache may still hold names the plug-in drew with.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(ResolveEntryPoint(library, options["plugin"], "Visualizar", error));
    if (!visualizar) return Fail(error);
    // One application for the whole run, as the plug-in would make for each call: starting Qt
    // costs far more than a thumbnail.
    ui::KeepLargeAllocations();
    std::optional<ui::EntryPointApplication> application;
    {
        StderrCapture quiet;
        application.emplace();
    }

    if (!batch) {
        JsonWriter json;
        json.BeginObject();
        if (const std::string reason = Summarise(visualizar, exams[0], factor, indices, thumbnail, json); !reason.empty())
            return Fail(reason);
        json.EndObject();
        std::cout << json.str() << '\n';
        return kExitOk;
    }
    return RunInputs(exams, "exam", [&](const std::string &exam, JsonWriter &json) {
        const std::string name = std::filesystem::path(exam).filename().string();
        return Summarise(visualizar, exam, factor, indices,
                         thumbnail.empty() ? std::string() : (std::filesystem::path(thumbnail) / (name + ".bmp")).string(), json);
    });
}

}  // namespace orvia::cli
