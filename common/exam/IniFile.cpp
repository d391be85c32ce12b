/*
 * Reads and writes key=value entries in bracketed sections of a text file, matching section and
 * key names without regard to ASCII case. Every call loads and splits the whole file again; Find
 * locates the first section of a name, the first matching key in it and its last entry line.
 * Readers take the value from there, and WriteString edits the line list and writes the whole file
 * back atomically.
 */
#include "IniFile.h"

#include "FileText.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

namespace orvia {

namespace {

// Compares byte by byte after tolower, so only single-byte letters match across case: "Exames" and
// "EXAMES" are the same name.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    // Text after the first ']' is ignored and the name is trimmed: "[ Geral ] x" gives "Geral".
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    line = TrimBlanks(line);
    // Blank lines count as comments, so they never give an entry.
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// Key and value of a "key=value" line.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
    if (IsComment(line)) return std::nullopt;
    // Splits at the first '=', so a value may itself hold '=': "a = b=c" gives key "a" and value
    // "b=c".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::make_pair(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
}

std::vector<std::string> LoadLines(const std::string &path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return {};
    // A UTF-8 byte order mark is dropped so it does not join the first line's text; a missing file
    // gives no lines.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return SplitLines(text);
}

// Index of the line holding the key in the section, and of the section's header line.
struct Location {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::size_t lastEntry = 0;  // last key line of the section (or its header)
};

Location Find(const std::vector<std::string> &lines, std::string_view section, std::string_view key) {
    Location where;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            if (inside) break;  // the first section of that name is the one used
            inside = SameName(*name, section);
            if (inside) { where.section = i; where.lastEntry = i; }
            continue;
        }
        if (!inside) continue;
        // Every entry, matched or not, moves lastEntry, which is where WriteString inserts a new
        // key.
        if (const auto entry = EntryOf(lines[i])) {
            where.lastEntry = i;
            // Only the first line with the key is used; later duplicates are neither read nor
            // changed.
            if (!where.key && SameName(entry->first, key)) where.key = i;
        }
    }
    return where;
}

std::optional<std::string> Lookup(const std::string &path, std::string_view section, std::string_view key) {
    const std::vector<std::string> lines = LoadLines(path);
    const Location where = Find(lines, section, key);
    if (!where.key) return std::nullopt;
    return std::string(EntryOf(lines[*where.key])->second);
}

}  // namespace

bool IniFile::Exists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(path_, error);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const auto value = Lookup(path_, section, key);
    return value ? *value : std::string(defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = Lookup(path_, section, key);
    if (!value) return defaultValue;
    std::string_view text = *value;
    // A value starting 0x or 0X is read as hexadecimal: "0x1F" gives 31; trailing text or overflow
    // gives defaultValue. "0x" alone falls through to the decimal parse.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int parsed = 0;
        const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), parsed, 16);
        return error == std::errc() && end == text.data() + text.size() ? parsed : defaultValue;
    }
    int32_t parsed = 0;
    return TryParseInteger(text, parsed) ? parsed : defaultValue;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const {
    const auto value = Lookup(path_, section, key);
    double parsed = 0.0;
    // The separator is always '.', whatever the system's setting.
    return value && TryParseReal(*value, '.', parsed) ? parsed : defaultValue;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Lookup(path_, section, key).has_value();
}

bool IniFile::SectionExists(std::string_view section) const {
    // An empty key still finds the section's header, which is all this needs.
    return Find(LoadLines(path_), section, {}).section.has_value();
}

std::vector<std::string> IniFile::ReadSectionKeys(std::string_view section) const {
    const std::vector<std::string> lines = LoadLines(path_);
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string &line : lines) {
        if (const auto name = SectionOf(line)) {
            // As in Find, only the first section of that name is listed.
            if (inside) break;
            inside = SameName(*name, section);
        } else if (inside) {
            if (const auto entry = EntryOf(line)) keys.emplace_back(entry->first);
        }
    }
    return keys;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::vector<std::string> lines = LoadLines(path_);
    const Location where = Find(lines, section, key);
    if (where.key) {
        const std::string_view oldKey = EntryOf(lines[*where.key])->first;
        // The key keeps the spelling already in the file; blanks around '=' are dropped.
        lines[*where.key] = std::string(oldKey) + "=" + std::string(value);
    } else if (where.section) {
        // A new key goes right after the section's last entry, ahead of any comments or blank
        // lines that follow it.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.lastEntry) + 1,
                     std::string(key) + "=" + std::string(value));
    } else {
        // A blank line separates the new section from a non-blank last line.
        if (!lines.empty() && !TrimBlanks(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(key) + "=" + std::string(value));
    }
    WriteFileAtomically(path_, JoinLines(lines));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

}  // namespace orvia
