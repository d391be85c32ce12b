/*
 * Tests the about form TfrmSobre: which version text Fill shows for each model code, how it shows
 * the info lines of the libraries, with dashes for a library that does not load, and that the
 * close button hides the form.
 */
#include "Sobre.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvia::maintenance {
namespace {

// Finds a label by its object name and returns its text; the label must exist in the form, because
// the result of findChild is dereferenced without a check.
QString Label(QWidget &form, const char *name) { return form.findChild<QLabel *>(QString::fromLatin1(name))->text(); }

TEST(SobreTest, VersionByModelCode) {
    // Codes 0, 1 and 2 each have their own version text, and code 2 is compared with a macro
    // defined at build time; 3 and -1 both fall back to the dashes.
    const std::pair<int, QString> cases[] = {{0, "3.3 (8 de Março de 2005)"}, {1, "2.4 (01 de Março de 2004)"},
                                             {2, QStringLiteral(ORVIA_VERSION_FOR_TEST)}, {3, "- - -"}, {-1, "- - -"}};
    for (const auto &[model, text] : cases) {
        // A new form for each case, so no label text carries over from the code before.
        TfrmSobre form;
        form.Fill(model, std::nullopt, std::nullopt);
        EXPECT_EQ(Label(form, "lblVersao"), text) << model;
        EXPECT_EQ(form.windowTitle(), "Sobre o Topógrafo de Córnea ...");
    }
}

TEST(SobreTest, ShowsTheInfoLinesOfTheLibrariesAndDashesForOneThatDoesNotLoad) {
    TfrmSobre form;
    // The processing library must load, or the rest of the test would compare labels against
    // nothing; ASSERT stops the test there.
    const std::optional<QStringList> processing = LibraryInfo(PROCESSAMENTO_LIBRARY);
    ASSERT_TRUE(processing);
    // A path that does not exist and an empty path both give no info lines.
    EXPECT_FALSE(LibraryInfo("/nao/existe/Captor.so"));
    EXPECT_FALSE(LibraryInfo(""));
    // The capture library is passed as missing, so both of its labels must show the dashes while
    // the processing labels still fill.
    form.Fill(1, LibraryInfo("/nao/existe/Captor.so"), processing);
    EXPECT_EQ(Label(form, "lblVersao"), "2.4 (01 de Março de 2004)");
    EXPECT_EQ(Label(form, "lblDescricaoProc"), "ORVIA - Processamento dos anéis de Plácido");
    // The version label of a library shows the second of its info lines.
    EXPECT_EQ(Label(form, "lblVersaoProc"), processing->at(1));
    EXPECT_EQ(Label(form, "lblPlacas"), "- - -");
    EXPECT_EQ(Label(form, "lblVersaoCaptura"), "- - -");
    form.show();
    form.findChild<QPushButton *>("btnFechar")->click();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace orvia::maintenance
