// Run-time libraries bound by path: one binding per kind of library, holding the library and
// the entry points it must export. A binding is loaded for one use and releases the library
// when it is released or destroyed, on every path.
#pragma once

#include "orvia_abi.h"

#include <QLibrary>
#include <QString>

#include <initializer_list>
#include <memory>

namespace orvia {

// A library and its entry points, resolved by name.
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
    bool bound() const { return library_ != nullptr; }
    void Release();

private:
    std::unique_ptr<QLibrary> library_;
};

// Single-map plug-ins: bound with ProcessaMapa and InfoMapa; Visualizar may be missing.
struct MapaDLL {
    bool Load(const QString &path);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaProcessaMapaFn ProcessaMapa = nullptr;
    OrviaVisualizarFn Visualizar = nullptr;
    OrviaInfoMapaFn InfoMapa = nullptr;
};

// Comparison plug-ins: ProcessaMapas, InfoMapa and Wizard.
struct MapasDLL {
    bool Load(const QString &path);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaProcessaMapasFn ProcessaMapas = nullptr;
    OrviaInfoMapaFn InfoMapa = nullptr;
    OrviaWizardFn Wizard = nullptr;
};

// The capture library: Digitalizar.
struct CapturaDLL {
    bool Load(const QString &path);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaDigitalizarFn Digitalizar = nullptr;
};

// The ring-processing library: ProcessaImagem and ProcessaEsfera.
struct ProcDLL {
    bool Load(const QString &path);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaProcessaImagemFn ProcessaImagem = nullptr;
    OrviaProcessaEsferaFn ProcessaEsfera = nullptr;
};

// The backup library: InfoBackup, CriarBackup and RestaurarBackup.
struct BackupDLL {
    bool Load(const QString &path);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaInfoBackupFn InfoBackup = nullptr;
    OrviaCriarBackupFn CriarBackup = nullptr;
    OrviaRestaurarBackupFn RestaurarBackup = nullptr;
};

// The description of any library: kind 1 asks InfoMapa (map plug-ins), kind 2 asks Info.
struct InfoDLL {
    enum Kind { kMapInfo = 1, kLibraryInfo = 2 };
    bool Load(const QString &path, Kind kind);
    void Release() { binding.Release(); }
    LibraryBinding binding;
    OrviaInfoFn Describe = nullptr;  // InfoMapa or Info, as loaded
};

}  // namespace orvia
