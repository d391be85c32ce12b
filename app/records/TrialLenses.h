// The trial set a new installation's lens catalogue starts with: a few generic rigid lens
// models of three makers, with the base curves, powers and diameters of common trial boxes.
// Keys are fixed so that the three tables refer to one another from the start.
#pragma once

#include <QString>

#include <vector>

namespace orvia::records {

struct TrialManufacturer {
    int code = 0;  // "Fabricantes" "Codigo"
    QString name;  // "Nome"
};

struct TrialModel {
    int code = 0;          // "Modelos" "Codigo"
    int manufacturer = 0;  // "CodFabricante"
    QString name;          // "Modelo"
};

struct TrialLens {
    int model = 0;         // "CaixaProva" "CodModelo"
    int number = 0;        // "Numero": place in its box, steepest first
    double power = 0;      // "Dioptria": back central power, 337.5 / radius, to 0.01 D
    double radius = 0;     // "Raio": back central radius, mm
    double lensPower = 0;  // "Grau", D
    double diameter = 0;   // "Diametro", mm
};

const std::vector<TrialManufacturer> &TrialManufacturers();
const std::vector<TrialModel> &TrialModels();
// In the order the table receives them: by model, then by number.
const std::vector<TrialLens> &TrialLenses();

}  // namespace orvia::records
