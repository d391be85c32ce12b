// The serial line to the motor controller of the instrument's head and chin rest.
//
// The controller executes one-letter commands, some followed by zero-padded step counts, and
// answers every carriage return (the stop) with the letter of the last command it received.
// The link is used synchronously from the capture window's thread: every send blocks until the
// bytes have been handed to the driver, for a bounded time.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <stdexcept>

namespace orvia::capture {

// A failure of the serial port, worded like the port component of the original instrument
// software: a fixed prefix followed by the system error number (an errno value here).
class SerialError : public std::runtime_error {
public:
    enum class Kind {
        Open,              // "Unable to open com port: "
        SetState,          // "Unable to set com state: "   (line settings rejected)
        ReadStatus,        // "Unable to read com status: " (reading the controller's answer failed)
        OperationFailed,   // "Operation failed: "          (write failed or timed out, port not open)
        OperationAborted,  // "Operation aborted: "         (the device went away during a transfer)
        Purge,             // "Unable to purge com: "       (discarding buffered data failed)
    };

    SerialError(Kind kind, int systemError);

    Kind kind() const { return kind_; }
    int systemError() const { return systemError_; }

    static const char *Prefix(Kind kind);

private:
    Kind kind_;
    int systemError_;
};

class SerialLink {
public:
    // How long a counted send waits for the controller's echo after its stop.
    static constexpr int kDefaultEchoTimeoutMs = 300;

    explicit SerialLink(QString portName);
    ~SerialLink();  // closes the port (see Close)
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // Opens and configures the port unless it is already open: 19200 baud, 8 data bits, no
    // parity, one stop bit, no hardware or software flow control, DTR on, RTS off, a read
    // buffer of 1024 bytes; data already buffered in either direction is discarded.
    // Modem lines are set where the device has them: a pseudo-terminal (the virtual
    // instrument) has none, and is accepted without them.
    // Throws SerialError: Open when the device cannot be opened, SetState when it rejects a
    // line setting, Purge when the buffers cannot be cleared.
    void Open();
    bool isOpen() const;
    // Waits (at most the write time-out of what is still queued) for unfinished output, then
    // closes the port. Never throws; a closed link may be opened again.
    void Close();

    // Plain send: a stop (carriage return) first once any letter command has gone out, then
    // the text; a text starting with 'A'..'Z' becomes the last command. An empty text sends
    // nothing.
    void PlainSend(const QByteArray &text);

    // Counted send: once any letter command has gone out, a stop first, then the controller's
    // echo of the last command's letter is awaited; then the letter and its zero-padded counts
    // (h before v) go out in one write and the letter becomes the last command.
    //
    // Waiting for the echo:
    // - input received before the stop is discarded first, so the wait ends on the answer to
    //   this stop rather than on an earlier unread one (every plain stop is answered too);
    // - characters other than the expected letter are skipped;
    // - the wait is bounded by echoTimeoutMs() (300 ms unless set). When no echo comes in
    //   that time the command is sent anyway: a controller that lost or never sent its answer
    //   must cost the operator a short delay, never a frozen window. The stop has already
    //   reached the controller, so the step command still follows a halted head.
    //
    // Counts are magnitudes; a negative count throws std::invalid_argument.
    void CountedSend(char letter, int count);
    void CountedSend(char letter, int h, int v);

    // The last letter command sent ("A", "J", "V", ...); empty until the first one.
    const QByteArray &lastCommand() const { return lastCommand_; }

    int echoTimeoutMs() const { return echoTimeoutMs_; }
    void setEchoTimeoutMs(int milliseconds);
    // Whether the last counted send that waited for an echo went on without it.
    bool lastEchoMissed() const { return lastEchoMissed_; }

    const QString &portName() const { return portName_; }

    // Called from the event loop, while the port is open, when the port reports that its
    // device went away (a hang-up: reading fails or finds the line closed), without waiting for
    // the next send to fail. Never called from within a call of this link.
    void setOnDeviceLost(std::function<void()> handler) { onDeviceLost_ = std::move(handler); }

    // A step count as the controller reads it: decimal digits, left-padded with zeros to at
    // least four characters (42 -> "0042", 4250 -> "4250", 12345 -> "12345").
    static QByteArray PadCount(int n);

private:
    // Writes the text and waits until it and anything still queued before it have been handed
    // to the driver, within 100 ms per character + 1000 ms; on time-out the unwritten rest is
    // dropped (a motor command must not reach the head late) and "Operation failed: " thrown.
    void RawWrite(const QByteArray &text);
    void SendCounts(char letter, const QByteArray &counts);
    // True when the echo arrived within the bound.
    bool AwaitEcho(char letter);
    void RequireOpen() const;
    // Throws `kind` for the port's current error; `savedErrno` is errno right after the failed call.
    [[noreturn]] void Fail(SerialError::Kind kind, int savedErrno);
    // The same while opening: the half-configured port is closed first.
    [[noreturn]] void FailOpening(SerialError::Kind kind, int savedErrno);

    QString portName_;
    QSerialPort port_;
    QByteArray lastCommand_;
    int echoTimeoutMs_ = kDefaultEchoTimeoutMs;
    bool lastEchoMissed_ = false;
    std::function<void()> onDeviceLost_;
};

}  // namespace orvia::capture
