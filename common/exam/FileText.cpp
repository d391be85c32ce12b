/*
 * Reads whole files and writes them through temporary names: content goes to a name from
 * TemporaryPathFor, is flushed, renamed over the target, and the target's directory is flushed.
 * Temporaries carry the writer's process id, so RemoveStaleTemporaries can parse them back and
 * drop those whose writer has gone. StagedFiles holds (temporary, place) pairs between Stage and
 * Publish, which renames them in order and flushes each directory touched once.
 */
#include "FileText.h"

#include "Errors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace orvia {

namespace fs = std::filesystem;

namespace {

enum class WriteResult { Written, NotCreated, NotWritten };

// Writes the whole content to a new (or truncated) file and flushes it to the disk.
WriteResult WriteAndSync(const std::string &path, const std::string &content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return WriteResult::NotCreated;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // A write cut by a signal is retried; a write of 0 bytes counts as a failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write or fsync, so the descriptor is never left open.
    ok = ::close(fd) == 0 && ok;
    return ok ? WriteResult::Written : WriteResult::NotWritten;
}

// Flushes a directory's entries (the names just created or renamed in it) to the disk.
// File systems that cannot flush a directory refuse with EINVAL; nothing more can be done there.
void SyncDirectory(const fs::path &directory) {
    // A target with no directory part has an empty parent path; the current directory is flushed
    // then.
    const fs::path path = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError("Não foi possível abrir o diretório " + path.string());
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    if (!synced) throw FileError("Não foi possível gravar o diretório " + path.string());
}

bool AllDigits(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool ReadWholeFile(const std::string &path, std::string &content) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    content = std::move(buffer).str();
    return true;
}

std::string TemporaryPathFor(const std::string &path) {
    // A name of its own for every write, so two writers of one file never share a temporary.
    static std::atomic<unsigned> serial{0};
    return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
}

bool ParseTemporaryPath(const std::string &path, std::string &target, long &writer) {
    const std::size_t mark = path.rfind(".tmp");
    // mark == 0 would leave no target. For "12a.txt.tmp345-6" the target is "12a.txt" and the
    // writer 345; rfind takes the last ".tmp", so a target name holding ".tmp" still parses.
    if (mark == std::string::npos || mark == 0) return false;
    const std::string tail = path.substr(mark + 4);
    const std::size_t dash = tail.find('-');
    // At most 9 digits of process id are accepted, so std::stol below stays in range.
    if (dash == std::string::npos || !AllDigits(tail.substr(0, dash)) || !AllDigits(tail.substr(dash + 1)) || dash > 9)
        return false;
    const std::string name = fs::path(path.substr(0, mark)).filename().string();
    // A target ending in a separator, as "dir/" from "dir/.tmp1-2", has no file name and is
    // refused.
    if (name.empty()) return false;
    target = path.substr(0, mark);
    writer = std::stol(tail.substr(0, dash));
    return true;
}

bool WriterMayBeRunning(long writer) {
    // Ids of 0 or below are refused because kill would address process groups; this process's own
    // temporaries count as not running.
    if (writer <= 0 || writer == static_cast<long>(getpid())) return false;
    // Signal 0 only tests that the process exists; EPERM means it exists under another user.
    return ::kill(static_cast<pid_t>(writer), 0) == 0 || errno == EPERM;
}

int RemoveStaleTemporaries(const std::string &directory) {
    int removed = 0;
    std::error_code error;
    // When the directory cannot be opened, the iterator built with an error code is the end
    // iterator, and 0 is returned.
    for (const fs::directory_entry &entry : fs::directory_iterator(directory, error)) {
        std::string target;
        long writer = 0;
        if (!entry.is_regular_file(error) || !ParseTemporaryPath(entry.path().string(), target, writer)) continue;
        if (WriterMayBeRunning(writer)) continue;
        if (fs::remove(entry.path(), error)) ++removed;
    }
    return removed;
}

void RenameDurably(const std::string &from, const std::string &to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) throw FileError("Não foi possível gravar o arquivo " + to + ": " + error.message());
    SyncDirectory(fs::path(to).parent_path());
}

void WriteFileAtomically(const std::string &path, const std::string &content) {
    const std::string temporary = TemporaryPathFor(path);
    switch (WriteAndSync(temporary, content)) {
    case WriteResult::Written: break;
    case WriteResult::NotCreated: throw FileError("Não foi possível criar o arquivo " + path);
    case WriteResult::NotWritten:
        // Only here was the temporary created and left, so only here is it removed before
        // reporting.
        std::remove(temporary.c_str());
        throw FileError("Não foi possível gravar o arquivo " + path);
    }
    try {
        RenameDurably(temporary, path);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
}

std::string StagedFiles::Stage(const std::string &path) {
    std::error_code error;
    if (fs::is_directory(path, error)) throw FileError("Não foi possível gravar o arquivo " + path + ": é um diretório");
    staged_.emplace_back(TemporaryPathFor(path), path);
    return staged_.back().first;
}

void StagedFiles::Publish() {
    std::set<fs::path> directories;
    std::string failure;
    while (!staged_.empty()) {
        const auto &[temporary, place] = staged_.front();
        std::error_code error;
        fs::rename(temporary, place, error);
        if (error) {
            failure = "Não foi possível gravar o arquivo " + place + ": " + error.message();
            break;
        }
        directories.insert(fs::path(place).parent_path());
        // A pair leaves staged_ only after its rename succeeded, so the failed one and those after
        // it stay staged for Discard or another Publish.
        staged_.erase(staged_.begin());
    }
    // The names already renamed are flushed also when a later one failed.
    for (const fs::path &directory : directories) SyncDirectory(directory);
    if (!failure.empty()) throw FileError(failure);
}

void StagedFiles::Discard() noexcept {
    for (const auto &[temporary, place] : staged_) {
        std::error_code ignored;
        // Errors are ignored so that one temporary already gone does not stop the rest.
        fs::remove(temporary, ignored);
    }
    staged_.clear();
}

}  // namespace orvia
