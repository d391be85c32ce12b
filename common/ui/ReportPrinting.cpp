/*
 * Prints through a replaceable system side: each helper uses the installed System member when it
 * is set, and Qt's printer support otherwise. Print chooses between the default printer and the
 * print dialog by whether a default printer name is found.
 */
#include "ReportPrinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace orvia::ui {

namespace {

ReportPrinting::System &Replacement() {
    static ReportPrinting::System system;
    return system;
}

QString DefaultPrinter() {
    if (Replacement().defaultPrinter) return Replacement().defaultPrinter();
    return QPrinterInfo::defaultPrinter().printerName();  // a null printer has no name
}

void Select(QPrinter &printer, const QString &name) {
    if (Replacement().select) {
        Replacement().select(printer, name);
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
}

bool AskForPrinter(QPrinter &printer, QWidget *parent) {
    if (Replacement().dialog) return Replacement().dialog(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool ReportPrinting::Print(QWidget *parent, const std::function<void(QPrinter &)> &setUp,
                           const std::function<void(QPrinter &)> &paint) {
    // HighResolution paints at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    const QString name = DefaultPrinter();
    if (!name.isEmpty()) {
        // The page is laid out after the printer is chosen, so the printer keeps it.
        Select(printer, name);
        setUp(printer);
    } else {
        // On the dialog route setUp runs first, so the dialog opens showing the page set-up it
        // made.
        setUp(printer);
        if (!AskForPrinter(printer, parent)) return false;
    }
    paint(printer);
    return true;
}

void ReportPrinting::SetSystem(System system) { Replacement() = std::move(system); }

}  // namespace orvia::ui
