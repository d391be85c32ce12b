// The difference of two exams and its 15 levels.
#include "Difference.h"

#include "CompareFixtures.h"

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using maps::testing::RingExam;
using maps::testing::SphereExam;
using testing::Grids;

// With both exams equal every difference is zero and none is positive, and the levels take high 1
// and low 1000. The expectations fit step = (high − low) / 15 = (1 − 1000) / 15 = −66.6 and
// level[k] = mean + (k − 7) × step, so level[0] = −7 × −66.6 = 466.2 and the levels fall from
// first to last.
TEST(Difference, IdenticalExamsGiveZeroAndDownwardLevels) {
    const ExamGrids exam = Grids(maps::testing::ToricExam(43.0, 1.5, 90));
    const ExamGrids difference = ExamDifference(exam, exam, false, 0.024);
    for (int k = 0; k < kMeridians; ++k)
        for (int j = 0; j < kRings; ++j) ASSERT_EQ(difference.d[k][j], 0.0);
    const DifferenceLevels levels = ComputeDifferenceLevels(difference);
    // There is one sample per meridian for each ring from 1 up to its count, which here is 360
    // meridians of 16 rings. Ring 0 is not counted, as the test with all counts at zero shows.
    EXPECT_EQ(levels.samples, 360 * 16);
    EXPECT_EQ(levels.mean, 0.0);
    EXPECT_EQ(levels.high, 1.0);
    EXPECT_EQ(levels.low, 1000.0);
    EXPECT_NEAR(levels.step, -66.6, 1e-9);
    EXPECT_NEAR(levels.level[0], 466.2, 1e-9);
    EXPECT_NEAR(levels.level[7], 0.0, 1e-9);
    EXPECT_NEAR(levels.level[14], -466.2, 1e-9);
    // With these falling levels a zero difference lands in class 15, and the colour lookup must
    // agree with that class.
    EXPECT_EQ(DifferenceClass(levels, 0.0), 15);
    EXPECT_EQ(maps::NormalisedColour(DifferenceClass(levels, 0.0)), maps::NormalisedColour(15));
}

TEST(Difference, RingsAndRadiiComeFromTheExamWithFewerRings) {
    // Pre-operative rings 10 pixels apart, post-operative 12; meridian 10 (row 9) has 14 and 16
    // valid rings, meridian 20 (row 19) 16 and 12, meridian 30 (row 29) 15 and 15.
    ExamGrids pre = Grids(RingExam(16, 10.0, [](int, int j) { return 44.0 + j * 0.1; }));
    ExamGrids post = Grids(RingExam(16, 12.0, [](int, int j) { return 41.0 + j * 0.05; }));
    pre.counts[9] = 14;
    post.counts[19] = 12;
    pre.counts[29] = post.counts[29] = 15;
    // Each d is the post-operative power minus the pre-operative one, ring by ring, as the
    // expectations below compute it.
    const ExamGrids difference = ExamDifference(pre, post, false, 0.024);
    struct Case {
        int row, count;
        double spacing;
    };
    // Row 29 ties at 15 and row 0 at 16, and both take the post-operative spacing of 12, so on a
    // tie the radii come from the second exam.
    for (const Case c : {Case{9, 14, 10.0}, Case{19, 12, 12.0}, Case{29, 15, 12.0}, Case{0, 16, 12.0}}) {
        EXPECT_EQ(difference.counts[c.row], c.count) << c.row;
        for (int j = 0; j <= c.count; ++j) {
            EXPECT_DOUBLE_EQ(difference.m[c.row][j], c.spacing * j) << c.row << " " << j;
            EXPECT_DOUBLE_EQ(difference.d[c.row][j], (41.0 + j * 0.05) - (44.0 + j * 0.1)) << c.row << " " << j;
        }
        // Rings past the shared count are zeroed in both grids, in m as well as in d.
        for (int j = c.count + 1; j < kRings; ++j) {
            EXPECT_EQ(difference.m[c.row][j], 0.0);
            EXPECT_EQ(difference.d[c.row][j], 0.0);
        }
    }
}

TEST(Difference, MeanRoundsHalvesToEven) {
    struct Case {
        double change, mean;
    };
    // Halves go to the even neighbour (−2.5 → −2, −3.5 → −4, 2.5 → 2) and other values go to the
    // nearest integer (−2.6 → −3, 0.4 → 0). A uniform change makes every sample equal, so the mean
    // is that change rounded.
    for (const Case c : {Case{-2.5, -2.0}, Case{-3.5, -4.0}, Case{2.5, 2.0}, Case{-2.6, -3.0}, Case{0.4, 0.0}}) {
        const ExamGrids difference =
            ExamDifference(Grids(SphereExam(43.0)), Grids(SphereExam(43.0 + c.change)), false, 0.024);
        const DifferenceLevels levels = ComputeDifferenceLevels(difference);
        EXPECT_EQ(levels.mean, c.mean) << c.change;
        EXPECT_DOUBLE_EQ(levels.level[7], c.mean);
    }
}

TEST(Difference, HighLowAndStepFollowTheValues) {
    // Changes from -3.2 to +2.7 D over the rings: High 3, Low = trunc of the smallest positive.
    const ExamGrids pre = Grids(SphereExam(43.0));
    const ExamGrids post = Grids(RingExam(16, 11.0, [](int, int j) { return 43.0 - 3.2 + j * (5.9 / 16.0); }));
    const DifferenceLevels levels = ComputeDifferenceLevels(ExamDifference(pre, post, false, 0.024));
    EXPECT_EQ(levels.high, 3.0);
    EXPECT_EQ(levels.low, 0.0);  // smallest positive value 0.1875 truncates to 0
    // The step is (3 − 0) / 15 = 0.2, and the loop below checks that the levels sit at the mean
    // plus whole steps around level[7].
    EXPECT_DOUBLE_EQ(levels.step, 3.0 / 15.0);
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(levels.level[k], levels.mean + (k - 7) * levels.step, 1e-12);
    // A value exactly at level[k] falls in class k + 1, and anything just below level[1] falls in
    // class 1.
    EXPECT_EQ(DifferenceClass(levels, levels.level[14]), 15);
    EXPECT_EQ(DifferenceClass(levels, levels.level[1] - 1e-9), 1);
    EXPECT_EQ(DifferenceClass(levels, levels.level[5]), 6);
}

TEST(Difference, TangentialDifferenceIsConvertedAgain) {
    const double f = 0.024;
    const ExamGrids pre = Grids(RingExam(16, 11.0, [](int k, int j) { return 44.0 + 0.01 * (k % 7) + 0.02 * j; }));
    const ExamGrids post = Grids(RingExam(16, 11.0, [](int, int j) { return 40.0 + 0.03 * j; }));
    const ExamGrids axial = ExamDifference(pre, post, false, f);
    // The true flag asks for the tangential difference. With f = 0.024, each of its values must be
    // 0.976 times the axial one on every meridian sampled at steps of 37.
    const ExamGrids tangential = ExamDifference(pre, post, true, f);
    // The conversion turns a power P into P (1 - f).
    for (int k = 0; k < kMeridians; k += 37)
        for (int j = 0; j <= 16; ++j) EXPECT_NEAR(tangential.d[k][j], axial.d[k][j] * (1 - f), 1e-9) << k << " " << j;
}

TEST(Difference, NoValidRingBeyondTheApexHasNoLevels) {
    ExamGrids pre = Grids(SphereExam(43.0));
    const ExamGrids post = Grids(SphereExam(41.0));
    // Zeroing the first exam's counts makes every shared count zero, whatever the second exam
    // holds.
    for (int k = 0; k < kMeridians; ++k) pre.counts[k] = 0;
    const ExamGrids difference = ExamDifference(pre, post, false, 0.024);
    const DifferenceLevels levels = ComputeDifferenceLevels(difference);
    // No sample is left, so the levels report themselves as not valid.
    EXPECT_FALSE(levels.valid());
    EXPECT_EQ(levels.samples, 0);
    EXPECT_DOUBLE_EQ(difference.d[5][0], -2.0);  // ring 0 still holds the change
}

TEST(Difference, CountsOutsideTheRingsAreClamped) {
    ExamGrids pre = Grids(SphereExam(43.0));
    ExamGrids post = Grids(SphereExam(42.0));
    pre.counts[0] = -5;
    post.counts[1] = 99;
    pre.counts[1] = 1000;
    const ExamGrids difference = ExamDifference(pre, post, false, 0.024);
    // A negative count clamps to 0, so meridian 0 adds no sample.
    EXPECT_EQ(difference.counts[0], 0);
    // Counts above the ring range clamp to 16 before the smaller one is taken: min(16, 16) = 16,
    // giving 359 × 16 samples in all.
    EXPECT_EQ(difference.counts[1], 16);
    EXPECT_EQ(ComputeDifferenceLevels(difference).samples, 359 * 16);
}

}  // namespace
}  // namespace orvia::compare
