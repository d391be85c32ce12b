/*
 * Evaluates the sag and its gradient for four model cornea surfaces, each in closed form and
 * returning NaN where the surface is not defined. GradientCornea turns any subclass's gradient
 * into a unit normal. Keratoconus and Irregular build on a Conicoid member and add a perturbation
 * whose value on the axis is subtracted, so their sag at the origin stays that of the base. Toric
 * rotates each point into its principal meridians before evaluating.
 */
#include "ModelCorneas.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace orvia::instrument {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// Normalises (gx, gy, -1); at the apex of any of these surfaces the gradient is zero and the
// normal is (0, 0, -1). A NaN gradient gives a NaN normal.
void GradientCornea::Normal(double x, double y, double &nx, double &ny, double &nz) const {
    double gx = 0.0, gy = 0.0;
    Gradient(x, y, gx, gy);
    const double length = std::sqrt(gx * gx + gy * gy + 1.0);
    nx = gx / length;
    ny = gy / length;
    nz = -1.0 / length;
}

// z = c r^2 / (1 + sqrt(1 - (1 + Q) c^2 r^2)), dz/dr = c r / sqrt(1 - (1 + Q) c^2 r^2).
Conicoid::Conicoid(double radius, double asphericity) : c_(1.0 / radius), k_(1.0 + asphericity) {}

// Worked for R = 7.8, Q = 0 and r = 3 mm: root = 1 - 9 / 60.84 = 0.852, so the sag is 0.1154 /
// 1.923 = 0.600 mm, the same as 7.8 - sqrt(60.84 - 9). Past r = 7.8 the root is negative and the
// sag is NaN.
double Conicoid::Sag(double x, double y) const {
    const double r2 = x * x + y * y;
    const double root = 1.0 - k_ * c_ * c_ * r2;
    return root < 0.0 ? kNaN : c_ * r2 / (1.0 + std::sqrt(root));
}

void Conicoid::Gradient(double x, double y, double &gx, double &gy) const {
    const double root = 1.0 - k_ * c_ * c_ * (x * x + y * y);
    // The test here is root <= 0, not < 0, because the slope becomes infinite where the root
    // reaches zero.
    const double factor = root <= 0.0 ? kNaN : c_ / std::sqrt(root);
    gx = factor * x;
    gy = factor * y;
}

// The steep meridian points along (cos A, -sin A) in image coordinates (y down).
Toric::Toric(double steepRadius, double flatRadius, double axisDegrees)
    : cs_(1.0 / steepRadius),
      cf_(1.0 / flatRadius),
      cos_(std::cos(axisDegrees * std::numbers::pi / 180.0)),
      sin_(std::sin(axisDegrees * std::numbers::pi / 180.0)) {}

// Rotates (x, y) by the axis angle: a runs along the steep meridian and b along the flat one.
void Toric::Principal(double x, double y, double &a, double &b) const {
    a = x * cos_ - y * sin_;
    b = x * sin_ + y * cos_;
}

// z = (cs a^2 + cf b^2) / (1 + S), S = sqrt(1 - cs^2 a^2 - cf^2 b^2): a circle on each principal meridian.
double Toric::Sag(double x, double y) const {
    double a = 0.0, b = 0.0;
    Principal(x, y, a, b);
    const double root = 1.0 - cs_ * cs_ * a * a - cf_ * cf_ * b * b;
    return root < 0.0 ? kNaN : (cs_ * a * a + cf_ * b * b) / (1.0 + std::sqrt(root));
}

void Toric::Gradient(double x, double y, double &gx, double &gy) const {
    double a = 0.0, b = 0.0;
    Principal(x, y, a, b);
    const double root = 1.0 - cs_ * cs_ * a * a - cf_ * cf_ * b * b;
    if (root <= 0.0) {
        gx = gy = kNaN;
        return;
    }
    const double s = std::sqrt(root);
    const double numerator = cs_ * a * a + cf_ * b * b;
    const double denominator = 1.0 + s;
    // d/da of N / D with dS/da = -cs^2 a / S, and likewise for b.
    const double za = (2.0 * cs_ * a * denominator + numerator * cs_ * cs_ * a / s) / (denominator * denominator);
    const double zb = (2.0 * cf_ * b * denominator + numerator * cf_ * cf_ * b / s) / (denominator * denominator);
    // Chain rule back to image axes: da/dx = cos, db/dx = sin, da/dy = -sin, db/dy = cos.
    gx = za * cos_ + zb * sin_;
    gy = -za * sin_ + zb * cos_;
}

// The full width w at half height is converted to a standard deviation, w / 2.3548, so w = 3 mm
// gives sigma 1.274 mm. bumpAtAxis_ calls Bump, so it relies on xc_, yc_ and sigma_ being
// declared, and thus initialised, before it.
Keratoconus::Keratoconus(double radius, double asphericity, double xc, double yc, double height, double width)
    : base_(radius, asphericity),
      xc_(xc),
      yc_(yc),
      h_(height),
      sigma_(width / (2.0 * std::sqrt(2.0 * std::log(2.0)))),
      bumpAtAxis_(Bump(0.0, 0.0)) {}

double Keratoconus::Bump(double x, double y) const {
    const double dx = x - xc_, dy = y - yc_;
    return std::exp(-(dx * dx + dy * dy) / (2.0 * sigma_ * sigma_));
}

// The protrusion lowers the sag (towards the instrument).
double Keratoconus::Sag(double x, double y) const { return base_.Sag(x, y) - h_ * (Bump(x, y) - bumpAtAxis_); }

// The derivative of -h (Bump - const) is h Bump (x - xc) / sigma^2, which is the sum added to the
// conicoid's gradient.
void Keratoconus::Gradient(double x, double y, double &gx, double &gy) const {
    base_.Gradient(x, y, gx, gy);
    const double g = h_ * Bump(x, y) / (sigma_ * sigma_);
    gx += g * (x - xc_);
    gy += g * (y - yc_);
}

Irregular::Irregular(double radius, double amplitude, unsigned seed) : sphere_(radius, 0.0) {
    std::mt19937 random(seed);
    // Direction needs only half a turn: the reverse direction with a random phase gives the same
    // family of waves.
    const auto uniform = [&random] { return random() / 4294967296.0; };  // [0, 1), the same on every library
    double total = 0.0;
    for (Wave &wave : waves_) {
        const double wavelength = 4.0 + 5.0 * uniform();
        const double direction = std::numbers::pi * uniform();
        wave.kx = 2.0 * std::numbers::pi / wavelength * std::cos(direction);
        wave.ky = 2.0 * std::numbers::pi / wavelength * std::sin(direction);
        wave.phase = 2.0 * std::numbers::pi * uniform();
        wave.weight = 0.3 + uniform();
        total += wave.weight;
    }
    // Weights start in 0.3..1.3 and are scaled to sum to the amplitude, so |Ripple| never exceeds
    // it.
    for (Wave &wave : waves_) wave.weight *= amplitude / total;
    rippleAtAxis_ = Ripple(0.0, 0.0);
}

double Irregular::Ripple(double x, double y) const {
    double sum = 0.0;
    for (const Wave &wave : waves_) sum += wave.weight * std::cos(wave.kx * x + wave.ky * y + wave.phase);
    return sum;
}

// Subtracting the ripple at the origin keeps the sag there at 0; being a constant, it leaves
// Gradient unchanged.
double Irregular::Sag(double x, double y) const { return sphere_.Sag(x, y) + Ripple(x, y) - rippleAtAxis_; }

void Irregular::Gradient(double x, double y, double &gx, double &gy) const {
    sphere_.Gradient(x, y, gx, gy);
    for (const Wave &wave : waves_) {
        const double s = wave.weight * std::sin(wave.kx * x + wave.ky * y + wave.phase);
        gx -= s * wave.kx;
        gy -= s * wave.ky;
    }
}

}  // namespace orvia::instrument
