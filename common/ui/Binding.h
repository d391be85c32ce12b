// Run-time libraries bound by path: one binding per kind of library, holding the library
// (LibraryBinding) and the entry points it must export.
#pragma once

#include "orvia_abi.h"

#include "LibraryBinding.h"

#include <QString>

namespace orvia {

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
