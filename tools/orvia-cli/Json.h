// A small writer of compact JSON, enough for the tool's answers.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace orvia::cli {

// `first_` records whether the next value opens its container or follows a key; if so, no comma is
// written before it.
class JsonWriter {
public:
    // Opening a container resets `first_`, and closing one clears it, so a following sibling is
    // preceded by a comma.
    void BeginObject() { Separate(); out_ += '{'; first_ = true; }
    void EndObject() { out_ += '}'; first_ = false; }
    void BeginArray() { Separate(); out_ += '['; first_ = true; }
    void EndArray() { out_ += ']'; first_ = false; }
    void Key(std::string_view key) {
        Separate();
        String(key);
        out_ += ':';
        first_ = true;  // the value that follows needs no comma
    }
    void Number(double value) {
        Separate();
        // JSON has no NaN or infinity, so such values are written as null.
        if (!std::isfinite(value)) { out_ += "null"; return; }
        char buffer[32];
        // to_chars gives the shortest text that reads back as the same double; 32 bytes is enough
        // for any double.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }
    void Integer(long long value) { Separate(); out_ += std::to_string(value); }
    void Bool(bool value) { Separate(); out_ += value ? "true" : "false"; }
    void Text(std::string_view value) { Separate(); String(value); }

    const std::string &str() const { return out_; }

private:
    void Separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    void String(std::string_view value) {
        out_ += '"';
        for (char c : value) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out_ += escaped;
                } else {
                    out_ += c;
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    bool first_ = true;
};

}  // namespace orvia::cli
