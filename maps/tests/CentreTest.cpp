// Maps of exams the virtual instrument renders and the ring processing measures are filled to
// their centre: column 0 of the ring data is the apex, so the interpolation starts at radius 0.
#include "Bmp.h"
#include "MapComputation.h"
#include "MemoryStream.h"
#include "RingProcessing.h"
#include "TempDir.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orvia::maps {
namespace {

constexpr double kF = 0.024;

struct Measured {
    processing::FrameResult frame;
    MapExam exam;
};

Measured Measure(const std::string &cornea) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = kF;
    processing::InstallationSettings settings;
    settings.z0 = camera.z0;
    Measured out;
    out.frame = processing::ProcessFrame(processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)),
                                         kF, settings);
    EXPECT_EQ(out.frame.code, processing::kUsable) << cornea;
    out.exam = CopyExam(out.frame.m.rows, out.frame.counts.values, out.frame.d.rows, out.frame.pupil.values,
                        out.frame.centre.x, out.frame.centre.y, kF);
    return out;
}

// The smallest ring-1 radius over the meridians, pixels.
double InnermostRing(const processing::FrameResult &frame) {
    double inner = 1e9;
    for (int k = 0; k < kMeridians; ++k) inner = std::min(inner, frame.m[static_cast<std::size_t>(k)][1]);
    return inner;
}

TEST(MapCentre, RenderedExamsHaveValuesFromTheApexOutAndARealCentralPower) {
    const struct {
        const char *cornea;
        double sphere;  // the sphere's radius, 0 for other corneas
    } cases[] = {{"sphere:7.80", 7.8}, {"sphere:6.80", 6.8}, {"sphere:8.60", 8.6}, {"toric:7.5,7.9,30", 0},
                 {"keratoconus:7.40,-0.25,0.40,0.60,0.020,2.20", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cornea);
        const Measured measured = Measure(c.cornea);
        auto results = std::make_unique<MapResults>();
        const testing::TempDir dir;
        ComputeMap(measured.exam, *results, dir.path().string());
        ComputeKeratometry(measured.exam, *results);
        // Every meridian has a value at every radius from 0 to its ring 1.
        for (int k = 1; k <= kMeridians; ++k) {
            const int ringOne = static_cast<int>(measured.frame.m[static_cast<std::size_t>(k - 1)][1]);
            for (int r = 0; r <= ringOne; ++r) ASSERT_GT(results->grid.power(k, r), 0.0) << "meridian " << k << " radius " << r;
        }
        // "Diop. Central" reads the apex's power, not 0.
        EXPECT_GT(results->central.power, 30.0);
        EXPECT_NEAR(results->central.radius, 337.5 / results->central.power, 0.01);
        if (c.sphere > 0) EXPECT_NEAR(results->central.power, 337.5 / c.sphere, 0.05);
        if (c.sphere == 7.8) EXPECT_NEAR(results->central.power, results->zones[0].steepPower, 0.05);
    }
}

TEST(MapCentre, TheAxialThumbnailHasNoWhiteInsideRingOne) {
    QLibrary axial(QStringLiteral(AXIAL_LIBRARY));
    axial.setLoadHints(QLibrary::PreventUnloadHint);  // kept mapped, as the program keeps it
    ASSERT_TRUE(axial.load()) << axial.errorString().toStdString();
    const auto visualizar = reinterpret_cast<OrviaVisualizarFn>(axial.resolve("Visualizar"));
    ASSERT_NE(visualizar, nullptr);
    for (const char *cornea : {"sphere:7.80", "keratoconus:7.40,-0.25,0.40,0.60,0.020,2.20"}) {
        SCOPED_TRACE(cornea);
        const Measured measured = Measure(cornea);
        MemoryStream stream;
        OrviaKeratometrySummary summary{};
        ASSERT_EQ(visualizar(nullptr, stream.stream(), nullptr, measured.frame.centre.x, measured.frame.centre.y,
                             measured.exam.m.rows, measured.exam.counts.values, measured.exam.d.rows,
                             measured.exam.pupil.values, &summary, kF),
                  0);
        const std::optional<Bitmap> image = DecodeBmp(stream.Bytes());
        ASSERT_TRUE(image);
        // The thumbnail draws one pixel per polar radius about (320, 240).
        const int inner = static_cast<int>(InnermostRing(measured.frame));
        int white = 0;
        for (int y = -inner; y <= inner; ++y)
            for (int x = -inner; x <= inner; ++x)
                if (x * x + y * y <= inner * inner) white += image->at(320 + x, 240 + y) == 0xFFFFFFFFu;
        EXPECT_EQ(white, 0) << "inside radius " << inner;
    }
    axial.unload();
}

}  // namespace
}  // namespace orvia::maps
