// ORVIA: the workstation program of the corneal topographer.
#include "Aguarde.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "MemoryPolicy.h"
#include "Portuguese.h"
#include "Principal.h"
#include "UserInstallation.h"

int main(int argc, char **argv) {
    orvia::ui::KeepLargeAllocations();
    orvia::ui::KeepWindowImagesOnTheHeap();
    orvia::ui::OrviaApplication app(argc, argv);
    orvia::ui::InstallQtTranslations(app);
    orvia::ui::SetPortugueseProcessLocale();
    // The program directory laid out by the build, or the user's own installation of the
    // packaged program, made on its first start.
    QString error;
    const QString configurationDir = orvia::StartingConfigurationDirectory(error);
    if (configurationDir.isEmpty()) {
        orvia::ui::Dialogs::Error(nullptr, error);
        return 1;
    }
    orvia::TfrmPrincipal principal(configurationDir);
    if (principal.terminationRequested()) return 1;
    orvia::TfrmAguarde::Instance();
    principal.ShowFullScreen();
    return app.exec();
}
