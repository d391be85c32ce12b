/*
 * Lists the operating-system tools in display order. Each tool has a caption, a theme icon and
 * candidate commands ranked by preference. Only the file-manager commands receive the data
 * directory as their argument. The others pass a fixed settings-panel name, nothing, or a local
 * printers web address.
 */
#include "SystemTools.h"

namespace orvia::maintenance {

std::vector<SystemTool> SystemTools(const QString &dataDir) {
    using C = ui::Command;
    // For Impressoras, when neither printer panel is present, the last choice opens the local
    // print server's web page on port 631 through xdg-open.
    return {
        {QStringLiteral("Configurações do Sistema"), QStringLiteral("preferences-system"),
         {C{"gnome-control-center", {}}, C{"xfce4-settings-manager", {}}, C{"systemsettings", {}},
          C{"mate-control-center", {}}, C{"lxqt-config", {}}}},
        {QStringLiteral("Gerenciador de Arquivos"), QStringLiteral("system-file-manager"),
         {C{"xdg-open", {dataDir}}, C{"nautilus", {dataDir}}, C{"thunar", {dataDir}}, C{"dolphin", {dataDir}},
          C{"pcmanfm", {dataDir}}}},
        {QStringLiteral("Impressoras"), QStringLiteral("printer"),
         {C{"system-config-printer", {}}, C{"gnome-control-center", {"printers"}},
          C{"xdg-open", {"http://localhost:631/printers"}}}},
        {QStringLiteral("Data e Hora"), QStringLiteral("preferences-system-time"),
         {C{"gnome-control-center", {"datetime"}}, C{"systemsettings", {"kcm_clock"}}, C{"time-admin", {}},
          C{"lxqt-admin-time", {}}}},
        {QStringLiteral("Configurações Regionais"), QStringLiteral("preferences-desktop-locale"),
         {C{"gnome-control-center", {"region"}}, C{"systemsettings", {"kcm_regionandlang"}},
          C{"lxqt-config-locale", {}}}},
    };
}

}  // namespace orvia::maintenance
