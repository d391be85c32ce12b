// Whole-file reads and safe whole-file writes.
#pragma once

#include <string>

namespace orvia {

// False when the file does not exist or cannot be read.
bool ReadWholeFile(const std::string &path, std::string &content);

// Writes to a temporary file beside `path`, then renames it over `path`, so a failed write
// never leaves a truncated file behind. Throws FileError when the directory is missing or
// the file cannot be written.
void WriteFileAtomically(const std::string &path, const std::string &content);

}  // namespace orvia
