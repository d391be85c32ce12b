// The system's printing replaced while this lives: a default printer of the given name (""
// for none) and a print dialog that accepts or cancels. Whichever printer the report ends on
// writes the PDF file `pdf`, so what was printed can be read back.
#pragma once

#include "ReportPrinting.h"

#include <QPrinter>
#include <QStringList>

namespace orvia::testing {

class ScriptedPrinting {
public:
    ScriptedPrinting(QString pdf, QString defaultPrinter, bool dialogAccepts = false) : pdf_(std::move(pdf)) {
        ui::ReportPrinting::SetSystem({
            [defaultPrinter] { return defaultPrinter; },
            [this](QPrinter &printer, const QString &name) {
                selected.append(name);
                ToPdf(printer);
            },
            [this, dialogAccepts](QPrinter &printer, QWidget *) {
                ++dialogs;
                pageOrientationInDialog = printer.pageLayout().orientation();
                if (dialogAccepts) ToPdf(printer);
                return dialogAccepts;
            },
        });
    }
    ~ScriptedPrinting() { ui::ReportPrinting::SetSystem({}); }
    ScriptedPrinting(const ScriptedPrinting &) = delete;
    ScriptedPrinting &operator=(const ScriptedPrinting &) = delete;

    QStringList selected;  // the printers named for printing, in order
    int dialogs = 0;       // print dialogs opened
    QPageLayout::Orientation pageOrientationInDialog = QPageLayout::Portrait;

private:
    void ToPdf(QPrinter &printer) const {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
    }
    QString pdf_;
};

}  // namespace orvia::testing
