#include "MotorEmulator.h"

#include <gtest/gtest.h>

namespace orvia::instrument {
namespace {

constexpr double kMmPerPixel = 0.024;

// The controller on a head centred on the right eye, on a clock the test turns.
struct Bench {
    double now = 0.0;
    VirtualHead head{[this] { return now; }};
    MotorEmulator motors{head, kMmPerPixel};
    Bench() { head.SetPosition({VirtualHead::kEyeX[kRightEye], 0.0, 0.0, 0.0}); }
    // The right eye's offset in frontal-image pixels (focus in steps).
    struct Seen {
        double x, y, focusSteps;
    };
    Seen Eye() const {
        const HeadOffset o = head.OffsetOf(kRightEye);
        return {o.x / kMmPerPixel, o.y / kMmPerPixel, o.focus / motors.focusStepMm()};
    }
};

// Each step command brings the target it names towards the image centre: a click at (X, Y)
// sends the pixel distance from the centre times 1.6, and the eye's image moves by exactly
// that distance the other way. Focus steps change the focus error by their count.
TEST(MotorEmulator, StepCommandsMoveTheEyesImageTowardsTheCentre) {
    struct Case {
        const char *command;
        double dx, dy;     // pixels the eye's image moves
        double focusSteps; // change of the focus error
    };
    const Case cases[] = {
        {"M0160", -100, 0, 0},        // target 100 px right of the centre
        {"N0192", +120, 0, 0},        // click at (200, 240)
        {"Q0224", 0, +140, 0},        // click at (320, 100): target above
        {"R0016", 0, -10, 0},         // target below
        {"V01600160", -100, +100, 0}, // click at (420, 140)
        {"U00800040", +50, +25, 0},   // left and above
        {"S00800040", +50, -25, 0},   // left and below
        {"T00800040", -50, -25, 0},   // right and below
        {"U00000000", 0, 0, 0},       // auto-centre on a centred spot
        {"P0048", 0, 0, -48},         // towards the eye
        {"O0048", 0, 0, +48},         // away from it
    };
    for (const Case &c : cases) {
        // Whole, and one byte at a time: the count spans several reads.
        for (const bool byBytes : {false, true}) {
            Bench bench;
            const Bench::Seen before = bench.Eye();
            const QByteArray command(c.command);
            if (byBytes)
                for (const char byte : command) bench.motors.Receive(QByteArray(1, byte));
            else
                bench.motors.Receive(command);
            const Bench::Seen after = bench.Eye();
            EXPECT_NEAR(after.x - before.x, c.dx, 1e-9) << c.command;
            EXPECT_NEAR(after.y - before.y, c.dy, 1e-9) << c.command;
            EXPECT_NEAR(after.focusSteps - before.focusSteps, c.focusSteps, 1e-9) << c.command;
            EXPECT_EQ(bench.motors.received(), command);
            EXPECT_EQ(bench.motors.lastCommand(), c.command[0]);
        }
    }
}

// Auto-positioning's 4250 steps carry the head from the left eye to the right one.
TEST(MotorEmulator, AutoPositioningCrossesFromOneEyeToTheOther) {
    Bench bench;
    bench.head.SetPosition({VirtualHead::kEyeX[kLeftEye], 0.0, 0.0, 0.0});
    ASSERT_EQ(bench.head.NearestEye(), kLeftEye);
    bench.motors.Receive("N4250");
    EXPECT_EQ(bench.head.NearestEye(), kRightEye);
    EXPECT_LT(std::abs(bench.head.OffsetOf(kRightEye).x), 0.5);
    bench.motors.Receive("\rM4250");
    EXPECT_EQ(bench.head.NearestEye(), kLeftEye);
    EXPECT_LT(std::abs(bench.head.OffsetOf(kLeftEye).x), 0.5);
}

// A carriage return stops the head and is answered with the last command's letter.
TEST(MotorEmulator, CarriageReturnStopsAndEchoesTheLastCommand) {
    Bench bench;
    MotorEmulator &motors = bench.motors;
    EXPECT_EQ(motors.Receive("\r"), QByteArray()) << "nothing before the first command";
    EXPECT_EQ(motors.Receive("A"), QByteArray());
    EXPECT_EQ(motors.Receive("\r"), QByteArray("A"));
    EXPECT_EQ(motors.Receive("\r"), QByteArray("A")) << "the stop is no command";
    EXPECT_EQ(motors.Receive("M0042\r"), QByteArray("M"));
    EXPECT_EQ(motors.Receive("\rJ\r\r"), QByteArray("MJJ"));
    EXPECT_EQ(motors.received(), QByteArray("\rA\r\rM0042\r\rJ\r\r"));
}

// Held commands move until the stop; the chin rest has a stop of its own.
TEST(MotorEmulator, HeldCommandsMoveUntilTheirStop) {
    struct Case {
        const char *start;
        const char *stop;
        HeadOffset perSecond;  // of the eye's offset, mm
    };
    const Case cases[] = {
        {"F", "\r", {+3.0, 0.0, 0.0}},   // head left: the eye's image moves right
        {"G", "\r", {-3.0, 0.0, 0.0}},
        {"J", "\r", {0.0, +3.0, 0.0}},   // head up: the image moves down
        {"K", "\r", {0.0, -3.0, 0.0}},
        {"H", "\r", {0.0, 0.0, +1.0}},   // away from the eye
        {"I", "\r", {0.0, 0.0, -1.0}},
        {"C", "E", {0.0, -2.0, 0.0}},    // chin up: the face rises
        {"D", "E", {0.0, +2.0, 0.0}},
    };
    for (const Case &c : cases) {
        Bench bench;
        const HeadOffset start = bench.head.OffsetOf(kRightEye);
        bench.motors.Receive(c.start);
        bench.now += 2.0;
        const HeadOffset moved = bench.head.OffsetOf(kRightEye);
        EXPECT_NEAR(moved.x - start.x, 2.0 * c.perSecond.x, 1e-9) << c.start;
        EXPECT_NEAR(moved.y - start.y, 2.0 * c.perSecond.y, 1e-9) << c.start;
        EXPECT_NEAR(moved.focus - start.focus, 2.0 * c.perSecond.focus, 1e-9) << c.start;
        if (QByteArray(c.stop) == "E") {
            bench.motors.Receive("\r");
            bench.now += 1.0;
            EXPECT_NE(bench.head.OffsetOf(kRightEye).y, moved.y) << c.start << ": a carriage return leaves the chin rest moving";
        }
        bench.motors.Receive(c.stop);
        const HeadOffset stopped = bench.head.OffsetOf(kRightEye);
        bench.now += 2.0;
        EXPECT_EQ(bench.head.OffsetOf(kRightEye).x, stopped.x) << c.start;
        EXPECT_EQ(bench.head.OffsetOf(kRightEye).y, stopped.y) << c.start;
        EXPECT_EQ(bench.head.OffsetOf(kRightEye).focus, stopped.focus) << c.start;
    }
    // A new held move replaces the one running.
    Bench bench;
    const HeadOffset start = bench.head.OffsetOf(kRightEye);
    bench.motors.Receive("F");
    bench.now += 1.0;
    bench.motors.Receive("J");
    bench.now += 1.0;
    EXPECT_NEAR(bench.head.OffsetOf(kRightEye).x - start.x, 3.0, 1e-9);
    EXPECT_NEAR(bench.head.OffsetOf(kRightEye).y - start.y, 3.0, 1e-9);
}

// A count cut short by another byte is dropped; the byte that cut it is the next command.
TEST(MotorEmulator, IncompleteCountsAreDropped) {
    Bench bench;
    const Bench::Seen before = bench.Eye();
    EXPECT_EQ(bench.motors.Receive("M00\r"), QByteArray("M"));
    EXPECT_EQ(bench.motors.Receive("V0160016x"), QByteArray());
    EXPECT_EQ(bench.motors.Receive("Q12N0016"), QByteArray());
    const Bench::Seen after = bench.Eye();
    EXPECT_NEAR(after.x - before.x, +10.0, 1e-9) << "only N0016 moved";
    EXPECT_NEAR(after.y - before.y, 0.0, 1e-9);
    EXPECT_EQ(bench.motors.lastCommand(), 'N');
}

}  // namespace
}  // namespace orvia::instrument
