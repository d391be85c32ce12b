#include "CameraFrames.h"
#include "MotorControl.h"
#include "RingProcessing.h"
#include "SerialLink.h"
#include "VirtualSession.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace orvia::capture {
namespace {

using instrument::kLeftEye;
using instrument::kRightEye;

TEST(VirtualSession, OffersTheExampleEyesAndTheFourSpheres) {
    VirtualInstrumentSession session(instrument::CameraSettings{}, kRightEye);
    const QStringList names = session.modelEyes();
    ASSERT_EQ(names.size(), 34);
    EXPECT_EQ(names.first(), "Central01");
    EXPECT_TRUE(names.contains("Normal06"));
    EXPECT_EQ(names.mid(30), QStringList({"Esfera 1 (7.73)", "Esfera 2 (8.05)", "Esfera 3 (8.34)", "Esfera 4 (8.91)"}));
    EXPECT_EQ(session.modelEye(), "Normal01");
    EXPECT_EQ(VirtualInstrumentSession(instrument::CameraSettings{}, kLeftEye).modelEye(), "Normal05");

    struct Case {
        const char *name;
        const char *cornea;  // "" for a name that changes nothing
        bool iris;
        double upperLid;
    };
    const Case cases[] = {
        {"Esfera 3 (8.34)", "sphere:8.34", false, 0.0},
        {"Regular01", "toric:7.450,7.900,90", true, 3.8},
        {"Esfera 5 (9.00)", "", true, 0.0},
        {"normal01", "", true, 0.0},
    };
    for (const Case &c : cases) {
        const instrument::EyeView before = session.head().Eye(kRightEye);
        session.setModelEye(c.name);
        const instrument::EyeView after = session.head().Eye(kRightEye);
        if (*c.cornea == 0) {
            EXPECT_EQ(after.revision, before.revision) << c.name;
            continue;
        }
        EXPECT_EQ(session.modelEye(), c.name);
        EXPECT_EQ(after.model.cornea, c.cornea);
        EXPECT_EQ(after.model.iris, c.iris);
        EXPECT_EQ(after.model.upperLid, c.upperLid);
        EXPECT_EQ(session.head().Eye(kLeftEye).model.cornea, "conic:7.80,-0.25") << "the other eye stays";
    }
}

TEST(VirtualSession, CaptionsOfSpheresChooseTheirSphere) {
    const std::pair<const char *, const char *> cases[] = {
        {"Digitalizando Esfera (7.73)", "Esfera 1 (7.73)"},
        {"Digitalizando Esfera (8,05)", "Esfera 2 (8.05)"},
        {"Digitalizando Esfera (8.340)", "Esfera 3 (8.34)"},
        {"Digitalizando Esfera (8.91)", "Esfera 4 (8.91)"},
        {"Digitalizando Esfera (7.98)", ""},
        {"Digitalizando Imagem do Olho", ""},
        {"", ""},
    };
    for (const auto &[caption, name] : cases) EXPECT_EQ(VirtualInstrumentSession::ModelEyeForCaption(caption), name) << caption;
}

Bitmap ToBitmap(const QImage &image) {
    Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) std::memcpy(&bitmap.at(0, y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return bitmap;
}

// A frame taken after everything sent so far has reached the head.
QImage NextFrame(VirtualCamera &camera) {
    const unsigned delivered = camera.framesDelivered();
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera.framesDelivered() >= delivered + 2; }, 5000));
    return camera.currentImage();
}

// The capture window's aids close the loop over the serial port: auto-centre from the frontal
// camera (twice: the reflex moves 3 % less than the head), then auto-focus from the lateral one
// (which reads the apex only once the eye is centred), leave the eye centred and in focus, and
// the frozen frame is an exam whose rings are centred on the image to a couple of pixels.
TEST(VirtualSession, AutoCentreAndAutoFocusOverTheSerialPortCentreTheEye) {
    for (const int eye : {kLeftEye, kRightEye}) {
        VirtualInstrumentSession session(instrument::CameraSettings{}, eye);
        ASSERT_FALSE(session.portName().isEmpty());
        auto &frontal = static_cast<VirtualCamera &>(*session.frontal());
        auto &lateral = static_cast<VirtualCamera &>(*session.lateral());
        // The capture window's stored gain.
        frontal.setPixelGain(1.18);
        lateral.setPixelGain(1.18);
        lateral.setVideoSource(eye);
        frontal.startLive();
        lateral.startLive();

        SerialLink link(session.portName());
        link.Open();
        link.PlainSend("A");

        for (int pass = 0; pass < 2; ++pass) {
            const std::optional<QPoint> spot = FindBrightestSpot(NextFrame(frontal));
            ASSERT_TRUE(spot) << "pass " << pass;
            const MotorCommand centre = AutoCentreCommand(*spot);
            link.CountedSend(centre.letter, centre.counts[0], centre.counts[1]);
        }

        const QPoint edge = FindLateralEdge(NextFrame(lateral), eye);
        const std::optional<MotorCommand> focus = AutoFocusCommand(edge.x(), eye);
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus->letter, 'P') << "the capture starts with the eye too far";
        link.CountedSend(focus->letter, focus->counts[0]);
        link.PlainSend("B");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.received().endsWith('B'); }, 2000));

        // The spot auto-centre takes is the first pixel of the saturated reflex met column by
        // column, up to 2 pixels (0.05 mm) left of and above its middle; focus is within a
        // lateral pixel and half a focus step.
        const instrument::HeadOffset offset = session.head().OffsetOf(eye);
        EXPECT_NEAR(offset.focus, 0.0, 0.013) << "eye " << eye;
        EXPECT_NEAR(offset.x, 0.0, 0.06) << "eye " << eye;
        EXPECT_NEAR(offset.y, 0.0, 0.06) << "eye " << eye;
        EXPECT_TRUE(session.received().startsWith("A\r")) << session.received().toStdString();
        EXPECT_TRUE(session.received().contains("\rP0")) << session.received().toStdString();

        const QImage frame = NextFrame(frontal);
        frontal.freeze();
        processing::InstallationSettings installation;
        const processing::FrameResult rings = processing::ProcessFrame(processing::ToGrey(ToBitmap(frame)), 0.024, installation);
        ASSERT_EQ(rings.code, processing::kUsable) << "eye " << eye;
        EXPECT_NEAR(rings.centre.x, 320.0, 2.5);
        EXPECT_NEAR(rings.centre.y, 240.0, 2.5);
    }
}

}  // namespace
}  // namespace orvia::capture
