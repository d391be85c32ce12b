// The printed page of a contact-lens fit: the clinic and patient heading of every report, the
// axial map and the fluorescein picture with their scales, the two tear-layer profiles with
// the chosen meridian and circle, the keratometry and the lens data.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::lentara {

struct LensReportInput {
    std::array<QString, 4> patient;        // name, exam time, exam date, eye (the window's boxes)
    QString physician;                     // PatientHeader line 6
    int model = -1;                        // device model
    std::array<QString, 3> keratometry;    // steep, flat, difference
    QImage axialScale, axialMap;           // on white, black texts
    QImage fluoresceinScale, fluoresceinMap;  // the map with its overlay; null before a fit
    QImage meridianChart, circleChart;     // white background, black lines; null before a fit
    QString meridianText;                  // "90º"
    QString circleText;                    // the circle's diameter and " mm"
    QStringList lensLines;                 // the memo's lines and the method's block
    QString programDirectory;              // the clinic's files
};

// The page in a report form captioned "Relatório".
std::unique_ptr<maps::TfrmRelat> BuildLensReportPage(const LensReportInput &input);

}  // namespace orvia::lentara
