// Digitalizar and Info through the built Captor library, with the virtual instrument (no
// ORVIA.INI beside the test program: the defaults).
#include "Bmp.h"
#include "MemoryStream.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Loads the built library for each test and resolves both exports. A failed load or a missing
// export stops SetUp, so no test calls a null pointer.
struct CaptorLibrary : ::testing::Test {
    QLibrary library{QStringLiteral(CAPTOR_LIBRARY)};
    OrviaDigitalizarFn digitalizar = nullptr;
    OrviaInfoFn info = nullptr;
    void SetUp() override {
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        digitalizar = reinterpret_cast<OrviaDigitalizarFn>(library.resolve("Digitalizar"));
        info = reinterpret_cast<OrviaInfoFn>(library.resolve("Info"));
        ASSERT_NE(digitalizar, nullptr);
        ASSERT_NE(info, nullptr);
    }
    // Runs Digitalizar for `eye`; `operate` acts on the capture window once its eye label shows.
    int32_t Capture(int eye, orvia::MemoryStream &frontal, orvia::MemoryStream &lateral,
                    const std::function<void(QWidget *)> &operate) {
        // Digitalizar blocks in its own modal loop, so the window is found by a 50 ms poll that
        // runs inside that loop rather than after the call returns.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            // Waits for the capture window specifically, and only once its eye label has text.
            if (!window || window->objectName() != "frmCapturar") return;
            auto *label = window->findChild<QLabel *>("lblOlho");
            if (!label || label->text().isEmpty()) return;
            poll.stop();
            // operate runs from a zero-delay timer queued on the window, after this handler
            // returns and the poll has stopped; the keys it sends are handled by Digitalizar's
            // modal loop.
            QTimer::singleShot(0, window, [window, operate] { operate(window); });
        });
        poll.start();
        return digitalizar(nullptr, frontal.stream(), lateral.stream(), eye, "Digitalizando Imagem do Olho");
    }
    static std::vector<uint8_t> Bytes(orvia::MemoryStream &stream) { return stream.Bytes(); }
};

TEST_F(CaptorLibrary, RightEyeCaptureHandsBackTwoGreyBitmaps) {
    orvia::MemoryStream frontal, lateral;
    QString eyeLabel;
    int videoSource = 0;
    Capture(2, frontal, lateral, [&](QWidget *window) {
        eyeLabel = window->findChild<QLabel *>("lblOlho")->text();
        videoSource = window->property("lateralVideoSource").toInt();
        QTest::keyClick(window, Qt::Key_C);
        QTest::keyClick(window, Qt::Key_Return);
    });
    EXPECT_EQ(eyeLabel, "Olho Direito");
    EXPECT_EQ(videoSource, 2);
    // The frontal stream is left rewound to its start after writing.
    EXPECT_EQ(frontal.Position(), 0);
    const std::vector<uint8_t> frontalBytes = Bytes(frontal);
    ASSERT_GE(frontalBytes.size(), 10u);
    // Byte 28 of a BMP file is the low byte of the info header's bits-per-pixel field.
    EXPECT_EQ(frontalBytes[28], 32);  // bits per pixel
    const std::optional<orvia::Bitmap> image = orvia::DecodeBmp(frontalBytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    // Every pixel must have equal red, green and blue, and at least one must have red above 128.
    bool grey = true, lit = false;
    for (uint32_t pixel : image->pixels) {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        grey = grey && r == g && g == b;
        lit = lit || r > 128;
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(lit);  // the rings are in it
    const std::optional<orvia::Bitmap> thumbnail = orvia::DecodeBmp(Bytes(lateral));
    ASSERT_TRUE(thumbnail);
    // The lateral stream carries a 140 x 120 thumbnail, not a full frame.
    EXPECT_EQ(thumbnail->width, 140);
    EXPECT_EQ(thumbnail->height, 120);
}

// Escape after C cancels. O before any capture is accepted with result 1, yet it also writes
// nothing to either stream.
TEST_F(CaptorLibrary, CancelAfterACaptureAndOBeforeOneWriteNothing) {
    orvia::MemoryStream frontal, lateral;
    Capture(1, frontal, lateral, [](QWidget *window) {
        QTest::keyClick(window, Qt::Key_C);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(frontal.Size(), 0);
    EXPECT_EQ(lateral.Size(), 0);
    const int32_t accepted = Capture(1, frontal, lateral, [](QWidget *window) { QTest::keyClick(window, Qt::Key_O); });
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(frontal.Size(), 0);
    EXPECT_EQ(lateral.Size(), 0);
}

TEST_F(CaptorLibrary, InfoWritesTwoLines) {
    orvia::MemoryStream stream;
    info(stream.stream());
    const std::vector<uint8_t> bytes = Bytes(stream);
    const std::string text(bytes.begin(), bytes.end());
    // The first line must hold some text before its CRLF, and everything after it must be exactly
    // "1.0" and CRLF.
    const std::size_t first = text.find("\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(text.substr(first + 2), "1.0\r\n");
}

}  // namespace
