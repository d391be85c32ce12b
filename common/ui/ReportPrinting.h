// How "Imprimir" puts a report on paper: straight to the system's default printer when one is
// configured, else through the print dialog, which also offers a PDF file. The system's side
// can be replaced (tests, scripted runs), so both routes are followed without a real printer.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace orvia::ui {

class ReportPrinting {
public:
    // A new printer pointed at the default printer, or at the one the operator chooses in the
    // print dialog; `setUp` lays out its page (on the dialog's route before the dialog opens),
    // then `paint` prints on it. False when the dialog was cancelled: nothing is printed.
    static bool Print(QWidget *parent, const std::function<void(QPrinter &)> &setUp,
                      const std::function<void(QPrinter &)> &paint);

    // The system's side; an empty member restores the system's own.
    struct System {
        std::function<QString()> defaultPrinter;                  // its name, "" when none is configured
        std::function<void(QPrinter &, const QString &)> select;  // points the printer at the named printer
        std::function<bool(QPrinter &, QWidget *)> dialog;        // the print dialog; false when cancelled
    };
    static void SetSystem(System system);
};

}  // namespace orvia::ui
