// In-memory form of one processed exam, as it travels between the program and its plug-ins.
#pragma once

#include "orvia_abi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvia {

inline constexpr int kMeridians = 360;  // row k of a grid is the meridian at k + 1 degrees
inline constexpr int kRings = 17;       // ring 0 is the innermost

// 360 x 17 reals, meridian-major. The m grid holds ring-edge distances from the centre in
// camera-image pixels; the d grid the corneal powers in dioptres. `rows` has exactly the
// layout of OrviaMeridianGrid and is passed across the library interface as it is.
struct MeridianGrid {
    OrviaMeridianGrid rows{};

    double *operator[](std::size_t meridianRow) { return rows[meridianRow]; }
    const double *operator[](std::size_t meridianRow) const { return rows[meridianRow]; }
    bool operator==(const MeridianGrid &other) const;
};

// For each meridian, the index (0-16) of the outermost valid ring.
struct MeridianCounts {
    OrviaMeridianCounts values{};

    int32_t &operator[](std::size_t meridianRow) { return values[meridianRow]; }
    int32_t operator[](std::size_t meridianRow) const { return values[meridianRow]; }
    bool operator==(const MeridianCounts &other) const;
};

// The pupil's bounding rectangle in camera-image pixels; the pupil is the inscribed ellipse.
struct PupilBox {
    OrviaPupilBox values{};  // left, top, right, bottom

    int32_t left() const { return values[0]; }
    int32_t top() const { return values[1]; }
    int32_t right() const { return values[2]; }
    int32_t bottom() const { return values[3]; }
    // A non-positive left + top means that no pupil was found.
    bool found() const { return int64_t{values[0]} + values[1] > 0; }
    bool operator==(const PupilBox &other) const;
};

// Centre of the ring pattern in the camera image (640 x 480), x right, y down, in pixels.
struct ExamCentre {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ExamCentre &) const = default;
};

// One exam of one eye.
struct ExamData {
    ExamCentre centre;
    PupilBox pupil;
    MeridianCounts counts;
    MeridianGrid m;
    MeridianGrid d;
};

// Model code, millimetres per camera-image pixel, and z0, taken from the configuration.
using DeviceParams = OrviaDeviceParams;

// The nine simulated-keratometry values a thumbnail renderer returns.
using KeratometrySummary = OrviaKeratometrySummary;

// Several exams handed to a comparison plug-in, one element per exam. Their data() pointers
// convert to the interface's array arguments with AsInterfaceArray below.
using TMatrizesAngAnel = std::vector<MeridianGrid>;
using TMatrizesAng = std::vector<MeridianCounts>;
using TMatPup = std::vector<PupilBox>;

static_assert(sizeof(MeridianGrid) == 360 * 17 * sizeof(double));
static_assert(sizeof(MeridianCounts) == 360 * sizeof(int32_t));
static_assert(sizeof(PupilBox) == 4 * sizeof(int32_t));

inline const OrviaMeridianGrid *AsInterfaceArray(const TMatrizesAngAnel &grids) {
    return reinterpret_cast<const OrviaMeridianGrid *>(grids.data());
}
inline const OrviaMeridianCounts *AsInterfaceArray(const TMatrizesAng &counts) {
    return reinterpret_cast<const OrviaMeridianCounts *>(counts.data());
}
inline const OrviaPupilBox *AsInterfaceArray(const TMatPup &boxes) {
    return reinterpret_cast<const OrviaPupilBox *>(boxes.data());
}

}  // namespace orvia
