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
};
inline constexpr MapModuleKind kAxialModule{false, kAxialThumbnail, "Mapa Axial ", "AjudaAxial"};
inline constexpr MapModuleKind kTangentialModule{true, kTangentialThumbnail, "Mapa Tangencial ", "AjudaTangencial"};
inline constexpr MapModuleKind kRefractiveModule{false, kAxialThumbnail, "Mapa Refrativo ", "AjudaRefrativo", true};

}  // namespace orvia::maps
