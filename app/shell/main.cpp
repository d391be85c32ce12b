// ORVIA: the workstation program of the corneal topographer.
#include "Aguarde.h"
#include "ErrorHandler.h"
#include "MemoryPolicy.h"
#include "Portuguese.h"
#include "Principal.h"

#include <QCoreApplication>

int main(int argc, char **argv) {
    orvia::ui::KeepLargeAllocations();
    orvia::ui::OrviaApplication app(argc, argv);
    orvia::ui::InstallQtTranslations(app);
    orvia::ui::SetPortugueseProcessLocale();
    orvia::TfrmPrincipal principal(QCoreApplication::applicationDirPath());
    if (principal.terminationRequested()) return 1;
    orvia::TfrmAguarde::Instance();
    principal.ShowFullScreen();
    return app.exec();
}
