/*
 * Turns operator input into commands for the motor controller. Clicks on the frontal or lateral
 * view, the bright-spot and edge searches on camera images, and eye changes each become a
 * MotorCommand: a direction letter with step magnitudes. Each pixel offset is scaled by a fixed
 * factor and rounded half to even, and the signs of the offsets pick the letter. Keys go through
 * MotorKeyboard, whose key-held flag blocks Press until Release clears it.
 */
#include "MotorControl.h"

#include "SerialLink.h"

#include <cmath>
#include <cstdlib>

namespace orvia::capture {

namespace {

constexpr int kCentreX = 320;
constexpr int kCentreY = 240;
// Example: a click at (420, 190) gives h = 100 × 1.6 = 160 and v = 50 × 1.6 = 80, both positive,
// so the command is "V01600080".
constexpr double kStepsPerPixel = 1.6;          // frontal image, both axes
constexpr double kFocusStepsPerDisplayPixel = 9.8;
constexpr int kLateralDisplayCentre = 75;
constexpr double kFocusStepsPerImagePixel = 2.1;
constexpr int kFocusedApexColumn = 323;
constexpr int kEdgeRow = 240;
constexpr int kEdgeDrop = 25;
constexpr int kSpotThreshold = 180;
constexpr int kEyeChangeSteps = 4250;

MotorCommand One(char letter, int count) { return {letter, {count}}; }
MotorCommand Two(char letter, int h, int v) { return {letter, {h, v}}; }

// Grey level of an image pixel; pixels outside the image read 0.
int GreyAt(const QImage &image, int x, int y) {
    // FindLateralEdge relies on this, because its walk with source 1 starts at column 640, one
    // past the image.
    return image.valid(x, y) ? Grey(image.pixel(x, y)) : 0;
}

}  // namespace

QByteArray MotorCommand::text() const {
    QByteArray result(1, letter);
    // PadCount throws on a negative count, so every builder in this file passes absolute values.
    for (int count : counts) result += SerialLink::PadCount(count);
    return result;
}

void SendCounted(SerialLink &link, const MotorCommand &command) {
    if (command.counts.size() == 2) {
        link.CountedSend(command.letter, command.counts[0], command.counts[1]);
    } else {
        // at(0) throws std::out_of_range for a command without counts rather than reading past the
        // vector.
        link.CountedSend(command.letter, command.counts.at(0));
    }
}

int RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    // When the value is exactly halfway, `below` moves up only if it is odd. For 10.5, below is 10
    // and stays 10. For -2.5, below is -3, which is odd, so the result becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    return static_cast<int>(rounded);
}

// The weights add up to 256, so white (255, 255, 255) reads 255 and the grey level stays within
// 0..255.
int Grey(QRgb colour) { return (qRed(colour) * 61 + qGreen(colour) * 174 + qBlue(colour) * 21) / 256; }

std::optional<MotorCommand> FrontalClickCommand(int x, int y) {
    // y grows downwards, so v is the centre row minus y and is positive for a click above the
    // centre.
    const int h = RoundHalfEven((x - kCentreX) * kStepsPerPixel);
    const int v = RoundHalfEven((kCentreY - y) * kStepsPerPixel);
    const int ah = std::abs(h);
    const int av = std::abs(v);
    if (h > 0 && v > 0) return Two('V', ah, av);
    if (h < 0 && v < 0) return Two('S', ah, av);
    if (h > 0 && v < 0) return Two('T', ah, av);
    if (h < 0 && v > 0) return Two('U', ah, av);
    if (h == 0 && v > 0) return One('Q', av);
    if (h == 0 && v < 0) return One('R', av);
    if (v == 0 && h > 0) return One('M', ah);
    if (v == 0 && h < 0) return One('N', ah);
    // The quadrant cases are tested first. Only a click exactly on (320, 240) has h and v both
    // zero, because a one-pixel offset already rounds to 2 steps.
    return std::nullopt;
}

std::optional<MotorCommand> LateralClickCommand(int x, int videoSource) {
    const int h = RoundHalfEven((x - kLateralDisplayCentre) * kFocusStepsPerDisplayPixel);
    if (h == 0) return std::nullopt;
    const bool rightOfCentre = h > 0;
    // This compares two booleans. With source 1, a click right of the centre gives 'O'. With
    // source 2, a click left of the centre gives 'O'. Example: x = 80 gives 5 × 9.8 = 49 steps.
    const char letter = (videoSource == 1) == rightOfCentre ? 'O' : 'P';
    return One(letter, std::abs(h));
}

std::optional<QPoint> FindBrightestSpot(const QImage &frontal) {
    std::optional<QPoint> spot;
    // Starting at the threshold means only a pixel brighter than 180 is ever recorded. The strict
    // comparison keeps the first of several equally bright pixels.
    int best = kSpotThreshold;
    for (int x = 150; x <= 489; ++x) {
        for (int y = 150; y <= 329; ++y) {
            if (!frontal.valid(x, y)) continue;
            const int grey = Grey(frontal.pixel(x, y));
            if (grey > best) {
                best = grey;
                spot = QPoint(x, y);
            }
        }
    }
    return spot;
}

MotorCommand AutoCentreCommand(QPoint spot) {
    const int dx = kCentreX - spot.x();
    const int dy = kCentreY - spot.y();
    const int hs = RoundHalfEven(kStepsPerPixel * std::abs(dx));
    const int vs = RoundHalfEven(kStepsPerPixel * std::abs(dy));
    // Example: a spot at (300, 250) gives dx = 20 and dy = -10. The first two rules fail, the
    // third matches, and the command is "S00320016".
    if (dx >= 0 && dy >= 0) return Two('U', hs, vs);
    if (dx <= 0 && dy <= 0) return Two('T', hs, vs);
    if (dx >= 0 && dy <= 0) return Two('S', hs, vs);
    return Two('V', hs, vs);
}

QPoint FindLateralEdge(const QImage &lateral, int videoSource) {
    const bool fromRight = videoSource == 1;
    const int first = fromRight ? 640 : 0;
    const int last = fromRight ? 1 : 639;
    const int step = fromRight ? -1 : 1;
    // Because previous starts at 0, the first pixel visited can never count as a drop.
    int previous = 0;
    for (int x = first;; x += step) {
        const int grey = GreyAt(lateral, x, kEdgeRow);
        if (previous - grey > kEdgeDrop) return QPoint(x, kEdgeRow);
        previous = grey;
        // The test comes after the comparison, so the `last` column is examined too.
        if (x == last) break;
    }
    return QPoint(0, 0);
}

std::optional<MotorCommand> AutoFocusCommand(int edgeColumn, int videoSource) {
    // Example: an edge at column 300 with source 2 gives offset -23, 48 steps and "O0048". With
    // source 1 the offset is +23 and the command is "P0048".
    const int offset = videoSource == 2 ? edgeColumn - kFocusedApexColumn : kFocusedApexColumn - edgeColumn;
    const int steps = RoundHalfEven(kFocusStepsPerImagePixel * std::abs(offset));
    return One(offset > 0 ? 'P' : 'O', steps);
}

std::optional<MotorCommand> AutoPositionCommand(const QString &eyeLabel) {
    if (eyeLabel == QLatin1String("Olho Direito")) return One('N', kEyeChangeSteps);
    if (eyeLabel == QLatin1String("Olho Esquerdo")) return One('M', kEyeChangeSteps);
    return std::nullopt;
}

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The Qt codes for A..Z are consecutive, so letters map in order onto 65..90.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // A digit key from the main row, without the keypad modifier, gets no code.
        return modifiers.testFlag(Qt::KeypadModifier) ? vk::Keypad0 + (qtKey - Qt::Key_0) : 0;
    }
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Enter;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_End: return vk::End;
    case Qt::Key_F9: return vk::F9;
    case Qt::Key_F11: return vk::F11;
    case Qt::Key_NumLock: return vk::NumLock;
    default: return 0;
    }
}

QByteArray KeypadCommand(int vk) {
    // Subtracting Keypad0 turns keypad n into n. Any other code falls outside 1..9 and takes the
    // default.
    switch (vk - vk::Keypad0) {
    case 1: return "D";
    case 2: return "I";
    case 3: return "K";
    case 4: return "F";
    case 6: return "G";
    case 7: return "C";
    case 8: return "H";
    case 9: return "J";
    default: return {};
    }
}

ReleaseAction KeyReleaseAction(int vk) {
    switch (vk) {
    case vk::Keypad0 + 7:
    case vk::Keypad0 + 1:
    case vk::Home:
    // Keypad 7 and keypad 1 are the chin keys "C" and "D". With Num Lock off they arrive as Home
    // and End, so those also stop the chin.
    case vk::End: return ReleaseAction::StopChin;
    case vk::Z:
    case vk::X:
    case vk::P:
    case vk::F11:
    case vk::F9: return ReleaseAction::None;
    default: return ReleaseAction::StopHead;
    }
}

QByteArray ReleaseText(ReleaseAction action) {
    switch (action) {
    case ReleaseAction::StopChin: return "E";
    case ReleaseAction::StopHead: return "\r";
    case ReleaseAction::None: break;
    }
    return {};
}

QByteArray MotorKeyboard::Press(int vk) {
    // Auto-repeat presses arrive while the flag is set, so a held key sends its command only once.
    if (keyHeld_) return {};
    keyHeld_ = true;
    return KeypadCommand(vk);
}

ReleaseAction MotorKeyboard::Release(int vk) {
    // Any release clears the flag, even the release of a key other than the one that set it.
    keyHeld_ = false;
    return KeyReleaseAction(vk);
}

}  // namespace orvia::capture
