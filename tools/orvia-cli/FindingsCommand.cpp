/*
 * Builds the four text boxes of a keratometry report and prints them as JSON. The map plug-in is
 * chosen by map kind from the installation's map directory or from --maps. For each eye that is
 * not "none", the plug-in's Visualizar entry point measures the exam. reports::EyeSentence then
 * turns each measurement, or its absence, into that eye's sentence, placed between the fixed
 * conditions and conclusion texts.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "FindingsText.h"
#include "Json.h"
#include "LibraryBinding.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <QDir>

#include <algorithm>
#include <iostream>
#include <optional>

namespace orvia::cli {

int FindingsCommand(const std::vector<std::string> &arguments) {
    const char *usage =
        "uso: orvia-cli findings --od DIR/NOME|none --os DIR/NOME|none [--tangential] --factor F [--maps DIR]";
    std::vector<std::string> rest = arguments;
    // Only the first "--tangential" is removed; a second copy would reach ParseOptions and fail it
    // as an unpaired argument.
    const auto flag = std::find(rest.begin(), rest.end(), "--tangential");
    const reports::MapKind kind = flag != rest.end() ? reports::MapKind::Tangential : reports::MapKind::Axial;
    if (flag != rest.end()) rest.erase(flag);
    Options options;
    if (!ParseOptions(rest, {"od", "os", "factor"}, {"maps"}, options)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    // "none" skips that eye, but at least one eye must be given.
    const bool right = options["od"] != "none", left = options["os"] != "none";
    if (!right && !left) return Fail("nenhum exame: --od e --os são none");

    // The installation's map directory, as the program reads it, unless another is given.
    const std::string mapDir = options.count("maps") ? options["maps"] : InstallationConfig().ReadString("MODULOS", "DIRMAPAS", "");
    // The plug-in path is the map directory joined with the kind-specific library name and the
    // platform suffix.
    const std::string library =
        QDir(QString::fromStdString(mapDir)).filePath(reports::MapLibraryName(kind) + LibrarySuffix()).toStdString();

    // Each eye's values; none when the plug-in cannot measure the exam, as in the program.
    const auto measure = [&](const std::string &examPath, std::optional<KeratometrySummary> &values) -> std::string {
        ExamData exam;
        if (std::string error = ReadExam(examPath, exam); !error.empty()) return error;
        QLibrary plugin;
        std::string error;
        const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(ResolveEntryPoint(plugin, library, "Visualizar", error));
        if (!visualizar) return {};
        MemoryStream thumbnail;
        KeratometrySummary summary{};
        // A null preview target and no third stream mean Visualizar is only asked for the summary;
        // the thumbnail stream is filled and then discarded.
        if (visualizar(nullptr, thumbnail.stream(), nullptr, exam.centre.x, exam.centre.y, exam.m.rows, exam.counts.values,
                       exam.d.rows, exam.pupil.values, &summary, factor) >= 0)
            values = summary;
        // The library is loaded and unloaded again for each eye.
        plugin.unload();
        return {};
    };
    std::optional<KeratometrySummary> rightValues, leftValues;
    if (right)
        if (const std::string error = measure(options["od"], rightValues); !error.empty()) return Fail(error);
    if (left)
        if (const std::string error = measure(options["os"], leftValues); !error.empty()) return Fail(error);

    JsonWriter json;
    json.BeginObject();
    // An eye that was not asked for gets empty text. An eye that was asked for but could not be
    // measured still gets EyeSentence of an empty optional.
    const std::pair<const char *, QString> boxes[] = {
        {"CE", reports::ConditionsText()},
        {"OD", right ? reports::EyeSentence(rightValues, kind) : QString()},
        {"OS", left ? reports::EyeSentence(leftValues, kind) : QString()},
        {"CO", reports::kConclusionText},
    };
    for (const auto &[name, text] : boxes) {
        json.Key(name);
        json.Text(text.toStdString());
    }
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
