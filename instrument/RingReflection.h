// Ray tracing of the frontal camera: which part of the ring target each camera ray sees
// reflected in the cornea.
#pragma once

#include "VirtualInstrument.h"

#include <algorithm>
#include <array>

namespace orvia::instrument {

// What a ray sees: the sclera (no corneal reflection), the camera aperture inside the rim, or
// band b of the cone (0: rim to boundary 0, b: boundary b - 1 to b, 16: beyond the last boundary).
inline constexpr int kOffCornea = -2;
inline constexpr int kAperture = -1;
inline constexpr int kLastBand = 16;

// The cone is painted bright from the rim to boundary 0, dark to boundary 1, and so on.
inline bool IsBrightBand(int band) { return band >= 0 && band % 2 == 0; }

// What one ray sees: the band, and how far from the axis it meets the cone (mm, for band >= 0).
struct Sight {
    int band = kOffCornea;
    double rho = 0.0;
};

class RingTracer {
public:
    // `quick` measures distances from the axis with a plain square root (live frames), which
    // may differ from the exact one in the last bit.
    RingTracer(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, bool quick = false);

    // The ray through image point (u, v), in pixels (the axis at (320, 240)): it travels along
    // the axis into the eye, meets the cornea at (x, y, sag), reflects about the normal there
    // and leaves towards the cone.
    Sight At(double u, double v) const;
    // How bright the target is where the ray meets it, 0..1: the painted bright bands are 1,
    // the outer bright band fades smoothly towards the cone's far end, with no edge.
    double Brightness(const Sight &sight) const {
        if (!IsBrightBand(sight.band)) return 0.0;
        if (sight.band < kLastBand || sight.rho <= fadeFrom_) return 1.0;
        const double t = std::min(1.0, (sight.rho - fadeFrom_) / (fadeTo_ - fadeFrom_));
        return 1.0 - 0.55 * t * t * (3.0 - 2.0 * t);
    }
    // What a ray that meets the cone `rho` mm from the axis sees (the aperture or a band).
    Sight OnCone(double rho) const {
        if (rho < rimX_) return {kAperture, rho};
        return {static_cast<int>(std::upper_bound(boundaryX_.begin(), boundaryX_.end(), rho) - boundaryX_.begin()), rho};
    }

private:
    const ModelCornea &cornea_;
    HeadOffset offset_;
    double mmPerPixel_;
    double z0_;
    double tan2_;  // tan^2 of the cone's half-angle
    double rimX_;
    std::array<double, 16> boundaryX_{};
    double fadeFrom_ = 0.0, fadeTo_ = 0.0;  // radial span of the outer band's fade, mm
    bool quick_ = false;
};

}  // namespace orvia::instrument
