// The serial link against a motor controller played by the test on the master side of a
// pseudo-terminal; the link opens the slave side as its serial port.
#include "MotorControl.h"
#include "SerialLink.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TempDir.h"

namespace orvia::capture {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        termios settings{};
        tcgetattr(master_, &settings);
        cfmakeraw(&settings);
        tcsetattr(master_, TCSANOW, &settings);
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PseudoTerminal() { close(master_); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    int master() const { return master_; }
    const QString &slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    QString slavePath_;
};

// The motor controller: remembers the last command letter it received and answers every
// carriage return with the echo pieces, each after its delay, '@' standing for that letter.
// It keeps two records: `host`, every byte the link wrote, and `log`, the same interleaved
// with what the controller wrote back, in angle brackets, in the order things happened.
class FakeController {
public:
    struct Piece {
        int delayMs;
        std::string bytes;
    };

    explicit FakeController(int master) : master_(master), thread_([this] { Run(); }) {}
    ~FakeController() {
        stop_ = true;
        thread_.join();
    }

    void setEcho(std::vector<Piece> pieces) {
        std::lock_guard lock(mutex_);
        echo_ = std::move(pieces);
    }

    // The host bytes once at least `size` have arrived (or after 3 s, whatever came).
    std::string AwaitHost(size_t size) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(3), [&] { return host_.size() >= size; });
        return host_;
    }
    // The log once the controller has answered `count` times in all (or after 3 s).
    std::string AwaitAnswers(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(3), [&] { return answers_ >= count; });
        return log_;
    }
    // The log once it ends with `tail` (or after 3 s).
    std::string AwaitLogEnding(const std::string &tail) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(3), [&] { return log_.ends_with(tail); });
        return log_;
    }

private:
    void Run() {
        while (!stop_) {
            int waitMs = 20;
            {
                std::lock_guard lock(mutex_);
                if (!due_.empty()) {
                    const auto left = std::chrono::duration_cast<milliseconds>(due_.begin()->first - Clock::now());
                    waitMs = std::clamp<int>(static_cast<int>(left.count()), 0, 20);
                }
            }
            pollfd poller{master_, POLLIN, 0};
            const int ready = poll(&poller, 1, waitMs);
            if (ready > 0 && (poller.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n > 0) Received(std::string(buffer, static_cast<size_t>(n)));
            } else if (ready > 0) {
                std::this_thread::sleep_for(milliseconds(5));  // no slave open (yet or any more)
            }
            SendDue();
        }
    }

    void Received(const std::string &bytes) {
        std::lock_guard lock(mutex_);
        host_ += bytes;
        log_ += bytes;
        for (char c : bytes) {
            if (c >= 'A' && c <= 'Z') letter_ = c;
            if (c != '\r') continue;
            for (const Piece &piece : echo_) {
                std::string text = piece.bytes;
                for (char &t : text) {
                    if (t == '@') t = letter_;
                }
                due_.emplace(Clock::now() + milliseconds(piece.delayMs), text);
            }
        }
        changed_.notify_all();
    }

    void SendDue() {
        std::lock_guard lock(mutex_);
        while (!due_.empty() && due_.begin()->first <= Clock::now()) {
            const std::string &text = due_.begin()->second;
            if (write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
                log_ += "<" + text + ">";
                ++answers_;
            }
            due_.erase(due_.begin());
        }
        changed_.notify_all();
    }

    const int master_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Piece> echo_{{0, "@"}};
    std::multimap<Clock::time_point, std::string> due_;
    char letter_ = '?';
    int answers_ = 0;
    std::string host_;
    std::string log_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// A link open on a fresh pseudo-terminal with a controller on the other side.
struct Bench {
    PseudoTerminal pty;
    FakeController controller{pty.master()};
    SerialLink link{pty.slavePath()};
    MotorKeyboard keyboard;

    Bench() { link.Open(); }

    void Press(int vk) { link.PlainSend(keyboard.Press(vk)); }
    void Release(int vk) { link.PlainSend(ReleaseText(keyboard.Release(vk))); }
};

long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

TEST(SerialLink, FirstCommandAloneThenKeypadHoldAndRelease) {
    Bench bench;
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_TRUE(bench.link.lastCommand().isEmpty());

    bench.link.PlainSend("A");  // the window opens
    EXPECT_EQ(bench.controller.AwaitHost(1), "A");
    EXPECT_EQ(bench.link.lastCommand(), QByteArray("A"));

    bench.Press(vk::Keypad0 + 9);
    bench.Press(vk::Keypad0 + 9);  // auto-repeat
    bench.Release(vk::Keypad0 + 9);
    bench.link.PlainSend("B");  // marks the end: nothing may come between
    EXPECT_EQ(bench.controller.AwaitHost(7), "A\rJ\r\r\rB");
    EXPECT_EQ(bench.link.lastCommand(), QByteArray("B"));
}

TEST(SerialLink, KeysHeldTogetherAndReleasesWithoutStop) {
    struct Step {
        bool press;
        int vk;
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
        const char *wire;  // after "A", up to the closing "\rB"
    } cases[] = {
        {"keypad 6 while keypad 4 is held; keypad 4 released first",
         {{true, 100}, {true, 102}, {false, 100}, {false, 102}}, "\rF\r\r\r\r"},
        {"keypad 6 while keypad 4 is held; keypad 6 released first",
         {{true, 100}, {true, 102}, {false, 102}, {false, 100}}, "\rF\r\r\r\r"},
        {"keypad 7 stops the chin rest", {{true, 103}, {false, 103}}, "\rC\rE"},
        {"Home (keypad 7, Num Lock off) stops the chin rest", {{true, vk::Home}, {false, vk::Home}}, "\rE"},
        {"X", {{true, vk::X}, {false, vk::X}}, ""},
        {"Z", {{true, vk::Z}, {false, vk::Z}}, ""},
        {"P", {{true, vk::P}, {false, vk::P}}, ""},
        {"F9", {{true, vk::F9}, {false, vk::F9}}, ""},
        {"F11", {{true, vk::F11}, {false, vk::F11}}, ""},
        {"any other key stops the head", {{true, vk::Space}, {false, vk::Space}}, "\r\r"},
    };
    for (const auto &c : cases) {
        Bench bench;
        bench.link.PlainSend("A");
        for (const Step &step : c.steps) step.press ? bench.Press(step.vk) : bench.Release(step.vk);
        bench.link.PlainSend("B");
        const std::string expected = std::string("A") + c.wire + "\rB";
        EXPECT_EQ(bench.controller.AwaitHost(expected.size()), expected) << c.name;
    }
}

QImage FrontalWithSpot(QPoint spot) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 40));
    image.setPixel(spot, qRgb(255, 255, 255));
    return image;
}

// Bright background right of the apex silhouette, as the lateral camera on video input 1 sees it.
QImage LateralWithApexAt(int column) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 480; ++y) {
        for (int x = column + 1; x < 640; ++x) image.setPixel(x, y, qRgb(200, 200, 200));
    }
    return image;
}

// Each step command goes out after a stop and the controller's echo of the last letter.
TEST(SerialLink, StepCommandsOnTheWire) {
    const struct {
        const char *name;
        std::function<std::optional<MotorCommand>()> command;
        const char *text;
    } cases[] = {
        {"frontal click right and above", [] { return FrontalClickCommand(420, 140); }, "V01600160"},
        {"frontal click above", [] { return FrontalClickCommand(320, 100); }, "Q0224"},
        {"frontal click left", [] { return FrontalClickCommand(200, 240); }, "N0192"},
        {"auto-centre, spot on the centre",
         [] { return std::optional(AutoCentreCommand(*FindBrightestSpot(FrontalWithSpot({320, 240})))); },
         "U00000000"},
        {"auto-positioning, right eye", [] { return AutoPositionCommand("Olho Direito"); }, "N4250"},
        {"auto-focus, video source 1, edge at 300",
         [] { return AutoFocusCommand(FindLateralEdge(LateralWithApexAt(300), 1).x(), 1); }, "P0048"},
    };
    for (const auto &c : cases) {
        Bench bench;
        bench.link.PlainSend("A");
        const std::optional<MotorCommand> command = c.command();
        ASSERT_TRUE(command) << c.name;
        SendCounted(bench.link, *command);
        const std::string expected = std::string("A\r<A>") + c.text;
        EXPECT_EQ(bench.controller.AwaitLogEnding(c.text), expected) << c.name;
        EXPECT_FALSE(bench.link.lastEchoMissed()) << c.name;
        EXPECT_EQ(bench.link.lastCommand(), QByteArray(1, c.text[0])) << c.name;
    }
}

TEST(SerialLink, ClickOnTheCentreSendsNothing) {
    Bench bench;
    bench.link.PlainSend("A");
    EXPECT_FALSE(FrontalClickCommand(320, 240));
    EXPECT_FALSE(LateralClickCommand(75, 1));
    EXPECT_FALSE(AutoPositionCommand(""));
    bench.link.PlainSend("B");
    EXPECT_EQ(bench.controller.AwaitHost(3), "A\rB");
}

TEST(SerialLink, FirstStepCommandNeedsNoStop) {
    Bench bench;
    bench.link.CountedSend('M', 4250);
    bench.link.CountedSend('V', 12, 7);
    EXPECT_EQ(bench.controller.AwaitLogEnding("V00120007"), "M4250\r<M>V00120007");
}

// The command waits for the echo of this stop: a late echo, other characters before it and
// echoes still unread from earlier stops must not let it go out early.
TEST(SerialLink, StepCommandWaitsForTheEchoOfItsStop) {
    const struct {
        const char *name;
        std::vector<FakeController::Piece> echo;
        const char *tail;
    } cases[] = {
        {"late echo", {{150, "@"}}, "\r<J>V01600160"},
        {"other characters first", {{0, "xy"}, {150, "@"}}, "\r<xy><J>V01600160"},
        {"other letters first", {{0, "KA"}, {150, "@"}}, "\r<KA><J>V01600160"},
    };
    for (const auto &c : cases) {
        Bench bench;
        bench.link.PlainSend("A");
        bench.Press(vk::Keypad0 + 9);
        bench.Release(vk::Keypad0 + 9);
        // The controller's prompt answers to the plain stops wait unread on the port.
        bench.controller.AwaitAnswers(3);
        bench.controller.setEcho(c.echo);
        const auto start = Clock::now();
        SendCounted(bench.link, *FrontalClickCommand(420, 140));
        const long elapsed = ElapsedMs(start);
        const std::string log = bench.controller.AwaitLogEnding("V01600160");
        EXPECT_TRUE(log.ends_with(c.tail)) << c.name << ": " << log;
        EXPECT_FALSE(bench.link.lastEchoMissed()) << c.name;
        EXPECT_GE(elapsed, 140) << c.name;
    }
}

// A controller that does not answer costs the bounded wait, then the command goes out anyway.
TEST(SerialLink, MissingEchoIsBounded) {
    const struct {
        const char *name;
        int timeoutMs;  // 0: the link's default
        std::vector<FakeController::Piece> echo;
        long bound;
    } cases[] = {
        {"no echo, default bound", 0, {}, SerialLink::kDefaultEchoTimeoutMs},
        {"only other characters, default bound", 0, {{0, "xyz"}, {100, "KQ"}}, SerialLink::kDefaultEchoTimeoutMs},
        {"no echo, short bound", 60, {}, 60},
        {"echo after the bound", 60, {{250, "@"}}, 60},
    };
    constexpr long kMarginMs = 400;
    for (const auto &c : cases) {
        Bench bench;
        if (c.timeoutMs > 0) bench.link.setEchoTimeoutMs(c.timeoutMs);
        EXPECT_EQ(bench.link.echoTimeoutMs(), c.bound) << c.name;
        bench.link.PlainSend("A");
        bench.controller.setEcho(c.echo);
        const auto start = Clock::now();
        SendCounted(bench.link, *AutoPositionCommand("Olho Esquerdo"));
        const long elapsed = ElapsedMs(start);
        EXPECT_GE(elapsed, c.bound - 5) << c.name;
        EXPECT_LT(elapsed, c.bound + kMarginMs) << c.name;
        EXPECT_TRUE(bench.link.lastEchoMissed()) << c.name;
        EXPECT_EQ(bench.controller.AwaitHost(7), "A\rM4250") << c.name;
        EXPECT_EQ(bench.link.lastCommand(), QByteArray("M")) << c.name;
    }
}

TEST(SerialLink, PortThatCannotBeOpened) {
    orvia::testing::TempDir dir;
    const std::string plainFile = dir.Write("not-a-port", "x");
    PseudoTerminal held;
    SerialLink holder(held.slavePath());
    holder.Open();

    const struct {
        const char *name;
        QString port;
        int systemError;
    } cases[] = {
        {"no such device", QString::fromStdString(dir / "ttyMissing"), ENOENT},
        {"a file that is no terminal", QString::fromStdString(plainFile), ENOTTY},
        {"a port another link holds", held.slavePath(), EACCES},
    };
    for (const auto &c : cases) {
        SerialLink link(c.port);
        try {
            link.Open();
            ADD_FAILURE() << c.name << ": opened";
        } catch (const SerialError &error) {
            EXPECT_EQ(error.kind(), SerialError::Kind::Open) << c.name;
            EXPECT_EQ(error.systemError(), c.systemError) << c.name;
            EXPECT_EQ(std::string(error.what()), "Unable to open com port: " + std::to_string(c.systemError)) << c.name;
        }
        EXPECT_FALSE(link.isOpen()) << c.name;
        EXPECT_THROW(link.PlainSend("A"), SerialError) << c.name;
    }
    EXPECT_TRUE(holder.isOpen());
}

TEST(SerialLink, WriteThatCannotFinishFailsAfterTheWriteTimeout) {
    PseudoTerminal pty;  // nobody reads the master side
    const int extra = open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(extra, 0);
    SerialLink link(pty.slavePath());
    link.Open();
    // Fill the line until the driver takes no more. The kernel moves data on between its
    // buffers in the background, so a full line is one that stays full for a while.
    const std::string block(4096, 'f');
    for (int round = 0; round < 100; ++round) {
        bool took = false;
        while (write(extra, block.data(), block.size()) > 0) took = true;
        if (!took) break;
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_EQ(write(extra, "f", 1), -1);

    const auto start = Clock::now();
    try {
        link.PlainSend("AB");
        ADD_FAILURE() << "the write finished";
    } catch (const SerialError &error) {
        EXPECT_EQ(error.kind(), SerialError::Kind::OperationFailed);
        EXPECT_EQ(std::string(error.what()), "Operation failed: " + std::to_string(ETIMEDOUT));
    }
    const long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 2 * 100 + 1000 - 5);
    EXPECT_LT(elapsed, 2 * 100 + 1000 + 500);
    EXPECT_TRUE(link.lastCommand().isEmpty());  // nothing went out
    close(extra);
}

TEST(SerialLink, CloseAndOpenAgain) {
    Bench bench;
    bench.link.PlainSend("A");
    bench.controller.AwaitHost(1);
    bench.link.Close();
    EXPECT_FALSE(bench.link.isOpen());
    try {
        bench.link.PlainSend("B");
        ADD_FAILURE() << "sent on a closed port";
    } catch (const SerialError &error) {
        EXPECT_EQ(std::string(error.what()), "Operation failed: " + std::to_string(EBADF));
    }
    bench.link.Open();
    bench.link.Open();  // already open: nothing happens
    bench.link.PlainSend("B");
    // The last command outlives the port: the next send is preceded by a stop.
    EXPECT_EQ(bench.controller.AwaitHost(3), "A\rB");
}

}  // namespace
}  // namespace orvia::capture
