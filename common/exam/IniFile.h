// Access to an INI configuration file the way the program's settings rely on it:
// sections and keys match without regard to case, a value is the raw text after the first
// '=' (commas included, surrounding blanks removed), and a write changes only its own key,
// keeping every other line, comment and key order as it was.
//
// Every call goes to the file itself, so several objects (or programs) working on one file
// see each other's writes, and a write never brings back values from an older copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvia {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string &Path() const { return path_; }
    bool Exists() const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The default when the key is missing or its value is not a whole number ("0x" hex allowed).
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // The default when the key is missing or its value is not a real with '.' as decimal point.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> ReadSectionKeys(std::string_view section) const;

    // Creates the file, the section or the key as needed. Throws FileError on failure.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

private:
    std::string path_;
};

}  // namespace orvia
