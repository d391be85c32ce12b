/*
 * Each Load hands the path, with the names the library must export, to its LibraryBinding, and
 * only when that succeeds resolves every entry point into the struct's function pointers. A name
 * outside the required list, such as Visualizar or nothing else in these structs, does not stop
 * the library from loading. On failure false comes back and no pointer is assigned.
 */
#include "Binding.h"

namespace orvia {

bool MapaDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaMapa", "InfoMapa"})) return false;
    ProcessaMapa = binding.Resolve<OrviaProcessaMapaFn>("ProcessaMapa");
    Visualizar = binding.Resolve<OrviaVisualizarFn>("Visualizar");
    InfoMapa = binding.Resolve<OrviaInfoMapaFn>("InfoMapa");
    return true;
}

bool MapasDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaMapas", "InfoMapa", "Wizard"})) return false;
    ProcessaMapas = binding.Resolve<OrviaProcessaMapasFn>("ProcessaMapas");
    InfoMapa = binding.Resolve<OrviaInfoMapaFn>("InfoMapa");
    Wizard = binding.Resolve<OrviaWizardFn>("Wizard");
    return true;
}

bool CapturaDLL::Load(const QString &path) {
    if (!binding.Load(path, {"Digitalizar"})) return false;
    Digitalizar = binding.Resolve<OrviaDigitalizarFn>("Digitalizar");
    return true;
}

bool ProcDLL::Load(const QString &path) {
    if (!binding.Load(path, {"ProcessaImagem", "ProcessaEsfera"})) return false;
    ProcessaImagem = binding.Resolve<OrviaProcessaImagemFn>("ProcessaImagem");
    ProcessaEsfera = binding.Resolve<OrviaProcessaEsferaFn>("ProcessaEsfera");
    return true;
}

bool BackupDLL::Load(const QString &path) {
    if (!binding.Load(path, {"InfoBackup", "CriarBackup", "RestaurarBackup"})) return false;
    InfoBackup = binding.Resolve<OrviaInfoBackupFn>("InfoBackup");
    CriarBackup = binding.Resolve<OrviaCriarBackupFn>("CriarBackup");
    RestaurarBackup = binding.Resolve<OrviaRestaurarBackupFn>("RestaurarBackup");
    return true;
}

// kMapInfo selects "InfoMapa" and any other kind "Info"; that single name is both required and
// resolved, so Describe always points at the export that was asked for.
bool InfoDLL::Load(const QString &path, Kind kind) {
    const char *name = kind == kMapInfo ? "InfoMapa" : "Info";
    if (!binding.Load(path, {name})) return false;
    Describe = binding.Resolve<OrviaInfoFn>(name);
    return true;
}

}  // namespace orvia
