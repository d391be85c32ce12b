#include "MotorEmulator.h"
#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace orvia::instrument {
namespace {

// A program's side of the port: the slave opened as a serial device would be.
class Port {
public:
    explicit Port(const QString &path) : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Port() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    bool Write(const QByteArray &bytes) { return ::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size(); }
    // Reads until `count` bytes have come or two seconds have passed.
    QByteArray Read(qsizetype count) {
        QByteArray bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) bytes.append(buffer, n);
        }
        return bytes;
    }
    // True when nothing arrives within a tenth of a second.
    bool Quiet() {
        pollfd fd{fd_, POLLIN, 0};
        return ::poll(&fd, 1, 100) == 0;
    }

private:
    int fd_;
};

// Bytes written to the slave reach the controller unchanged (a raw line: carriage returns stay
// carriage returns), and its answers come back; the port can be closed and opened again.
TEST(PseudoTerminal, CarriesCommandsToTheControllerAndItsEchoesBack) {
    VirtualHead head;
    MotorEmulator motors(head, 0.024);
    PseudoTerminal terminal([&motors](const QByteArray &bytes) { return motors.Receive(bytes); });
    ASSERT_TRUE(terminal.isOpen()) << terminal.errorString().toStdString();
    ASSERT_TRUE(terminal.slavePath().startsWith("/dev/pts/")) << terminal.slavePath().toStdString();

    {
        Port port(terminal.slavePath());
        ASSERT_TRUE(port.open());
        ASSERT_TRUE(port.Write("A"));
        ASSERT_TRUE(port.Write("\r"));
        EXPECT_EQ(port.Read(1), QByteArray("A"));
        ASSERT_TRUE(port.Write("\rV01600160\r\n"));
        EXPECT_EQ(port.Read(2), QByteArray("AV"));
        EXPECT_TRUE(port.Quiet()) << "no echo of the bytes written";
    }
    EXPECT_EQ(motors.received(), QByteArray("A\r\rV01600160\r\n"));

    Port again(terminal.slavePath());
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.Write("B\r"));
    EXPECT_EQ(again.Read(1), QByteArray("B"));
}

// Unplugged, the port a program holds hangs up and its name is gone; plugged in again, the
// same name reaches the controller.
TEST(PseudoTerminal, UnpluggedThePortHangsUpAndPluggedInItIsBackUnderItsName) {
    VirtualHead head;
    MotorEmulator motors(head, 0.024);
    const QString link = QStringLiteral("/tmp/orvia-pty-test-%1").arg(::getpid());
    PseudoTerminal terminal([&motors](const QByteArray &bytes) { return motors.Receive(bytes); }, link);
    ASSERT_TRUE(terminal.isOpen()) << terminal.errorString().toStdString();
    EXPECT_EQ(terminal.devicePath(), link);
    Port held(link);
    ASSERT_TRUE(held.open());
    ASSERT_TRUE(held.Write("A\r"));
    EXPECT_EQ(held.Read(1), QByteArray("A"));

    terminal.Unplug();
    EXPECT_FALSE(terminal.isOpen());
    EXPECT_FALSE(held.Write("J"));
    EXPECT_NE(::access(link.toLocal8Bit().constData(), F_OK), 0);
    EXPECT_FALSE(Port(link).open());

    ASSERT_TRUE(terminal.Plug()) << terminal.errorString().toStdString();
    Port again(link);
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.Write("B\r"));
    EXPECT_EQ(again.Read(1), QByteArray("B"));
    EXPECT_EQ(motors.received(), QByteArray("A\rB\r"));
}

}  // namespace
}  // namespace orvia::instrument
