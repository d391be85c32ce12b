/*
 * Gathers the inputs of the batch commands and runs them one by one. TakeInputs pulls the input
 * pairs and list files out of the argument list and leaves the other arguments in order. RunInputs
 * then writes one flushed JSON line per input and keeps going after a failure.
 */
#include "BatchRun.h"

#include "Commands.h"
#include "FileText.h"
#include "TextList.h"

#include <iostream>

namespace orvia::cli {

// Inputs keep the order they appear in, with list lines and direct values mixed. With name "exam",
// {"--exam","a","--factor","1","--list","f","--exam","b"} gives a, then the lines of f, then b,
// and leaves {"--factor","1"}. The next argument is always taken as the value, even if it starts
// with "--". `arguments` is only replaced on success.
bool TakeInputs(std::vector<std::string> &arguments, const std::string &name, std::vector<std::string> &inputs,
                bool &listed, std::string &error) {
    const std::string option = "--" + name;
    std::vector<std::string> rest;
    listed = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const bool input = arguments[i] == option;
        const bool list = arguments[i] == "--list";
        if (!input && !list) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = arguments[i] + " sem valor";
            return false;
        }
        const std::string &value = arguments[++i];
        if (input) {
            inputs.push_back(value);
            continue;
        }
        listed = true;
        std::string text;
        if (!ReadWholeFile(value, text)) {
            error = "lista ilegível: " + value;
            return false;
        }
        for (const std::string &line : SplitLines(text)) {
            const std::string_view item = TrimBlanks(line);
            if (!item.empty()) inputs.emplace_back(item);
        }
    }
    arguments = std::move(rest);
    return true;
}

// On failure the writer is rebuilt, so any fields `run` wrote before failing are dropped and the
// line holds only the key and "error". Only std::exception is caught; any other throw leaves the
// loop.
int RunInputs(const std::vector<std::string> &inputs, const char *key, const InputRun &run) {
    bool failed = false;
    for (const std::string &input : inputs) {
        JsonWriter json;
        json.BeginObject();
        json.Key(key);
        json.Text(input);
        std::string reason;
        try {
            reason = run(input, json);
        } catch (const std::exception &error) {
            reason = error.what();
        }
        if (!reason.empty()) {
            failed = true;
            json = JsonWriter();
            json.BeginObject();
            json.Key(key);
            json.Text(input);
            json.Key("error");
            json.Text(reason);
        }
        json.EndObject();
        // Flushed per line, so that a reader of the pipe sees each exam as it is done.
        std::cout << json.str() << std::endl;
    }
    return failed ? kExitSomeFailed : kExitOk;
}

}  // namespace orvia::cli
