#include "VirtualHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace orvia::instrument {
namespace {

// A head on a clock the test turns.
struct ClockedHead {
    double now = 0.0;
    VirtualHead head{[this] { return now; }};
};

void ExpectOffset(const HeadOffset &actual, const HeadOffset &expected, const char *what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.focus, expected.focus, 1e-9) << what;
}

// The eyes are 64 mm apart, the right one on the image's left; a capture starts a little off
// the examined eye, the other eye far to one side.
TEST(VirtualHead, CaptureStartsNearTheExaminedEyeWithTheOtherOneSixtyFourMillimetresAway) {
    ClockedHead clocked;
    VirtualHead &head = clocked.head;
    for (const int eye : {kLeftEye, kRightEye}) {
        head.PlaceFor(eye);
        const int other = eye == kLeftEye ? kRightEye : kLeftEye;
        ExpectOffset(head.OffsetOf(eye), VirtualHead::kStartOffset, "examined eye");
        const double otherSide = eye == kLeftEye ? -64.0 : 64.0;
        ExpectOffset(head.OffsetOf(other), {VirtualHead::kStartOffset.x + otherSide, VirtualHead::kStartOffset.y, VirtualHead::kStartOffset.focus},
                     "other eye");
        EXPECT_EQ(head.NearestEye(), eye);
        EXPECT_FALSE(head.Moving());
    }
    // Halfway between the eyes the right eye is taken.
    head.SetPosition({0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(head.NearestEye(), kRightEye);
    head.SetPosition({0.5, 0.0, 0.0, 0.0});
    EXPECT_EQ(head.NearestEye(), kLeftEye);
}

// Held moves run at their axis' speed until stopped or at the end of the travel; the chin rest
// carries the face and only its own stop ends its move.
TEST(VirtualHead, HeldMovesIntegrateOverTimeUntilStoppedOrAtTheirTravel) {
    ClockedHead clocked;
    VirtualHead &head = clocked.head;
    head.SetPosition({});

    struct Case {
        Axis axis;
        int direction;
        double seconds;
        HeadOffset change;  // of the eyes' offsets
    };
    const Case cases[] = {
        {Axis::Horizontal, +1, 2.0, {-6.0, 0.0, 0.0}},
        {Axis::Horizontal, -1, 0.5, {+1.5, 0.0, 0.0}},
        {Axis::Vertical, -1, 1.0, {0.0, +3.0, 0.0}},
        {Axis::Focus, +1, 0.25, {0.0, 0.0, -0.25}},
        {Axis::Chin, +1, 1.5, {0.0, -3.0, 0.0}},
    };
    for (const Case &c : cases) {
        const HeadOffset before = head.OffsetOf(kRightEye);
        head.Move(c.axis, c.direction);
        EXPECT_TRUE(head.Moving());
        clocked.now += c.seconds;
        const HeadOffset moved = head.OffsetOf(kRightEye);
        ExpectOffset(moved, {before.x + c.change.x, before.y + c.change.y, before.focus + c.change.focus}, "after the move");
        if (c.axis == Axis::Chin) {
            head.StopHead();
            clocked.now += 1.0;
            EXPECT_LT(head.OffsetOf(kRightEye).y, moved.y) << "the chin rest goes on after a head stop";
            head.Move(Axis::Chin, 0);
        } else {
            head.StopHead();
        }
        const HeadOffset stopped = head.OffsetOf(kRightEye);
        clocked.now += 5.0;
        ExpectOffset(head.OffsetOf(kRightEye), stopped, "stopped");
        EXPECT_FALSE(head.Moving());
    }

    // A move that runs long ends at the axis' travel.
    head.Move(Axis::Focus, -1);
    clocked.now += 100.0;
    EXPECT_DOUBLE_EQ(head.Position().z, -VirtualHead::kTravel[static_cast<int>(Axis::Focus)]);
    // A step stops a held move of the head and is limited alike.
    head.Step(Axis::Focus, 3.0);
    clocked.now += 1.0;
    EXPECT_DOUBLE_EQ(head.Position().z, 3.0 - VirtualHead::kTravel[static_cast<int>(Axis::Focus)]);
    head.Step(Axis::Horizontal, 1000.0);
    EXPECT_DOUBLE_EQ(head.Position().x, VirtualHead::kTravel[static_cast<int>(Axis::Horizontal)]);
}

TEST(VirtualHead, EyeModelsChangeOnlyForCorneasTheRendererReads) {
    VirtualHead head;
    const EyeView before = head.Eye(kRightEye);
    const unsigned leftRevision = head.Eye(kLeftEye).revision;
    ASSERT_TRUE(before.cornea);

    head.SetEye(kRightEye, {"sphere:8.05", 0.0, 0.0, false});
    const EyeView sphere = head.Eye(kRightEye);
    EXPECT_EQ(sphere.model.cornea, "sphere:8.05");
    EXPECT_FALSE(sphere.model.iris);
    EXPECT_NE(sphere.revision, before.revision);
    EXPECT_NEAR(sphere.cornea->Sag(1.0, 0.0), 8.05 - std::sqrt(8.05 * 8.05 - 1.0), 1e-12);
    EXPECT_EQ(head.Eye(kLeftEye).revision, leftRevision);

    EXPECT_THROW(head.SetEye(kRightEye, {"sphere:2"}), std::invalid_argument);
    EXPECT_THROW(head.SetEye(3, {}), std::invalid_argument);
    EXPECT_EQ(head.Eye(kRightEye).model.cornea, "sphere:8.05");
    EXPECT_EQ(head.Eye(kRightEye).revision, sphere.revision);
}

}  // namespace
}  // namespace orvia::instrument
