/*
 * Holds the head position, the direction of each axis and both eye models under one mutex. No
 * timer drives the moves: every read or move first calls Settle, which advances each moving axis
 * by direction × speed × the seconds since the last settle, clamps it to its travel and records
 * the time. Time comes from the given clock, or else from seconds since construction.
 */
#include "VirtualHead.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvia::instrument {

namespace {

// A template so that it returns a writable reference for position_ and a const reference for the
// argument of SetPosition.
template <typename Position>
auto &Coordinate(Position &position, Axis axis) {
    switch (axis) {
        case Axis::Horizontal: return position.x;
        case Axis::Vertical: return position.y;
        case Axis::Focus: return position.z;
        case Axis::Chin: break;
    }
    return position.chin;
}

double Speed(Axis axis) {
    switch (axis) {
        case Axis::Horizontal:
        case Axis::Vertical: return VirtualHead::kHeadSpeed;
        case Axis::Focus: return VirtualHead::kFocusSpeed;
        case Axis::Chin: break;
    }
    return VirtualHead::kChinSpeed;
}

// The range is symmetric: for Vertical, with a travel of 20, a y of 25 becomes 20 and -30 becomes
// -20.
double Limited(Axis axis, double value) {
    const double travel = VirtualHead::kTravel[static_cast<int>(axis)];
    return std::clamp(value, -travel, travel);
}

void RequireEye(int eye) {
    if (eye != kLeftEye && eye != kRightEye) throw std::invalid_argument("olho deve ser 1 ou 2");
}

constexpr Axis kAxes[4] = {Axis::Horizontal, Axis::Vertical, Axis::Focus, Axis::Chin};

}  // namespace

VirtualHead::VirtualHead(Clock clock) : clock_(std::move(clock)), start_(std::chrono::steady_clock::now()) {
    settledAt_ = Now();
    for (const int eye : {kLeftEye, kRightEye}) SetEye(eye, EyeModel{});
    PlaceFor(kRightEye);
}

double VirtualHead::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void VirtualHead::Settle(double now) const {
    // The clamp at 0 keeps a clock that runs backwards from moving an axis the wrong way. For
    // example, Horizontal at +1 settled 2 s later gains 3 × 2 = 6 mm. Reaching the travel limit
    // leaves the direction set, so Moving stays true.
    const double elapsed = std::max(0.0, now - settledAt_);
    settledAt_ = now;
    for (const Axis axis : kAxes) {
        const int direction = direction_[static_cast<int>(axis)];
        if (direction == 0) continue;
        double &value = Coordinate(position_, axis);
        value = Limited(axis, value + direction * Speed(axis) * elapsed);
    }
}

void VirtualHead::SetEye(int eye, const EyeModel &model) {
    RequireEye(eye);
    // Parsing happens before the lock is taken. If ParseCornea throws, the eye's view and revision
    // are left unchanged.
    std::shared_ptr<const ModelCornea> cornea = ParseCornea(model.cornea);
    const std::lock_guard lock(mutex_);
    EyeView &view = eyes_[eye];
    view.model = model;
    view.cornea = std::move(cornea);
    ++view.revision;
}

EyeView VirtualHead::Eye(int eye) const {
    RequireEye(eye);
    const std::lock_guard lock(mutex_);
    return eyes_[eye];
}

HeadPosition VirtualHead::Position() const {
    const std::lock_guard lock(mutex_);
    Settle(Now());
    return position_;
}

void VirtualHead::SetPosition(const HeadPosition &position) {
    const std::lock_guard lock(mutex_);
    // Resetting the time keeps the time before this call from being applied to the new position.
    settledAt_ = Now();
    std::fill(std::begin(direction_), std::end(direction_), 0);
    for (const Axis axis : kAxes) Coordinate(position_, axis) = Limited(axis, Coordinate(position, axis));
}

void VirtualHead::PlaceFor(int eye) {
    RequireEye(eye);
    // For eye 2 this gives x = -32 - 1.5 = -33.5, y = 1.0, z = -0.4 and the chin at 0.
    SetPosition({kEyeX[eye] - kStartOffset.x, 0.0 - kStartOffset.y, 0.0 - kStartOffset.focus, 0.0});
}

HeadOffset VirtualHead::OffsetOf(int eye) const {
    RequireEye(eye);
    const HeadPosition head = Position();
    // The eye sits at y = -chin. For example, chin 2 with head y -1 gives an offset y of -2 + 1 =
    // -1. Position takes the lock itself, so this method does not hold it.
    return {kEyeX[eye] - head.x, -head.chin - head.y, 0.0 - head.z};
}

int VirtualHead::NearestEye() const {
    const HeadOffset left = OffsetOf(kLeftEye), right = OffsetOf(kRightEye);
    // The strict < sends a tie to eye 2.
    return std::hypot(left.x, left.y) < std::hypot(right.x, right.y) ? kLeftEye : kRightEye;
}

void VirtualHead::Move(Axis axis, int direction) {
    const std::lock_guard lock(mutex_);
    Settle(Now());
    // Settling first applies the old direction up to now, and the new direction from now on.
    direction_[static_cast<int>(axis)] = direction > 0 ? 1 : direction < 0 ? -1 : 0;
}

void VirtualHead::StopHead() {
    const std::lock_guard lock(mutex_);
    Settle(Now());
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical, Axis::Focus}) direction_[static_cast<int>(axis)] = 0;
}

void VirtualHead::Step(Axis axis, double mm) {
    const std::lock_guard lock(mutex_);
    Settle(Now());
    // A Chin step leaves the head moves running. A head-axis step stops all three head axes but
    // not the chin.
    if (axis != Axis::Chin)
        for (const Axis head : {Axis::Horizontal, Axis::Vertical, Axis::Focus}) direction_[static_cast<int>(head)] = 0;
    double &value = Coordinate(position_, axis);
    value = Limited(axis, value + mm);
}

bool VirtualHead::Moving() const {
    const std::lock_guard lock(mutex_);
    // This includes a running chin move.
    return std::any_of(std::begin(direction_), std::end(direction_), [](int d) { return d != 0; });
}

}  // namespace orvia::instrument
