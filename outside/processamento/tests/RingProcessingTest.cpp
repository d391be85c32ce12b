#include "ExactRings.h"
#include "ExamCheck.h"
#include "KeratometryOfFrame.h"
#include "RingProcessing.h"
#include "TempDir.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvia::processing {
namespace {

constexpr double kF = 0.024;
const double kZ0 = instrument::CameraSettings{}.z0;

FrameResult Process(const std::string &cornea, instrument::HeadOffset offset = {}, instrument::CameraSettings camera = {},
                    const InstallationSettings *installation = nullptr) {
    camera.mmPerPixel = kF;
    InstallationSettings settings;
    settings.z0 = camera.z0;
    return ProcessFrame(ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), offset, camera)), kF,
                        installation ? *installation : settings);
}

TEST(RingProcessing, SpheresReadTheirPowerOnEveryRing) {
    for (double radius : {6.5, 7.8, 9.5}) {
        SCOPED_TRACE(radius);
        const FrameResult result = Process("sphere:" + std::to_string(radius));
        ASSERT_EQ(result.code, kUsable);
        EXPECT_NEAR(result.centre.x, 320.0, 0.1);
        EXPECT_NEAR(result.centre.y, 240.0, 0.1);
        double worst = 0.0;
        for (int k = 0; k < kMeridians; ++k) {
            EXPECT_EQ(result.counts[k], 16) << "meridian " << k + 1;
            for (int j = 0; j <= result.counts[k]; ++j) worst = std::max(worst, std::fabs(result.d[k][j] - 337.5 / radius));
            for (int j = 1; j <= result.counts[k]; ++j) EXPECT_GT(result.m[k][j], result.m[k][j - 1]);
            // Column 0 is the apex: radius 0 and one central power shared by every meridian.
            EXPECT_EQ(result.m[k][0], 0.0) << "meridian " << k + 1;
            EXPECT_EQ(result.d[k][0], result.d[0][0]) << "meridian " << k + 1;
        }
        // Single points scatter a little near the centre (ring 1 of a 6.5 mm sphere is about
        // 14 pixels out, a few hundredths of a pixel there are 0.3 D); the keratometry and the
        // central power average them.
        EXPECT_LT(worst, 0.35);
        EXPECT_NEAR(result.d[0][0], 337.5 / radius, 0.1);
        const maps::KeratometryReading k = AxialKeratometry(result, kF, testing::TempDir().path().string());
        EXPECT_NEAR(k.steepPower, 337.5 / radius, 0.05);
        EXPECT_LT(k.powerDifference, 0.05);
    }
}

TEST(RingProcessing, ToricsShowTheirCylinderAtTheirAxis) {
    const struct {
        double steep, flat;
        int axis;
    } cases[] = {{7.3, 7.8, 0}, {7.3, 7.8, 30}, {7.5, 7.8, 90}, {6.85, 7.8, 135}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.axis);
        const std::string cornea =
            "toric:" + std::to_string(c.steep) + "," + std::to_string(c.flat) + "," + std::to_string(c.axis);
        const FrameResult result = Process(cornea);
        ASSERT_EQ(result.code, kUsable);
        const testing::TempDir scratchDir;
        const std::string scratch = scratchDir.path().string();
        const maps::KeratometryReading k = AxialKeratometry(result, kF, scratch);
        // What the exact ring data reads: the apex's shared central power lowers the 3 mm
        // cylinder below the surface's, by the map rules, not by the measurement.
        const maps::KeratometryReading exact = AxialKeratometry(ExactRings(cornea, kF, kZ0), kF, scratch);
        EXPECT_LT(exact.powerDifference, 337.5 / c.steep - 337.5 / c.flat);
        EXPECT_NEAR(k.powerDifference, exact.powerDifference, 0.1);
        const int error = std::abs(k.steepAxis - c.axis) % 180;
        EXPECT_LE(std::min(error, 180 - error), 2) << k.steepAxis;
    }
}

TEST(RingProcessing, PupilBoxSurroundsThePupilOrIsZero) {
    // The virtual eye's pupil has a radius of 1.75 mm about the corneal apex.
    const double radius = 1.75 / kF;
    for (const instrument::HeadOffset offset : {instrument::HeadOffset{}, instrument::HeadOffset{0.4, -0.3, 0.0}}) {
        const FrameResult result = Process("sphere:7.8", offset);
        ASSERT_EQ(result.code, kUsable);
        const double cx = 320 + offset.x / kF, cy = 240 + offset.y / kF;
        const double expected[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(result.pupil.values[i], expected[i], 3.0) << i;
    }
    instrument::CameraSettings noPupil;
    noPupil.pupil = false;
    const FrameResult plain = Process("sphere:7.8", {}, noPupil);
    ASSERT_EQ(plain.code, kUsable);
    EXPECT_EQ(plain.pupil, PupilBox{});
}

TEST(RingProcessing, EyelidsShortenTheMeridiansTheyCover) {
    instrument::CameraSettings camera;
    camera.upperLid = 2.0;
    camera.lowerLid = 2.6;
    const FrameResult result = Process("sphere:7.8", {}, camera);
    ASSERT_EQ(result.code, kUsable);
    for (int k = 0; k < kMeridians; ++k) {
        const double a = (k + 1) * std::numbers::pi / 180.0;
        // Every valid ring lies on the open eye, between the lid edges (which curve away
        // from the apex sideways), and reads the sphere's power (within the error that the
        // lashes' shadows leave on the rings just below the upper lid).
        for (int j = 0; j <= result.counts[k]; ++j) {
            const double x = result.m[k][j] * std::cos(a) * kF, y = result.m[k][j] * std::sin(a) * kF;
            EXPECT_GT(y, -camera.upperLid - 0.045 * x * x) << "meridian " << k + 1 << " ring " << j;
            EXPECT_LT(y, camera.lowerLid + 0.03 * x * x) << "meridian " << k + 1 << " ring " << j;
            EXPECT_NEAR(result.d[k][j], 337.5 / 7.8, 0.35) << "meridian " << k + 1 << " ring " << j;
        }
    }
    EXPECT_EQ(result.counts[179], 16);  // 180 degrees: across the open eye
    EXPECT_EQ(result.counts[359], 16);
    EXPECT_LT(result.counts[89], 12);   // straight down, into the lower lid
    EXPECT_LT(result.counts[269], 12);  // straight up, into the upper lid
    EXPECT_GT(result.counts[269], 0);   // the rings below the lid stay
}

TEST(RingProcessing, EveryExamItGivesPassesTheExamCheck) {
    // Narrow cones, strong irregularity, lids and an eye out of place: the readers of the
    // files the program writes from these exams apply the same check.
    const struct {
        const char *cornea;
        instrument::HeadOffset offset;
        double lids;
    } cases[] = {
        {"keratoconus:7.5,-0.3,0,0,1,0.5", {-1.5, 0.5, -0.3}, 0},
        {"keratoconus:6.5,-0.5,-2,1.5,1,2", {}, 0},
        {"irregular:6,0.1,7", {1, 1, 0.3}, 0},
        {"sphere:6", {}, 0},
        {"sphere:12", {}, 1.5},
        {"toric:6,9,30", {}, 0},
    };
    for (const auto &c : cases) {
        instrument::CameraSettings camera;
        camera.upperLid = camera.lowerLid = c.lids;
        const FrameResult result = Process(c.cornea, c.offset, camera);
        if (result.code != kUsable) continue;
        ExamData exam;
        exam.centre = result.centre;
        exam.m = result.m;
        exam.d = result.d;
        exam.counts = result.counts;
        const std::optional<ExamFault> fault = FindExamFault(exam);
        EXPECT_FALSE(fault) << c.cornea << ": " << fault->problem << " (meridiano " << fault->meridianRow + 1 << ")";
    }
}

TEST(RingProcessing, RefusesFramesWithoutAUsableExam) {
    const Bitmap good = instrument::RenderFrontal(*instrument::ParseCornea("sphere:7.8"), {}, {});
    Bitmap overexposed = good;
    for (uint32_t &pixel : overexposed.pixels) {
        const uint32_t level = std::min<uint32_t>(255, ((pixel >> 8) & 0xFF) * 3);
        pixel = 0xFF000000u | level << 16 | level << 8 | level;
    }
    instrument::HeadOffset offCentre{3.0, 0.0, 0.0};
    instrument::HeadOffset outOfFocus{0.0, 0.0, 1.0};
    instrument::CameraSettings camera;
    const struct {
        const char *what;
        Bitmap frame;
        ResultCode code;
    } cases[] = {
        {"black", Bitmap(640, 480, 0xFF000000u), kBlank},
        {"grey", Bitmap(640, 480, 0xFF808080u), kBlank},
        {"overexposed", overexposed, kOverexposed},
        {"off-centre", instrument::RenderFrontal(*instrument::ParseCornea("sphere:7.8"), offCentre, camera), kOffCentre},
        {"unfocused", instrument::RenderFrontal(*instrument::ParseCornea("sphere:7.8"), outOfFocus, camera), kUnfocused},
        {"small", Bitmap(320, 240, 0xFF808080u), kBadImage},
    };
    InstallationSettings settings;
    settings.z0 = camera.z0;
    for (const auto &c : cases) EXPECT_EQ(ProcessFrame(ToGrey(c.frame), kF, settings).code, c.code) << c.what;
    EXPECT_EQ(ProcessFrame(ToGrey(good), kF, settings).code, kUsable);
}

// Each ring is corrected as a whole: its mean radius r goes to a + b x r and every meridian
// moves by that amount, so a toric keeps its differences between meridians whatever the slope.
TEST(RingProcessing, CalibrationMovesEachRingByTheCorrectionOfItsMeanRadius) {
    InstallationSettings settings;
    settings.z0 = instrument::CameraSettings{}.z0;
    CalibrationTable table;
    table.intercept.fill(0.2);  // every ring reads 0.2 mm flatter once corrected
    table.slope.fill(1.0);
    table.intercept[2] = -0.6;  // ring 3: 1.1 r - 0.6
    table.slope[2] = 1.1;
    table.slope[15] = 0.0;      // a slot no calibration reached: ring 16 stays as measured
    settings.calibration = table;
    const char *cornea = "toric:7.3,7.8,30";
    const FrameResult corrected = Process(cornea, {}, {}, &settings);
    settings.calibration.reset();
    const FrameResult measured = Process(cornea, {}, {}, &settings);
    ASSERT_EQ(corrected.code, kUsable);
    ASSERT_EQ(measured.code, kUsable);
    for (int j = 0; j <= 16; ++j) {
        double sum = 0.0;
        int n = 0;
        for (int k = 0; k < kMeridians; ++k)
            if (measured.counts[k] >= j && measured.d[k][j] > 0) {
                sum += 337.5 / measured.d[k][j];
                ++n;
            }
        ASSERT_GT(n, 0) << "ring " << j;
        const double mean = sum / n;
        const double shift = j == 16 ? 0.0 : j == 3 ? 0.1 * mean - 0.6 : 0.2;
        for (int k = 0; k < kMeridians; k += 7) {
            if (measured.counts[k] < j) continue;
            EXPECT_NEAR(337.5 / corrected.d[k][j], 337.5 / measured.d[k][j] + shift, 1e-9) << "meridian " << k << ", ring " << j;
        }
    }
}

TEST(RingProcessing, ReadsTheTargetAndTheCalibrationOfTheInstallation) {
    testing::TempDir dir;
    EXPECT_EQ(ReadInstallationSettings(dir.path().string()).z0, kDefaultZ0);
    EXPECT_FALSE(ReadInstallationSettings(dir.path().string()).calibration);
    dir.Write("ORVIA.INI", "[ORVIA]\r\nz0=-105.5\r\n[DIRETORIOS]\r\nDIRCT=" + (dir / "dados") + "\r\n");
    std::string coefficients;
    for (int k = 1; k <= 16; ++k) coefficients += std::to_string(k) + ",5\r\n" + (k == 3 ? "1.25E-1" : "1") + "\r\n";
    dir.Write("dados/Calibração/Coef.txt", coefficients);
    const InstallationSettings settings = ReadInstallationSettings(dir.path().string());
    EXPECT_EQ(settings.z0, -105.5);
    ASSERT_TRUE(settings.calibration);
    EXPECT_EQ(settings.calibration->intercept[0], 1.5);
    EXPECT_EQ(settings.calibration->intercept[15], 16.5);
    EXPECT_EQ(settings.calibration->slope[2], 0.125);
    EXPECT_EQ(settings.calibration->slope[3], 1.0);
}

}  // namespace
}  // namespace orvia::processing
