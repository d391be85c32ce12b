// Commands that run on several exams or frames in one process: the inputs from repeated
// arguments and list files, and one JSON object per input and line.
#pragma once

#include "Json.h"

#include <functional>
#include <string>
#include <vector>

namespace orvia::cli {

// Takes out of `arguments` every "--NAME VALUE" pair of `name` (its values, in order, into
// `inputs`) and every "--list FILE" pair (the file's non-blank lines, CR LF or LF, into
// `inputs`); `listed` tells whether there was a list. False, with the reason in `error`, when
// a pair lacks its value or a list file cannot be read.
bool TakeInputs(std::vector<std::string> &arguments, const std::string &name, std::vector<std::string> &inputs,
                bool &listed, std::string &error);

// Writes the fields of the answer for one input into the open object; returns an empty text
// on success, else the reason it failed.
using InputRun = std::function<std::string(const std::string &input, JsonWriter &json)>;

// Runs `run` on every input and prints a line per input: {"KEY":input, ...fields} on success,
// {"KEY":input,"error":reason} on failure; the run goes on after a failure. Returns 0 when all
// succeeded, else kExitSomeFailed.
int RunInputs(const std::vector<std::string> &inputs, const char *key, const InputRun &run);

}  // namespace orvia::cli
