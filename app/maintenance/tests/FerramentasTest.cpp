/*
 * Drives the tools dialog TfrmFerramentas on screen. It covers the module list built from a flat
 * catalogue, the clinic data read from and written to DadosClinica.ini, the clinic logo chosen
 * through a file dialog and stored as LogoClinica.bmp, and the system tools started by double
 * click. The fixture writes an ORVIA.INI naming the data directory and answers each file dialog
 * through a responder that records the request and returns chosenFile. ScriptedUi records message
 * boxes and started commands and gives the scripted answer.
 */
#include "Bmp.h"
#include "Ferramentas.h"
#include "FileDialogs.h"
#include "IniFile.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orvia::testing {
namespace {

using namespace maintenance;

struct FerramentasTest : ::testing::Test {
    TempDir dir;
    ScriptedUi ui;
    QString program, data;
    // Every file dialog request in order, so that a test can check the title and kind of the last
    // one.
    std::vector<ui::SaveFileRequest> fileRequests;
    // The path the responder returns; an empty string stands for a cancelled dialog.
    QString chosenFile;

    void SetUp() override {
        program = QString::fromStdString(dir.path().string());
        data = program + "/dados";
        QDir().mkpath(data);
        dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nDIRCT=" + data.toStdString() + "\r\n");
        // The responder is set through a static call, so TearDown clears it; otherwise later tests
        // would call into a destroyed fixture.
        ui::FileDialogs::SetResponder([this](const ui::SaveFileRequest &request) {
            fileRequests.push_back(request);
            return chosenFile;
        });
    }
    void TearDown() override { ui::FileDialogs::SetResponder({}); }

    // Waits until the window is exposed, so item geometry is real when a test clicks on the list.
    std::unique_ptr<TfrmFerramentas> Open(const QStringList &catalogue = {}) {
        auto form = std::make_unique<TfrmFerramentas>(program, data, catalogue);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // Writes a solid PNG of the given size; the fill colour 200,30,40 is checked later as 0xC81E28
    // in the stored bitmap.
    QString Picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 40));
        const QString path = program + QStringLiteral("/logo%1x%2.png").arg(width).arg(height);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    template <typename T> static T *Child(QWidget *form, const char *name) {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
};

TEST_F(FerramentasTest, ModulesTabListsTheCatalogueOneRowPerModule) {
    // The catalogue is flat, four strings per module, one per column, so these eight strings give
    // two rows.
    auto form = Open({"Mapa Tangencial", "Simples", "1", "1.0", "Mapa Axial", "Simples", "1", "1.2"});
    EXPECT_EQ(form->windowTitle(), "Ferramentas");
    EXPECT_EQ(form->tabs()->tabText(0), "Módulos");
    EXPECT_EQ(form->tabs()->tabText(1), "Dados da Clínica");
    auto *list = Child<QTreeWidget>(form.get(), "lvModulos");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(2), "Nº de Mapas");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Mapa Tangencial");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "1.2");
    // The last column, the version, is right-aligned.
    EXPECT_TRUE(list->topLevelItem(1)->textAlignment(3) & Qt::AlignRight);
}

// Closing without typing still saves. The clinic fields that were read are written back, the
// options missing from the file are written as 0 while the ones present are kept, and the dialog
// returns to its first tab.
TEST_F(FerramentasTest, ClosingWithoutTypingWritesTheClinicValuesBackAndMissingOptionsAsZero) {
    dir.Write("dados/DadosClinica.ini", "[DADOS]\r\nNome=Clínica Visão\r\nEndereco=Rua A, 1\r\nCidadeEst=Santos/SP\r\n"
                                        "Fone=1332221100\r\n[OPCOES]\r\nNomeMed=1\r\n");
    auto form = Open();
    EXPECT_EQ(Child<QLineEdit>(form.get(), "edtNome")->text(), "Clínica Visão");
    EXPECT_EQ(Child<QLineEdit>(form.get(), "edtCidade")->text(), "Santos/SP");
    form->tabs()->setCurrentIndex(1);
    form->reject();
    const IniFile ini((data + "/DadosClinica.ini").toStdString());
    EXPECT_EQ(ini.ReadString("DADOS", "Nome", ""), "Clínica Visão");
    EXPECT_EQ(ini.ReadString("DADOS", "Endereco", ""), "Rua A, 1");
    EXPECT_EQ(ini.ReadString("DADOS", "Fone", ""), "1332221100");
    EXPECT_EQ(ini.ReadString("OPCOES", "DadosCli", ""), "0");
    EXPECT_EQ(ini.ReadString("OPCOES", "NomeMed", ""), "1");
    EXPECT_EQ(ini.ReadString("OPCOES", "LogoCli", ""), "0");
    EXPECT_EQ(form->tabs()->currentIndex(), 0);
}

// The clinic data is read from the program directory when the data directory has no file, but the
// save goes to the data directory.
TEST_F(FerramentasTest, TypedClinicDataGoesToTheDataDirectoryEvenWhenReadFromTheProgramDirectory) {
    dir.Write("DadosClinica.ini", "[DADOS]\r\nNome=Antiga\r\n");
    auto form = Open();
    EXPECT_EQ(Child<QLineEdit>(form.get(), "edtNome")->text(), "Antiga");
    Child<QLineEdit>(form.get(), "edtTelefone")->setText("1130001000");
    form->accept();
    const IniFile ini((data + "/DadosClinica.ini").toStdString());
    EXPECT_EQ(ini.ReadString("DADOS", "Nome", ""), "Antiga");
    EXPECT_EQ(ini.ReadString("DADOS", "Fone", ""), "1130001000");
}

// Pictures up to 100x100 are stored unchanged without a question. A larger one raises
// kResizeLogoQuestion: Yes scales it to exactly 100x100, so a 200x100 picture loses its
// proportions, and No stores nothing and leaves the shown logo as it was.
TEST_F(FerramentasTest, TheLogoIsKeptAsItIsUpTo100x100AndScaledTo100x100WhenTheOperatorAgrees) {
    struct Case {
        int width, height;
        bool asked;
        ui::DialogAnswer answer;
        QSize stored;  // empty: no file written
    };
    const Case cases[] = {{60, 40, false, ui::DialogAnswer::Yes, {60, 40}},
                          {100, 100, false, ui::DialogAnswer::Yes, {100, 100}},
                          {200, 100, true, ui::DialogAnswer::Yes, {100, 100}},
                          {200, 100, true, ui::DialogAnswer::No, {}}};
    for (const Case &c : cases) {
        // Each round starts without a stored logo, so that a No answer shows up as a missing file.
        QFile::remove(data + "/LogoClinica.bmp");
        ui.dialogs.clear();
        ui.answer = c.answer;
        chosenFile = Picture(c.width, c.height);
        auto form = Open();
        const QSize before = form->logo().size();
        form->ChangeLogo();
        ASSERT_EQ(fileRequests.back().title, "Abrir Logotipo da Clínica");
        EXPECT_EQ(fileRequests.back().kind, ui::FileDialogKind::Open);
        ASSERT_EQ(ui.dialogs.size(), c.asked ? 1u : 0u) << c.width;
        if (c.asked) {
            EXPECT_EQ(ui.dialogs[0].text, kResizeLogoQuestion);
            EXPECT_EQ(ui.dialogs[0].caption, "Informação");
            EXPECT_EQ(ui.dialogs[0].buttons, ui::DialogButtons::YesNo);
        }
        const std::optional<Bitmap> stored = LoadBmp((data + "/LogoClinica.bmp").toStdString());
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(form->logo().size(), before);
        } else {
            ASSERT_TRUE(stored) << c.width;
            EXPECT_EQ(QSize(stored->width, stored->height), c.stored);
            // The middle pixel's low 24 bits must equal the fill colour, so the stored copy kept
            // the picture's content.
            EXPECT_EQ(stored->at(stored->width / 2, stored->height / 2) & 0xFFFFFFu, 0xC81E28u);
            EXPECT_EQ(form->logo().size(), c.stored);
        }
    }
}

// A cancelled dialog changes nothing and shows nothing, while an unreadable file shows one error
// that names it. In both cases the 50x50 logo stays on screen and in LogoClinica.bmp, and a
// reopened dialog loads it again.
TEST_F(FerramentasTest, CancelOrAnUnreadablePictureKeepsTheOldLogo) {
    chosenFile = Picture(50, 50);
    auto form = Open();
    form->ChangeLogo();
    chosenFile.clear();
    form->ChangeLogo();  // cancelled
    // The file starts like a bitmap but holds no picture.
    dir.Write("quebrada.bmp", "BM not a picture");
    chosenFile = program + "/quebrada.bmp";
    form->ChangeLogo();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_TRUE(ui.dialogs[0].text.contains("quebrada.bmp"));
    EXPECT_EQ(form->logo().size(), QSize(50, 50));
    EXPECT_EQ(LoadBmp((data + "/LogoClinica.bmp").toStdString())->width, 50);
    // A new dialog shows the stored logo.
    form.reset();
    EXPECT_EQ(Open()->logo().size(), QSize(50, 50));
}

TEST_F(FerramentasTest, DoubleClickingASystemToolStartsItsCommands) {
    auto form = Open();
    auto *tools = Child<QListWidget>(form.get(), "lvFerramentas");
    // Five tools are listed in a fixed order.
    ASSERT_EQ(tools->count(), 5);
    const QStringList captions = {"Configurações do Sistema", "Gerenciador de Arquivos", "Impressoras", "Data e Hora",
                                  "Configurações Regionais"};
    for (int row = 0; row < tools->count(); ++row) {
        EXPECT_EQ(tools->item(row)->text(), captions[row]);
        form->tabs()->setCurrentWidget(tools);
        const QRect rect = tools->visualItemRect(tools->item(row));
        QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tools->viewport(), Qt::LeftButton, {}, rect.center());
        // Each double click starts one more command, so after row r the list holds r+1 commands.
        ASSERT_EQ(ui.started.size(), std::size_t(row + 1)) << row;
        EXPECT_FALSE(ui.started.back().empty());
    }
    // The file manager opens the data directory.
    EXPECT_EQ(ui.started[1].front(), (ui::Command{"xdg-open", {data}}));
    // A tool that cannot be started shows nothing.
    ui.startSucceeds = false;
    // A direct start that fails must not raise any dialog.
    form->StartTool(3);
    EXPECT_TRUE(ui.dialogs.empty());
}

}  // namespace
}  // namespace orvia::testing
