// The ring radii the processing finds on frames of the virtual instrument stay within a
// hundredth of a pixel of the reference in data/ring-radii.txt, measured when it was written;
// the result code, the counts and (to the same hundredth) the centre stay as they were.
// The file holds, per frame: "frame NAME CORNEA UPPER_LID LOWER_LID NOISE_SEED", "code C",
// "centre X Y", then a line per meridian: its count and the radii of rings 1..count.
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace orvia::processing {
namespace {

constexpr double kToleratedPixels = 0.01;

TEST(RingRadiiReference, FramesMeasureAsWhenTheReferenceWasWritten) {
    std::ifstream in(REFERENCE_DATA_DIR "/ring-radii.txt");
    ASSERT_TRUE(in);
    int frames = 0;
    std::string word;
    while (in >> word) {
        ASSERT_EQ(word, "frame");
        std::string name, cornea;
        instrument::CameraSettings camera;
        in >> name >> cornea >> camera.upperLid >> camera.lowerLid >> camera.noiseSeed;
        int code = 0;
        double x = 0, y = 0;
        in >> word >> code >> word >> x >> y;
        ASSERT_TRUE(in) << name;
        SCOPED_TRACE(name);
        ++frames;

        camera.mmPerPixel = 0.024;
        InstallationSettings settings;
        settings.z0 = camera.z0;
        const FrameResult result = ProcessFrame(
            ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), camera.mmPerPixel, settings);
        ASSERT_EQ(result.code, code);
        EXPECT_NEAR(result.centre.x, x, kToleratedPixels);
        EXPECT_NEAR(result.centre.y, y, kToleratedPixels);
        double worst = 0.0;
        for (int k = 0; k < kMeridians; ++k) {
            int count = -1;
            in >> count;
            ASSERT_EQ(result.counts[k], count) << "meridian row " << k;
            for (int j = 1; j <= count; ++j) {
                double radius = 0;
                in >> radius;
                worst = std::max(worst, std::fabs(result.m[k][j] - radius));
            }
        }
        EXPECT_LE(worst, kToleratedPixels);
    }
    EXPECT_GT(frames, 0);
}

}  // namespace
}  // namespace orvia::processing
