// Whole-file reads and safe whole-file writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvia {

// False when the file does not exist or cannot be read.
bool ReadWholeFile(const std::string &path, std::string &content);

// Writes to a temporary file beside `path`, flushes it to the disk, renames it over `path`
// and flushes the directory, so that neither a failed write nor a power cut leaves a
// truncated file behind: `path` holds either its old or its new content. Throws FileError
// when the directory is missing or the file cannot be written.
void WriteFileAtomically(const std::string &path, const std::string &content);

// The temporary files of the writes above are named `path` + ".tmp" + the writer's process
// id + "-" + a serial number, unique to each write.
std::string TemporaryPathFor(const std::string &path);
// When `path` is such a temporary name: the path it stands for and the writer's process id.
bool ParseTemporaryPath(const std::string &path, std::string &target, long &writer);
// Whether the process that wrote a temporary may still be writing it: it is running and is
// not this one (a process reading temporaries at its start has written none yet).
bool WriterMayBeRunning(long writer);
// Removes the temporaries in `directory` whose writers no longer run; their count.
int RemoveStaleTemporaries(const std::string &directory);

// Renames `from` over `to` and flushes the directory of `to` to the disk. Throws FileError.
void RenameDurably(const std::string &from, const std::string &to);

// Files written under temporary names and put in their places together later, so that
// something referring to them (a database row) can be stored in between: a crash before
// Publish leaves only temporaries, which RemoveStaleTemporaries finds; after it, the files
// are in place. What was staged and not published is removed with the object.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles() { Discard(); }
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // The temporary name to write `path` under (with WriteFileAtomically or any writer built
    // on it, so that the temporary is complete and on the disk once it exists). Throws
    // FileError when a directory stands at `path`: the file could never be put there.
    std::string Stage(const std::string &path);
    // Renames every staged file into its place, flushing each directory once. On a failure
    // the files not yet renamed stay staged, and FileError is thrown.
    void Publish();
    // Removes the staged temporaries not yet published; never throws.
    void Discard() noexcept;

    // Staged and not yet published: (temporary, place).
    const std::vector<std::pair<std::string, std::string>> &staged() const { return staged_; }

private:
    std::vector<std::pair<std::string, std::string>> staged_;
};

}  // namespace orvia
