/*
 * Parses the motor controller's serial protocol byte by byte and turns each complete command into
 * moves or steps on a VirtualHead. Receive holds the mutex while Take runs a small state machine:
 * a counted letter waits in pending_ while its four-digit counts collect in digits_. Execute then
 * performs the command once its counts are known. last_ records every letter taken, and it is what
 * a carriage return answers with.
 */
#include "MotorEmulator.h"

namespace orvia::instrument {

namespace {

// How many four-digit counts follow each letter: 0 means the command runs as soon as its letter
// arrives.
int CountsOf(char letter) {
    switch (letter) {
        case 'M': case 'N': case 'Q': case 'R': case 'O': case 'P': return 1;
        case 'U': case 'V': case 'S': case 'T': return 2;
        default: return 0;
    }
}

}  // namespace

// A sideways step is one 1.6th of a pixel; at 0.02 mm per pixel it is 0.0125 mm.
MotorEmulator::MotorEmulator(VirtualHead &head, double mmPerPixel) : head_(head), stepMm_(mmPerPixel / kStepsPerPixel) {}

QByteArray MotorEmulator::Receive(const QByteArray &bytes) {
    // The lock covers the whole batch, so bytes from two callers are never parsed interleaved.
    const std::lock_guard lock(mutex_);
    received_.append(bytes);
    QByteArray reply;
    for (const char byte : bytes) Take(byte, reply);
    return reply;
}

QByteArray MotorEmulator::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

char MotorEmulator::lastCommand() const {
    const std::lock_guard lock(mutex_);
    return last_;
}

void MotorEmulator::Take(char byte, QByteArray &reply) {
    if (pending_ != 0 && byte >= '0' && byte <= '9') {
        digits_.push_back(byte);
        // A command completes on its fourth or eighth digit: "U00120034" gives first 12 and second
        // 34.
        if (static_cast<int>(digits_.size()) == CountsOf(pending_) * kCountDigits) {
            const int first = std::stoi(digits_.substr(0, kCountDigits));
            const int second = digits_.size() > kCountDigits ? std::stoi(digits_.substr(kCountDigits)) : 0;
            const char letter = pending_;
            pending_ = 0;
            digits_.clear();
            Execute(letter, first, second);
        }
        return;
    }
    // Any non-digit, or a digit with nothing pending, drops a half-read command before the byte is
    // taken as new.
    pending_ = 0;
    digits_.clear();
    if (byte == '\r') {
        head_.StopHead();
        if (last_ != 0) reply.append(last_);
        return;
    }
    if (byte < 'A' || byte > 'Z') return;
    // last_ is set for every letter, including A, B, unknown ones and a counted letter whose
    // digits never complete.
    last_ = byte;
    if (CountsOf(byte) > 0) {
        pending_ = byte;
        return;
    }
    Execute(byte, 0, 0);
}

void MotorEmulator::Execute(char letter, int first, int second) {
    const double h = first * stepMm_, v = second * stepMm_, n = h;
    // A held move first stops the head, so a new direction replaces whatever motion was running.
    // Chin commands skip this.
    const auto held = [this](Axis axis, int direction) {
        head_.StopHead();
        head_.Move(axis, direction);
    };
    switch (letter) {
        case 'C': head_.Move(Axis::Chin, +1); break;
        case 'D': head_.Move(Axis::Chin, -1); break;
        case 'E': head_.Move(Axis::Chin, 0); break;
        case 'F': held(Axis::Horizontal, -1); break;
        case 'G': held(Axis::Horizontal, +1); break;
        case 'J': held(Axis::Vertical, -1); break;
        case 'K': held(Axis::Vertical, +1); break;
        case 'H': held(Axis::Focus, -1); break;
        case 'I': held(Axis::Focus, +1); break;
        case 'M': head_.Step(Axis::Horizontal, +n); break;
        case 'N': head_.Step(Axis::Horizontal, -n); break;
        case 'Q': head_.Step(Axis::Vertical, -n); break;
        case 'R': head_.Step(Axis::Vertical, +n); break;
        // Focus steps use the fixed kFocusStepMm rather than stepMm_, so they do not depend on
        // mmPerPixel.
        case 'P': head_.Step(Axis::Focus, +first * kFocusStepMm); break;
        case 'O': head_.Step(Axis::Focus, -first * kFocusStepMm); break;
        case 'U': head_.Step(Axis::Horizontal, -h); head_.Step(Axis::Vertical, -v); break;
        case 'V': head_.Step(Axis::Horizontal, +h); head_.Step(Axis::Vertical, -v); break;
        case 'S': head_.Step(Axis::Horizontal, -h); head_.Step(Axis::Vertical, +v); break;
        case 'T': head_.Step(Axis::Horizontal, +h); head_.Step(Axis::Vertical, +v); break;
        default: break;  // A, B and the letters the controller does not know
    }
}

}  // namespace orvia::instrument
