// A run-time library bound by path for one use: loaded, its required entry points resolved by
// name, and released when the binding is released or destroyed, on every path.
//
// A released library stays mapped into the process (QLibrary::PreventUnloadHint): the
// libraries of this program are Qt libraries, and Qt's process-wide caches (fonts, meta
// types, string data of QStringLiteral) keep pointers into a library's data after it is
// released; unmapping it would leave them dangling, and the next lookup (e.g. of a font by
// family) would crash. Loading the same path again later reuses the mapping.
#pragma once

#include <QLibrary>
#include <QString>

#include <initializer_list>
#include <memory>

namespace orvia {

// The library file suffix of this platform (".so" here, ".dll" on Windows).
QString LibrarySuffix();

class LibraryBinding {
public:
    LibraryBinding() = default;
    ~LibraryBinding() { Release(); }
    LibraryBinding(const LibraryBinding &) = delete;
    LibraryBinding &operator=(const LibraryBinding &) = delete;

    // Loads the library at `path` (a relative path goes through the platform's library
    // search) and resolves every name of `required`; false, with nothing kept, when the
    // library does not load or lacks one of them.
    bool Load(const QString &path, std::initializer_list<const char *> required);
    // The entry point `name`, or null.
    QFunctionPointer Resolve(const char *name) const;
    template <typename Fn> Fn Resolve(const char *name) const { return reinterpret_cast<Fn>(Resolve(name)); }
    bool bound() const { return library_ != nullptr; }
    void Release();

private:
    std::unique_ptr<QLibrary> library_;
};

}  // namespace orvia
