// Removal of a directory with everything in it, as the explorer does it for a patient's exam
// and report directories.
#pragma once

#include <QString>

namespace orvia {

// Renames `path` by appending "_" (so a half-removed directory is never taken for the live
// one), then deletes it and its content without asking, the hourglass cursor shown meanwhile.
// True when the directory is gone; false when it did not exist or could not be removed.
bool RemoveDirectoryWithContent(const QString &path);

}  // namespace orvia
