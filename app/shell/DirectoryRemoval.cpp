#include "DirectoryRemoval.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace orvia {

bool RemoveDirectoryWithContent(const QString &path) {
    QFileInfo info(path);
    if (!info.isDir()) return false;
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui) QApplication::setOverrideCursor(Qt::WaitCursor);
    QString target = QDir::cleanPath(info.absoluteFilePath());
    const QString renamed = target + QLatin1Char('_');
    // A leftover of an earlier failed removal under the new name is removed first.
    if (QFileInfo::exists(renamed)) QDir(renamed).removeRecursively();
    if (QDir().rename(target, renamed)) target = renamed;
    const bool removed = QDir(target).removeRecursively();
    if (gui) QApplication::restoreOverrideCursor();
    return removed;
}

}  // namespace orvia
