// What tells the single-map modules apart, for the code they share.
#pragma once

#include "Thumbnail.h"

namespace orvia::maps {

// A single-map module as its entry points and its window see it.
struct MapModuleKind {
    bool tangential;          // converts the powers to tangential ones before anything else
    ThumbnailStyle thumbnail;
    const char *title;        // the map window's title
    const char *helpFile;     // base name of its help page in "ajuda"
    bool refractive = false;  // maps the refractive powers of the rebuilt cornea (radii 1000 / P)
    bool elevation = false;   // maps the elevation of the rebuilt cornea over a reference sphere
    // The window's captions of the radius readout and of the two central readings.
    const char *radiusCaption = "Raio:";
    const char *centralPowerCaption = "Diop. Central:";
    const char *centralRadiusCaption = "Raio Central:";
    // maps the meridional (instantaneous) powers of the rebuilt cornea
    bool instantaneous = false;
};
inline constexpr MapModuleKind kAxialModule{false, kAxialThumbnail, "Mapa Axial ", "AjudaAxial"};
inline constexpr MapModuleKind kTangentialModule{true, kTangentialThumbnail, "Mapa Tangencial ", "AjudaTangencial"};
inline constexpr MapModuleKind kRefractiveModule{false, kAxialThumbnail, "Mapa Refrativo ", "AjudaRefrativo", true, false,
                                                 "D. Focal:", "Diop. Central:", "D.F. Central:"};
inline constexpr MapModuleKind kElevationModule{false, kAxialThumbnail, "Mapa Elevação", "AjudaElevacao", false, true};
inline constexpr MapModuleKind kInstantaneousModule{false, kAxialThumbnail, "Mapa Instantâneo ", "AjudaInstantaneo",
                                                    false, false, "Raio:", "Diop. Central:", "Raio Central:", true};

// The axial map shows the keratoconus screening indices (its window's "Índices" panel and its
// report's index box): they are defined on axial powers.
inline bool HasScreeningIndices(const MapModuleKind &kind) {
    return !kind.tangential && !kind.refractive && !kind.elevation && !kind.instantaneous;
}

// The window's tabs of a module: the six common ones, the last "Perfil" instead of "Absoluto"
// on the elevation map, and "PSF" after them on the refractive map.
inline int TabCount(const MapModuleKind &kind) { return kind.refractive ? 7 : 6; }

}  // namespace orvia::maps
