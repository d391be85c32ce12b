#include "VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace orvia::instrument {
namespace {

double CircleSag(double radius, double r) { return radius - std::sqrt(radius * radius - r * r); }

// Each form builds the surface it names: sags checked against closed forms at chosen points
// (x right, y down; a direction at `degrees` counter-clockwise on the image is (cos, -sin)).
TEST(ParseCornea, BuildsTheNamedSurfaces) {
    const auto along = [](double degrees, double r) {
        const double a = degrees * std::numbers::pi / 180.0;
        return std::pair{r * std::cos(a), -r * std::sin(a)};
    };
    const struct {
        const char *form;
        double degrees, r, sag;
    } cases[] = {
        {"sphere:7.8", 0, 3.0, CircleSag(7.8, 3.0)},
        {"sphere:7.8", 222, 5.0, CircleSag(7.8, 5.0)},
        // Conic: z = r^2 / (R (1 + sqrt(1 - (1 + Q) r^2 / R^2))).
        {"conic:7.8,-0.25", 77, 4.0, 16.0 / (7.8 * (1.0 + std::sqrt(1.0 - 0.75 * 16.0 / (7.8 * 7.8))))},
        {"conic:7.2,0.3", 300, 2.0, 4.0 / (7.2 * (1.0 + std::sqrt(1.0 - 1.3 * 4.0 / (7.2 * 7.2))))},
        // Toric: circles of the steep radius along `axis`, of the flat one across it.
        {"toric:7.6,7.9,30", 30, 3.0, CircleSag(7.6, 3.0)},
        {"toric:7.6,7.9,30", 210, 3.0, CircleSag(7.6, 3.0)},
        {"toric:7.6,7.9,30", 120, 3.0, CircleSag(7.9, 3.0)},
        {"toric:7.6,7.9,90", 90, 4.0, CircleSag(7.6, 4.0)},
        {"toric:7.6,7.9,90", 0, 4.0, CircleSag(7.9, 4.0)},
        // Keratoconus: the protrusion lifts the apex by h, the sag stays 0 on the axis, so far from
        // a central cone the surface lies h behind the base conic.
        {"keratoconus:7.6,0,0,0,0.05,2", 45, 5.5, CircleSag(7.6, 5.5) + 0.05},
        {"keratoconus:7.8,-0.2,1.5,0,0.08,3", 0, 1.5,
         2.25 / (7.8 * (1.0 + std::sqrt(1.0 - 0.8 * 2.25 / (7.8 * 7.8)))) - 0.08 * (1.0 - std::exp(-2.25 * 4.0 * std::log(2.0) / 9.0))},
        {"irregular:7.8,0", 10, 4.0, CircleSag(7.8, 4.0)},
    };
    for (const auto &c : cases) {
        const auto cornea = ParseCornea(c.form);
        const auto [x, y] = along(c.degrees, c.r);
        EXPECT_NEAR(cornea->Sag(x, y), c.sag, 1e-9) << c.form << " at " << c.degrees;
        EXPECT_NEAR(cornea->Sag(0.0, 0.0), 0.0, 1e-15) << c.form;
    }
    // An irregular ripple of amplitude a departs from the sphere by at most 2a and changes with the seed.
    const auto ripple = ParseCornea("irregular:7.8,0.01"), other = ParseCornea("irregular:7.8,0.01,2");
    double largest = 0.0, seedsDiffer = 0.0;
    for (double x = -5.0; x <= 5.0; x += 0.5)
        for (double y = -3.0; y <= 3.0; y += 0.5) {
            largest = std::max(largest, std::abs(ripple->Sag(x, y) - CircleSag(7.8, std::hypot(x, y))));
            seedsDiffer = std::max(seedsDiffer, std::abs(ripple->Sag(x, y) - other->Sag(x, y)));
        }
    EXPECT_GT(largest, 0.003);
    EXPECT_LE(largest, 0.02);
    EXPECT_GT(seedsDiffer, 0.003);
}

// The normal of every form is the normalised (dz/dx, dz/dy, -1), the gradient taken numerically.
TEST(ParseCornea, NormalsFollowTheSag) {
    const char *forms[] = {"sphere:7.8", "conic:7.4,-0.4", "toric:7.5,8.2,63", "keratoconus:7.6,-0.2,0.8,1.2,0.07,2.5",
                           "irregular:7.8,0.008,4"};
    for (const char *form : forms) {
        const auto cornea = ParseCornea(form);
        for (const auto &[x, y] : {std::pair{0.3, -0.2}, {2.5, 1.0}, {-3.7, 2.9}, {0.9, -5.1}}) {
            const double h = 1e-5;
            const double gx = (cornea->Sag(x + h, y) - cornea->Sag(x - h, y)) / (2 * h);
            const double gy = (cornea->Sag(x, y + h) - cornea->Sag(x, y - h)) / (2 * h);
            const double length = std::sqrt(gx * gx + gy * gy + 1.0);
            double nx = 0, ny = 0, nz = 0;
            cornea->Normal(x, y, nx, ny, nz);
            EXPECT_NEAR(nx, gx / length, 1e-8) << form << " at " << x << "," << y;
            EXPECT_NEAR(ny, gy / length, 1e-8) << form << " at " << x << "," << y;
            EXPECT_NEAR(nz, -1.0 / length, 1e-8) << form << " at " << x << "," << y;
        }
    }
}

TEST(ParseCornea, RefusesWhatItCannotRead) {
    const char *bad[] = {
        "",                              // nothing
        "sphere",                        // no values
        "sphere:",                       // empty value
        "sphere:abc",                    // not a number
        "sphere:7.8x",                   // trailing text
        "sphere: 7.8",                   // blank
        "sphere:7,8",                    // decimal comma reads as two values
        "sphere:7.8,",                   // empty last value
        "sphere:nan",                    // not finite
        "sphere:-7.8",                   // negative radius
        "sphere:2",                      // radius out of range
        "cylinder:7.8",                  // unknown form
        "conic:7.8",                     // too few
        "conic:5,2",                     // an oblate conic that stops short of the limbus
        "toric:7.9,7.6,90",              // steep radius above the flat one
        "toric:7.6,7.9,181",             // axis out of range
        "toric:7.6,7.9",                 // too few
        "keratoconus:7.6,0,0,0,0.05",    // too few
        "keratoconus:7.6,0,7,0,0.05,2",  // centre off the cornea
        "keratoconus:7.6,0,0,0,0.05,0",  // no width
        "irregular:7.8,-0.01",           // negative amplitude
        "irregular:7.8,0.01,1.5",        // fractional seed
        "irregular:7.8,0.01,1,2",        // too many
    };
    for (const char *form : bad) {
        try {
            ParseCornea(form);
            ADD_FAILURE() << "accepted \"" << form << "\"";
        } catch (const std::invalid_argument &error) {
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << form;
        }
    }
}

}  // namespace
}  // namespace orvia::instrument
