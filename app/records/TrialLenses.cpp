#include "TrialLenses.h"

#include <cmath>

namespace orvia::records {

namespace {

// One box: radii from `steepest` to `flattest` (hundredths of a millimetre) in steps of
// `step`; the power of every lens is `power` at the flattest radius and `powerPerStep` more
// for each step steeper (keratoconus boxes grow more minus as their curves steepen).
struct Box {
    int model;
    int steepest, flattest, step;
    double power, powerPerStep;
    double diameter;
};

const Box kBoxes[] = {
    {1, 720, 840, 5, -3.00, 0.0, 9.2},
    {2, 740, 830, 10, -3.00, 0.0, 9.6},
    {3, 730, 820, 10, -3.00, 0.0, 8.8},
    {4, 760, 860, 10, -3.00, 0.0, 9.8},
    {5, 700, 780, 10, -3.00, -0.50, 8.8},
};

double Hundredths(double value) { return std::round(value * 100.0) / 100.0; }

std::vector<TrialLens> BuildLenses() {
    std::vector<TrialLens> lenses;
    for (const Box &box : kBoxes) {
        int number = 1;
        for (int r = box.steepest; r <= box.flattest; r += box.step, ++number) {
            const double radius = r / 100.0;
            const int stepsSteeper = (box.flattest - r) / box.step;
            lenses.push_back({box.model, number, Hundredths(337.5 / radius), radius,
                              box.power + box.powerPerStep * stepsSteeper, box.diameter});
        }
    }
    return lenses;
}

}  // namespace

const std::vector<TrialManufacturer> &TrialManufacturers() {
    static const std::vector<TrialManufacturer> makers{
        {1, QStringLiteral("Lentes Aurora")}, {2, QStringLiteral("Visiolab")}, {3, QStringLiteral("Ceratos")}};
    return makers;
}

const std::vector<TrialModel> &TrialModels() {
    static const std::vector<TrialModel> models{
        {1, 1, QStringLiteral("Aurora Esférica 9.2")}, {2, 1, QStringLiteral("Aurora Padrão 9.6")},
        {3, 2, QStringLiteral("Visio RGP 8.8")},       {4, 2, QStringLiteral("Visio Plus 9.8")},
        {5, 3, QStringLiteral("Ceratos Cone 8.8")}};
    return models;
}

const std::vector<TrialLens> &TrialLenses() {
    static const std::vector<TrialLens> lenses = BuildLenses();
    return lenses;
}

}  // namespace orvia::records
