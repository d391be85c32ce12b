// The operating-system tools the tools dialog starts: this platform's counterparts of the
// control panel, the file manager (on the data directory), the printers, the date and time
// and the regional settings. Each tool lists the commands of the usual desktops; the first
// one installed is started.
#pragma once

#include "Desktop.h"

#include <QString>
#include <vector>

namespace orvia::maintenance {

struct SystemTool {
    QString caption;
    QString icon;  // a theme icon name
    std::vector<ui::Command> commands;
};

// The tools in the order shown; `dataDir` is the directory the file manager opens.
std::vector<SystemTool> SystemTools(const QString &dataDir);

}  // namespace orvia::maintenance
