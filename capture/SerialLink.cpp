#include "SerialLink.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

namespace orvia::capture {

namespace {

constexpr int kReadBufferSize = 1024;
constexpr char kStop = '\r';

std::string Message(SerialError::Kind kind, int systemError) {
    return std::string(SerialError::Prefix(kind)) + std::to_string(systemError);
}

// The errno value that describes a failed port call. Qt reports its own error classes; the
// common ones map to their usual errno, the others take errno as the failing call left it.
int SystemErrorOf(QSerialPort::SerialPortError error, int savedErrno) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return ENOENT;
    case QSerialPort::PermissionError: return EACCES;  // also: the port's lock is held elsewhere
    case QSerialPort::TimeoutError: return ETIMEDOUT;
    case QSerialPort::NotOpenError: return EBADF;
    default: return savedErrno != 0 ? savedErrno : EIO;
    }
}

// Sets DTR or RTS. A device without modem lines (a pseudo-terminal) refuses them as an
// unsupported operation, which leaves nothing to set.
bool SetModemLine(QSerialPort &port, bool (QSerialPort::*set)(bool), bool on) {
    if ((port.*set)(on)) return true;
    if (port.error() != QSerialPort::UnsupportedOperationError) return false;
    port.clearError();
    return true;
}

int RemainingMs(const QDeadlineTimer &deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

}  // namespace

SerialError::SerialError(Kind kind, int systemError)
    : std::runtime_error(Message(kind, systemError)), kind_(kind), systemError_(systemError) {}

const char *SerialError::Prefix(Kind kind) {
    switch (kind) {
    case Kind::Open: return "Unable to open com port: ";
    case Kind::SetState: return "Unable to set com state: ";
    case Kind::ReadStatus: return "Unable to read com status: ";
    case Kind::OperationFailed: return "Operation failed: ";
    case Kind::OperationAborted: return "Operation aborted: ";
    case Kind::Purge: return "Unable to purge com: ";
    }
    return "Operation failed: ";
}

SerialLink::SerialLink(QString portName) : portName_(std::move(portName)) {
    // Queued: the error may be raised inside one of this link's own calls, which must end first.
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
        QMetaObject::invokeMethod(
            &port_, [this] {
                if (port_.isOpen() && onDeviceLost_) onDeviceLost_();
            },
            Qt::QueuedConnection);
    });
}

SerialLink::~SerialLink() { Close(); }

void SerialLink::Open() {
    if (port_.isOpen()) return;
    port_.setPortName(portName_);
    errno = 0;
    if (!port_.open(QIODevice::ReadWrite)) {
        const int saved = errno;
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        throw SerialError(SerialError::Kind::Open, SystemErrorOf(error, saved));
    }

    using K = SerialError::Kind;
    // errno is read right after the first call that fails; nothing runs between them.
    errno = 0;
    const bool lineSet = port_.setBaudRate(QSerialPort::Baud19200) &&
                         port_.setDataBits(QSerialPort::Data8) &&
                         port_.setParity(QSerialPort::NoParity) &&
                         port_.setStopBits(QSerialPort::OneStop) &&
                         port_.setFlowControl(QSerialPort::NoFlowControl) &&
                         SetModemLine(port_, &QSerialPort::setDataTerminalReady, true) &&
                         SetModemLine(port_, &QSerialPort::setRequestToSend, false);
    if (!lineSet) FailOpening(K::SetState, errno);
    port_.setReadBufferSize(kReadBufferSize);  // the output buffer size is the driver's
    errno = 0;
    if (!port_.clear(QSerialPort::AllDirections)) FailOpening(K::Purge, errno);
}

bool SerialLink::isOpen() const { return port_.isOpen(); }

void SerialLink::Close() {
    if (!port_.isOpen()) return;
    const QDeadlineTimer deadline(100 * port_.bytesToWrite() + 1000);
    while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(RemainingMs(deadline))) {
    }
    port_.close();
    port_.clearError();
}

void SerialLink::setEchoTimeoutMs(int milliseconds) { echoTimeoutMs_ = std::max(0, milliseconds); }

QByteArray SerialLink::PadCount(int n) {
    if (n < 0) throw std::invalid_argument("step counts are magnitudes: " + std::to_string(n));
    return QByteArray::number(n).rightJustified(4, '0');
}

void SerialLink::PlainSend(const QByteArray &text) {
    if (text.isEmpty()) return;
    if (!lastCommand_.isEmpty()) RawWrite(QByteArray(1, kStop));
    RawWrite(text);
    if (text.front() >= 'A' && text.front() <= 'Z') lastCommand_ = text;
}

void SerialLink::CountedSend(char letter, int count) { SendCounts(letter, PadCount(count)); }

void SerialLink::CountedSend(char letter, int h, int v) {
    SendCounts(letter, PadCount(h) + PadCount(v));
}

void SerialLink::SendCounts(char letter, const QByteArray &counts) {
    RequireOpen();
    if (!lastCommand_.isEmpty()) {
        errno = 0;
        if (!port_.clear(QSerialPort::Input)) Fail(SerialError::Kind::Purge, errno);
        RawWrite(QByteArray(1, kStop));
        lastEchoMissed_ = !AwaitEcho(lastCommand_.front());
    }
    RawWrite(QByteArray(1, letter) + counts);
    lastCommand_ = QByteArray(1, letter);
}

bool SerialLink::AwaitEcho(char letter) {
    const QDeadlineTimer deadline(echoTimeoutMs_);
    for (;;) {
        while (port_.bytesAvailable() > 0) {
            char c = 0;
            errno = 0;
            if (!port_.getChar(&c)) Fail(SerialError::Kind::ReadStatus, errno);
            if (c == letter) return true;
        }
        if (deadline.hasExpired()) return false;
        errno = 0;
        if (!port_.waitForReadyRead(RemainingMs(deadline))) {
            if (port_.error() != QSerialPort::TimeoutError && port_.error() != QSerialPort::NoError) {
                Fail(SerialError::Kind::ReadStatus, errno);
            }
            port_.clearError();
            if (port_.bytesAvailable() == 0) return false;
        }
    }
}

void SerialLink::RawWrite(const QByteArray &text) {
    RequireOpen();
    // The controller answers every stop, and nobody reads the answers to plain stops: left
    // there they would fill the port's read buffer, after which Qt's wait for a write gives
    // up at once. They are dropped before each write (a counted send reads its echo after).
    if (port_.bytesAvailable() > 0) port_.readAll();
    const QDeadlineTimer deadline(100 * text.size() + 1000);
    errno = 0;
    if (port_.write(text) != text.size()) Fail(SerialError::Kind::OperationFailed, errno);
    while (port_.bytesToWrite() > 0) {
        errno = 0;
        if (port_.waitForBytesWritten(RemainingMs(deadline))) continue;
        const int saved = errno;
        // What did not go out in time is dropped rather than left to reach the head later.
        const QSerialPort::SerialPortError error = port_.error();
        if (port_.isOpen()) port_.clear(QSerialPort::Output);
        port_.clearError();
        const auto kind = error == QSerialPort::ResourceError ? SerialError::Kind::OperationAborted
                                                               : SerialError::Kind::OperationFailed;
        throw SerialError(kind, SystemErrorOf(error, saved));
    }
}

void SerialLink::RequireOpen() const {
    if (!port_.isOpen()) throw SerialError(SerialError::Kind::OperationFailed, EBADF);
}

void SerialLink::FailOpening(SerialError::Kind kind, int savedErrno) {
    const QSerialPort::SerialPortError error = port_.error();
    port_.close();
    port_.clearError();
    throw SerialError(kind, SystemErrorOf(error, savedErrno));
}

void SerialLink::Fail(SerialError::Kind kind, int savedErrno) {
    const QSerialPort::SerialPortError error = port_.error();
    port_.clearError();
    throw SerialError(kind, SystemErrorOf(error, savedErrno));
}

}  // namespace orvia::capture
