// The general error handler: an error that reaches the event loop is shown to the operator
// in an error box and the program goes on.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace orvia::ui {

// Shows the error's text in an error box captioned with the application's title.
void ReportError(QWidget *parent, const std::exception &error);
void ReportError(QWidget *parent, const QString &text);

// Runs `work`, reporting any exception it throws; false when it threw.
bool RunGuarded(QWidget *parent, const std::function<void()> &work);

// The application object of the program: every exception thrown by an event handler is
// caught at dispatch and reported, instead of ending the process.
class OrviaApplication : public QApplication {
public:
    OrviaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace orvia::ui
