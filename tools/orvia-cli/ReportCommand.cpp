#include "CommandSupport.h"
#include "Commands.h"
#include "MemoryStream.h"
#include "NumberFormat.h"
#include "TextList.h"
#include "orvia_abi.h"

namespace orvia::cli {

int ReportCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli report --plugin ARQUIVO --exam DIR/NOME --factor F --view N --pdf SAIDA.pdf";
    Options options;
    if (!ParseOptions(arguments, {"plugin", "exam", "factor", "view", "pdf"}, {}, options)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    int32_t view = 0;
    // Views 1 to 6, and 7 ("PSF") of the refractive map; the plug-in refuses a view it lacks.
    if (!TryParseInteger(options["view"], view) || view < 1 || view > 7) return Fail("vista inválida (1 a 7): " + options["view"]);
    ExamData exam;
    if (const std::string error = ReadExam(options["exam"], exam); !error.empty()) return Fail(error);

    QLibrary library;
    std::string error;
    const auto relatorio = reinterpret_cast<OrviaRelatorioPDFFn>(ResolveEntryPoint(library, options["plugin"], "RelatorioPDF", error));
    if (!relatorio) return Fail(error);

    // No patient: seven empty header lines. Model and z0 of the installation, as the program
    // hands them to the plug-ins; the factor as given.
    MemoryStream header;
    WriteLines(header.stream(), std::vector<std::string>(7));
    const IniFile config = InstallationConfig();
    const OrviaDeviceParams params{static_cast<double>(config.ReadInteger("ORVIA", "TIPO", 2)), factor,
                                   config.ReadFloat("ORVIA", "z0", -120.0)};
    StderrCapture capture;
    const int32_t result = relatorio(header.stream(), exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values,
                                     exam.d.rows, exam.pupil.values, &params, view, options["pdf"].c_str());
    const std::string reason = capture.Finish();
    library.unload();
    if (result != 0) return Fail("o relatório não pôde ser gerado" + (reason.empty() ? std::string() : ": " + reason));
    return kExitOk;
}

}  // namespace orvia::cli
