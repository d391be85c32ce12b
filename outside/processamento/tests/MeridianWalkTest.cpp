// Walking a meridian outwards stretch by stretch finds exactly the samples, derivative and edge
// candidates of the whole meridian, and the axial powers of all meridians at once are exactly
// those of each meridian on its own.
#include "CornealPower.h"
#include "MeridianProfile.h"
#include "FrameQuality.h"
#include "Pupil.h"
#include "RingCentre.h"
#include "RingEdges.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace orvia::processing {
namespace {

// Renders the cornea centred, with lids covering the given amounts and camera noise from the seed,
// and keeps the grey levels.
GreyImage Frame(const std::string &cornea, double upperLid, double lowerLid, int noiseSeed) {
    instrument::CameraSettings camera;
    camera.upperLid = upperLid;
    camera.lowerLid = lowerLid;
    camera.noiseSeed = noiseSeed;
    return ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera));
}

// Exact equality: the walked candidate must match the whole meridian's to the last bit, not merely
// within a tolerance.
void ExpectSameEdge(const EdgeCandidate &walked, const EdgeCandidate &whole) {
    EXPECT_EQ(walked.radius, whole.radius);
    EXPECT_EQ(walked.slope, whole.slope);
}

// For two frames and three centres, the walk runs on every 23rd meridian under each stretch
// schedule. At every step its candidates must be a prefix of the whole meridian's; by the end, its
// profile and candidates must equal them.
TEST(MeridianWalk, FindsTheWholeMeridiansCandidatesUpToItsReach) {
    const GreyImage frames[] = {Frame("keratoconus:7.6,-0.2,0.4,0.8,0.05,2", 0, 0, 1), Frame("toric:7.6,7.9,90", 2.6, 2.8, 7)};
    // Stretch lengths (pixels): single samples, uneven steps, one jump past the frame.
    const std::vector<std::vector<double>> schedules = {{0.5}, {3.0, 17.0, 1.0}, {60.0, 90.0}, {2000.0}};
    struct Case {
        double cx, cy, maxRadius, minRadius;
    };
    // An exact centre with a 3 px minimum radius, an off-grid centre with no minimum, and an
    // off-grid centre whose meridian stops at 80 px.
    const Case cases[] = {{320.0, 240.0, 1e9, 3.0}, {317.3, 243.8, 1e9, 0.0}, {322.6, 236.1, 80.0, 3.0}};
    for (const GreyImage &image : frames)
        for (const Case &c : cases)
            for (int k = 0; k < kMeridianCount; k += 23) {
                const double a = MeridianAngle(k);
                MeridianProfile whole;
                std::vector<EdgeCandidate> wholeEdges;
                SampleMeridian(image, c.cx, c.cy, std::cos(a), std::sin(a), c.maxRadius, whole);
                FindEdgeCandidates(whole, c.minRadius, 4.0f, wholeEdges);
                ASSERT_FALSE(wholeEdges.empty());
                for (const auto &schedule : schedules) {
                    SCOPED_TRACE(testing::Message() << "meridian " << k << " centre " << c.cx << " stretch " << schedule[0]);
                    MeridianProfile profile;
                    std::vector<EdgeCandidate> edges;
                    MeridianWalk walk(image, c.cx, c.cy, std::cos(a), std::sin(a), c.maxRadius, c.minRadius, 4.0f, profile, edges);
                    double reach = 0.0;
                    bool more = true;
                    // Reach grows by the schedule's lengths in turn. The loop ends when ExtendTo
                    // reports false, meaning the walk has nothing more to add.
                    for (std::size_t step = 0; more; ++step) {
                        reach += schedule[step % schedule.size()];
                        more = walk.ExtendTo(reach);
                        // Every candidate so far is the whole meridian's, in order, and none
                        // within the reach is missing.
                        ASSERT_LE(edges.size(), wholeEdges.size());
                        for (std::size_t i = 0; i < edges.size(); ++i) ExpectSameEdge(edges[i], wholeEdges[i]);
                        // While the walk continues, any candidate it has not yet given must lie
                        // beyond the reach, so none within the reach is held back.
                        if (more && edges.size() < wholeEdges.size()) { EXPECT_GT(wholeEdges[edges.size()].radius, reach); }
                    }
                    ASSERT_EQ(edges.size(), wholeEdges.size());
                    EXPECT_EQ(profile.limit, whole.limit);
                    EXPECT_EQ(profile.values, whole.values);
                    EXPECT_EQ(profile.derivative, whole.derivative);
                }
            }
}

// The values-only sampler must give the same samples and limit as the full sampler, including at a
// maximum radius of zero, where the profile is cut to nothing.
TEST(MeridianWalk, ValuesWithoutTheDerivativeAreTheProfilesSamples) {
    const GreyImage image = Frame("sphere:7.8", 0, 0, 3);
    MeridianProfile whole, values;
    for (double maxRadius : {0.0, 41.3, 1e9}) {
        SampleMeridian(image, 318.4, 241.7, std::cos(2.0), std::sin(2.0), maxRadius, whole);
        SampleMeridianValues(image, 318.4, 241.7, std::cos(2.0), std::sin(2.0), maxRadius, values);
        EXPECT_EQ(values.values, whole.values);
        EXPECT_EQ(values.limit, whole.limit);
    }
}

TEST(MeridianWalk, ValuesCopiedFromEarlierSamplesAreTheProfilesSamples) {
    const GreyImage image = Frame("toric:7.6,7.9,90", 2.6, 2.8, 7);
    MeridianProfile whole, copied;
    SampleMeridianValues(image, 321.2, 239.4, std::cos(1.0), std::sin(1.0), 1e9, whole);
    // Fewer samples than needed, exactly as many, more (the rest of a longer walk).
    for (std::size_t taken : {std::size_t{0}, std::size_t{37}, whole.values.size()}) {
        const std::vector<float> earlier(whole.values.begin(), whole.values.begin() + static_cast<std::ptrdiff_t>(taken));
        SampleMeridianValues(image, 321.2, 239.4, std::cos(1.0), std::sin(1.0), 1e9, copied, &earlier);
        EXPECT_EQ(copied.values, whole.values) << taken;
    }
    // Earlier samples longer than needed, all -1, with a 40 px limit: the result's length follows
    // the limit, not the length of the vector passed in.
    const std::vector<float> longer(whole.values.size() + 50, -1.0f);
    SampleMeridianValues(image, 321.2, 239.4, std::cos(1.0), std::sin(1.0), 40.0, copied, &longer);
    EXPECT_EQ(copied.values.size(), 81u);
}

// TraceRings keeps each meridian's samples as a prefix of what SampleMeridianValues gives from the
// same centre. FindPupil must give the same box with or without those samples.
TEST(MeridianWalk, TracedSamplesAreEachMeridiansProfileAndGiveThePupilItsBox) {
    for (const char *cornea : {"sphere:7.8", "keratoconus:7.6,-0.2,0.4,0.8,0.05,2"}) {
        SCOPED_TRACE(cornea);
        const GreyImage image = Frame(cornea, 0, 0, 1);
        // The centre the processing finds.
        const Point centre = *RefineCentre(image, *EstimateCentre(image, 6.0f), 6.0f);
        const double cx = centre.x, cy = centre.y;
        RingEdges rings = TraceRings(image, cx, cy, 3.0, 6.0f);
        ASSERT_EQ(rings.samples.size(), static_cast<std::size_t>(kMeridianCount));
        MeridianProfile whole;
        for (int k = 0; k < kMeridianCount; ++k) {
            const double a = MeridianAngle(k);
            SampleMeridianValues(image, cx, cy, std::cos(a), std::sin(a), 1e9, whole);
            const auto &traced = rings.samples[static_cast<std::size_t>(k)];
            ASSERT_LE(traced.size(), whole.values.size());
            for (std::size_t i = 0; i < traced.size(); ++i) ASSERT_EQ(traced[i], whole.values[i]) << k << " " << i;
            // They reach past the meridian's last ring.
            const int count = rings.count[static_cast<std::size_t>(k)];
            // Samples times the profile step give the traced length in pixels, which must exceed
            // the radius of the meridian's last counted ring.
            if (count >= 0) { EXPECT_GT(traced.size() * kProfileStep, rings.radius[static_cast<std::size_t>(k)][static_cast<std::size_t>(count)]); }
        }
        const double blur = EstimateBlur(image, cx, cy, rings);
        const PupilBox fromTraced = FindPupil(image, cx, cy, rings, blur);
        EXPECT_TRUE(fromTraced.found());
        RingEdges sampledAgain = rings;
        // With the samples cleared, FindPupil must sample again and find the same box.
        sampledAgain.samples.clear();
        EXPECT_EQ(FindPupil(image, cx, cy, sampledAgain, blur), fromTraced);
        // From another centre the traced samples are not used.
        sampledAgain = rings;
        // Samples overwritten with 255 from a centre half a pixel off must give the same box as no
        // samples, which shows they are not read when the centre differs.
        for (auto &samples : sampledAgain.samples) std::fill(samples.begin(), samples.end(), 255.0f);
        rings.samples.clear();
        EXPECT_EQ(FindPupil(image, cx + 0.5, cy, sampledAgain, blur), FindPupil(image, cx + 0.5, cy, rings, blur));
    }
}

// AxialPowers over the whole grid must match MeridianAxialPower called per meridian, exactly, and
// must leave zero past each meridian's count.
TEST(AxialPowers, EveryMeridianAsOnItsOwn) {
    const maps::PlacidoTarget target = maps::BuildPlacidoTarget(instrument::CameraSettings{}.z0);
    auto m = std::make_unique<MeridianGrid>(), d = std::make_unique<MeridianGrid>();
    MeridianCounts counts;
    // Rings of a toric cornea seen off-centre, with counts from 0 to 16 and a meridian with a
    // radius no cornea gives (zero slope) among them.
    for (int k = 0; k < kMeridians; ++k) {
        // Counts cycle through 0 to 16, so empty and full meridians both occur.
        counts[k] = k % 17;
        for (int j = 0; j < kRings; ++j)
            (*m)[k][j] = (12.0 + 11.5 * j) * (1.0 + 0.04 * std::cos(2.0 * k * std::numbers::pi / 180.0)) + 0.3 * std::sin(k);
        // A zero radius on ring 3 of meridian 100, which no cornea gives; meridian 100 is left out
        // of the power floor check below.
        if (k == 100) (*m)[k][3] = 0.0;
    }
    AxialPowers(*m, counts, 0.024, target, *d);
    for (int k = 0; k < kMeridians; ++k) {
        double alone[kRings] = {};
        MeridianAxialPower((*m)[k], counts[k], 0.024, target, alone);
        for (int j = 0; j < kRings; ++j) {
            if (j <= counts[k]) EXPECT_EQ((*d)[k][j], alone[j]) << "meridian " << k << " ring " << j;
            else EXPECT_EQ((*d)[k][j], 0.0) << "meridian " << k << " ring " << j << " beyond the count";
        }
        // Any meridian with a ring 1 must read it above 30 D.
        if (counts[k] >= 1 && k != 100) { EXPECT_GT((*d)[k][1], 30.0); }
    }
}

}  // namespace
}  // namespace orvia::processing
