/*
 * Loads plug-in libraries through QLibrary and exposes their entry points as typed function
 * pointers. LibraryBinding owns one library and keeps it only when every required name resolves.
 * Each plug-in struct's Load passes its own required names, then casts the resolved symbols to its
 * function types. Optional names such as Visualizar are resolved too and stay null when absent.
 */
#include "Binding.h"

namespace orvia {

bool LibraryBinding::Load(const QString &path, std::initializer_list<const char *> required) {
    // The earlier library is released first, so a failed Load leaves the binding unbound instead
    // of still holding the old one.
    Release();
    if (path.isEmpty()) return false;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) return false;
    for (const char *name : required) {
        // On a missing name the new library is unloaded, and the local unique_ptr deletes the
        // QLibrary on return.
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

// Casts the generic QFunctionPointer to the plug-in's function type; a name that does not resolve
// gives null.
template <class Fn> static Fn Bound(const LibraryBinding &binding, const char *name) {
    return reinterpret_cast<Fn>(binding.Resolve(name));
}

bool MapaDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaMapa", "InfoMapa"})) return false;
    ProcessaMapa = Bound<OrviaProcessaMapaFn>(binding, "ProcessaMapa");
    Visualizar = Bound<OrviaVisualizarFn>(binding, "Visualizar");
    InfoMapa = Bound<OrviaInfoMapaFn>(binding, "InfoMapa");
    return true;
}

bool MapasDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaMapas", "InfoMapa", "Wizard"})) return false;
    ProcessaMapas = Bound<OrviaProcessaMapasFn>(binding, "ProcessaMapas");
    InfoMapa = Bound<OrviaInfoMapaFn>(binding, "InfoMapa");
    Wizard = Bound<OrviaWizardFn>(binding, "Wizard");
    return true;
}

bool CapturaDLL::Load(const QString &path) {
    if (!binding.Load(path, {"Digitalizar"})) return false;
    Digitalizar = Bound<OrviaDigitalizarFn>(binding, "Digitalizar");
    return true;
}

bool ProcDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaImagem", "ProcessaEsfera"})) return false;
    ProcessaImagem = Bound<OrviaProcessaImagemFn>(binding, "ProcessaImagem");
    ProcessaEsfera = Bound<OrviaProcessaEsferaFn>(binding, "ProcessaEsfera");
    return true;
}

bool BackupDLL::Load(const QString &path) {
    if (!binding.Load(path, {"InfoBackup", "CriarBackup", "RestaurarBackup"})) return false;
    InfoBackup = Bound<OrviaInfoBackupFn>(binding, "InfoBackup");
    CriarBackup = Bound<OrviaCriarBackupFn>(binding, "CriarBackup");
    RestaurarBackup = Bound<OrviaRestaurarBackupFn>(binding, "RestaurarBackup");
    return true;
}

bool InfoDLL::Load(const QString &path, Kind kind) {
    // kMapInfo looks up InfoMapa; any other kind looks up Info.
    const char *name = kind == kMapInfo ? "InfoMapa" : "Info";
    if (!binding.Load(path, {name})) return false;
    Describe = Bound<OrviaInfoFn>(binding, name);
    return true;
}

}  // namespace orvia
