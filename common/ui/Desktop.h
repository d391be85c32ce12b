// Opening addresses with the desktop's programs, and help pages in the program's help window.
// Tests install an opener that records the request instead of opening anything.
#pragma once

#include <QString>
#include <QUrl>

#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace orvia::ui {

// A program and its arguments, started without a shell.
struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command &) const = default;
};

class Desktop {
public:
    // Opens the address with the desktop's default program; false when none took it.
    static bool OpenUrl(const QUrl &url);

    // Opens the help page `baseName`.html of the "ajuda" subdirectory of `programDir` at its
    // contents in the program's help window (HelpWindow.h), no browser needed; tells the
    // operator when the page is missing. A scripted opener receives the page's address instead.
    static bool OpenHelp(QWidget *parent, const QString &programDir, const QString &baseName);
    static QString HelpPath(const QString &programDir, const QString &baseName);

    using Opener = std::function<bool(const QUrl &)>;
    static void SetOpener(Opener opener);  // empty restores the desktop's

    // Starts, detached, the first of `alternatives` whose program is installed (the same tool
    // on the usual desktops); false when none could be started.
    static bool StartProgram(const std::vector<Command> &alternatives);
    using Starter = std::function<bool(const std::vector<Command> &)>;
    static void SetStarter(Starter starter);  // empty restores the real start
};

}  // namespace orvia::ui
