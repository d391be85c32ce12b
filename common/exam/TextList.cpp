/*
 * Trims blanks, quotes values for error texts, and converts between a list of CR LF lines and the
 * bytes of an OrviaStream. ReadLines and WriteLines go through ReadAllBytes and ReplaceContent,
 * and bytes are taken as chars with no encoding conversion.
 */
#include "TextList.h"

#include "MemoryStream.h"

#include <cctype>

namespace orvia {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string QuotedValue(std::string_view text) {
    std::string quoted = "'";
    std::size_t characters = 0;
    std::size_t expected = 0;  // the later bytes the current UTF-8 sequence still has
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A later byte of a sequence belongs to its character; one that no lead byte
        // announced (text that is no UTF-8) counts as a character of its own.
        if ((byte & 0xC0) == 0x80 && expected > 0) {
            --expected;
        } else {
            // The limit is checked only when a new character starts, so the cut falls before the
            // 61st character and never splits a UTF-8 sequence; a value of exactly 60 characters
            // is quoted whole.
            if (characters == kQuotedValueLimit) break;
            ++characters;
            // The lead byte gives the count of continuation bytes: three from 0xF0, two from 0xE0,
            // one from 0xC0.
            expected = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        }
        // Bytes from 0x80 up are copied unchanged, so UTF-8 text stays readable in the message.
        quoted += byte < 0x20 || byte == 0x7F ? '?' : text[i];
    }
    // Reaching the end means nothing was cut, so no size is added.
    if (i == text.size()) return quoted + '\'';
    return quoted + "...' (" + std::to_string(text.size()) + " bytes)";
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF is one line end, so "a\r\nb" gives "a" and "b", while
        // "\r\r\n" gives two empty lines.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text ending with a line end adds no empty last line: "a\n" gives only "a", and empty text
    // gives no lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        // An empty list gives empty text, and SplitLines of the result returns the same lines as
        // long as no line itself holds CR or LF.
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> ReadLines(OrviaStream *stream) {
    const std::vector<uint8_t> bytes = ReadAllBytes(stream);
    return SplitLines(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

void WriteLines(OrviaStream *stream, const std::vector<std::string> &lines) {
    const std::string text = JoinLines(lines);
    ReplaceContent(stream, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace orvia
