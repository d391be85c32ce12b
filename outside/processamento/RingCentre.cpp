#include "RingCentre.h"

#include "MeridianProfile.h"
#include "RingEdges.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvia::processing {

namespace {

// Least-squares circle through points (algebraic fit): centre and radius.
struct Circle {
    double x = 0.0, y = 0.0, r = 0.0;
};

std::optional<Circle> FitCircle(const std::vector<Point> &points) {
    if (points.size() < 8) return std::nullopt;
    double mx = 0, my = 0;
    for (const Point &p : points) { mx += p.x; my += p.y; }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double suu = 0, suv = 0, svv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const Point &p : points) {
        const double u = p.x - mx, v = p.y - my;
        suu += u * u; suv += u * v; svv += v * v;
        suuu += u * u * u; svvv += v * v * v; suvv += u * v * v; svuu += v * u * u;
    }
    const double det = suu * svv - suv * suv;
    if (std::fabs(det) < 1e-9) return std::nullopt;
    const double bu = 0.5 * (suuu + suvv), bv = 0.5 * (svvv + svuu);
    const double uc = (bu * svv - bv * suv) / det;
    const double vc = (suu * bv - suv * bu) / det;
    const double n = static_cast<double>(points.size());
    return Circle{mx + uc, my + vc, std::sqrt(uc * uc + vc * vc + (suu + svv) / n)};
}

// Half-size grey image and its gradient, for the first estimate.
struct Gradient {
    int width = 0, height = 0;
    std::vector<float> gx, gy;
};

Gradient HalfSizeGradient(const GreyImage &image) {
    const int w = image.width / 2, h = image.height / 2;
    std::vector<float> small(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            small[static_cast<std::size_t>(y * w + x)] = 0.25f * (image.at(2 * x, 2 * y) + image.at(2 * x + 1, 2 * y) +
                                                                  image.at(2 * x, 2 * y + 1) + image.at(2 * x + 1, 2 * y + 1));
    Gradient g{w, h, std::vector<float>(small.size(), 0.0f), std::vector<float>(small.size(), 0.0f)};
    const auto at = [&](int x, int y) { return small[static_cast<std::size_t>(y * w + x)]; };
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            g.gx[i] = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x - 1, y) -
                       at(x - 1, y + 1)) / 8.0f;
            g.gy[i] = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x, y - 1) -
                       at(x + 1, y - 1)) / 8.0f;
        }
    return g;
}

}  // namespace

std::optional<Point> EstimateCentre(const GreyImage &image, float threshold) {
    const Gradient g = HalfSizeGradient(image);
    // Half-size gradients per half-size pixel: twice the full-size slope.
    const float minimum = 2.0f * threshold;
    std::optional<Point> centre;
    // Each pass keeps the edge points within `reach` of the last estimate whose line passes
    // within `miss` of it (both in half-size pixels). The reach narrows to the inner rings,
    // whose centre is the one that counts (a cone's inner rings are not concentric with the
    // outer ones).
    // The strong edge pixels and their directions, found once in raster order for all the passes
    // (each pass sums them in that same order).
    struct EdgePixel {
        int x, y;
        double ux, uy, m2;
    };
    std::vector<EdgePixel> strong;
    for (int y = 1; y + 1 < g.height; ++y)
        for (int x = 1; x + 1 < g.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * g.width + x);
            const double gx = g.gx[i], gy = g.gy[i];
            const double m2 = gx * gx + gy * gy;
            if (m2 < double(minimum) * minimum) continue;
            const double m = std::sqrt(m2);
            strong.push_back({x, y, gx / m, gy / m, m2});
        }
    const double passes[][2] = {{1e9, 1e9}, {110, 12}, {60, 6}, {30, 4}, {15, 3}, {15, 2}};
    // The pixels within the last pass's reach and a margin, in raster order: when the next
    // reach about the moved centre lies inside that, the next pass reads only them (saves
    // reading all the frame's edge pixels in every pass; the sums are the same).
    constexpr double kMargin = 8.0;
    std::vector<EdgePixel> near, nearer;
    double nearReach = 0.0;
    std::optional<Point> nearCentre;
    for (const auto &[reach, miss] : passes) {
        const bool inside =
            nearCentre && reach + std::hypot(centre->x - nearCentre->x, centre->y - nearCentre->y) + 1.0 < nearReach;
        const std::vector<EdgePixel> &candidates = inside ? near : strong;
        const double collect = reach + kMargin;
        nearer.clear();
        double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
        for (const EdgePixel &pixel : candidates) {
            const auto &[x, y, ux, uy, m2] = pixel;
            if (centre) {
                const double dx = centre->x - x, dy = centre->y - y;
                const double d2 = dx * dx + dy * dy;
                if (d2 > collect * collect) continue;
                nearer.push_back(pixel);
                if (d2 > reach * reach) continue;
                if (std::fabs(dx * uy - dy * ux) > miss) continue;
            }
            // Distance of the centre from the line through (x, y) along (ux, uy).
            const double p11 = 1 - ux * ux, p12 = -ux * uy, p22 = 1 - uy * uy;
            a11 += m2 * p11; a12 += m2 * p12; a22 += m2 * p22;
            b1 += m2 * (p11 * x + p12 * y);
            b2 += m2 * (p12 * x + p22 * y);
        }
        const double det = a11 * a22 - a12 * a12;
        if (!(det > 1e-6)) return centre ? std::optional<Point>(Point{2 * centre->x + 0.5, 2 * centre->y + 0.5}) : std::nullopt;
        if (centre) {
            near.swap(nearer);
            nearReach = collect;
            nearCentre = centre;
        }
        centre = Point{(b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det};
    }
    // Half-size pixel (x, y) covers full-size pixels 2x..2x + 1.
    return Point{2 * centre->x + 0.5, 2 * centre->y + 0.5};
}

std::optional<Point> RefineCentre(const GreyImage &image, Point guess, float threshold) {
    MeridianProfile profile;
    std::vector<EdgeCandidate> edges;
    std::vector<Point> points;
    Point centre = guess;
    double reach = 20.0;  // radius to sample to first on the next meridian
    for (int pass = 0; pass < 4; ++pass) {
        points.clear();
        for (int k = 0; k < kMeridianCount; k += 2) {
            const double a = MeridianAngle(k);
            const double c = std::cos(a), s = std::sin(a);
            // Walked outwards only until the first brightening edge, in stretches starting a
            // little past the previous meridian's ring 0.
            MeridianWalk walk(image, centre.x, centre.y, c, s, 80.0, 3.0, threshold, profile, edges);
            const EdgeCandidate *rising = nullptr;
            for (double stretch = reach; !rising; stretch *= 2) {
                const bool more = walk.ExtendTo(stretch);
                const auto first = std::find_if(edges.begin(), edges.end(), [](const EdgeCandidate &e) { return e.slope > 0; });
                if (first != edges.end()) rising = &*first;
                else if (!more) break;
            }
            reach = rising ? rising->radius + 4.0 : 20.0;
            if (rising) points.push_back({centre.x + rising->radius * c, centre.y + rising->radius * s});
        }
        auto circle = FitCircle(points);
        if (!circle) return std::nullopt;
        // Leave out the points off the circle (another ring, an eyelid) and fit again.
        std::vector<Point> kept;
        for (const Point &p : points)
            if (std::fabs(std::hypot(p.x - circle->x, p.y - circle->y) - circle->r) < std::max(1.5, 0.2 * circle->r))
                kept.push_back(p);
        if (kept.size() < points.size() / 2) return std::nullopt;
        circle = FitCircle(kept);
        if (!circle) return std::nullopt;
        const double moved = std::hypot(circle->x - centre.x, circle->y - centre.y);
        centre = {circle->x, circle->y};
        if (moved < 0.01) break;
    }
    return centre;
}

}  // namespace orvia::processing
