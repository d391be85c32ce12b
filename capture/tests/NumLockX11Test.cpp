// Num Lock on a real X server (the virtual one the tests run in): read through the keyboard
// extension, switched as the operator does it by pressing the key (here through the server's
// test extension), and told by the capture module when it is off.
#include "Capturar.h"
#include "MemoryStream.h"
#include "NumLockState.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace orvia::capture {
namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;

// A connection of its own to the display the application draws on, pressing Num Lock.
class NumLockKey {
public:
    NumLockKey() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~NumLockKey() { xcb_disconnect(connection_); }
    NumLockKey(const NumLockKey &) = delete;
    NumLockKey &operator=(const NumLockKey &) = delete;

    // The key that carries Num Lock in the server's keyboard map; 0 when none does.
    xcb_keycode_t Keycode() const {
        if (xcb_connection_has_error(connection_)) return 0;
        const xcb_setup_t *setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(connection_,
                                           xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr),
            &std::free);
        if (!map) return 0;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int key = 0; key < count; ++key)
            for (int level = 0; level < map->keysyms_per_keycode; ++level)
                if (symbols[key * map->keysyms_per_keycode + level] == kNumLockKeysym)
                    return static_cast<xcb_keycode_t>(setup->min_keycode + key);
        return 0;
    }

    // Presses and releases the key, and waits until the server has taken both.
    void Press() const {
        const xcb_keycode_t key = Keycode();
        ASSERT_NE(key, 0) << "no Num Lock key in the keyboard map";
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // Presses the key when Num Lock is not in `wanted`; waits until the window side reads it.
    void Set(NumLockState wanted) const {
        if (ReadNumLockState() != wanted) Press();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadNumLockState() == wanted; }, 2000));
    }

private:
    xcb_connection_t *connection_;
};

struct NumLockOnX11 : ::testing::Test {
    NumLockKey key;
    NumLockState initial = NumLockState::Unknown;
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need an X display";
        initial = ReadNumLockState();
    }
    // The server's keyboard is left as it was found.
    void TearDown() override {
        if (initial != NumLockState::Unknown) key.Set(initial);
    }
};

TEST_F(NumLockOnX11, ReadsTheStateAndFollowsTheKey) {
    ASSERT_NE(initial, NumLockState::Unknown);
    key.Press();
    const NumLockState other = initial == NumLockState::On ? NumLockState::Off : NumLockState::On;
    EXPECT_EQ(ReadNumLockState(), other);
    key.Press();
    EXPECT_EQ(ReadNumLockState(), initial);
}

// Digitalizar of the built module, cancelled once its window shows the eye. Returns the texts
// of the message boxes shown meanwhile, each answered with OK.
std::vector<std::string> MessagesOfACapture() {
    QLibrary library(QStringLiteral(CAPTOR_LIBRARY));
    EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    const auto digitalizar = reinterpret_cast<OrviaDigitalizarFn>(library.resolve("Digitalizar"));
    if (!digitalizar) return {"no Digitalizar"};
    std::vector<std::string> messages;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            messages.push_back((box->windowTitle() + QLatin1Char('|') + box->text()).toStdString());
            box->buttons().value(0)->click();
            return;
        }
        if (!window || window->objectName() != "frmCapturar") return;
        auto *label = window->findChild<QLabel *>("lblOlho");
        if (!label || label->text().isEmpty()) return;
        poll.stop();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    poll.start();
    MemoryStream frontal, lateral;
    digitalizar(nullptr, frontal.stream(), lateral.stream(), 2, "Digitalizando Imagem do Olho");
    return messages;
}

TEST_F(NumLockOnX11, TheCaptureWindowTellsOfNumLockOffWhenItOpens) {
    key.Set(NumLockState::Off);
    EXPECT_EQ(MessagesOfACapture(), std::vector<std::string>{"Informação|" + kNumLockMessage.toStdString()});
    key.Set(NumLockState::On);
    EXPECT_EQ(MessagesOfACapture(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvia::capture
