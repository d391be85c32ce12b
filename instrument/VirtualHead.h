// The patient in front of the virtual instrument and the instrument's motorised head.
//
// World coordinates are those of the frontal image, in mm: x to the right, y downwards, as the
// frontal camera sees the face; z along the instrument axis towards the patient. The patient's
// right eye (eye 2) has its corneal apex at x = -32 mm, the left eye (eye 1) at x = +32 mm,
// both at y = 0 and z = 0 with the chin rest at 0: 64 mm apart, the 4250 steps of
// auto-positioning. The chin rest lifts the face: chin height h puts the eyes at y = -h.
//
// The head's position (x, y) is where the instrument axis meets the face's plane, and z where
// the camera focuses, so the offset of an eye (what the renderers take) is the eye's position
// minus the head's; a positive focus offset is an eye beyond the plane of focus.
//
// The controller moves the head continuously ("until stopped") at kHeadSpeed / kFocusSpeed,
// the chin rest at kChinSpeed, each within its travel; positions are integrated over time
// whenever they are read. Step moves are immediate. Every member is safe to call from any
// thread (the motor emulator's moves it while the cameras read it).
#pragma once

#include "VirtualInstrument.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace orvia::instrument {

inline constexpr int kLeftEye = 1;
inline constexpr int kRightEye = 2;

// What the model eye in front of the instrument is: a cornea in text form (ParseCornea), its
// lids (mm from the apex, 0: none) and whether an iris shows (false: a dark ball, e.g. a
// calibration sphere).
struct EyeModel {
    std::string cornea = "conic:7.80,-0.25";
    double upperLid = 0.0;
    double lowerLid = 0.0;
    bool iris = true;
};

// An eye model with its parsed cornea, as the cameras take it. `revision` changes with every
// new model of that eye.
struct EyeView {
    EyeModel model;
    std::shared_ptr<const ModelCornea> cornea;
    unsigned revision = 0;
};

struct HeadPosition {
    double x = 0.0, y = 0.0, z = 0.0;  // head, mm
    double chin = 0.0;                 // chin rest height, mm (up: the face rises)
};

enum class Axis { Horizontal, Vertical, Focus, Chin };

class VirtualHead {
public:
    static constexpr double kEyeX[3] = {0.0, 32.0, -32.0};  // by eye number
    static constexpr double kHeadSpeed = 3.0;    // mm/s, horizontal and vertical
    static constexpr double kFocusSpeed = 1.0;   // mm/s
    static constexpr double kChinSpeed = 2.0;    // mm/s
    // Travel of each axis: x, y and z of the head, chin height.
    static constexpr double kTravel[4] = {50.0, 20.0, 12.0, 25.0};
    // Where a capture of an eye starts: this offset from it, so that centring and focusing are needed.
    static constexpr HeadOffset kStartOffset{1.5, -1.0, 0.4};

    // Seconds on a monotonic clock; tests pass their own.
    using Clock = std::function<double()>;
    explicit VirtualHead(Clock clock = {});

    // The eyes. SetEye throws std::invalid_argument for a cornea ParseCornea refuses (the eye
    // keeps its model) and for an eye other than 1 or 2.
    void SetEye(int eye, const EyeModel &model);
    EyeView Eye(int eye) const;

    HeadPosition Position() const;
    void SetPosition(const HeadPosition &position);  // stops every move
    // The head placed at kStartOffset from `eye`, the chin rest level, nothing moving.
    void PlaceFor(int eye);

    // Where `eye` sits relative to the instrument axis and the plane of focus.
    HeadOffset OffsetOf(int eye) const;
    // The eye nearest the axis (lateral distance); eye 2 on a tie.
    int NearestEye() const;

    // Continuous move of an axis: direction +1 (towards larger x, y, z or chin), -1, or 0 to stop.
    void Move(Axis axis, int direction);
    void StopHead();  // the three head axes
    // Immediate move by `mm` on an axis (limited to its travel); a running move of the head
    // stops first.
    void Step(Axis axis, double mm);
    bool Moving() const;

private:
    // Positions brought up to `now`; caller holds the lock.
    void Settle(double now) const;
    double Now() const;

    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    mutable HeadPosition position_;
    mutable double settledAt_ = 0.0;
    int direction_[4] = {0, 0, 0, 0};
    EyeView eyes_[3];
};

}  // namespace orvia::instrument
