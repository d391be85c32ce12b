// The report wizard through its widgets: the exam and report lists, the three modes, opening
// the editor on a new or a stored report, and deleting a report with its file.
#include "Laudo.h"
#include "ReportFixture.h"
#include "ReportStore.h"
#include "ScriptedUi.h"
#include "WizardLaudo.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace orvia::reports {
namespace {

// Adds scripted dialogs, which record each message box and give the answers set in the test, and
// the wizard under test.
struct WizardLaudoTest : testing::ReportFixture {
    orvia::testing::ScriptedUi scripted;
    std::unique_ptr<TfrmWizLaudo> wizard;

    // Each call replaces, and so destroys, the previous wizard. The wizard takes the exam list as
    // it is at this moment, so items added later are not seen.
    TfrmWizLaudo &Open() {
        wizard = std::make_unique<TfrmWizLaudo>(settings, *data, patient, QStringLiteral("Maria Aparecida Souza"), items);
        wizard->show();
        return *wizard;
    }
    // Stores a report for both fixture exams. Read back, its right-eye box is " Direito".
    int Store(const QDateTime &when) {
        return StoreReport(*data, settings.reportsDir, {patient, items[0].code, items[1].code, when},
                           ReportFileText({"Condições", "Direito", "Esquerdo", "Conclusão", "Comentário"}));
    }
    static QStringList Entries(const QComboBox *list) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
        return entries;
    }
};

// The code is parsed from the entry text, so the "Laudo <code> - <date> <time>" format must stay.
// Text too short to hold a code gives 0.
TEST(ReportEntries, TheCodeIsReadFromTheSeventhCharacterToTheBlankBeforeTheDash) {
    const QString entry = ReportEntry(17, QStringLiteral("06/03/2024"), QStringLiteral("09:15:00"));
    EXPECT_EQ(entry, QStringLiteral("Laudo 17 - 06/03/2024 09:15:00"));
    EXPECT_EQ(ReportEntryCode(entry), 17);
    EXPECT_EQ(ReportEntryCode(QStringLiteral("Laudo 1234 - x")), 1234);
    EXPECT_EQ(ReportEntryCode(QStringLiteral("Laudo")), 0);
}

TEST_F(WizardLaudoTest, APatientWithoutReportsCanOnlyStartANewOne) {
    // Added after the fixture's two exams with an "OD" caption, so it must appear in the right-eye
    // list only.
    items.push_back({QStringLiteral("OD - 01/04/2024 08:00:00"), 99});
    TfrmWizLaudo &form = Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Assistente de Laudo"));
    // Each eye's list holds the captions of that eye in item order, followed by "Nenhum".
    EXPECT_EQ(Entries(form.cbOD()), QStringList({items[0].caption, items[2].caption, QStringLiteral("Nenhum")}));
    EXPECT_EQ(Entries(form.cbOS()), QStringList({items[1].caption, QStringLiteral("Nenhum")}));
    EXPECT_TRUE(form.rbNovo()->isChecked());
    EXPECT_TRUE(form.rbAxial()->isChecked());
    // With no stored reports, open and delete cannot be chosen, and the wizard starts in
    // new-report mode with the axial map.
    EXPECT_FALSE(form.rbAbrir()->isEnabled());
    EXPECT_FALSE(form.rbExcluir()->isEnabled());
    EXPECT_TRUE(form.cbOD()->isEnabled());
    EXPECT_FALSE(form.cbAbrir()->isEnabled());
    EXPECT_EQ(form.btnOK()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(form.btnCancelar()->text(), QStringLiteral("&Cancelar"));
}

TEST_F(WizardLaudoTest, EachModeEnablesOnlyItsControls) {
    const int first = Store(QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0)));
    const int second = Store(QDateTime(QDate(2024, 4, 1), QTime(14, 0, 5)));
    TfrmWizLaudo &form = Open();
    // ORVIA_REPORT_SHOTS names a directory for a picture of the wizard, to look at.
    if (const QString shots = qEnvironmentVariable("ORVIA_REPORT_SHOTS"); !shots.isEmpty())
        form.grab().save(QDir(shots).filePath(QStringLiteral("assistente.png")));
    const QStringList entries{QStringLiteral("Laudo %1 - 06/03/2024 09:15:00").arg(first),
                              QStringLiteral("Laudo %1 - 01/04/2024 14:00:05").arg(second)};
    // Both lists show the stored reports in the order they were stored.
    EXPECT_EQ(Entries(form.cbAbrir()), entries);
    EXPECT_EQ(Entries(form.cbExcluir()), entries);
    // For each mode, which controls it leaves enabled: the exam choices, the open list or the
    // delete list.
    const struct {
        QRadioButton *mode;
        bool exams, open, remove;
    } cases[] = {{form.rbAbrir(), false, true, false},
                 {form.rbExcluir(), false, false, true},
                 {form.rbNovo(), true, false, false}};
    for (const auto &c : cases) {
        // Clicking at the left edge, at half the height, lands on the radio button itself.
        QTest::mouseClick(c.mode, Qt::LeftButton, {}, QPoint(5, c.mode->height() / 2));
        // The new-report mode comes last, so every mode is checked being switched to from another
        // one.
        ASSERT_TRUE(c.mode->isChecked());
        EXPECT_EQ(form.cbOD()->isEnabled(), c.exams);
        EXPECT_EQ(form.cbOS()->isEnabled(), c.exams);
        EXPECT_EQ(form.lblOD()->isEnabled(), c.exams);
        EXPECT_EQ(form.rbTangencial()->isEnabled(), c.exams);
        EXPECT_EQ(form.cbAbrir()->isEnabled(), c.open);
        EXPECT_EQ(form.cbExcluir()->isEnabled(), c.remove);
    }
}

// The hook runs with the generated editor on screen. Its close is queued with a zero timer so that
// it runs once control is back in the event loop.
TEST_F(WizardLaudoTest, OkOnANewReportShowsTheGeneratedEditorAndClosesWithIt) {
    TfrmWizLaudo &form = Open();
    form.cbOD()->setCurrentIndex(0);
    // Choosing "Nenhum" for the left eye leaves that box disabled in the editor.
    form.cbOS()->setCurrentText(QStringLiteral("Nenhum"));
    QTest::mouseClick(form.rbTangencial(), Qt::LeftButton, {}, QPoint(5, form.rbTangencial()->height() / 2));
    bool shown = false;
    form.SetEditorHook([&](TfrmLaudo &editor) {
        shown = true;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Laudo"));
        EXPECT_EQ(editor.lblPaciente()->text(), QStringLiteral("Maria Aparecida Souza"));
        EXPECT_TRUE(editor.box(kOD)->toPlainText().contains(QStringLiteral("no mapa de construção Tangencial.")));
        EXPECT_FALSE(editor.box(kOS)->isEnabled());
        // The printed exam line joins the two choices with two blanks, and "Nenhum" is kept as
        // text.
        EXPECT_EQ(editor.Printed().exams, items[0].caption + QStringLiteral("  Nenhum"));
        EXPECT_EQ(editor.Printed().mapKind, QStringLiteral("Mapa Tipo Tangencial"));
        QTimer::singleShot(0, &editor, &QDialog::close);
    });
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form.isVisible());  // closing the editor closed the wizard
}

// The three OK presses come in the new, open and delete modes, each with nothing chosen. Each
// gives one message, and no editor opens.
TEST_F(WizardLaudoTest, OkWithoutChoicesGivesTheMessagesAndStays) {
    Store(QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0)));
    TfrmWizLaudo &form = Open();
    bool shown = false;
    form.SetEditorHook([&](TfrmLaudo &) { shown = true; });
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);  // new report, no exams chosen
    QTest::mouseClick(form.rbAbrir(), Qt::LeftButton, {}, QPoint(5, form.rbAbrir()->height() / 2));
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    QTest::mouseClick(form.rbExcluir(), Qt::LeftButton, {}, QPoint(5, form.rbExcluir()->height() / 2));
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(scripted.dialogs.size(), 3u);
    EXPECT_EQ(scripted.dialogs[0].text, kEmptyEntryMessage);
    EXPECT_EQ(scripted.dialogs[1].text, kChooseReportToOpenMessage);
    EXPECT_EQ(scripted.dialogs[1].icon, ui::DialogIcon::Information);
    EXPECT_EQ(scripted.dialogs[2].text, kChooseReportToDeleteMessage);
    EXPECT_EQ(scripted.dialogs[2].icon, ui::DialogIcon::Information);
}

// Opening loads the stored file. Saving stays disabled, and the issue time printed is the stored
// date and time.
TEST_F(WizardLaudoTest, OpeningShowsTheStoredReportReadOnly) {
    const int code = Store(QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0)));
    TfrmWizLaudo &form = Open();
    QTest::mouseClick(form.rbAbrir(), Qt::LeftButton, {}, QPoint(5, form.rbAbrir()->height() / 2));
    form.cbAbrir()->setCurrentIndex(0);
    bool shown = false;
    form.SetEditorHook([&](TfrmLaudo &editor) {
        shown = true;
        EXPECT_EQ(editor.savedReport(), code);
        EXPECT_EQ(editor.box(kOD)->toPlainText(), QStringLiteral(" Direito"));
        EXPECT_FALSE(editor.btnSalvar()->isEnabled());
        EXPECT_EQ(editor.Printed().issued, QStringLiteral("06/03/2024 09:15:00"));
        EXPECT_EQ(editor.Printed().exams, items[0].caption + QStringLiteral("  ") + items[1].caption);
        QTimer::singleShot(0, &editor, &QDialog::close);
    });
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_TRUE(shown);

    // Its file gone: the message, and no editor.
    std::filesystem::remove(ReportFile(code));
    // A fresh wizard reads the reports again.
    TfrmWizLaudo &again = Open();
    QTest::mouseClick(again.rbAbrir(), Qt::LeftButton, {}, QPoint(5, again.rbAbrir()->height() / 2));
    again.cbAbrir()->setCurrentIndex(0);
    shown = false;
    again.SetEditorHook([&](TfrmLaudo &) { shown = true; });
    QTest::mouseClick(again.btnOK(), Qt::LeftButton);
    EXPECT_FALSE(shown);
    EXPECT_EQ(scripted.texts().back(), QStringLiteral("Arquivo de laudo não encontrado."));
}

// Deleting asks first, the same entry is then removed from both lists, and the wizard stays open
// for more.
TEST_F(WizardLaudoTest, DeletingAsksThenRemovesRowFileAndEntry) {
    const int first = Store(QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0)));
    const int second = Store(QDateTime(QDate(2024, 4, 1), QTime(14, 0, 5)));
    TfrmWizLaudo &form = Open();
    QTest::mouseClick(form.rbExcluir(), Qt::LeftButton, {}, QPoint(5, form.rbExcluir()->height() / 2));
    form.cbExcluir()->setCurrentIndex(0);
    const QString entry = form.cbExcluir()->currentText();

    // The first question is answered No, which must leave both reports in place.
    scripted.answers = {ui::DialogAnswer::No};
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_EQ(scripted.texts(), std::vector<QString>{QStringLiteral("Confirma exclusão do ") + entry + QStringLiteral("?")});
    EXPECT_EQ(scripted.dialogs[0].buttons, ui::DialogButtons::YesNo);
    // No is the default answer, so a hasty Enter deletes nothing.
    EXPECT_EQ(scripted.dialogs[0].defaultAnswer, ui::DialogAnswer::No);  // a hasty Enter deletes nothing
    EXPECT_EQ(Reports().size(), 2u);

    scripted.answers = {ui::DialogAnswer::Yes};
    // This time the answer is Yes, so the row, the file and the entry go.
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_EQ(scripted.texts().back(), entry + QStringLiteral(" excluído com sucesso."));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0][0], second);
    EXPECT_FALSE(std::filesystem::exists(ReportFile(first)));
    // Both lists are refilled from the table after a deletion.
    EXPECT_EQ(Entries(form.cbAbrir()), QStringList{QStringLiteral("Laudo %1 - 01/04/2024 14:00:05").arg(second)});
    EXPECT_EQ(Entries(form.cbExcluir()), Entries(form.cbAbrir()));
    EXPECT_TRUE(form.isVisible());

    // The last one without its file: the row goes, " não encontrado.", and only a new report is left.
    std::filesystem::remove(ReportFile(second));
    // The one entry left is the second report, whose file is gone.
    form.cbExcluir()->setCurrentIndex(0);
    scripted.answers = {ui::DialogAnswer::Yes};
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    // Its row is still removed. The message ends in " não encontrado.", and with no reports left
    // only new-report mode remains, selected.
    EXPECT_EQ(scripted.texts().back(), QStringLiteral("Laudo %1 - 01/04/2024 14:00:05 não encontrado.").arg(second));
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(form.rbExcluir()->isEnabled());
    EXPECT_TRUE(form.rbNovo()->isChecked());
}

// A directory at "<code>l.txt.excluido" keeps the file from being moved away. The deletion fails
// with an error message, and the row, file and entry all stay.
TEST_F(WizardLaudoTest, AReportWhoseFileCannotBeRemovedIsKeptAndSaidSo) {
    const int code = Store(QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0)));
    dir.Write("LAUDOS/" + std::to_string(patient) + "/" + std::to_string(code) + "l.txt.excluido/bloqueio", "x");
    TfrmWizLaudo &form = Open();
    QTest::mouseClick(form.rbExcluir(), Qt::LeftButton, {}, QPoint(5, form.rbExcluir()->height() / 2));
    form.cbExcluir()->setCurrentIndex(0);
    const QString entry = form.cbExcluir()->currentText();
    scripted.answer = ui::DialogAnswer::Yes;
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_EQ(scripted.texts().back(), QStringLiteral("Não foi possível excluir o ") + entry + QStringLiteral("."));
    EXPECT_EQ(scripted.dialogs.back().icon, ui::DialogIcon::Error);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(ReportFile(code)));
    EXPECT_EQ(Entries(form.cbExcluir()), QStringList{entry});
}

// Opening the wizard opens the reports table, and cancelling closes it together with the wizard.
TEST_F(WizardLaudoTest, CancelClosesTheReportsTableAndTheWizard) {
    TfrmWizLaudo &form = Open();
    EXPECT_TRUE(data->tblLaudos.active());
    QTest::mouseClick(form.btnCancelar(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(data->tblLaudos.active());
}

}  // namespace
}  // namespace orvia::reports
