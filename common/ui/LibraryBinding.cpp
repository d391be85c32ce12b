/*
 * Wraps one QLibrary held by a unique_ptr. Load replaces any earlier binding and keeps the new
 * library only when every required name resolves; Resolve and Release work on whatever library is
 * kept.
 */
#include "LibraryBinding.h"

namespace orvia {

QString LibrarySuffix() {
#if defined(_WIN32)
    return QStringLiteral(".dll");
#else
    return QStringLiteral(".so");
#endif
}

bool LibraryBinding::Load(const QString &path, std::initializer_list<const char *> required) {
    // Releasing first means that a failed Load leaves the binding empty instead of still bound to
    // the old library.
    Release();
    if (path.isEmpty()) return false;
    auto library = std::make_unique<QLibrary>(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) return false;
    for (const char *name : required) {
        if (!library->resolve(name)) {
            library->unload();
            return false;
        }
    }
    library_ = std::move(library);
    return true;
}

QFunctionPointer LibraryBinding::Resolve(const char *name) const { return library_ ? library_->resolve(name) : nullptr; }

void LibraryBinding::Release() {
    if (!library_) return;
    library_->unload();
    library_.reset();
}

}  // namespace orvia
