#include "Bmp.h"
#include "Commands.h"
#include "ExamFiles.h"
#include "FileText.h"
#include "Json.h"
#include "MemoryStream.h"
#include "NumberFormat.h"
#include "orvia_abi.h"

#include <QLibrary>
#include <QString>

#include <filesystem>
#include <iostream>
#include <map>

namespace orvia::cli {

namespace {

// --name value pairs; false when an argument is not one.
bool ParseOptions(const std::vector<std::string> &arguments, std::map<std::string, std::string> &options) {
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (arguments[i].rfind("--", 0) != 0 || i + 1 >= arguments.size()) return false;
        options[arguments[i].substr(2)] = arguments[i + 1];
    }
    return true;
}

}  // namespace

int SummaryCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli summary --plugin ARQUIVO --exam DIR/NOME --factor F [--thumbnail SAIDA.bmp]";
    std::map<std::string, std::string> options;
    if (!ParseOptions(arguments, options) || !options.count("plugin") || !options.count("exam") || !options.count("factor"))
        return Fail(usage);
    for (const auto &[name, value] : options)
        if (name != "plugin" && name != "exam" && name != "factor" && name != "thumbnail") return Fail(usage);
    double factor = 0.0;
    if (!TryParseReal(options["factor"], '.', factor) || factor <= 0) return Fail("fator de correção inválido: " + options["factor"]);

    const std::filesystem::path examPath(options["exam"]);
    const ExamPaths paths = ExampleExamPaths(examPath.parent_path().string(), examPath.filename().string());
    ExamData exam;
    try {
        // The readers the program's openers use, in their order: a, m, d.
        ExamFiles files(examPath.parent_path().string());
        for (const std::string *path : {&paths.a, &paths.m, &paths.d})
            if (!std::filesystem::is_regular_file(*path)) return Fail("arquivo não encontrado: " + *path);
        files.ReadAux(paths.a, exam);
        files.ReadMGrid(paths.m, exam);
        files.ReadDGrid(paths.d, exam);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }

    QLibrary library(QString::fromStdString(options["plugin"]));
    if (!library.load()) return Fail("não foi possível carregar " + options["plugin"] + ": " + library.errorString().toStdString());
    const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(library.resolve("Visualizar"));
    if (!visualizar) return Fail(options["plugin"] + " não exporta Visualizar");

    MemoryStream thumbnail;
    OrviaKeratometrySummary summary{};
    const int32_t result = visualizar(nullptr, thumbnail.stream(), nullptr, exam.centre.x, exam.centre.y, exam.m.rows,
                                      exam.counts.values, exam.d.rows, exam.pupil.values, &summary, factor);
    library.unload();
    if (result < 0) return Fail("o mapa não pôde ser calculado");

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
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
