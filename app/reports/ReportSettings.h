// What the report windows need of the installation's configuration.
#pragma once

#include <QString>

#include <string>

namespace orvia::reports {

struct ReportSettings {
    QString programDir;       // help pages, clinic data and logo
    std::string reportsDir;   // LAUDOS
    std::string examsDir;     // EXAMES
    QString mapDir;           // DIRMAPAS
    double correctionFactor = 0.0;  // FATORCORRECAO
};

}  // namespace orvia::reports
