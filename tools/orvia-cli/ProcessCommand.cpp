/*
 * Turns frontal BMP frames into exam files by calling the ProcessaImagem entry point of a
 * processing library. The command gathers frames from the leading bare arguments, --frame and
 * --list, and takes the library from --library or from [MODULOS] PROCESSAMENTO of ORVIA.INI. It
 * then runs ProcessFrame once for a single frame, or through RunInputs for a batch. ProcessFrame
 * re-encodes the image into a memory stream, lets the library fill an ExamData, and writes it as
 * exam files under the output name.
 */
#include "BatchRun.h"
#include "Bmp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "ExamFiles.h"
#include "IniFile.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace orvia::cli {

namespace {

// ProcessaImagem on the frame at `framePath`, the exam written as `out` (DIR/NAME). The reason
// on failure, else an empty text; `refused` tells a frame the library found no exam in.
std::string ProcessFrame(OrviaProcessaImagemFn process, const std::string &framePath, double factor,
                         const std::filesystem::path &out, bool &refused) {
    // Reset on each call because the batch lambda shares a single flag across all frames.
    refused = false;
    MemoryStream frame;
    {
        // The bitmap lives only inside this block, so once it is re-encoded just the BMP bytes
        // stay in memory.
        const std::optional<Bitmap> image = LoadBmp(framePath);
        if (!image) return "imagem ilegível: " + framePath;
        frame.SetBytes(EncodeBmp(*image));
    }
    auto exam = std::make_unique<ExamData>();
    const int32_t result = process(nullptr, frame.stream(), &exam->centre.x, &exam->centre.y, exam->m.rows,
                                   exam->counts.values, exam->d.rows, exam->pupil.values, factor);
    // Only 1 counts as success; any other code marks the frame as refused, which is kept apart
    // from an unreadable image or a failed write.
    if (result != 1) {
        refused = true;
        return "a imagem não deu um exame (código " + std::to_string(result) + ")";
    }
    try {
        // `out` is split into folder and name: "exams/p01" gives folder "exams" and name "p01".
        WriteExamFiles(ExampleExamPaths(out.parent_path().string(), out.filename().string()), *exam);
    } catch (const std::exception &failure) {
        return failure.what();
    }
    return {};
}

}  // namespace

int ProcessCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli process FRONTAL.bmp [FRONTAL.bmp ...] [--frame FRONTAL.bmp] [--list ARQUIVO] --factor F "
                        "--out DIR/NOME | DIRETORIO [--library ARQUIVO]";
    // The frames come first; --list adds the lines of a file.
    std::vector<std::string> frames;
    std::size_t first = 0;
    while (first < arguments.size() && arguments[first].rfind("--", 0) != 0) frames.push_back(arguments[first++]);
    std::vector<std::string> pairs(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end());
    bool listed = false;
    std::string error;
    if (!TakeInputs(pairs, "frame", frames, listed, error)) return Fail(error);
    Options options;
    if (frames.empty() || !ParseOptions(pairs, {"factor", "out"}, {"library"}, options)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    // A --list makes it a batch even when it names a single frame.
    const bool batch = listed || frames.size() > 1;
    const std::filesystem::path out(options["out"]);
    // In a batch, out must be an existing folder. For a single frame it is DIR/NAME with a
    // non-empty name and an existing parent, an empty parent meaning ".": "p01" checks ".", while
    // "exams/" fails for its empty name.
    if (batch ? !std::filesystem::is_directory(out)
              : out.filename().empty() || !std::filesystem::is_directory(out.parent_path().empty() ? "." : out.parent_path()))
        return Fail("diretório de saída inexistente: " + options["out"]);
    const std::string libraryPath = options.count("library") ? options["library"] : InstallationConfig().ReadString("MODULOS", "PROCESSAMENTO", "");
    if (libraryPath.empty()) return Fail("ORVIA.INI não indica a biblioteca de processamento");

    QLibrary library;
    const auto process = reinterpret_cast<OrviaProcessaImagemFn>(ResolveEntryPoint(library, libraryPath, "ProcessaImagem", error));
    if (!process) return Fail(error);
    bool refused = false;
    if (!batch) {
        const std::string reason = ProcessFrame(process, frames[0], factor, out, refused);
        if (reason.empty()) return kExitOk;
        // Fail is used only to print; the exit code tells a refused frame (kExitRefused) from
        // other failures (kExitBadInput).
        Fail(reason);
        return refused ? kExitRefused : kExitBadInput;
    }
    return RunInputs(frames, "frame", [&](const std::string &frame, JsonWriter &json) {
        // Each exam is named after its frame's stem inside out: "/in/a.bmp" with out "res" gives
        // "res/a", so two frames with the same stem map to the same exam name.
        const std::filesystem::path exam = out / std::filesystem::path(frame).stem();
        if (std::string reason = ProcessFrame(process, frame, factor, exam, refused); !reason.empty()) return reason;
        json.Key("exam");
        json.Text(exam.string());
        return std::string();
    });
}

}  // namespace orvia::cli
