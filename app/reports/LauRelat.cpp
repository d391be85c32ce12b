/*
 * Paints the one-page report in fixed band coordinates of 96 units per inch, and reuses that
 * painting for printing, the print preview and PDF output. SetUpReportPrinter gives each target
 * the same A4 page and margins. PaintReportOn then scales the painter from band units to the
 * printer's resolution before painting.
 */
#include "LauRelat.h"

#include "ReportPrinting.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace orvia::reports {

namespace {

// A font of `points` on the band, whose unit is the pixel at 96 per inch.
QFont BandFont(double points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Points become band pixels at 96/72: 10 pt gives qRound(13.33) = 13 px, 12 pt gives 16 px,
    // and 14 pt gives qRound(18.67) = 19 px.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

// Text whose top-left corner is at (x, y).
void TextAt(QPainter &painter, int x, int y, const QString &text, const QFont &font) {
    painter.setFont(font);
    // The box runs from x to the band's right edge and is one line of the font tall, so the text
    // starts at its top-left corner on a single line.
    painter.drawText(QRect(x, y, kBandWidth - x, QFontMetrics(font).height() + 2), Qt::AlignLeft | Qt::AlignTop, text);
}

// Text whose top-right corner is at (right, y); it grows to the left.
void TextRightAt(QPainter &painter, int right, int y, const QString &text, const QFont &font) {
    painter.setFont(font);
    // The box starts at the band's left edge and ends at `right`, so right alignment makes the
    // text end there.
    painter.drawText(QRect(0, y, right, QFontMetrics(font).height() + 2), Qt::AlignRight | Qt::AlignTop, text);
}

void Rule(QPainter &painter, int y) {
    painter.setPen(QPen(Qt::black, 1));
    // Spans band x 9 to 714, the same right edge used for the issue date and the signature.
    painter.drawLine(9, y, 9 + 705, y);
}

// A titled text: the heading, and the text wrapped inside its area (cut at the area's end).
void TitledText(QPainter &painter, int titleY, const QString &title, const QRect &area, const QString &text) {
    TextAt(painter, 15, titleY, title, BandFont(12, true));
    painter.setFont(BandFont(10));
    // The clip is set between save and restore so it does not cut later drawing; trimmed() drops
    // surrounding blank lines and spaces before wrapping.
    painter.save();
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.trimmed());
    painter.restore();
}

}  // namespace

void PaintReport(QPainter &painter, const PrintedReport &report) {
    painter.save();
    painter.setPen(Qt::black);
    if (!report.logo.isNull()) {
        // The logo is fitted inside a 100 by 100 square and centred in it: a 200 by 100 image
        // becomes 100 by 50 and is drawn at (14, 33).
        const QImage logo = report.logo.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(QPoint(14 + (100 - logo.width()) / 2, 8 + (100 - logo.height()) / 2), logo);
    }
    TextAt(painter, 127, 13, report.clinicName, BandFont(14, true));
    TextAt(painter, 127, 39, report.clinicAddress, BandFont(10));
    TextAt(painter, 127, 57, report.clinicCityState, BandFont(10));
    TextAt(painter, 127, 75, report.clinicPhone, BandFont(10));
    Rule(painter, 112);

    TextAt(painter, 14, 120, report.patient, BandFont(14, true));
    TextAt(painter, 14, 142, QStringLiteral("Responsável:"), BandFont(10));
    TextAt(painter, 114, 141, report.physician, BandFont(12, true));
    TextAt(painter, 466, 138, QStringLiteral("Data/Hora Emissão:"), BandFont(10));
    TextRightAt(painter, 714, 137, report.issued, BandFont(10, true));
    TextAt(painter, 14, 164, QStringLiteral("Exame(s):"), BandFont(10));
    TextAt(painter, 79, 164, report.exams, BandFont(10));
    TextAt(painter, 14, 186, report.mapKind, BandFont(10));
    TextAt(painter, 286, 205, QStringLiteral("Laudo"), BandFont(18, true));
    Rule(painter, 232);

    TitledText(painter, 243, QStringLiteral("Condições do Exame"), QRect(16, 264, 681, 89), report.texts[kCE]);
    TitledText(painter, 363, QStringLiteral("Olho Direito"), QRect(16, 384, 681, 119), report.texts[kOD]);
    TitledText(painter, 515, QStringLiteral("Olho Esquerdo"), QRect(16, 535, 681, 119), report.texts[kOS]);
    TitledText(painter, 667, QStringLiteral("Conclusão"), QRect(16, 687, 681, 89), report.texts[kCO]);
    // The comments heading and box are painted only when the comments hold more than whitespace.
    if (!report.texts[kCM].trimmed().isEmpty())
        TitledText(painter, 771, QStringLiteral("Comentários"), QRect(16, 815, 681, 89), report.texts[kCM]);

    TextAt(painter, 591, 931, QStringLiteral("Atenciosamente"), BandFont(12));
    // The signature line above the physician's name, as wide as the name block.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(434, 988, 714, 988);
    TextRightAt(painter, 714, 993, report.physician, BandFont(12, true));
    painter.restore();
}

void SetUpReportPrinter(QPrinter &printer) {
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("Laudo"));
}

void PaintReportOn(QPrinter &printer, const PrintedReport &report) {
    QPainter painter;
    // When the painter cannot start on the printer, nothing is painted and no error is reported.
    if (!painter.begin(&printer)) return;
    // At 600 dpi the scale is 6.25, so the 718-unit band width covers 4487.5 device pixels.
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    PaintReport(painter, report);
    painter.end();
}

bool PrintReport(QWidget *parent, const PrintedReport &report) {
    return ui::ReportPrinting::Print(
        parent, [](QPrinter &printer) { SetUpReportPrinter(printer); },
        [&report](QPrinter &printer) { PaintReportOn(printer, report); });
}

void PreviewReport(QWidget *parent, const PrintedReport &report) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer);
    // paintRequested can fire each time the preview refreshes; every request repaints the whole
    // report on the printer it passes.
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Visualizar Impressão"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { PaintReportOn(*target, report); });
    preview.exec();
}

bool WriteReportPdf(const QString &path, const PrintedReport &report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SetUpReportPrinter(printer);
    PaintReportOn(printer, report);
    // PaintReportOn returns nothing, so success is judged by a non-empty file at the path.
    return QFileInfo(path).size() > 0;
}

}  // namespace orvia::reports
