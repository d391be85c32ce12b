// A pseudo-terminal pair whose slave side stands for the motor controller's serial port: a
// program opens slavePath() as it would open "/dev/ttyS0", and what it writes reaches the
// handler on the master side, whose answers it reads back.
//
// The line is raw (no echo, no line editing, carriage returns kept), as a serial port set up
// for the controller is. The terminal keeps a descriptor of the slave open itself, so that the
// master side stays usable while programs open and close the port.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <thread>

namespace orvia::instrument {

class PseudoTerminal {
public:
    // Called on the terminal's own thread with each chunk written to the slave; returns the
    // bytes to send back.
    using Handler = std::function<QByteArray(const QByteArray &)>;

    // With a `linkPath`, a symbolic link of that name points at the slave while the terminal
    // is plugged in: a fixed name for the port, as a serial adapter's device has, whatever
    // slave each Plug gets.
    explicit PseudoTerminal(Handler handler, QString linkPath = {});
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return master_ >= 0; }
    // The slave device, e.g. "/dev/pts/3"; empty when the pair could not be made.
    QString slavePath() const { return slavePath_; }
    // The name programs open: the link when there is one, else the slave.
    QString devicePath() const { return linkPath_.isEmpty() ? slavePath_ : linkPath_; }
    QString errorString() const { return error_; }

    // The controller's cable pulled: the pair is closed, so a program holding the port meets a
    // hang-up and errors on every transfer, and the link is gone. Nothing when unplugged.
    void Unplug();
    // Plugged in again (a new pair, the link pointing at its slave); false when the pair could
    // not be made (errorString says why). Nothing when plugged in.
    bool Plug();

private:
    void Run();

    Handler handler_;
    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};  // a pipe that ends the thread
    QString slavePath_;
    QString linkPath_;
    QString error_;
    std::thread thread_;
};

}  // namespace orvia::instrument
