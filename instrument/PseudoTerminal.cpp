/*
 * Emulates a serial port with a raw pseudo-terminal pair. Plug opens the master, sets it raw,
 * opens and keeps the slave, creates a wake pipe and an optional symlink, and then starts Run. Run
 * waits on the master and the pipe, passes each chunk it reads to the handler and writes the reply
 * back. Unplug writes to the pipe, joins the thread, and only then removes the link and closes the
 * descriptors, so Run never uses a closed descriptor.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace orvia::instrument {

namespace {

QString SystemError(const char *what) { return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))); }

// Loops over partial writes and retries on EINTR. Any other error or a zero-length write returns
// false, and the remaining bytes are dropped.
bool WriteAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

PseudoTerminal::PseudoTerminal(Handler handler, QString linkPath)
    : handler_(std::move(handler)), linkPath_(std::move(linkPath)) {
    Plug();
}

PseudoTerminal::~PseudoTerminal() { Unplug(); }

bool PseudoTerminal::Plug() {
    if (isOpen()) return true;
    error_.clear();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        error_ = SystemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    termios raw{};
    // The slave cannot be opened until grantpt and unlockpt succeed. ptsname_r fills `name`, which
    // the later open and symlink need.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        error_ = SystemError("pty");
    } else if (::tcgetattr(master, &raw) != 0) {
        error_ = SystemError("tcgetattr");
    } else {
        ::cfmakeraw(&raw);
        if (::tcsetattr(master, TCSANOW, &raw) != 0) error_ = SystemError("tcsetattr");
    }
    if (error_.isEmpty()) {
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) error_ = SystemError("open slave");
    }
    if (error_.isEmpty() && ::pipe2(wake_, O_CLOEXEC) != 0) error_ = SystemError("pipe");
    if (error_.isEmpty() && !linkPath_.isEmpty()) {
        const QByteArray link = linkPath_.toLocal8Bit();
        ::unlink(link.constData());
        if (::symlink(name, link.constData()) != 0) error_ = SystemError("symlink");
    }
    // Whatever was opened is closed and reset to -1. master_ is still -1 here, so isOpen stays
    // false and a later Plug can retry.
    if (!error_.isEmpty()) {
        ::close(master);
        for (int *fd : {&slave_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        return false;
    }
    master_ = master;
    slavePath_ = QString::fromLocal8Bit(name);
    // The thread starts last because Run reads master_ and wake_, and both must be valid by then.
    thread_ = std::thread(&PseudoTerminal::Run, this);
    return true;
}

void PseudoTerminal::Unplug() {
    if (thread_.joinable()) {
        const char stop = 0;
        // A single byte is enough to wake Run's poll. The write is retried only on EINTR.
        while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // isOpen is checked before master_ is closed, so the link is removed only when a Plug
    // succeeded.
    if (!linkPath_.isEmpty() && isOpen()) ::unlink(linkPath_.toLocal8Bit().constData());
    for (int *fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PseudoTerminal::Run() {
    char buffer[512];
    while (true) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the pipe, including a hang-up or an error, ends the thread before the
        // master is read, even when data is waiting.
        if (fds[1].revents != 0) return;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            const QByteArray reply = handler_(QByteArray(buffer, static_cast<qsizetype>(n)));
            if (!reply.isEmpty()) WriteAll(master_, reply);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A hang-up cannot happen while the terminal holds the slave open; should the master
        // fail anyway, wait for the stop rather than spin.
        pollfd wake{wake_[0], POLLIN, 0};
        while (::poll(&wake, 1, -1) < 0 && errno == EINTR) {
        }
        return;
    }
}

}  // namespace orvia::instrument
