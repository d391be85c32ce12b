// The printed report: one A4 portrait page with 10 mm margins, the clinic's logo and data,
// the patient, the physician, the exams, the date of issue, the map kind, the four titled
// texts, the comments and the signature. One painting serves the printer, the preview and
// PDF files.
#pragma once

#include "ReportFile.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace orvia::reports {

struct PrintedReport {
    QImage logo;  // null: no logo
    QString clinicName, clinicAddress, clinicCityState, clinicPhone;
    QString patient;
    QString physician;
    QString exams;    // right-eye description, two blanks, left-eye description
    QString issued;   // date and time of issue
    QString mapKind;  // "Mapa Tipo Axial" or "Mapa Tipo Tangencial"
    BoxTexts texts;   // finished texts; an empty CM prints no comments heading
};

// The page's printable band in its own units (pixels at 96 per inch).
inline constexpr int kBandWidth = 718;
inline constexpr int kBandHeight = 1034;

// Paints the report on `painter`, whose coordinates are the band's.
void PaintReport(QPainter &painter, const PrintedReport &report);

// A4 portrait, margins of 10 mm, the document's name.
void SetUpReportPrinter(QPrinter &printer);
// Paints the report on the printer's page, scaled from the band's units.
void PaintReportOn(QPrinter &printer, const PrintedReport &report);

// On the default printer, or on the one chosen in the print dialog when none is configured;
// false when the dialog was cancelled.
bool PrintReport(QWidget *parent, const PrintedReport &report);
// The print preview window, modal.
void PreviewReport(QWidget *parent, const PrintedReport &report);
// The page as a PDF file; false when it cannot be written.
bool WriteReportPdf(const QString &path, const PrintedReport &report);

}  // namespace orvia::reports
