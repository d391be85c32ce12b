// The motor commands of the capture window, worked out from clicks, images and keys.
//
// Everything here is a pure function of its arguments except MotorKeyboard (which holds the
// key-held flag) and SendCounted (which writes to a SerialLink). Image positions are those of
// the 640 x 480 frontal camera image: x to the right, y downwards, centre (320, 240).
//
// Step commands carry magnitudes; the letter gives the direction:
//   M / N   horizontal steps, target right / left of the centre
//   Q / R   vertical steps, target above / below the centre
//   U / V   horizontal and vertical steps, target left and above / right and above
//   S / T   horizontal and vertical steps, target left and below / right and below
//   O / P   focus steps, one way / the other (which is which depends on the eye)
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace orvia::capture {

class SerialLink;

struct MotorCommand {
    char letter = 0;
    std::vector<int> counts;  // one or two magnitudes (h before v)

    // The text on the line: the letter and each count padded to four digits ("V01600160").
    QByteArray text() const;
    bool operator==(const MotorCommand &) const = default;
};

// Sends a step command by counted send (stop, echo, command).
void SendCounted(SerialLink &link, const MotorCommand &command);

// Nearest integer, halves to the even neighbour (10.5 -> 10, 11.5 -> 12, -2.5 -> -2).
int RoundHalfEven(double value);

// Grey intensity of a colour: (R * 61 + G * 174 + B * 21) / 256, integer division.
int Grey(QRgb colour);

// A click on the frontal image at (x, y) moves the head by 1.6 steps per pixel towards the
// clicked point: the quadrant letter with both magnitudes, or M/N/Q/R when the click lies on an
// axis through the centre; nothing for a click on the centre itself.
std::optional<MotorCommand> FrontalClickCommand(int x, int y);

// A click on the lateral display (149 pixels wide, image centre at column 75) moves the focus
// by 9.8 steps per display pixel. The lateral camera watches the eye from the side that
// `videoSource` (1 or 2) selects, so the direction letter swaps between the two: with source 1
// a click right of the centre sends "O", otherwise "P". Nothing for a click on column 75.
std::optional<MotorCommand> LateralClickCommand(int x, int videoSource);

// The first strictly brightest pixel brighter than 180 in the search window of columns
// 150..489 and rows 150..329, visited column by column, each top to bottom (ties keep the
// earlier pixel). Pixels outside the image do not count. None when nothing is brighter than 180.
std::optional<QPoint> FindBrightestSpot(const QImage &frontal);

// The step command that brings the bright spot to the image centre, 1.6 steps per pixel. The
// first matching rule picks the letter, so a spot on an axis gets a two-count command with a
// zero count ("U00000000" for a spot on the centre itself).
// When FindBrightestSpot finds no spot, auto-centre has no target and sends nothing.
MotorCommand AutoCentreCommand(QPoint spot);

// The apex edge on row 240 of the lateral image: walking from column 640 down to 1 with video
// source 1 (column 640 lies outside the image and reads 0), from 0 up to 639 otherwise, the first
// pixel more than 25 grey levels below the one visited before it (the walk starts from 0).
// Pixels outside the image read 0. (0, 0) when there is no such pixel.
QPoint FindLateralEdge(const QImage &lateral, int videoSource);

// The focus move that brings the apex edge to column 323: offset = column - 323 with video
// source 2, 323 - column otherwise; "P" with 2.1 x offset when the offset is positive, "O" with
// 2.1 x |offset| otherwise. An edge already at column 323 sends "O0000" (the controller takes it
// as no move), so the result always holds a command; a missing edge (column 0) is treated as
// any other column.
std::optional<MotorCommand> AutoFocusCommand(int edgeColumn, int videoSource);

// The fixed sideways move from one eye to the other: "N4250" when the eye label reads
// "Olho Direito", "M4250" for "Olho Esquerdo", nothing before the label is set.
std::optional<MotorCommand> AutoPositionCommand(const QString &eyeLabel);

// Windows virtual-key codes, in which the key bindings are written.
namespace vk {
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int C = 67;
constexpr int D = 68;
constexpr int O = 79;
constexpr int P = 80;
constexpr int R = 82;
constexpr int X = 88;
constexpr int Z = 90;
constexpr int Keypad0 = 96;  // keypad n is Keypad0 + n
constexpr int F9 = 120;
constexpr int F11 = 122;
constexpr int NumLock = 144;
}  // namespace vk

// The virtual-key code of a Qt key event: Enter (main and keypad) 13, Esc 27, Space 32,
// letters 65..90, keypad digits 96..105 (Qt::Key_0..9 with Qt::KeypadModifier), Home 36 and
// End 35 (also keypad 7 and 1 with Num Lock off, which arrive as Home/End with
// Qt::KeypadModifier), F9 120, F11 122, Num Lock 144. Every other key is 0: it has no binding
// of its own but still counts as a key for the key-held flag and the stop on release.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The hold-to-move command of a numeric-keypad key: 1 "D" (chin down), 2 "I" (towards the
// eye), 3 "K" (down), 4 "F" (left), 6 "G" (right), 7 "C" (chin up), 8 "H" (away from the eye),
// 9 "J" (up). Empty for keypad 5 and for every other key.
QByteArray KeypadCommand(int vk);

enum class ReleaseAction {
    StopChin,  // plain send "E": keypad 7, keypad 1, Home, End
    StopHead,  // plain send of a carriage return: every other key ...
    None,      // ... except Z, X, P, F11 and F9, whose moves must run to the end
};

ReleaseAction KeyReleaseAction(int vk);

// The text to plain-send for a release action; empty for None.
QByteArray ReleaseText(ReleaseAction action);

// The keyboard side of the motors: while one key is held, no other key starts a motor and
// auto-repeat does not resend the command.
//
// The window calls Press for every key press, auto-repeats included, after it has run the
// key's own action if it has one (Enter, Esc, Space, C, D, O, P, R, X, Z): those keys reach
// Press too and, like any key, set the key-held flag. It calls Release for every key release
// and plain-sends the ReleaseText of the result; showing the Num Lock hint when Num Lock (144)
// is released and found off stays with the window.
class MotorKeyboard {
public:
    // The text to plain-send (empty for none). With the flag clear, a keypad key gives its
    // hold-to-move command and any key sets the flag; with the flag set, nothing happens.
    QByteArray Press(int vk);
    // What the release sends; the flag is cleared whichever key it was.
    ReleaseAction Release(int vk);

    bool keyHeld() const { return keyHeld_; }

private:
    bool keyHeld_ = false;
};

}  // namespace orvia::capture
