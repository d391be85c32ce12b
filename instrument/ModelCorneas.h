// The model corneas of ParseCornea. Each gives its sag and the sag's gradient in closed form;
// the normal follows from the gradient.
#pragma once

#include "VirtualInstrument.h"

#include <array>

namespace orvia::instrument {

// A surface z = sag(x, y) whose normal is (gx, gy, -1) normalised, (gx, gy) the sag's gradient.
class GradientCornea : public ModelCornea {
public:
    void Normal(double x, double y, double &nx, double &ny, double &nz) const final;
    // NaN where the sag is not defined.
    virtual void Gradient(double x, double y, double &gx, double &gy) const = 0;
};

// Conicoid of apical radius R and asphericity Q (0 a sphere, below 0 flattening outwards).
class Conicoid : public GradientCornea {
public:
    Conicoid(double radius, double asphericity);
    double Sag(double x, double y) const override;
    void Gradient(double x, double y, double &gx, double &gy) const override;

private:
    double c_;  // apical curvature 1 / R
    double k_;  // 1 + Q
};

// Toric cornea: a biconic whose principal meridians are exact circles of radii Rsteep and Rflat,
// the steep one at `axis` degrees counter-clockwise from the image's horizontal (y up), which
// is the SteepAxis the maps report.
class Toric : public GradientCornea {
public:
    Toric(double steepRadius, double flatRadius, double axisDegrees);
    double Sag(double x, double y) const override;
    void Gradient(double x, double y, double &gx, double &gy) const override;

private:
    // (a, b): coordinates along the steep and the flat meridian.
    void Principal(double x, double y, double &a, double &b) const;
    double cs_, cf_, cos_, sin_;
};

// Keratoconus: a Gaussian protrusion towards the instrument of height h and full width w at half
// height, centred at (xc, yc), on a conicoid; shifted so that the sag on the axis stays 0.
class Keratoconus : public GradientCornea {
public:
    Keratoconus(double radius, double asphericity, double xc, double yc, double height, double width);
    double Sag(double x, double y) const override;
    void Gradient(double x, double y, double &gx, double &gy) const override;

private:
    double Bump(double x, double y) const;
    Conicoid base_;
    double xc_, yc_, h_, sigma_, bumpAtAxis_;
};

// A sphere with an irregular ripple: five plane waves (wavelengths 4 to 9 mm, directions and
// phases drawn from the seed) whose weights add up to the amplitude a.
class Irregular : public GradientCornea {
public:
    Irregular(double radius, double amplitude, unsigned seed);
    double Sag(double x, double y) const override;
    void Gradient(double x, double y, double &gx, double &gy) const override;

private:
    struct Wave {
        double weight, kx, ky, phase;
    };
    double Ripple(double x, double y) const;
    Conicoid sphere_;
    std::array<Wave, 5> waves_{};
    double rippleAtAxis_ = 0.0;
};

}  // namespace orvia::instrument
