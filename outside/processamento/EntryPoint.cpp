/*
 * Runs an entry point's body and turns any exception into a -1 return. The text of a
 * std::exception goes to a dialog when there is a host window and a QApplication, and to stderr
 * otherwise.
 */
#include "EntryPoint.h"

#include "ErrorHandler.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <iostream>

namespace orvia::processing {

int32_t RunEntryPoint(void *hostWindow, const std::function<int32_t()> &body) {
    try {
        return body();
    } catch (const std::exception &error) {
        if (hostWindow && qobject_cast<QApplication *>(QCoreApplication::instance()))
            ui::ReportError(static_cast<QWidget *>(hostWindow), error);
        else
            std::cerr << "Processamento: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Processamento: erro desconhecido" << std::endl;
    }
    return -1;
}

}  // namespace orvia::processing
