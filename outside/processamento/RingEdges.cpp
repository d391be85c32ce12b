#include "RingEdges.h"

#include "MeridianProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvia::processing {

namespace {

constexpr double kMinGap = 1.5;          // pixels between consecutive edges
constexpr double kGapRatioLow = 0.65;    // a gap against the typical gap of its ring
constexpr double kGapRatioHigh = 1.5;
constexpr double kSlopeShare = 0.65;     // an edge's slope against the typical slope of its ring
constexpr double kNeighbourShare = 0.35; // largest step between meridians, in gaps

// Edges of one meridian in ring order: the first brightening edge is ring 0, then edges of
// alternating sign. Of several edges of the same sign in a row the strongest is the ring
// (the others are the pupil's border or noise seen through the band). `complete` tells whether
// an edge after the last ring ended the assembly (edges farther out cannot change it).
int AssembleRings(const std::vector<EdgeCandidate> &edges, double *radius, float *slope, bool &complete) {
    complete = false;
    int found = 0;
    for (const EdgeCandidate &edge : edges) {
        const bool rising = edge.slope > 0;
        if (found == 0) {
            if (!rising) continue;
            radius[0] = edge.radius;
            slope[0] = edge.slope;
            found = 1;
            continue;
        }
        const bool lastRising = slope[found - 1] > 0;
        if (rising == lastRising) {
            if (std::fabs(edge.slope) > std::fabs(slope[found - 1]) &&
                (found < 2 || edge.radius - radius[found - 2] > kMinGap)) {
                radius[found - 1] = edge.radius;
                slope[found - 1] = edge.slope;
            }
            continue;
        }
        if (edge.radius - radius[found - 1] < kMinGap) continue;
        if (found == kRingCount) {
            complete = true;
            break;
        }
        radius[found] = edge.radius;
        slope[found] = edge.slope;
        ++found;
    }
    return found;
}

double Median(std::vector<double> &values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

double MeridianAngle(int row) { return (row + 1) * std::numbers::pi / 180.0; }

RingEdges TraceRings(const GreyImage &image, double cx, double cy, double minRadius, float threshold) {
    RingEdges rings;
    std::array<int, kMeridianCount> found{};
    MeridianProfile profile;
    std::vector<EdgeCandidate> edges;
    const double maxRadius = std::hypot(image.width, image.height);
    // Each meridian is walked outwards only until its rings are settled, in stretches reaching
    // a little past where the previous meridian's were (neighbours' rings lie at about the same
    // radii); the rest of the meridian is never sampled.
    constexpr double kFirstReach = 60.0, kReachMargin = 12.0, kReachGrowth = 1.5;
    double reach = kFirstReach;
    rings.samples.resize(kMeridianCount);
    rings.sampledX = cx;
    rings.sampledY = cy;
    for (int k = 0; k < kMeridianCount; ++k) {
        const double a = MeridianAngle(k);
        double *radius = rings.radius[static_cast<std::size_t>(k)].data();
        float *slope = rings.slope[static_cast<std::size_t>(k)].data();
        MeridianWalk walk(image, cx, cy, std::cos(a), std::sin(a), maxRadius, minRadius, threshold, profile, edges);
        bool complete = false;
        for (double stretch = reach;; stretch *= kReachGrowth) {
            const bool more = walk.ExtendTo(stretch);
            found[static_cast<std::size_t>(k)] = AssembleRings(edges, radius, slope, complete);
            if (complete || !more) break;
        }
        reach = complete ? radius[kRingCount - 1] + kReachMargin : kFirstReach;
        rings.samples[static_cast<std::size_t>(k)].assign(profile.values.begin(), profile.values.begin() + walk.sampled());
    }

    // The typical size of each ring (ring 0) and of each gap relative to the one inside it:
    // medians over the meridians, so that a few bad meridians do not move them.
    std::array<double, kRingCount> typical{};
    std::vector<double> values;
    for (int j = 0; j < kRingCount; ++j) {
        values.clear();
        for (int k = 0; k < kMeridianCount; ++k) {
            const auto &r = rings.radius[static_cast<std::size_t>(k)];
            if (found[static_cast<std::size_t>(k)] <= j) continue;
            if (j == 0) values.push_back(r[0]);
            else if (j == 1) values.push_back((r[1] - r[0]) / r[0]);
            else values.push_back((r[static_cast<std::size_t>(j)] - r[static_cast<std::size_t>(j - 1)]) /
                                  (r[static_cast<std::size_t>(j - 1)] - r[static_cast<std::size_t>(j - 2)]));
        }
        typical[static_cast<std::size_t>(j)] = Median(values);
    }

    std::array<double, kRingCount> typicalSlope{};
    for (int j = 0; j < kRingCount; ++j) {
        values.clear();
        for (int k = 0; k < kMeridianCount; ++k)
            if (found[static_cast<std::size_t>(k)] > j)
                values.push_back(std::fabs(rings.slope[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]));
        typicalSlope[static_cast<std::size_t>(j)] = Median(values);
    }

    // A ring is plausible when its edge is as sharp as the ring's typical edge (a lid's or a
    // shadow's edge is weaker), its gap matches the typical one and the neighbouring meridians
    // see it at about the same radius.
    const auto plausible = [&](int k, int j) {
        const auto &r = rings.radius[static_cast<std::size_t>(k)];
        if (found[static_cast<std::size_t>(k)] <= j) return false;
        double ratio = 0.0;
        double gap = 0.0;
        if (j == 0) {
            ratio = r[0] / typical[0];
            gap = r[0];
        } else {
            gap = r[static_cast<std::size_t>(j)] - r[static_cast<std::size_t>(j - 1)];
            const double inner = j == 1 ? r[0] : r[static_cast<std::size_t>(j - 1)] - r[static_cast<std::size_t>(j - 2)];
            ratio = gap / inner / typical[static_cast<std::size_t>(j)];
        }
        if (!(ratio > kGapRatioLow && ratio < kGapRatioHigh)) return false;
        if (std::fabs(rings.slope[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]) <
            kSlopeShare * typicalSlope[static_cast<std::size_t>(j)])
            return false;
        double sum = 0.0;
        int n = 0;
        for (int step : {-1, 1}) {
            const int other = (k + step + kMeridianCount) % kMeridianCount;
            if (found[static_cast<std::size_t>(other)] <= j) continue;
            sum += rings.radius[static_cast<std::size_t>(other)][static_cast<std::size_t>(j)];
            ++n;
        }
        return n > 0 && std::fabs(r[static_cast<std::size_t>(j)] - sum / n) < kNeighbourShare * gap;
    };

    for (int k = 0; k < kMeridianCount; ++k) {
        int valid = 0;
        while (valid < kRingCount && plausible(k, valid)) ++valid;
        // The outermost edge counts only when the next ring confirms it: an eyelid or a
        // shadow leaves one last edge that no ring follows.
        if (valid < kRingCount && valid > 0) --valid;
        rings.count[static_cast<std::size_t>(k)] = valid - 1;
    }
    return rings;
}

}  // namespace orvia::processing
