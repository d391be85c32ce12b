#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "ExamFiles.h"
#include "IniFile.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <filesystem>
#include <memory>

namespace orvia::cli {

int ProcessCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli process FRONTAL.bmp --factor F --out DIR/NOME [--library ARQUIVO]";
    if (arguments.empty() || arguments[0].rfind("--", 0) == 0) return Fail(usage);
    Options options;
    if (!ParseOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()), {"factor", "out"}, {"library"}, options))
        return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    MemoryStream frame;
    {
        const std::optional<Bitmap> image = LoadBmp(arguments[0]);
        if (!image) return Fail("imagem ilegível: " + arguments[0]);
        frame.SetBytes(EncodeBmp(*image));
    }
    const std::filesystem::path out(options["out"]);
    if (out.filename().empty() || !std::filesystem::is_directory(out.parent_path().empty() ? "." : out.parent_path()))
        return Fail("diretório de saída inexistente: " + options["out"]);
    const std::string libraryPath = options.count("library") ? options["library"] : InstallationConfig().ReadString("MODULOS", "PROCESSAMENTO", "");
    if (libraryPath.empty()) return Fail("ORVIA.INI não indica a biblioteca de processamento");

    QLibrary library;
    std::string error;
    const auto process = reinterpret_cast<OrviaProcessaImagemFn>(ResolveEntryPoint(library, libraryPath, "ProcessaImagem", error));
    if (!process) return Fail(error);
    auto exam = std::make_unique<ExamData>();
    const int32_t result = process(nullptr, frame.stream(), &exam->centre.x, &exam->centre.y, exam->m.rows,
                                   exam->counts.values, exam->d.rows, exam->pupil.values, factor);
    library.unload();
    if (result != 1) {
        Fail("a imagem não deu um exame (código " + std::to_string(result) + ")");
        return kExitRefused;
    }
    try {
        WriteExamFiles(ExampleExamPaths(out.parent_path().string(), out.filename().string()), *exam);
    } catch (const std::exception &failure) {
        return Fail(failure.what());
    }
    return kExitOk;
}

}  // namespace orvia::cli
