/*
 * Checks the pure motor helpers of the capture module against tables of inputs and expected
 * results. The helpers covered are command text and count padding, half-to-even rounding, grey
 * levels, the click, auto-centre, auto-focus and auto-position commands, and key handling. Each
 * row goes through its helper, and the row's input is streamed into the failure message, so a
 * failing row names itself. Images are built in memory with the local helpers below. The
 * key-sequence test makes a fresh MotorKeyboard per case because its held flag carries over from
 * one event to the next.
 */
#include "MotorControl.h"
#include "SerialLink.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvia::capture {
namespace {

// "V01600160", or "-" for no command.
std::string Text(const std::optional<MotorCommand> &command) {
    // Turning an empty optional into "-" lets "no command" sit in the same string tables as real
    // commands.
    return command ? command->text().toStdString() : "-";
}

// With equal channels the grey level read back is `level` itself, since the weights the grey test
// implies sum to 256 (61 + 174 + 21).
QImage GreyImage(int width, int height, int level) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(level, level, level));
    return image;
}

void SetGrey(QImage &image, int x, int y, int level) { image.setPixel(x, y, qRgb(level, level, level)); }

// Row 240 of a 640 x 480 lateral image given column by column; every other row stays black.
QImage LateralRow(const std::function<int(int)> &levelAt) {
    // A black background means no row but 240 can hold a drop, so only the painted row decides the
    // edge.
    QImage image = GreyImage(640, 480, 0);
    for (int x = 0; x < 640; ++x) SetGrey(image, x, 240, levelAt(x));
    return image;
}

// Counts below 1000 are zero-padded to four digits and longer ones kept whole, while a negative
// count throws std::invalid_argument. A command's text is its letter followed by each padded
// count, so {0, 12345} gives "0000" then "12345".
TEST(MotorCounts, PaddedToAtLeastFourDigits) {
    const struct {
        int n;
        const char *text;
    } cases[] = {{0, "0000"}, {7, "0007"}, {42, "0042"}, {160, "0160"}, {4250, "4250"}, {12345, "12345"}};
    for (const auto &c : cases) EXPECT_EQ(SerialLink::PadCount(c.n), QByteArray(c.text)) << c.n;
    EXPECT_THROW(SerialLink::PadCount(-1), std::invalid_argument);

    EXPECT_EQ((MotorCommand{'V', {160, 160}}).text(), QByteArray("V01600160"));
    EXPECT_EQ((MotorCommand{'N', {4250}}).text(), QByteArray("N4250"));
    EXPECT_EQ((MotorCommand{'U', {0, 12345}}).text(), QByteArray("U000012345"));
}

// Exact halves go to the even neighbour for both signs: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
// -2. A value just off the half rounds normally, as 2.4999 gives 2 and 2.5001 gives 3.
TEST(MotorCounts, RoundHalfEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},    {-0.5, 0},  {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {48.3, 48}, {160.0, 160},
                 // Scaled counts as the aids compute them: 2.1 x 5 and 2.1 x 15 are exact halves.
                 {2.1 * 5, 10}, {2.1 * 15, 32}, {1.6 * 3, 5}};
    for (const auto &c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// The expected values fit (61 R + 174 G + 21 B) / 256 with integer division. Red alone gives 255 ×
// 61 = 15555. For (100, 150, 200) the sum is 6100 + 26100 + 4200 = 36400, and 36400 / 256 =
// 142.19, so 142.
TEST(MotorImages, GreyWeightsAndIntegerDivision) {
    const struct {
        QRgb colour;
        int grey;
    } cases[] = {{qRgb(0, 0, 0), 0},
                 {qRgb(255, 255, 255), 255},
                 {qRgb(255, 0, 0), 60},    // 15555 / 256 = 60.76
                 {qRgb(0, 255, 0), 173},   // 44370 / 256 = 173.3
                 {qRgb(0, 0, 255), 20},    // 5355 / 256 = 20.9
                 {qRgb(100, 150, 200), 142},
                 {qRgba(255, 255, 255, 0), 255}};  // alpha plays no part
    for (const auto &c : cases) EXPECT_EQ(Grey(c.colour), c.grey) << std::hex << c.colour;
}

// Offsets are taken from (320, 240) and scaled by 1.6. (420, 140) lies 100 right and 100 up, so
// both counts are 160 under V. A click on one axis gets one count and its own letter, as 140 up
// gives Q0224. At (639, 479), 319 × 1.6 = 510.4 and 239 × 1.6 = 382.4 round to 510 and 382.
TEST(MotorClicks, FrontalClickMovesTowardsTheClickedPoint) {
    const struct {
        int x, y;
        const char *command;
    } cases[] = {
        {420, 140, "V01600160"},  // right and above
        {220, 340, "S01600160"},  // left and below
        {420, 340, "T01600160"},  // right and below
        {220, 140, "U01600160"},  // left and above
        {320, 100, "Q0224"},      // straight above
        {320, 380, "R0224"},      // straight below
        {420, 240, "M0160"},      // straight right
        {200, 240, "N0192"},      // straight left
        {320, 240, "-"},          // the centre itself
        {321, 239, "V00020002"},  // 1.6 rounds to 2
        {323, 237, "V00050005"},  // 4.8 rounds to 5
        {0, 0, "U05120384"},      // image corner
        {639, 479, "T05100382"},
    };
    for (const auto &c : cases) EXPECT_EQ(Text(FrontalClickCommand(c.x, c.y)), c.command) << c.x << "," << c.y;
}

// Offsets are taken from column 75 at 9.8 steps per column, so column 85 gives 10 × 9.8 = 98 and
// column 0 gives 75 × 9.8 = 735. Source 1 sends O right of 75 and P left of it, and source 2 the
// reverse. Column 75 itself gives no command for either source.
TEST(MotorClicks, LateralClickDirectionSwapsWithTheVideoSource) {
    const struct {
        int x, source;
        const char *command;
    } cases[] = {
        {85, 1, "O0098"},  {65, 1, "P0098"},  {85, 2, "P0098"}, {65, 2, "O0098"},
        {75, 1, "-"},      {75, 2, "-"},      {0, 1, "P0735"},  {148, 2, "P0715"},  // 73 x 9.8 = 715.4
        {76, 2, "P0010"},                                                           // 9.8 rounds to 10
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Text(LateralClickCommand(c.x, c.source)), c.command) << c.x << " source " << c.source;
    }
}

// The search starts from a best level of 180 and takes a pixel only when it is strictly brighter.
// It walks column by column from the left and each column from the top, so equal levels keep the
// upper pixel in a column and the left column across columns. The edge cases show the window spans
// x 150 to 489 and y 150 to 329 inclusive.
TEST(MotorAutoCentre, BrightestSpotSearch) {
    struct Case {
        const char *name;
        std::function<void(QImage &)> paint;
        std::optional<QPoint> spot;
    };
    const std::vector<Case> cases = {
        {"dark image", [](QImage &) {}, std::nullopt},
        {"180 is not brighter than the start value", [](QImage &i) { SetGrey(i, 320, 240, 180); }, std::nullopt},
        {"181 is", [](QImage &i) { SetGrey(i, 320, 240, 181); }, QPoint(320, 240)},
        {"brighter pixel later in the walk wins",
         [](QImage &i) {
             SetGrey(i, 200, 200, 200);
             SetGrey(i, 400, 300, 220);
         },
         QPoint(400, 300)},
        {"tie in one column keeps the upper pixel",
         [](QImage &i) {
             SetGrey(i, 300, 200, 200);
             SetGrey(i, 300, 250, 200);
         },
         QPoint(300, 200)},
        {"tie across columns keeps the left column, whatever the rows",
         [](QImage &i) {
             SetGrey(i, 260, 160, 200);
             SetGrey(i, 250, 300, 200);
         },
         QPoint(250, 300)},
        {"pixels just outside the search window do not count",
         [](QImage &i) {
             SetGrey(i, 149, 240, 255);
             SetGrey(i, 490, 240, 255);
             SetGrey(i, 320, 149, 255);
             SetGrey(i, 320, 330, 255);
             SetGrey(i, 400, 300, 200);
         },
         QPoint(400, 300)},
        {"the window's corners do",
         [](QImage &i) {
             SetGrey(i, 150, 150, 190);
             SetGrey(i, 489, 329, 200);
         },
         QPoint(489, 329)},
        {"colour is judged by its grey level",
         [](QImage &i) {
             i.setPixel(200, 200, qRgb(255, 0, 0));  // grey 60
             i.setPixel(210, 200, qRgb(0, 255, 255));  // grey 194
             SetGrey(i, 220, 200, 192);
         },
         QPoint(210, 200)},
    };
    for (const auto &c : cases) {
        // Each case paints onto a fresh image of level 20, below the start value, so an unpainted
        // image has no spot.
        QImage image = GreyImage(640, 480, 20);
        c.paint(image);
        EXPECT_EQ(FindBrightestSpot(image), c.spot) << c.name;
    }

    // An image smaller than the search window is searched where it has pixels.
    QImage small = GreyImage(200, 200, 0);
    SetGrey(small, 199, 199, 250);
    EXPECT_EQ(FindBrightestSpot(small), QPoint(199, 199));
    EXPECT_EQ(FindBrightestSpot(QImage()), std::nullopt);
}

// The auto-centre always returns a command, even for a spot on the centre, and uses only S, T, U
// and V. Offsets are scaled by 1.6 as for clicks, so (300, 200), 20 left and 40 up, gives 32 and
// 64. Spots on an axis take U when left or above and T when right or below.
TEST(MotorAutoCentre, FirstMatchingRuleGivesTheLetter) {
    const struct {
        QPoint spot;
        const char *command;
    } cases[] = {
        {{320, 240}, "U00000000"},  // on the centre: the first rule already matches
        {{300, 200}, "U00320064"},  // left and above
        {{340, 260}, "T00320032"},  // right and below
        {{300, 260}, "S00320032"},  // left and below
        {{340, 200}, "V00320064"},  // right and above
        {{320, 200}, "U00000064"},  // straight above
        {{320, 260}, "T00000032"},  // straight below
        {{300, 240}, "U00320000"},  // straight left
        {{340, 240}, "T00320000"},  // straight right
        {{321, 239}, "V00020002"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AutoCentreCommand(c.spot).text().toStdString(), c.command) << c.spot.x() << "," << c.spot.y();
    }
}

// Only row 240 is read, and an edge is a drop of more than 25 from the pixel visited just before.
// Source 1 walks leftwards and starts by comparing column 639 with a dark column 640. It stops at
// column 1. Every other source walks rightwards from column 0. When no edge is found the result is
// (0, 0).
TEST(MotorAutoFocus, EdgeSearchOnRow240) {
    struct Case {
        const char *name;
        QImage image;
        int source;
        QPoint edge;
    };
    const std::vector<Case> cases = {
        {"source 1 walks in from the right", LateralRow([](int x) { return x > 300 ? 200 : 0; }), 1, {300, 240}},
        {"source 2 walks from the left and finds no drop there",
         LateralRow([](int x) { return x > 300 ? 200 : 0; }), 2, {0, 0}},
        {"source 2 walks in from the left", LateralRow([](int x) { return x < 350 ? 200 : 0; }), 2, {350, 240}},
        {"any other source walks like source 2", LateralRow([](int x) { return x < 350 ? 200 : 0; }), 0, {350, 240}},
        {"a drop of 25 is no edge, 26 is",
         LateralRow([](int x) { return x < 400 ? 100 : x < 500 ? 75 : 49; }), 2, {500, 240}},
        {"slow dimming compares each pixel with the one before",
         LateralRow([](int x) { return 220 - x / 3; }), 2, {0, 0}},
        {"source 1 reaches column 1", LateralRow([](int x) { return x >= 2 ? 200 : 0; }), 1, {1, 240}},
        {"source 1 never visits column 0", LateralRow([](int x) { return x >= 1 ? 200 : 0; }), 1, {0, 0}},
        {"the rise from the dark column 640 into the image is no edge",
         LateralRow([](int x) { return x == 638 ? 0 : 200; }), 1, {638, 240}},
    };
    for (const auto &c : cases) EXPECT_EQ(FindLateralEdge(c.image, c.source), c.edge) << c.name;

    // Only row 240 is read.
    QImage offRow = GreyImage(640, 480, 200);
    for (int x = 0; x < 640; ++x) SetGrey(offRow, x, 240, 0);
    for (int x = 0; x < 300; ++x) SetGrey(offRow, x, 239, 0);
    for (int x = 0; x < 300; ++x) SetGrey(offRow, x, 241, 0);
    EXPECT_EQ(FindLateralEdge(offRow, 1), QPoint(0, 0));
    EXPECT_EQ(FindLateralEdge(offRow, 2), QPoint(0, 0));
}

// Offsets are taken from column 323 at 2.1 steps per column. Column 300 is 23 to the left, and 23
// × 2.1 = 48.3 rounds to 48. Source 2 swaps P and O, and any other source counts as source 1.
// Column 0, the no-edge result, sends 323 × 2.1 = 678.3, so 678. Column 323 still sends O0000
// rather than no command.
TEST(MotorAutoFocus, OffsetFromColumn323) {
    const struct {
        int column, source;
        const char *command;
    } cases[] = {
        {300, 1, "P0048"},  // offset 23: 48.3
        {350, 1, "O0057"},  // offset -27: 56.7
        {300, 2, "O0048"},
        {350, 2, "P0057"},
        {323, 1, "O0000"},  // in focus: "O" with no steps
        {323, 2, "O0000"},
        {318, 1, "P0010"},  // 10.5: half to even
        {308, 1, "P0032"},  // 31.5
        {0, 1, "P0678"},    // no edge found: column 0
        {0, 2, "O0678"},
        {300, 0, "P0048"},  // any source but 2 counts from the right
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Text(AutoFocusCommand(c.column, c.source)), c.command) << c.column << " source " << c.source;
    }
}

// Only the two exact eye names give the fixed 4250-step move: N for "Olho Direito" and M for "Olho
// Esquerdo". A different case or a trailing space gives no command.
TEST(MotorAutoPosition, FixedMoveTowardsTheExaminedEye) {
    EXPECT_EQ(Text(AutoPositionCommand("Olho Direito")), "N4250");
    EXPECT_EQ(Text(AutoPositionCommand("Olho Esquerdo")), "M4250");
    EXPECT_EQ(Text(AutoPositionCommand("")), "-");
    EXPECT_EQ(Text(AutoPositionCommand("olho direito")), "-");
    EXPECT_EQ(Text(AutoPositionCommand("Olho Direito ")), "-");
}

// Digits map to 96 plus the digit only with the keypad modifier and to 0 without it. Home and End
// map to 36 and 35 either way, and letters to their upper-case code whatever the Shift state. Keys
// outside the table, such as F10, Shift or the arrows, map to 0.
TEST(MotorKeys, VirtualKeyCodesOfQtKeys) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        {Qt::Key_Return, none, 13},     {Qt::Key_Enter, keypad, 13},   {Qt::Key_Escape, none, 27},
        {Qt::Key_Space, none, 32},      {Qt::Key_A, none, 65},         {Qt::Key_C, Qt::ShiftModifier, 67},
        {Qt::Key_X, none, 88},          {Qt::Key_Z, none, 90},         {Qt::Key_0, keypad, 96},
        {Qt::Key_1, keypad, 97},        {Qt::Key_5, keypad, 101},      {Qt::Key_9, keypad, 105},
        {Qt::Key_9, none, 0},           {Qt::Key_4, Qt::ShiftModifier, 0},
        {Qt::Key_Home, keypad, 36},     {Qt::Key_End, keypad, 35},     {Qt::Key_Home, none, 36},
        {Qt::Key_End, none, 35},        {Qt::Key_F9, none, 120},       {Qt::Key_F11, none, 122},
        {Qt::Key_F10, none, 0},         {Qt::Key_NumLock, none, 144},  {Qt::Key_Shift, none, 0},
        {Qt::Key_Left, keypad, 0},      {Qt::Key_Up, none, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.vk) << std::hex << c.key;
}

// Keypad 1 to 9 except 5 send one letter on press, while keypad 0, keypad 5, Home, End and every
// other code send nothing. Releasing codes 97, 103, 36 or 35 stops the chin rest with "E", and
// codes 90, 88, 80, 122 and 120 stop nothing. Any other code, including 0 and the letter 74, stops
// the head with a carriage return.
TEST(MotorKeys, KeypadCommandsAndReleaseActions) {
    const struct {
        int vk;
        const char *press;
        ReleaseAction release;
    } cases[] = {
        {96, "", ReleaseAction::StopHead},   {97, "D", ReleaseAction::StopChin},
        {98, "I", ReleaseAction::StopHead},  {99, "K", ReleaseAction::StopHead},
        {100, "F", ReleaseAction::StopHead}, {101, "", ReleaseAction::StopHead},
        {102, "G", ReleaseAction::StopHead}, {103, "C", ReleaseAction::StopChin},
        {104, "H", ReleaseAction::StopHead}, {105, "J", ReleaseAction::StopHead},
        {36, "", ReleaseAction::StopChin},   {35, "", ReleaseAction::StopChin},
        {90, "", ReleaseAction::None},       {88, "", ReleaseAction::None},
        {80, "", ReleaseAction::None},       {122, "", ReleaseAction::None},
        {120, "", ReleaseAction::None},      {67, "", ReleaseAction::StopHead},
        {68, "", ReleaseAction::StopHead},   {13, "", ReleaseAction::StopHead},
        {144, "", ReleaseAction::StopHead},  {106, "", ReleaseAction::StopHead},
        {0, "", ReleaseAction::StopHead},    {74, "", ReleaseAction::StopHead},  // letter J is no keypad key
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeypadCommand(c.vk), QByteArray(c.press)) << c.vk;
        EXPECT_EQ(KeyReleaseAction(c.vk), c.release) << c.vk;
    }
    EXPECT_EQ(ReleaseText(ReleaseAction::StopChin), QByteArray("E"));
    EXPECT_EQ(ReleaseText(ReleaseAction::StopHead), QByteArray("\r"));
    EXPECT_EQ(ReleaseText(ReleaseAction::None), QByteArray());
}

// Key events in order, and what each one gives: a press its text, a release its action's text
// (written "E", "CR" or "none").
TEST(MotorKeys, KeyHeldFlagLetsOneKeyDriveAtATime) {
    struct Event {
        bool press;
        int vk;
        const char *result;
    };
    struct Case {
        const char *name;
        std::vector<Event> events;
    };
    const std::vector<Case> cases = {
        {"auto-repeat does not resend",
         {{true, 105, "J"}, {true, 105, ""}, {true, 105, ""}, {false, 105, "CR"}, {true, 105, "J"}}},
        {"keypad 6 while keypad 4 is held, released in either order",
         {{true, 100, "F"}, {true, 102, ""}, {false, 100, "CR"}, {false, 102, "CR"}}},
        {"the same, released the other way round", {{true, 100, "F"}, {true, 102, ""}, {false, 102, "CR"}, {false, 100, "CR"}}},
        {"after one release, the next press of the other held key starts it",
         {{true, 100, "F"}, {true, 102, ""}, {false, 100, "CR"}, {true, 102, "G"}}},
        {"keypad 5 starts nothing but holds the keypad",
         {{true, 101, ""}, {true, 105, ""}, {false, 101, "CR"}, {true, 105, "J"}}},
        {"an action key holds the keypad; its release stops nothing",
         {{true, 88, ""}, {true, 105, ""}, {false, 88, "none"}, {true, 105, "J"}}},
        {"chin rest keys stop the chin rest",
         {{true, 103, "C"}, {false, 103, "E"}, {true, 97, "D"}, {false, 97, "E"}}},
        {"keypad 7 and 1 without Num Lock (Home, End) stop the chin rest too",
         {{true, 36, ""}, {false, 36, "E"}, {true, 35, ""}, {false, 35, "E"}}},
        {"a release without a press still clears the flag",
         {{false, 0, "CR"}, {true, 98, "I"}, {false, 98, "CR"}}},
    };
    for (const auto &c : cases) {
        // Each case gets a new keyboard, since the held flag left by one press decides whether the
        // next press sends its letter.
        MotorKeyboard keyboard;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event &e = c.events[i];
            std::string result;
            // Every press sets the flag whether or not it returned text, and every release clears
            // it, even for a key never pressed. So while any key is held, further presses return
            // empty text. After the first release, the other still-held key starts on its next
            // press.
            if (e.press) {
                result = keyboard.Press(e.vk).toStdString();
                EXPECT_TRUE(keyboard.keyHeld()) << c.name << ", event " << i;
            } else {
                const ReleaseAction action = keyboard.Release(e.vk);
                result = action == ReleaseAction::None ? "none" : action == ReleaseAction::StopChin ? "E" : "CR";
                EXPECT_FALSE(keyboard.keyHeld()) << c.name << ", event " << i;
            }
            EXPECT_EQ(result, e.result) << c.name << ", event " << i;
        }
    }
}

}  // namespace
}  // namespace orvia::capture
