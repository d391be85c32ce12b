/*
 * Computes the change between two exams of the same eye and prints it as JSON. Both exams are read
 * and, with --tangential, converted in place to tangential maps. compare::ExamDifference then
 * subtracts them, and ComputeDifferenceLevels derives the colour scale from the result. The output
 * holds the scale values, the levels, the meridian-by-ring difference grid, and each meridian's
 * valid ring count.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "Difference.h"
#include "Json.h"
#include "Tangential.h"

#include <iostream>
#include <limits>

namespace orvia::cli {

namespace {

compare::ExamGrids GridsOf(const ExamData &exam) { return {exam.m, exam.d, exam.counts}; }

}  // namespace

int DifferenceCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli difference --pre DIR/NOME --post DIR/NOME --factor F [--tangential]";
    // Works on a copy so every "--tangential" can be removed, wherever it appears, before
    // ParseOptions sees only "--name value" pairs.
    std::vector<std::string> options = arguments;
    bool tangential = false;
    for (auto it = options.begin(); it != options.end();) {
        if (*it == "--tangential") {
            tangential = true;
            it = options.erase(it);
        } else {
            ++it;
        }
    }
    Options values;
    // All three options are required and none are optional, so any other argument makes parsing
    // fail.
    if (!ParseOptions(options, {"pre", "post", "factor"}, {}, values)) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(values["factor"], factor)) return Fail("fator de correção inválido: " + values["factor"]);
    ExamData pre, post;
    if (const std::string error = ReadExam(values["pre"], pre); !error.empty()) return Fail(error);
    if (const std::string error = ReadExam(values["post"], post); !error.empty()) return Fail(error);

    // As the comparison windows do: each exam converted, then the difference converted again.
    if (tangential) {
        // Both exams are converted before the difference is taken; ExamDifference also receives
        // the tangential flag and the factor for its own second conversion.
        maps::ConvertToTangential(pre.d, pre.m, pre.counts, factor);
        maps::ConvertToTangential(post.d, post.m, post.counts, factor);
    }
    const compare::ExamGrids difference = compare::ExamDifference(GridsOf(pre), GridsOf(post), tangential, factor);
    const compare::DifferenceLevels levels = compare::ComputeDifferenceLevels(difference);

    JsonWriter json;
    json.BeginObject();
    // Without a valid ring beyond the apex there is no mean: the scale values are null.
    const double none = std::numeric_limits<double>::quiet_NaN();
    // NaN is used deliberately, because JsonWriter::Number writes non-finite values as null.
    const std::pair<const char *, double> scale[] = {{"mean", levels.valid() ? levels.mean : none},
                                                     {"high", levels.valid() ? levels.high : none},
                                                     {"low", levels.valid() ? levels.low : none},
                                                     {"step", levels.valid() ? levels.step : none}};
    for (const auto &[name, value] : scale) {
        json.Key(name);
        json.Number(value);
    }
    json.Key("levels");
    json.BeginArray();
    // The levels array stays empty when the scale is invalid, so the key is always present.
    if (levels.valid())
        for (double level : levels.level) json.Number(level);
    json.EndArray();
    json.Key("difference");
    json.BeginArray();
    // One inner array per meridian, each holding kRings values, including rings past that
    // meridian's valid count, which "rings" reports separately.
    for (int k = 0; k < kMeridians; ++k) {
        json.BeginArray();
        for (int j = 0; j < kRings; ++j) json.Number(difference.d[static_cast<std::size_t>(k)][j]);
        json.EndArray();
    }
    json.EndArray();
    json.Key("rings");
    json.BeginArray();
    for (int k = 0; k < kMeridians; ++k) json.Integer(difference.counts[static_cast<std::size_t>(k)]);
    json.EndArray();
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
