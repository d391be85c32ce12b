/*
 * Prints a stored exam as one JSON object. It checks that its a, m and d files exist, reads them
 * through ExamFiles, and writes the centre, pupil, counts and the m and d grids.
 */
#include "Commands.h"
#include "ExamFiles.h"
#include "Json.h"

#include <filesystem>
#include <iostream>

namespace orvia::cli {

namespace {

// One inner array per grid row, values in row order.
void WriteGrid(JsonWriter &json, const MeridianGrid &grid) {
    json.BeginArray();
    for (const auto &row : grid.rows) {
        json.BeginArray();
        for (double value : row) json.Number(value);
        json.EndArray();
    }
    json.EndArray();
}

}  // namespace

int ReadExamCommand(const std::vector<std::string> &arguments) {
    if (arguments.size() != 1) return Fail("uso: orvia-cli read-exam DIR/NOME");
    const std::filesystem::path exam(arguments[0]);
    const ExamPaths paths = ExampleExamPaths(exam.parent_path().string(), exam.filename().string());
    // Only these three files are checked first; the first missing one is reported by its path.
    for (const std::string *path : {&paths.a, &paths.m, &paths.d})
        if (!std::filesystem::is_regular_file(*path)) return Fail("arquivo não encontrado: " + *path);

    ExamData data;
    try {
        // A false return means an incomplete exam; a thrown error also ends with the bad-input
        // exit.
        if (!ExamFiles(exam.parent_path().string()).ReadExam(paths, data)) return Fail("exame incompleto: " + arguments[0]);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }

    JsonWriter json;
    json.BeginObject();
    json.Key("centreX");
    json.Number(data.centre.x);
    json.Key("centreY");
    json.Number(data.centre.y);
    json.Key("pupil");
    json.BeginArray();
    for (int32_t value : data.pupil.values) json.Integer(value);
    json.EndArray();
    json.Key("counts");
    json.BeginArray();
    for (int32_t value : data.counts.values) json.Integer(value);
    json.EndArray();
    json.Key("m");
    WriteGrid(json, data.m);
    json.Key("d");
    WriteGrid(json, data.d);
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
