// RenderFrontal: the frontal camera's image of the ring reflection over the eye.
#include "EyeAppearance.h"
#include "ImageFilters.h"
#include "Parallel.h"
#include "RingReflection.h"
#include "VectorState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvia::instrument {

namespace {

// Optical blur: a little in focus, growing with the focus error (pixels per mm of error).
constexpr double kFocusedBlurPixels = 0.5;
constexpr double kBlurPixelsPerMm = 2.5;
constexpr double kNoiseLevels = 2.0;

// The fixation light's reflection: a small saturated spot (Gaussian of this sigma and peak,
// before the optical blur), so that it stays the brightest thing in a focused frame.
constexpr double kReflexSigmaPixels = 0.8;
constexpr double kReflexPeak = 4000.0;
constexpr double kReflexReachPixels = 5.0;

// Beyond the eye, the face: its skin fades in between these distances from the apex.
constexpr double kFaceFromMm = 10.5, kFaceToMm = 13.0;
constexpr double kSkinLevel = 135.0;

// Sub-pixel samples where the target seen changes within a pixel: a Fibonacci lattice of F(n)
// points stepping F(n - 1) rows per column, whose distinct columns and rows place an edge of
// any direction to 1/F(n) pixel.
struct Lattice {
    int samples;
    int step;
};

Lattice LatticeOf(int samples) {
    for (const Lattice lattice : {Lattice{55, 34}, Lattice{34, 21}, Lattice{21, 13}, Lattice{13, 8}, Lattice{8, 5}})
        if (lattice.samples == samples) return lattice;
    throw std::invalid_argument("RenderFrontal: edgeSamples must be 55, 34, 21, 13 or 8");
}

struct Coverage {
    double bright = 0.0;  // mean target brightness seen over the pixel
    double cornea = 0.0;  // fraction of the pixel on the cornea
};

Coverage PixelCoverage(const RingTracer &tracer, int i, int j, const Sight *const corners[4], Lattice lattice) {
    const int band = corners[0]->band;
    if (band == corners[1]->band && band == corners[2]->band && band == corners[3]->band) {
        double bright = 0.0;
        for (int k = 0; k < 4; ++k) bright += 0.25 * tracer.Brightness(*corners[k]);
        return {bright, band != kOffCornea ? 1.0 : 0.0};
    }
    double bright = 0.0;
    int cornea = 0;
    for (int k = 0; k < lattice.samples; ++k) {
        const double du = (k + 0.5) / lattice.samples - 0.5;
        const double dv = ((k * lattice.step) % lattice.samples + 0.5) / lattice.samples - 0.5;
        const Sight sight = tracer.At(i + du, j + dv);
        bright += tracer.Brightness(sight);
        cornea += sight.band != kOffCornea;
    }
    return {bright / lattice.samples, static_cast<double>(cornea) / lattice.samples};
}

// The same from the distances at which the corners' rays meet the cone, interpolated across the
// pixel; only where the pixel reaches off the cornea (no distance there) are rays traced.
Coverage InterpolatedCoverage(const RingTracer &tracer, int i, int j, const Sight *const corners[4], Lattice lattice) {
    for (int k = 0; k < 4; ++k)
        if (corners[k]->band == kOffCornea) return PixelCoverage(tracer, i, j, corners, lattice);
    const int band = corners[0]->band;
    if (band == corners[1]->band && band == corners[2]->band && band == corners[3]->band) return PixelCoverage(tracer, i, j, corners, lattice);
    const double r0 = corners[0]->rho, r1 = corners[1]->rho, r2 = corners[2]->rho, r3 = corners[3]->rho;
    double bright = 0.0;
    for (int k = 0; k < lattice.samples; ++k) {
        const double s = (k + 0.5) / lattice.samples;
        const double t = ((k * lattice.step) % lattice.samples + 0.5) / lattice.samples;
        bright += tracer.Brightness(tracer.OnCone((1.0 - t) * ((1.0 - s) * r0 + s * r1) + t * ((1.0 - s) * r2 + s * r3)));
    }
    return {bright / lattice.samples, 1.0};
}

double SmoothStep(double from, double to, double t) {
    const double s = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// The iris with its pupil sampled every 0.024 mm (a pixel at the usual scale; its finest fibres
// are ten times wider) out to 6 mm from the apex, read back by bilinear interpolation.
class IrisTable {
public:
    IrisTable() : levels_(static_cast<std::size_t>(kSide) * kSide) {
        ParallelFor(kSide, 0, [this](int begin, int end) {
            for (int r = begin; r < end; ++r)
                for (int c = 0; c < kSide; ++c)
                    levels_[static_cast<std::size_t>(r) * kSide + c] =
                        static_cast<float>(IrisLevel(c * kPitch - kHalf, r * kPitch - kHalf, true));
        });
    }
    double At(double x, double y) const {
        const double u = (x + kHalf) / kPitch, v = (y + kHalf) / kPitch;
        if (!(u >= 0.0 && v >= 0.0 && u < kSide - 1 && v < kSide - 1)) return IrisLevel(x, y, true);
        const int c = static_cast<int>(u), r = static_cast<int>(v);
        const double s = u - c, t = v - r;
        const float *p = &levels_[static_cast<std::size_t>(r) * kSide + c];
        return (1.0 - t) * ((1.0 - s) * p[0] + s * p[1]) + t * ((1.0 - s) * p[kSide] + s * p[kSide + 1]);
    }

private:
    static constexpr double kPitch = 0.024, kHalf = 6.0;
    static constexpr int kSide = 501;
    std::vector<float> levels_;
};

const IrisTable &Iris() {
    static const IrisTable table;
    return table;
}

// The band seen at every pixel corner, corner (i, j) at image point (i - 0.5, j - 0.5).
class CornerGrid {
public:
    static constexpr int kAcross = kImageWidth + 1, kDown = kImageHeight + 1;
    CornerGrid(std::vector<Sight> &sights, std::vector<char> &mixed) : sights_(sights), mixed_(mixed) {
        sights_.resize(static_cast<std::size_t>(kAcross) * kDown);
    }
    Sight &at(int i, int j) { return sights_[static_cast<std::size_t>(j) * kAcross + i]; }
    const Sight *row(int j) const { return &sights_[static_cast<std::size_t>(j) * kAcross]; }

    void TraceAll(const RingTracer &tracer, int threads) {
        ParallelFor(kDown, threads, [&](int begin, int end) {
            for (int j = begin; j < end; ++j)
                for (int i = 0; i < kAcross; ++i) at(i, j) = tracer.At(i - 0.5, j - 0.5);
        });
    }

    // Corners with even i and j first; a 2 x 2 pixel block whose four such corners see one band
    // sees it throughout (the rings are several pixels wide), so its other corners take that
    // band and the mean distance; the blocks where the band changes get all their corners traced.
    void TraceCoarse(const RingTracer &tracer, int threads) {
        constexpr int kBlocksAcross = kImageWidth / 2, kBlocksDown = kImageHeight / 2;
        ParallelFor(kDown / 2 + 1, threads, [&](int begin, int end) {
            for (int b = begin; b < end; ++b)
                for (int a = 0; a <= kBlocksAcross; ++a) at(2 * a, 2 * b) = tracer.At(2 * a - 0.5, 2 * b - 0.5);
        });
        std::vector<char> &mixed = mixed_;
        mixed.resize(static_cast<std::size_t>(kBlocksAcross) * kBlocksDown);
        ParallelFor(kBlocksDown, threads, [&](int begin, int end) {
            for (int b = begin; b < end; ++b)
                for (int a = 0; a < kBlocksAcross; ++a) {
                    const int band = at(2 * a, 2 * b).band;
                    mixed[static_cast<std::size_t>(b) * kBlocksAcross + a] = band != at(2 * a + 2, 2 * b).band ||
                                                                             band != at(2 * a, 2 * b + 2).band ||
                                                                             band != at(2 * a + 2, 2 * b + 2).band;
                }
        });
        const auto isMixed = [&](int a, int b) {
            return a >= 0 && b >= 0 && a < kBlocksAcross && b < kBlocksDown && mixed[static_cast<std::size_t>(b) * kBlocksAcross + a];
        };
        ParallelFor(kDown, threads, [&](int begin, int end) {
            for (int j = begin; j < end; ++j)
                for (int i = j % 2 == 0 ? 1 : 0; i < kAcross; i += j % 2 == 0 ? 2 : 1) {
                    // The grid corners around (i, j) and the blocks that share it.
                    const int i0 = i - i % 2, i1 = i + i % 2, j0 = j - j % 2, j1 = j + j % 2;
                    const bool needed = isMixed(i0 / 2, j0 / 2) || isMixed(i0 / 2 - (i % 2 == 0), j0 / 2 - (j % 2 == 0));
                    if (needed) {
                        at(i, j) = tracer.At(i - 0.5, j - 0.5);
                    } else {
                        const Sight &a = at(i0, j0), &b = at(i1, j0), &c = at(i0, j1), &d = at(i1, j1);
                        at(i, j) = {a.band, 0.25 * (a.rho + b.rho + c.rho + d.rho)};
                    }
                }
        });
    }

private:
    std::vector<Sight> &sights_;
    std::vector<char> &mixed_;  // per 2 x 2 block: whether its grid corners see different bands
};

// What the lids and the face make of the eye's own level e at a point of the eye: add + scale x e.
// For live frames it is sampled at every camera pixel over the eye's coordinates, out to where
// the face's skin is complete, and read back between the samples; a frame shifts the eye by
// the same fraction of a pixel everywhere, so one set of weights serves the whole frame.
class Surround {
public:
    Surround(const CameraSettings &camera, bool face, int threads)
        : upper_(camera.upperLid), lower_(camera.lowerLid), pitch_(camera.mmPerPixel), face_(face) {
        side_ = 2 * static_cast<int>(std::ceil(kReachMm / pitch_)) + 1;
        half_ = (side_ / 2) * pitch_;
        add_.resize(static_cast<std::size_t>(side_) * side_);
        scale_.resize(add_.size());
        const Eyelids lids(camera);
        ParallelFor(side_, threads, [&](int begin, int end) {
            for (int r = begin; r < end; ++r)
                for (int c = 0; c < side_; ++c) {
                    const double x = c * pitch_ - half_, y = r * pitch_ - half_;
                    double add = 0.0, scale = 1.0;
                    if (lids.Any()) {
                        const Eyelids::Cover cover = lids.At(x, y, pitch_, true);
                        add = cover.lid * cover.level;
                        scale = (1.0 - cover.lid) * cover.dimming;
                    }
                    if (face_) {
                        const double share = SmoothStep(kFaceFromMm, kFaceToMm, std::sqrt(x * x + y * y));
                        add = (1.0 - share) * add + share * kSkinLevel;
                        scale *= 1.0 - share;
                    }
                    add_[static_cast<std::size_t>(r) * side_ + c] = static_cast<float>(add);
                    scale_[static_cast<std::size_t>(r) * side_ + c] = static_cast<float>(scale);
                }
        });
    }
    bool Fits(const CameraSettings &camera, bool face) const {
        return camera.upperLid == upper_ && camera.lowerLid == lower_ && camera.mmPerPixel == pitch_ && face == face_;
    }

    // Where the samples lie under a frame of the eye seen at `offset`.
    struct Placement {
        int column, row;  // sample at the top left of pixel (0, 0)
        double s, t;      // weights of the next column and row
    };
    Placement Place(const HeadOffset &offset) const {
        const double u = (-kAxisColumn * pitch_ - offset.x + half_) / pitch_, v = (-kAxisRow * pitch_ - offset.y + half_) / pitch_;
        const double column = std::floor(u), row = std::floor(v);
        return {static_cast<int>(column), static_cast<int>(row), u - column, v - row};
    }
    // add + scale x level at pixel (i, j); false outside the samples.
    bool Apply(const Placement &p, int i, int j, double &level) const {
        const int c = p.column + i, r = p.row + j;
        if (c < 0 || r < 0 || c >= side_ - 1 || r >= side_ - 1) return false;
        const std::size_t k = static_cast<std::size_t>(r) * side_ + c, below = k + static_cast<std::size_t>(side_);
        const auto blend = [&](const std::vector<float> &v) {
            return (1.0 - p.t) * ((1.0 - p.s) * v[k] + p.s * v[k + 1]) + p.t * ((1.0 - p.s) * v[below] + p.s * v[below + 1]);
        };
        level = blend(add_) + blend(scale_) * level;
        return true;
    }

private:
    static constexpr double kReachMm = kFaceToMm + 0.1;
    double upper_, lower_, pitch_;
    bool face_;
    int side_ = 0;
    double half_ = 0.0;
    std::vector<float> add_, scale_;
};

}  // namespace

bool FixationReflex(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, double &u, double &v) {
    // The light sits on the instrument axis at the cone's apex. The spot is where the camera's
    // axial ray, reflected by the cornea, passes through the light: Newton steps on the eye
    // point p with the apical radius of curvature as the slope (the reflected ray turns by
    // 2 / R per mm).
    const double sagAround = 0.25 * (cornea.Sag(0.5, 0.0) + cornea.Sag(-0.5, 0.0) + cornea.Sag(0.0, 0.5) + cornea.Sag(0.0, -0.5));
    if (!(sagAround > 0.0)) return false;
    const double radius = 0.25 / (2.0 * sagAround);
    double px = 0.0, py = 0.0;
    for (int iteration = 0; iteration < 20; ++iteration) {
        const double sag = cornea.Sag(px, py);
        double nx = 0.0, ny = 0.0, nz = 0.0;
        cornea.Normal(px, py, nx, ny, nz);
        if (!std::isfinite(sag) || !std::isfinite(nx) || !std::isfinite(ny)) return false;
        const double rx = -2.0 * nz * nx, ry = -2.0 * nz * ny, rz = 1.0 - 2.0 * nz * nz;
        const double dx = -(px + offset.x), dy = -(py + offset.y), dz = camera.z0 - offset.focus - sag;
        const double ex = rx / rz - dx / dz, ey = ry / rz - dy / dz;
        px += 0.5 * radius * ex;
        py += 0.5 * radius * ey;
        if (std::hypot(px, py) > kLimbusRadiusMm) return false;
        if (std::hypot(ex, ey) < 1e-12) break;
    }
    u = kAxisColumn + (px + offset.x) / camera.mmPerPixel;
    v = kAxisRow + (py + offset.y) / camera.mmPerPixel;
    return true;
}

struct FrontalRenderer::Buffers {
    std::vector<Sight> sights;
    std::vector<char> mixed;
    GreyImage image;
    std::vector<double> scratch;
    std::vector<std::unique_ptr<Surround>> surrounds;  // the two last used, the latest first
    // The last scene rendered for a shared cornea, blurred, before its noise.
    std::shared_ptr<const ModelCornea> stillCornea;
    HeadOffset stillOffset;
    CameraSettings stillCamera;
    FrontalQuality stillQuality;
    std::vector<double> still;

    const Surround *SurroundFor(const CameraSettings &camera, bool face, int threads) {
        if (camera.upperLid <= 0.0 && camera.lowerLid <= 0.0 && !face) return nullptr;
        const auto found = std::find_if(surrounds.begin(), surrounds.end(), [&](const auto &s) { return s->Fits(camera, face); });
        if (found != surrounds.end()) {
            std::rotate(surrounds.begin(), found, found + 1);
        } else {
            surrounds.insert(surrounds.begin(), std::make_unique<Surround>(camera, face, threads));
            if (surrounds.size() > 2) surrounds.pop_back();
        }
        return surrounds.front().get();
    }
};

FrontalRenderer::FrontalRenderer() : buffers_(std::make_unique<Buffers>()) {}
FrontalRenderer::~FrontalRenderer() = default;

Bitmap RenderFrontal(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, const FrontalQuality &quality) {
    Bitmap frame;
    FrontalRenderer().Render(cornea, offset, camera, quality, frame);
    return frame;
}

void FrontalRenderer::Render(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, const FrontalQuality &quality,
                             Bitmap &frame) {
    buffers_->stillCornea.reset();
    RenderBlurred(cornea, offset, camera, quality);
    Finish(camera, quality, frame);
}

namespace {

bool SameScene(const HeadOffset &a, const HeadOffset &b) { return a.x == b.x && a.y == b.y && a.focus == b.focus; }

bool SameScene(const CameraSettings &a, const CameraSettings &b) {
    return a.mmPerPixel == b.mmPerPixel && a.z0 == b.z0 && a.upperLid == b.upperLid && a.lowerLid == b.lowerLid && a.pupil == b.pupil &&
           (a.noiseSeed == 0) == (b.noiseSeed == 0);
}

bool SameScene(const FrontalQuality &a, const FrontalQuality &b) {
    return a.edgeSamples == b.edgeSamples && a.coarseCorners == b.coarseCorners && a.interpolatedEdges == b.interpolatedEdges &&
           a.irisTable == b.irisTable && a.quickFilters == b.quickFilters && a.face == b.face && a.fixationReflex == b.fixationReflex &&
           a.ringLevel == b.ringLevel;
}

}  // namespace

void FrontalRenderer::Render(const std::shared_ptr<const ModelCornea> &cornea, const HeadOffset &offset, const CameraSettings &camera,
                             const FrontalQuality &quality, Bitmap &frame) {
    Buffers &b = *buffers_;
    if (b.stillCornea && b.stillCornea == cornea && SameScene(b.stillOffset, offset) && SameScene(b.stillCamera, camera) &&
        SameScene(b.stillQuality, quality)) {
        b.image.levels = b.still;
    } else {
        RenderBlurred(*cornea, offset, camera, quality);
        b.still = b.image.levels;
        b.stillCornea = cornea;
        b.stillOffset = offset;
        b.stillCamera = camera;
        b.stillQuality = quality;
    }
    Finish(camera, quality, frame);
}

void FrontalRenderer::Finish(const CameraSettings &camera, const FrontalQuality &quality, Bitmap &frame) {
    if (quality.quickFilters)
        AddQuickNoise(buffers_->image, kNoiseLevels, camera.noiseSeed);
    else
        AddNoise(buffers_->image, kNoiseLevels, camera.noiseSeed);
    ToBitmap(buffers_->image, frame);
}

void FrontalRenderer::RenderBlurred(const ModelCornea &cornea, const HeadOffset &offset, const CameraSettings &camera, const FrontalQuality &quality) {
    maps::ClearUpperVectorState();  // a Qt host may have left it slowing every step
    const Lattice lattice = LatticeOf(quality.edgeSamples);
    const int threads = quality.threads > 0 ? quality.threads : DefaultThreads();
    const RingTracer tracer(cornea, offset, camera, quality.quickFilters);
    // The band seen at every pixel corner; a pixel whose four corners agree sees one band.
    CornerGrid corners(buffers_->sights, buffers_->mixed);
    if (quality.coarseCorners)
        corners.TraceCoarse(tracer, threads);
    else
        corners.TraceAll(tracer, threads);

    double reflexU = 0.0, reflexV = 0.0;
    const bool reflex = quality.fixationReflex && FixationReflex(cornea, offset, camera, reflexU, reflexV);
    const IrisTable *iris = quality.irisTable && camera.pupil ? &Iris() : nullptr;
    const Eyelids lids(camera);
    // Live frames read the lids and the face from their table.
    const Surround *surround = quality.quickFilters ? buffers_->SurroundFor(camera, quality.face, threads) : nullptr;
    const Surround::Placement placement = surround ? surround->Place(offset) : Surround::Placement{};
    const double f = camera.mmPerPixel;
    GreyImage &image = buffers_->image;
    image.width = kImageWidth;
    image.height = kImageHeight;
    image.levels.resize(static_cast<std::size_t>(kImageWidth) * kImageHeight);
    ParallelFor(kImageHeight, threads, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            const Sight *top = corners.row(j), *bottom = corners.row(j + 1);
            for (int i = 0; i < kImageWidth; ++i) {
                const Sight *const around[4] = {top + i, top + i + 1, bottom + i, bottom + i + 1};
                const Coverage coverage = quality.interpolatedEdges ? InterpolatedCoverage(tracer, i, j, around, lattice)
                                                                    : PixelCoverage(tracer, i, j, around, lattice);
                const double x = (i - kAxisColumn) * f - offset.x, y = (j - kAxisRow) * f - offset.y;
                // The iris and pupil show through the cornea, the sclera around it; the rings add on top.
                const double under = coverage.cornea > 0.0 ? (iris ? iris->At(x, y) : IrisLevel(x, y, camera.pupil)) : 0.0;
                const double outside =
                    coverage.cornea >= 1.0 ? 0.0 : quality.quickFilters ? ScleraLevelAt(std::sqrt(x * x + y * y)) : ScleraLevel(x, y);
                double level = coverage.cornea * under + (1.0 - coverage.cornea) * outside + quality.ringLevel * coverage.bright;
                if (reflex && std::abs(i - reflexU) < kReflexReachPixels && std::abs(j - reflexV) < kReflexReachPixels) {
                    const double du = i - reflexU, dv = j - reflexV;
                    level += kReflexPeak * std::exp(-0.5 * (du * du + dv * dv) / (kReflexSigmaPixels * kReflexSigmaPixels));
                }
                if (surround && surround->Apply(placement, i, j, level)) {
                    image.levels[static_cast<std::size_t>(j) * kImageWidth + i] = level;
                    continue;
                }
                if (lids.Any()) {
                    const Eyelids::Cover cover = lids.At(x, y, f, quality.quickFilters);
                    level = (1.0 - cover.lid) * level * cover.dimming + cover.lid * cover.level;
                }
                if (quality.face) {
                    const double r2 = x * x + y * y;
                    if (r2 > kFaceFromMm * kFaceFromMm) {
                        const double share = SmoothStep(kFaceFromMm, kFaceToMm, std::sqrt(r2));
                        level = (1.0 - share) * level + share * kSkinLevel;
                    }
                }
                image.levels[static_cast<std::size_t>(j) * kImageWidth + i] = level;
            }
        }
    });
    const double blur = std::hypot(kFocusedBlurPixels, kBlurPixelsPerMm * offset.focus);
    if (quality.quickFilters)
        QuickBlur(image, blur, threads, &buffers_->scratch);
    else
        GaussianBlur(image, blur, threads, &buffers_->scratch);
}

}  // namespace orvia::instrument
