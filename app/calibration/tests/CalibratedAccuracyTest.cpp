// A calibration with the virtual instrument's four reference spheres (dark balls, centred and
// in focus, measured as ProcessaEsfera measures them) and its effect on the processing's
// accuracy table.
#include "AccuracyCases.h"
#include "Calibration.h"
#include "RenderedSpheres.h"
#include "TempDir.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace orvia::calibration {
namespace {

TEST(CalibratedAccuracy, FourVirtualSpheresKeepOrImproveTheAccuracyTable) {
    testing::TempDir dir;
    // Both settings share the default camera z0; the camera also uses the accuracy table's
    // millimetres per pixel, so the spheres are rendered at the scale the accuracy measurement
    // uses.
    processing::InstallationSettings plain;
    plain.z0 = instrument::CameraSettings{}.z0;
    instrument::CameraSettings camera;
    camera.mmPerPixel = processing::kAccuracyMmPerPixel;
    camera.z0 = plain.z0;
    CoefficientTable table;
    // The return value is the number of fitted lines; 16 means every coefficient pair was fitted.
    ASSERT_EQ(CalibrateWithRenderedSpheres(dir.path().string(), camera, plain, table), 16);

    // The coefficients are read back through the processing library's own reader, as processing
    // would load them.
    const std::optional<processing::CalibrationTable> coefficients = processing::ReadCalibrationTable(dir / "Coef.txt");
    ASSERT_TRUE(coefficients);
    processing::InstallationSettings calibrated = plain;
    calibrated.calibration = *coefficients;
    // Both runs use the same z0; only the calibration table differs between them.
    const processing::AccuracySummary before = processing::MeasureAccuracy(plain, plain.z0);
    const processing::AccuracySummary after = processing::MeasureAccuracy(calibrated, plain.z0);
    std::printf("accuracy table, uncalibrated / calibrated: sphere power %.4f / %.4f D, cylinder %.4f / %.4f D, axis %d / %d\n",
                before.worstSpherePowerError, after.worstSpherePowerError, before.worstCylinderError, after.worstCylinderError,
                before.worstAxisError, after.worstAxisError);
    // Sphere power and axis errors must not grow; the cylinder error is judged only through
    // CalibrationKeepsAccuracy.
    EXPECT_EQ(after.outsideTargets, 0);
    EXPECT_LE(after.worstSpherePowerError, before.worstSpherePowerError);
    EXPECT_LE(after.worstAxisError, before.worstAxisError);
    EXPECT_TRUE(processing::CalibrationKeepsAccuracy(before, after));
}

}  // namespace
}  // namespace orvia::calibration
