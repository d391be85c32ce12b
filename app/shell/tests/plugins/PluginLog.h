// What the recording test plug-ins share: the log file named by ORVIA_TEST_PLUGIN_LOG, to
// which each call appends one line per fact it received, and the reading of the host's streams.
#pragma once

#include "orvia_abi.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvia::testplugin {

inline void Log(const std::string &line) {
    const char *path = std::getenv("ORVIA_TEST_PLUGIN_LOG");
    if (!path || !*path) return;
    if (std::FILE *file = std::fopen(path, "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

inline std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char *format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// The stream's bytes from its current position to its end.
inline std::string ReadRest(OrviaStream *stream) {
    std::string text;
    if (!stream) return text;
    char buffer[4096];
    for (int64_t n; (n = stream->read(stream, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

inline std::string ReadFromStart(OrviaStream *stream) {
    if (!stream) return {};
    stream->seek(stream, 0);
    return ReadRest(stream);
}

// Lines ended by CR LF; a text not ending so keeps its last piece as a line marked "<no CR LF>".
inline std::vector<std::string> SplitCrLf(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start) + "<no CR LF>");
    return lines;
}

inline void Write(OrviaStream *stream, const std::string &text) {
    stream->write(stream, text.data(), static_cast<int64_t>(text.size()));
}

inline std::string ExamFacts(const OrviaMeridianGrid &m, const OrviaMeridianCounts &counts, const OrviaMeridianGrid &d,
                             const OrviaPupilBox &pupil) {
    return Format("m=%.2f d=%.2f count=%d pupil=%d,%d,%d,%d", m[0][0], d[0][0], counts[0], pupil[0], pupil[1],
                  pupil[2], pupil[3]);
}

}  // namespace orvia::testplugin
