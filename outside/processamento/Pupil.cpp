/*
 * Finds the pupil's bounding box from the light under the rings. Bright-band interiors are first
 * compared with the dark interiors beside them to measure the light the rings add. Band interiors
 * along every other meridian, with that light taken off the bright bands, are split into dark and
 * lit levels by an Otsu threshold. Each meridian that starts dark contributes the radius where the
 * level first rises and stays above the threshold. These points are fitted with an axis-aligned
 * ellipse twice, the second time without the outliers; any failed check returns an empty PupilBox.
 */
#include "Pupil.h"

#include "MeridianProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvia::processing {

namespace {

// One band-interior sample: its radius from the centre and its level with the ring light taken
// off.
struct Sample {
    double radius;
    float level;
};

// Threshold between the two classes of a set of grey levels (Otsu, on whole levels).
float OtsuThreshold(const std::vector<float> &levels) {
    // Levels are truncated and clamped into whole bins: 12.7 counts in bin 12, a negative level in
    // bin 0.
    std::array<double, 256> histogram{};
    for (float v : levels) histogram[static_cast<std::size_t>(std::clamp(static_cast<int>(v), 0, 255))] += 1;
    const double total = static_cast<double>(levels.size());
    double sumAll = 0;
    for (int i = 0; i < 256; ++i) sumAll += i * histogram[static_cast<std::size_t>(i)];
    double weightBelow = 0, sumBelow = 0, best = -1;
    int threshold = 0;
    for (int i = 0; i < 256; ++i) {
        weightBelow += histogram[static_cast<std::size_t>(i)];
        // Bins where one class would be empty are skipped; if every level falls in one bin, best
        // stays -1 and the threshold is 0.5.
        if (weightBelow == 0 || weightBelow == total) continue;
        sumBelow += i * histogram[static_cast<std::size_t>(i)];
        const double meanBelow = sumBelow / weightBelow;
        const double meanAbove = (sumAll - sumBelow) / (total - weightBelow);
        // Between-class variance scaled by total squared; the strict comparison keeps the lowest
        // level on ties.
        const double between = weightBelow * (total - weightBelow) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = i;
        }
    }
    // The half step puts the threshold between whole level i and i + 1.
    return static_cast<float>(threshold) + 0.5f;
}

// Least-squares ellipse with axes along x and y: A u^2 + B v^2 + C u + D v = 1 about (ox, oy).
struct Ellipse {
    // Centre and semi-axes along x and y, in image pixels.
    double cx = 0, cy = 0, rx = 0, ry = 0;
};

bool FitEllipse(const std::vector<std::array<double, 2>> &points, double ox, double oy, Ellipse &ellipse) {
    // Four unknowns; fewer than 12 points are refused.
    if (points.size() < 12) return false;
    // Normal equations as an augmented 4 x 5 matrix; column 4 holds the sums against the right
    // side 1.
    double m[4][5] = {};
    for (const auto &p : points) {
        const double u = p[0] - ox, v = p[1] - oy;
        const double row[4] = {u * u, v * v, u, v};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
            m[i][4] += row[i];
        }
    }
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-12) return false;
        for (int j = 0; j < 5; ++j) std::swap(m[c][j], m[pivot][j]);
        // Rows above the pivot are cleared too, leaving a diagonal system, so each unknown is one
        // division below.
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double factor = m[r][c] / m[c][c];
            for (int j = c; j < 5; ++j) m[r][j] -= factor * m[c][j];
        }
    }
    const double a = m[0][4] / m[0][0], b = m[1][4] / m[1][1], c = m[2][4] / m[2][2], d = m[3][4] / m[3][3];
    // A and B must both be positive, or the curve is no ellipse.
    if (a <= 0 || b <= 0) return false;
    // Completing the square gives A(u - u0)^2 + B(v - v0)^2 = 1 + A u0^2 + B v0^2, so each
    // semi-axis is sqrt(scale / coefficient).
    const double u0 = -c / (2 * a), v0 = -d / (2 * b);
    const double scale = 1 + a * u0 * u0 + b * v0 * v0;
    ellipse = {ox + u0, oy + v0, std::sqrt(scale / a), std::sqrt(scale / b)};
    return true;
}

}  // namespace

PupilBox FindPupil(const GreyImage &image, double cx, double cy, const RingEdges &rings, double blur) {
    constexpr int kMeridianStep = 2;
    // For example, blur 0 gives 2.75 pixels and blur 2 gives 6.5.
    const double margin = 1.5 + 2.5 * std::max(blur, 0.5);  // clear of the blurred ring edges

    // The light of a bright band: its interior against the dark interiors beside it, in the
    // middle of every valid band pair.
    std::vector<float> lift;
    for (int k = 0; k < kMeridianCount; k += 6) {
        const auto &r = rings.radius[static_cast<std::size_t>(k)];
        const double a = MeridianAngle(k), c = std::cos(a), s = std::sin(a);
        // Odd j: ring j-1 to ring j is a bright band (it opens with a brightening edge), and ring
        // j to ring j+1 is the dark band after it.
        for (int j = 1; j + 1 <= rings.count[static_cast<std::size_t>(k)]; j += 2) {
            const double brightMiddle = 0.5 * (r[static_cast<std::size_t>(j - 1)] + r[static_cast<std::size_t>(j)]);
            const double darkMiddle = 0.5 * (r[static_cast<std::size_t>(j)] + r[static_cast<std::size_t>(j + 1)]);
            lift.push_back(image.Sample(cx + brightMiddle * c, cy + brightMiddle * s) - image.Sample(cx + darkMiddle * c, cy + darkMiddle * s));
        }
    }
    if (lift.size() < 20) return {};
    std::nth_element(lift.begin(), lift.begin() + static_cast<std::ptrdiff_t>(lift.size() / 2), lift.end());
    // The median lift, so a few pairs crossing the pupil border do not move it.
    const float light = lift[lift.size() / 2];

    // The level beneath the rings along each meridian, inside the valid rings.
    std::vector<std::vector<Sample>> beneath(kMeridianCount / kMeridianStep);
    std::vector<float> all;
    MeridianProfile profile;
    for (int k = 0; k < kMeridianCount; k += kMeridianStep) {
        const int count = rings.count[static_cast<std::size_t>(k)];
        if (count < 1) continue;
        const auto &r = rings.radius[static_cast<std::size_t>(k)];
        const double a = MeridianAngle(k);
        // Samples from TraceRings are reused only when taken from exactly this centre.
        const bool traced = rings.sampledX == cx && rings.sampledY == cy && rings.samples.size() == kMeridianCount;
        SampleMeridianValues(image, cx, cy, std::cos(a), std::sin(a), r[static_cast<std::size_t>(count)], profile,
                             traced ? &rings.samples[static_cast<std::size_t>(k)] : nullptr);
        auto &samples = beneath[static_cast<std::size_t>(k / kMeridianStep)];
        int band = -1;  // -1 the aperture's dark reflection, j between ring j and ring j + 1
        for (std::size_t i = 0; i < profile.values.size(); ++i) {
            const double radius = static_cast<double>(i) * kProfileStep;
            while (band < count && radius >= r[static_cast<std::size_t>(band + 1)]) ++band;
            if (band >= count) break;
            const double inner = band < 0 ? 0.0 : r[static_cast<std::size_t>(band)];
            const double outer = r[static_cast<std::size_t>(band + 1)];
            // Keeps only the interior clear of both edges: inner 10, outer 20 and margin 2.75 keep
            // 12.75 to 17.25.
            if (radius < inner + margin || radius > outer - margin) continue;
            // Even bands are bright, so they carry the ring light to be taken off.
            const bool bright = band >= 0 && band % 2 == 0;
            const float level = profile.values[i] - (bright ? light : 0.0f);
            samples.push_back({radius, level});
            all.push_back(level);
        }
    }
    if (all.size() < 200) return {};
    const float threshold = OtsuThreshold(all);

    // Pupil and iris must differ clearly, and the centre must be dark.
    float below = 0, above = 0;
    int nBelow = 0, nAbove = 0;
    for (float v : all) (v < threshold ? (below += v, ++nBelow) : (above += v, ++nAbove));
    // Refused unless the lit class averages at least 15 grey levels above the dark class.
    if (nBelow == 0 || nAbove == 0 || above / nAbove - below / nBelow < 15.0f) return {};

    // Along each meridian: the first rise above the threshold that stays above it.
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k < kMeridianCount; k += kMeridianStep) {
        const auto &samples = beneath[static_cast<std::size_t>(k / kMeridianStep)];
        // A meridian whose first sample is already lit does not start in the pupil, so it is
        // skipped.
        if (samples.size() < 4 || samples.front().level >= threshold) continue;
        for (std::size_t i = 1; i + 3 < samples.size(); ++i) {
            // A crossing needs a dark sample followed by four lit ones, so a short bright blip is
            // not taken.
            if (samples[i].level < threshold || samples[i - 1].level >= threshold) continue;
            if (samples[i + 1].level < threshold || samples[i + 2].level < threshold || samples[i + 3].level < threshold) continue;
            const Sample &p = samples[i - 1], &q = samples[i];
            // Linear interpolation: levels 40 at radius 5 and 60 at 5.5 with threshold 50.5 give t
            // = 0.525 and radius 5.2625.
            const double t = (threshold - p.level) / (q.level - p.level);
            const double radius = p.radius + t * (q.radius - p.radius);
            const double a = MeridianAngle(k);
            points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
            break;
        }
    }
    // At least a third of the meridians sampled must give a crossing.
    if (points.size() * kMeridianStep * 3 < static_cast<std::size_t>(kMeridianCount)) return {};

    Ellipse ellipse;
    if (!FitEllipse(points, cx, cy, ellipse)) return {};
    // Once more without the points off the ellipse (a lash, a shadow).
    std::vector<std::array<double, 2>> kept;
    for (const auto &p : points) {
        const double u = (p[0] - ellipse.cx) / ellipse.rx, v = (p[1] - ellipse.cy) / ellipse.ry;
        // Keeps the points whose normalised radius is within 6 % of 1.
        if (std::fabs(std::sqrt(u * u + v * v) - 1.0) < 0.06) kept.push_back(p);
    }
    // Refused if the outliers are more than half of the points.
    if (kept.size() * 2 < points.size() || !FitEllipse(kept, cx, cy, ellipse)) return {};
    PupilBox box;
    box.values[0] = static_cast<int32_t>(std::lround(ellipse.cx - ellipse.rx));
    box.values[1] = static_cast<int32_t>(std::lround(ellipse.cy - ellipse.ry));
    box.values[2] = static_cast<int32_t>(std::lround(ellipse.cx + ellipse.rx));
    box.values[3] = static_cast<int32_t>(std::lround(ellipse.cy + ellipse.ry));
    if (!box.found()) return {};
    return box;
}

}  // namespace orvia::processing
