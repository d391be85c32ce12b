#include "RingRefinement.h"

#include <cmath>
#include <vector>

namespace orvia::processing {

void CorrectBlurShift(RingEdges &rings, double sigma) {
    const double variance = sigma * sigma;
    for (int k = 0; k < kMeridianCount; ++k)
        for (int j = 0; j <= rings.count[static_cast<std::size_t>(k)]; ++j) {
            double &r = rings.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
            if (r > 0) r += variance / (2.0 * r);
        }
}

void SmoothAcrossMeridians(RingEdges &rings, double degrees) {
    const int reach = static_cast<int>(std::ceil(3 * degrees));
    std::vector<double> weights(static_cast<std::size_t>(reach) + 1);
    for (int i = 0; i <= reach; ++i) weights[static_cast<std::size_t>(i)] = std::exp(-0.5 * i * i / (degrees * degrees));
    const RingEdges original = rings;
    for (int k = 0; k < kMeridianCount; ++k)
        for (int j = 0; j <= original.count[static_cast<std::size_t>(k)]; ++j) {
            double sum = 0.0, total = 0.0;
            for (int i = -reach; i <= reach; ++i) {
                const std::size_t other = static_cast<std::size_t>((k + i + kMeridianCount) % kMeridianCount);
                if (original.count[other] < j) continue;
                const double w = weights[static_cast<std::size_t>(std::abs(i))];
                sum += w * original.radius[other][static_cast<std::size_t>(j)];
                total += w;
            }
            rings.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = sum / total;
        }
}

}  // namespace orvia::processing
