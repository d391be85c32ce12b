/*
 * Runs the capture plug-in's Digitalizar entry point and saves the frontal and lateral frames it
 * writes into two memory streams as bitmap files. The plug-in comes from --library, or else from
 * ORVIA.INI's MODULOS DIGITALIZACAO.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <fstream>
#include <iostream>

namespace orvia::cli {

namespace {

// Succeeds only when the file both opened and took every byte.
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

// The eye must be exactly "1" or "2", so std::stoi below cannot throw. The library is unloaded
// right after the call, once the frames are in memory. A frontal stream under 10 bytes counts as
// no capture and gives kExitRefused; the lateral stream is not checked. The output directory is
// not created, so a missing one fails at the write, with exit status 2.
int CaptureCommand(const std::vector<std::string> &arguments) {
    Options options;
    if (!ParseOptions(arguments, {"eye", "out"}, {"library", "caption"}, options))
        return Fail("uso: orvia-cli capture --eye 1|2 --out DIRETORIO [--library CAMINHO] [--caption TEXTO]");
    const std::string &eyeText = options["eye"];
    if (eyeText != "1" && eyeText != "2") return Fail("--eye deve ser 1 (olho esquerdo) ou 2 (olho direito)");
    const std::string libraryPath =
        options.count("library") ? options["library"] : InstallationConfig().ReadString("MODULOS", "DIGITALIZACAO", "");
    QLibrary library;
    std::string error;
    const auto capture = reinterpret_cast<OrviaDigitalizarFn>(ResolveEntryPoint(library, libraryPath, "Digitalizar", error));
    if (!capture) return Fail(error);
    const std::string caption = options.count("caption") ? options["caption"] : "Digitalizando Imagem do Olho";
    MemoryStream frontal, lateral;
    capture(nullptr, frontal.stream(), lateral.stream(), std::stoi(eyeText), caption.c_str());
    library.unload();
    // The capture hands back nothing when it was cancelled or accepted before any frame.
    if (frontal.Size() < 10) {
        std::cerr << "orvia-cli: nenhuma imagem capturada" << std::endl;
        return kExitRefused;
    }
    const std::string directory = options["out"];
    if (!WriteFile(directory + "/frontal.bmp", frontal.Bytes()) || !WriteFile(directory + "/lateral.bmp", lateral.Bytes()))
        return Fail("não foi possível escrever em " + directory);
    std::cout << directory << "/frontal.bmp" << '\n' << directory << "/lateral.bmp" << std::endl;
    return kExitOk;
}

}  // namespace orvia::cli
