#include "FileText.h"

#include "Errors.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <atomic>
#include <unistd.h>

namespace orvia {

bool ReadWholeFile(const std::string &path, std::string &content) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    content = std::move(buffer).str();
    return true;
}

void WriteFileAtomically(const std::string &path, const std::string &content) {
    // A name of its own for every write, so two writers of one file never share a temporary.
    static std::atomic<unsigned> serial{0};
    const std::string temporary = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw FileError("Não foi possível criar o arquivo " + path);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            throw FileError("Não foi possível gravar o arquivo " + path);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        throw FileError("Não foi possível gravar o arquivo " + path + ": " + error.message());
    }
}

}  // namespace orvia
