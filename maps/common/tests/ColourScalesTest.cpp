/*
 * Checks the colour scales through fixed exams and typed scales. It covers how the normalised
 * scale follows an exam's powers, how personalised values replace them, and the band index of a
 * power. It also checks that the guessed-entry lookup matches the full search. Finally it checks
 * the level file, including its separator, CRLF endings and that an unchanged file is not
 * rewritten.
 */
#include "ColourScales.h"
#include "MapFixtures.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace orvia::maps {
namespace {

using orvia::testing::TempDir;

// Rings 1..16 hold `ringOne`, `ringTwo`, then `rest`; ring 0 (excluded from the scale) holds 99.
MapExam ScaleExam(double ringOne, double ringTwo, double rest) {
    return testing::RingExam(16, 10.0, [=](int, int j) { return j == 0 ? 99.0 : j == 1 ? ringOne : j == 2 ? ringTwo : rest; });
}

TEST(NormalisedScale, ComesFromTheExamsOwnPowers) {
    // 38.2 and 47.8 with the rest chosen so that the mean is 43.4.
    const MapExam exam = ScaleExam(38.2, 47.8, (16 * 43.4 - 86.0) / 14);
    ColourScale scale;
    ComputeNormalisedScale(exam.d, exam.counts, scale);
    // The expected figures follow from max 48 and min 38: step (48 - 38) / 15 = 0.6667, with
    // centre 43 at level 7. Level 0 is 43 - 7 x 0.6667 = 38.33, and level 14 is 47.67.
    EXPECT_DOUBLE_EQ(scale.max, 48);
    EXPECT_DOUBLE_EQ(scale.min, 38);
    EXPECT_DOUBLE_EQ(scale.centre, 43);
    EXPECT_NEAR(scale.step, 0.6667, 1e-4);
    EXPECT_NEAR(scale.level[0], 38.33, 0.005);
    EXPECT_DOUBLE_EQ(scale.level[7], 43);
    EXPECT_NEAR(scale.level[14], 47.67, 0.005);
    EXPECT_DOUBLE_EQ(scale.levelRadius[7], 337.5 / 43);
    EXPECT_FALSE(scale.personalised);
}

TEST(NormalisedScale, CentreRoundsHalvesToEven) {
    // Means 42.5 and 43.5 round to the even whole numbers 42 and 44, while 43.49 simply rounds
    // down to 43.
    for (const auto &[mean, centre] : {std::pair{42.5, 42.0}, {43.5, 44.0}, {43.49, 43.0}}) {
        const MapExam exam = ScaleExam(mean, mean, mean);
        ColourScale scale;
        ComputeNormalisedScale(exam.d, exam.counts, scale);
        EXPECT_DOUBLE_EQ(scale.centre, centre) << mean;
    }
}

TEST(NormalisedScale, PersonalisedValuesReplaceTheAutomaticOnes) {
    const MapExam exam = ScaleExam(40, 46, 43);
    ColourScale scale;
    const PersonalisedValues typed{52, 35, 43.5, 1.36};
    ComputeNormalisedScale(exam.d, exam.counts, scale, &typed);
    EXPECT_TRUE(scale.personalised);
    EXPECT_DOUBLE_EQ(scale.max, 52);
    // Typed levels run centre + (i - 7) step, so level 0 is 43.5 - 9.52.
    EXPECT_DOUBLE_EQ(scale.level[0], 43.5 - 7 * 1.36);
    EXPECT_DOUBLE_EQ(scale.level[14], 43.5 + 7 * 1.36);

    // A zero step makes all levels equal; a zero level keeps its previous radius.
    const PersonalisedValues flat{0, 0, 0, 0};
    ComputeNormalisedScale(exam.d, exam.counts, scale, &flat);
    // With every level 0, powers below 0 fall in band 1 and 0 itself reaches band 15. The radius
    // still holds the previous scale's level 3 value, 43.5 - 4 x 1.36.
    EXPECT_DOUBLE_EQ(scale.level[3], 0.0);
    EXPECT_DOUBLE_EQ(scale.levelRadius[3], 337.5 / (43.5 - 4 * 1.36));
    EXPECT_EQ(NormalisedIndex(scale, -0.01), 1);
    EXPECT_EQ(NormalisedIndex(scale, 0.0), 15);
}

TEST(ColourChoice, LevelsAreLowerBoundsOfTheirBands) {
    ColourScale scale;
    const PersonalisedValues typed{0, 0, 43, 1};  // levels 36..50
    ComputeNormalisedScale(MeridianGrid{}, MeridianCounts{}, scale, &typed);
    struct Case {
        double power;
        int index;
    };
    // The band index is the number of levels at or below the power, but never below 1. So 37
    // counts levels 36 and 37 for band 2, 43 counts 36..43 for band 8, and 80 stays at 15.
    for (const Case c : {Case{10, 1}, Case{36.99, 1}, Case{37, 2}, Case{37.5, 2}, Case{43, 8}, Case{42.999, 7},
                         Case{49.99, 14}, Case{50, 15}, Case{80, 15}}) {
        EXPECT_EQ(NormalisedIndex(scale, c.power), c.index) << c.power;
        EXPECT_EQ(ColourOfNormalised(scale, c.power).colour, NormalisedColour(c.index));
    }
    EXPECT_EQ(NormalisedColour(1), 0xFF0015A2u);   // (0, 21, 162)
    EXPECT_EQ(NormalisedColour(15), 0xFFFF0000u);
    // The absolute scale's levels run 30..54 in steps of 1 and use the same rule. So 42.5 counts
    // 30..42 for band 13, and 54 reaches band 25.
    for (const Case c : {Case{20, 1}, Case{30.99, 1}, Case{31, 2}, Case{42.5, 13}, Case{53.99, 24}, Case{54, 25}, Case{70, 25}})
        EXPECT_EQ(AbsoluteIndex(c.power), c.index) << c.power;
    EXPECT_EQ(AbsoluteColour(1), 0xFF400F89u);     // (64, 15, 137)
    EXPECT_EQ(AbsoluteColour(18), 0xFFF1F10Cu);    // (241, 241, 12)
    EXPECT_DOUBLE_EQ(AbsoluteScale().level[1], 30);
    EXPECT_DOUBLE_EQ(AbsoluteScale().level[25], 54);
    EXPECT_DOUBLE_EQ(AbsoluteScale().levelRadius[25], 337.5 / 54);
    // A power equal to the threshold takes band 1's colour, and anything above it takes band 15's.
    EXPECT_EQ(ColourOfThreshold(45.0, 45.0), NormalisedColour(1));
    EXPECT_EQ(ColourOfThreshold(45.01, 45.0), NormalisedColour(15));
}

// Whatever entry the raster guesses (the previous radius's, or a wrong one), the answer is the
// searched one: on rising, flat and negative-step scales, at the levels, between and beyond them.
TEST(ColourChoice, GuessedEntryGivesTheSearchedOne) {
    // Rising, fine-stepped, flat (step 0) and falling (step -1) scales.
    const PersonalisedValues scales[] = {{0, 0, 43, 1}, {0, 0, 43.37, 0.28}, {0, 0, 40, 0}, {0, 0, 43, -1}};
    for (const PersonalisedValues &typed : scales) {
        ColourScale scale;
        ComputeNormalisedScale(MeridianGrid{}, MeridianCounts{}, scale, &typed);
        std::vector<double> powers = {0.0, -5.0, 100.0, std::nan("")};
        // Each level is tried exactly, one representable double below it, and just above it.
        for (double level : scale.level) powers.insert(powers.end(), {level, std::nextafter(level, -1e9), level + 0.005});
        for (double power : powers)
            for (int guess = 0; guess <= 16; ++guess)
                EXPECT_EQ(NormalisedIndexNear(scale, power, guess), NormalisedIndex(scale, power))
                    << "step " << typed.step << ", power " << power << ", guess " << guess;
    }
}

TEST(LevelFile, HoldsTheFifteenLevelsInAscendingOrder) {
    TempDir dir;
    ColourScale scale;
    const MapExam exam = ScaleExam(38.2, 47.8, (16 * 43.4 - 86.0) / 14);
    ComputeNormalisedScale(exam.d, exam.counts, scale);
    WriteLevelFile(dir.path().string(), scale, '.');
    const std::string text = dir.Read("niveis.nvl");
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 15u);
    // Lines end in CRLF, including the last one.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(lines[0], "38.33");
    EXPECT_EQ(lines[7], "43.00");
    EXPECT_EQ(lines[14], "47.67");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(std::stod(lines[i - 1]), std::stod(lines[i]));

    // Centre 2 with step 0.5 spans 2 - 3.5 = -1.5 to 2 + 3.5 = 5.5. The expected text pads the
    // integer part to two digits after any sign.
    const PersonalisedValues small{0, 0, 2, 0.5};  // from -1.5 to 5.5, with the system's comma
    ComputeNormalisedScale(exam.d, exam.counts, scale, &small);
    WriteLevelFile(dir.path().string(), scale, ',');
    EXPECT_EQ(SplitLines(dir.Read("niveis.nvl")),
              (std::vector<std::string>{"-01,50", "-01,00", "-00,50", "00,00", "00,50", "01,00", "01,50", "02,00", "02,50",
                                        "03,00", "03,50", "04,00", "04,50", "05,00", "05,50"}));
}

// A file that already holds the levels is left as it is (no synced rewrite per thumbnail);
// other levels, or damaged text, replace it.
TEST(LevelFile, RewrittenOnlyWhenItsTextChanges) {
    TempDir dir;
    ColourScale scale;
    const MapExam exam = ScaleExam(38.2, 47.8, (16 * 43.4 - 86.0) / 14);
    ComputeNormalisedScale(exam.d, exam.counts, scale);
    const std::string path = (dir.path() / "niveis.nvl").string();
    // The test takes an unchanged inode to mean the file was left in place, and a new inode to
    // mean it was replaced.
    const auto inode = [&] {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    WriteLevelFile(dir.path().string(), scale, '.');
    const std::string first = dir.Read("niveis.nvl");
    const auto written = inode();
    WriteLevelFile(dir.path().string(), scale, '.');
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(dir.Read("niveis.nvl"), first);

    // Only the decimal separator differs, yet that changes the text, so the file is replaced.
    WriteLevelFile(dir.path().string(), scale, ',');
    EXPECT_NE(inode(), written);
    EXPECT_EQ(dir.Read("niveis.nvl").find('.'), std::string::npos);

    // Cutting the file to its first 20 characters damages it, so the next write must restore the
    // full text.
    std::ofstream(path, std::ios::trunc) << first.substr(0, 20);
    WriteLevelFile(dir.path().string(), scale, '.');
    EXPECT_EQ(dir.Read("niveis.nvl"), first);
}

}  // namespace
}  // namespace orvia::maps
