// The instrument's motor controller, emulated on a VirtualHead.
//
// It reads the serial line byte by byte. Commands carry no terminator:
//   carriage return   stop the head; the controller answers with the letter of its last command
//                     (nothing before the first)
//   A, B              live viewing starts / a frame is frozen: no motion
//   C, D, E           chin rest up, down (until stopped), stop the chin rest
//   F, G              head left, right (until stopped)
//   J, K              head up, down
//   H, I              head away from, towards the eye
//   M, N, Q, R, O, P  + one count: steps right, left, up, down, away, towards
//   U, V, S, T        + two counts, horizontal then vertical: left-up, right-up, left-down, right-down
// Counts are exactly four decimal digits: the capture window pads every count to four and never
// sends more than 9999 steps (its largest, auto-positioning's, is 4250), so the fourth digit
// ends a count. Any other byte before a command's digits are complete drops that command; a
// letter or carriage return is then taken as the next command. Other bytes are ignored.
//
// Directions follow the frontal image. A step command names where the target is seen, and
// the head moves so that the target comes towards the image centre: "M n" (target right of the
// centre) moves the head n steps right, so the eye's image, and every offset x, shifts left by
// n steps (n / 1.6 pixels); "Q n" (target above) moves the head up, the eye's image down. Held
// moves name the head's own direction: "F" moves the head left, so the eye's image moves right.
// "P n" brings the head n steps nearer the eye (the focus error falls by n steps), "O n" takes
// it away, as "I" and "H" do while held. A sideways step is mmPerPixel / 1.6 mm; a focus step is
// kFocusStepMm.
#pragma once

#include "VirtualHead.h"

#include <QByteArray>

#include <mutex>
#include <string>

namespace orvia::instrument {

class MotorEmulator {
public:
    static constexpr double kStepsPerPixel = 1.6;
    static constexpr int kCountDigits = 4;

    MotorEmulator(VirtualHead &head, double mmPerPixel);

    // Takes bytes from the line; returns what the controller sends back.
    QByteArray Receive(const QByteArray &bytes);

    // Every byte received so far, in order.
    QByteArray received() const;
    // The letter of the last command, 0 before the first.
    char lastCommand() const;
    double stepMm() const { return stepMm_; }  // sideways axes
    static constexpr double focusStepMm() { return kFocusStepMm; }

private:
    void Take(char byte, QByteArray &reply);
    void Execute(char letter, int first, int second);

    VirtualHead &head_;
    double stepMm_;
    mutable std::mutex mutex_;
    QByteArray received_;
    char last_ = 0;
    char pending_ = 0;    // a counted command waiting for its digits
    std::string digits_;  // its digits so far
};

}  // namespace orvia::instrument
