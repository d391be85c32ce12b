// One whole calibration with the built capture module (virtual instrument) and ring-processing
// library: the four spheres are captured through the capture window, measured, and fitted.
#include "AccuracyCases.h"
#include "Calibration.h"
#include "CalibrationFit.h"
#include "CalibrationWindowFixture.h"
#include "NumberFormat.h"
#include "VirtualInstrument.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

using namespace orvia;
using orvia::testing::CalibrationWindow;

// Waits until both camera displays of the capture window have shown `count` new frames.
void WaitForFrames(QWidget *window, int count) {
    for (const char *name : {"EBW8Image1", "EBW8Image2"}) {
        auto *display = window->findChild<QWidget *>(name);
        ASSERT_NE(display, nullptr) << name;
        QImage last = display->grab().toImage();
        int seen = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QImage now = display->grab().toImage();
            if (now != last) {
                last = now;
                ++seen;
            }
            return seen >= count;
        }, 5000)) << name;
    }
}

TEST_F(CalibrationWindow, FourVirtualSpheresCalibrateTheInstrument) {
    Install(CAPTOR_LIBRARY, PROCESSAMENTO_LIBRARY);
    calibration::ProgramCoefficients() = {};

    // Operates each capture window as soon as it shows its eye.
    int captures = 0;
    QTimer accept;
    accept.setInterval(50);
    bool operating = false;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (operating || !window || window->objectName() != "frmCapturar") return;
        auto *label = window->findChild<QLabel *>("lblOlho");
        if (!label || label->text().isEmpty()) return;
        operating = true;
        ++captures;
        // As the operator does: auto centre twice, then auto focus (the side view reads the
        // apex once the sphere is centred), each on frames shown after the previous move, then
        // capture and accept.
        QTimer::singleShot(0, window, [window, &operating] {
            WaitForFrames(window, 2);
            for (const Qt::Key key : {Qt::Key_X, Qt::Key_X, Qt::Key_Z}) {
                QTest::keyClick(window, key);
                WaitForFrames(window, 2);
            }
            QTest::keyClick(window, Qt::Key_C);
            QTest::keyClick(window, Qt::Key_Return);
            operating = false;
        });
    });
    accept.start();

    const char *radii[] = {"7.73", "8.05", "8.34", "8.91"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        Click("btnProcessar");
        ASSERT_EQ(captures, k + 1);
        ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs[0].text.toStdString();
        ASSERT_TRUE(FileSaved(k + 1));
        const std::vector<std::string> lines = SplitLines(dir.Read("dados/Calibração/" + std::to_string(k + 1) + ".txt"));
        ASSERT_GE(lines.size(), 9u);  // at least eight rings measured
        EXPECT_EQ(lines[0], radii[k]);
        for (std::size_t i = 1; i < lines.size(); ++i)  // what the instrument sees is near the true radius
            EXPECT_NEAR(ToReal('.', lines[i]), std::stod(radii[k]), 0.3) << "line " << i + 1;
    }
    accept.stop();
    EXPECT_EQ(Text("btnProcessar"), "Salvar Calibração");
    EXPECT_EQ(Shown("imgCheck"), "1111");

    Click("btnProcessar");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "A Calibração foi realizada com sucesso.");

    // The fitted lines take each sphere's measurement back to its radius.
    const std::vector<std::string> coef = SplitLines(dir.Read("dados/Calibração/Coef.txt"));
    ASSERT_EQ(coef.size(), 32u);
    const std::vector<std::string> first = SplitLines(dir.Read("dados/Calibração/1.txt"));
    for (std::size_t i = 1; i < first.size() && i <= 16; ++i) {
        SCOPED_TRACE(i);
        const double a = ToReal('.', coef[2 * (i - 1)]), b = ToReal('.', coef[2 * (i - 1) + 1]);
        EXPECT_GT(b, 0.5);
        for (int k = 0; k < 4; ++k) {
            const std::vector<std::string> lines = SplitLines(dir.Read("dados/Calibração/" + std::to_string(k + 1) + ".txt"));
            EXPECT_NEAR(a + b * ToReal('.', lines[i]), std::stod(radii[k]), 0.05);
        }
    }

    // Measured with these coefficients, the processing's accuracy table keeps its power and
    // cylinder targets. (Whether it also reads spheres better depends on the live frames' ring
    // brightness, which the processing reads ring 1 by: CalibratedAccuracyTest holds the fit of
    // spheres rendered as the table renders its eyes to not worsening it.) The axis of the 1 D
    // torics may move one degree past its target: the steepest whole-degree meridian beats its
    // neighbours by about 0.002 D there, less than what two captures of the same sphere differ
    // by after the operator's centring and focusing, so it is held to 2 degrees.
    const std::optional<processing::CalibrationTable> table =
        processing::ReadCalibrationTable((calibrationDir() / "Coef.txt").string());
    ASSERT_TRUE(table);
    processing::InstallationSettings calibrated;
    calibrated.z0 = instrument::CameraSettings{}.z0;
    calibrated.calibration = *table;
    for (const processing::AccuracyCase &c : processing::AccuracyCases()) {
        SCOPED_TRACE(c.cornea);
        const processing::AccuracyReading r = processing::MeasureAccuracyCase(c, calibrated, calibrated.z0);
        ASSERT_TRUE(r.usable) << "code " << r.code;
        if (c.trueAxis < 0) {
            EXPECT_TRUE(r.withinTarget) << "power error " << r.powerError << " D, cylinder " << r.k.powerDifference << " D";
        } else {
            EXPECT_LE(std::fabs(r.cylinderError), 0.1);
            EXPECT_LE(r.axisError, 2);
        }
    }
    calibration::ProgramCoefficients() = {};
}

}  // namespace
