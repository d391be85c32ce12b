#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FileText.h"
#include "Json.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <iostream>

namespace orvia::cli {

int SummaryCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli summary --plugin ARQUIVO --exam DIR/NOME --factor F [--thumbnail SAIDA.bmp]";
    Options options;
    if (!ParseOptions(arguments, {"plugin", "exam", "factor"}, {"thumbnail"}, options)) return Fail(usage);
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
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
