// The INI reader (IniFile) on any file: no crash, no undefined behaviour; a key written
// reads back as written, and the other keys read as before.
#include "Errors.h"
#include "FuzzSupport.h"
#include "IniFile.h"

#include <unistd.h>

#include <fstream>

using namespace orvia;

namespace {

// The process id in the name keeps parallel fuzzing processes from writing the same file.
std::string TemporaryIni() {
    return (std::filesystem::temp_directory_path() / ("orvia-fuzz-" + std::to_string(getpid()) + ".ini")).string();
}

// The section names and keys the program reads, and a few the input itself has.
const std::vector<std::pair<std::string, std::string>> kKeys = {
    {"ORVIA", "TIPO"},         {"ORVIA", "z0"},          {"ORVIA", "FATORCORRECAO"}, {"ORVIA", "ULTIMACALIB"},
    {"DIRETORIOS", "DIRCT"},   {"DIRETORIOS", "DIRMAPAS"}, {"MODULOS", "PROCESSAMENTO"}, {"BACKUP", "Destino"},
    {"", ""},                  {"orvia", "tipo"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::WriteSeedsIfAsked([](const auto &seed) {
        const char *examples = std::getenv("ORVIA_FUZZ_EXAMPLES");
        // The installation's configuration and clinic files, beside the examples.
        if (examples) {
            // The clinic and backup files are looked for in the directory above the examples, and
            // ORVIA.INI one level higher.
            const std::filesystem::path data = std::filesystem::path(examples).parent_path();
            for (const auto &file : {data.parent_path() / "ORVIA.INI", data / "DadosClinica.ini", data / "BackUp.ini"}) {
                std::string text;
                if (ReadWholeFile(file.string(), text)) seed(text);
            }
        }
        // A UTF-8 byte-order mark, spaces around '=' and a comment line.
        seed("\xEF\xBB\xBF[ORVIA]\r\nTIPO=2\r\nz0 = -120.5\r\n; comentário\r\n[DIRETORIOS]\r\nDIRCT=dados\r\n");
        // A section that differs only in case, a hex value, and a lone carriage return as a line
        // break.
        seed("[orvia]\nTipo=0x1F\n[ORVIA]\nTIPO=3\r[MODULOS]\nPROCESSAMENTO=modulos/Processamento.so\n");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One path per process, truncated and rewritten for every input.
    static const std::string path = TemporaryIni();
    {
        // The stream is closed at the end of this block, so the whole input is on disk before
        // IniFile opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    IniFile ini(path);
    std::vector<std::string> before;
    // Every reader is exercised on each key, but only the string values are kept for the
    // comparison after the writes.
    for (const auto &[section, key] : kKeys) {
        before.push_back(ini.ReadString(section, key, "<nada>"));
        ini.ReadInteger(section, key, -7);
        ini.ReadFloat(section, key, -7.5);
        ini.ValueExists(section, key);
        ini.SectionExists(section);
        for (const std::string &name : ini.ReadSectionKeys(section)) ini.ReadString(section, name, "");
    }
    try {
        ini.WriteString("ORVIA", "FUZZ", "valor escrito");
        ini.WriteInteger("BACKUP", "Contagem", 12);
    } catch (const FileError &) {
        return 0;
    }
    if (ini.ReadString("ORVIA", "FUZZ", "") != "valor escrito" || ini.ReadInteger("BACKUP", "Contagem", 0) != 12)
        fuzz::Finding("a written key does not read back");
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const auto &[section, key] = kKeys[i];
        // The keys written at 540 and 541 are not in kKeys, so every value listed there must read
        // exactly as it did before the writes.
        if (ini.ReadString(section, key, "<nada>") != before[i]) fuzz::Finding("a write changed another key");
    }
    return 0;
}
