// The report editor through its widgets: the findings of a new report measured by the built
// map plug-ins, slot filling from the standard texts, saving, a stored report opened
// read-only, printing and help.
#include "Bmp.h"
#include "ExamVisualization.h"
#include "Laudo.h"
#include "LibraryBinding.h"
#include "ReportFixture.h"
#include "ReportSlots.h"
#include "ReportStore.h"
#include "ScriptedPrinting.h"
#include "ScriptedUi.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace orvia::reports {
namespace {

// Adds to the report fixture a scripted UI, whose recorded dialogs and opened URLs and whose
// preset answers the tests use, plus the editor under test.
struct LaudoTest : testing::ReportFixture {
    orvia::testing::ScriptedUi scripted;
    std::unique_ptr<TfrmLaudo> editor;

    // Each call replaces the previous editor, destroying it, and shows the new one so that mouse
    // events reach its widgets.
    TfrmLaudo &NewEditor(MapKind kind = MapKind::Axial) {
        editor = std::make_unique<TfrmLaudo>(settings, *data, patient);
        editor->SetPatientName(QStringLiteral("Maria Aparecida Souza"));
        editor->SetMapKind(kind);
        editor->show();
        return *editor;
    }
    // The summary the plug-in gives for exam `i` of the list.
    KeratometrySummary Measured(int i, MapKind kind) {
        ExamData exam{};
        const ExamPaths paths = PatientExamPaths(settings.examsDir, patient, items[static_cast<std::size_t>(i)].code);
        // Reads the exam as the map view does and runs the same plug-in as the editor. The
        // expected sentence therefore comes from a separate measurement, not from the editor's
        // own.
        EXPECT_TRUE(ui::ReadExamForMap(ExamFiles(settings.examsDir, '.'), paths, exam, nullptr));
        // The plug-in path is the map directory plus the kind's library name and the platform
        // suffix.
        const auto measured = ui::Visualize(QDir(settings.mapDir).filePath(MapLibraryName(kind) + LibrarySuffix()),
                                            nullptr, exam, settings.correctionFactor);
        EXPECT_TRUE(measured.has_value());
        return measured ? measured->summary : KeratometrySummary{};
    }
    QString Text(Box box) const { return editor->box(box)->toPlainText(); }
    // The colour of the character at `position` of a box.
    QColor ColourAt(Box box, int position) const {
        QTextCursor cursor(editor->box(box)->document());
        // charFormat reports the format of the character before the cursor, hence position + 1 to
        // get the character at position.
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    }
    QTreeWidgetItem *TextNode(int slot, const QString &text) const {
        // Top-level items are the slots in order from 1. Children are matched on their kTextRole
        // data, not on the shown text, so an empty text finds the "Em Branco" node.
        QTreeWidgetItem *top = editor->trwTextos()->topLevelItem(slot - 1);
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->data(0, kTextRole).toString() == text) return top->child(i);
        return nullptr;
    }
    void DoubleClick(QTreeWidgetItem *node) {
        ASSERT_NE(node, nullptr);
        QTreeWidget *tree = editor->trwTextos();
        // Scrolled into view first so that the item's rectangle lies inside the viewport; the
        // single click selects the node before the double click.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // QTest clicks the viewport's centre, which makes this box the current one for the texts
    // panel.
    void Press(Box box) { QTest::mouseClick(editor->box(box)->viewport(), Qt::LeftButton); }
};

TEST_F(LaudoTest, ANewReportQuotesTheKeratometryOfEachEyeMeasuredByThePlugin) {
    // Runs the whole check once per map kind, each time with a fresh editor.
    for (MapKind kind : {MapKind::Axial, MapKind::Tangential}) {
        TfrmLaudo &form = NewEditor(kind);
        ASSERT_TRUE(form.Generate(items, items[0].caption, items[1].caption));
        // The boxes are conditions, right eye, left eye, conclusion and comments; the last one is
        // empty in a new report.
        EXPECT_EQ(Text(kCE), ConditionsText());
        EXPECT_EQ(Text(kOD), EyeSentence(Measured(0, kind), kind));
        EXPECT_EQ(Text(kOS), EyeSentence(Measured(1, kind), kind));
        EXPECT_EQ(Text(kCO), kConclusionText);
        EXPECT_TRUE(Text(kCM).isEmpty());
        const QString construction = kind == MapKind::Axial ? QStringLiteral("no mapa de construção Axial (ou Sagital")
                                                            : QStringLiteral("no mapa de construção Tangencial.");
        EXPECT_TRUE(Text(kOD).contains(construction));
        EXPECT_TRUE(Text(kOS).contains(construction));
        // The right exam is a 1.5 D toric steep at 90 degrees.
        EXPECT_NEAR(Measured(0, kind).powerDifference, 1.5, 0.1);
        EXPECT_EQ(form.rightExam(), items[0].code);
        EXPECT_EQ(form.leftExam(), items[1].code);
        EXPECT_EQ(form.rightDescription(), items[0].caption);
        // Slots are coloured blue.
        EXPECT_EQ(ColourAt(kCO, static_cast<int>(Text(kCO).indexOf('#'))), QColor(Qt::blue));
    }
    // Neither generation raised a dialog.
    EXPECT_TRUE(scripted.dialogs.empty());
}

TEST_F(LaudoTest, ARightEyeOfNoneDisablesItsBoxAndTheBothEyesBox) {
    TfrmLaudo &form = NewEditor();
    // kNoExamEntry as the right eye leaves its box empty and disabled along with the both-eyes
    // check, while the conclusion keeps its standard text.
    ASSERT_TRUE(form.Generate(items, kNoExamEntry, items[1].caption));
    EXPECT_FALSE(form.box(kOD)->isEnabled());
    EXPECT_FALSE(form.boxCaption(kOD)->isEnabled());
    EXPECT_FALSE(form.chkAmbos()->isEnabled());
    EXPECT_TRUE(form.box(kOS)->isEnabled());
    EXPECT_TRUE(Text(kOD).isEmpty());
    EXPECT_EQ(Text(kCO), kConclusionText);  // names both eyes
    // -1 is the exam code for none, the same value the report row stores.
    EXPECT_EQ(form.rightExam(), -1);
    EXPECT_EQ(form.leftExam(), items[1].code);
    EXPECT_EQ(form.rightDescription(), kNoExamEntry);
}

TEST_F(LaudoTest, RefusalsAndStops) {
    // An entry not chosen: refused with its message.
    TfrmLaudo &form = NewEditor();
    // An empty text is what an unchosen combo box gives.
    EXPECT_FALSE(form.Generate(items, QString(), items[1].caption));
    ASSERT_EQ(scripted.dialogs.size(), 1u);
    EXPECT_EQ(scripted.dialogs[0].text, kEmptyEntryMessage);
    EXPECT_EQ(scripted.dialogs[0].icon, ui::DialogIcon::Error);
    // A missing exam file: the message, and the editor opens with empty boxes.
    std::filesystem::remove(PatientExamPaths(settings.examsDir, patient, items[1].code).d);
    EXPECT_TRUE(NewEditor().Generate(items, items[0].caption, items[1].caption));
    ASSERT_EQ(scripted.dialogs.size(), 2u);
    EXPECT_EQ(scripted.dialogs[1].text, QStringLiteral("Não foi possível processar o mapa selecionado. 1"));
    // Generate still returns true, but every box stays empty and the failed eye gets no exam code.
    for (int box = 0; box < kBoxCount; ++box) EXPECT_TRUE(Text(static_cast<Box>(box)).isEmpty());
    EXPECT_EQ(editor->leftExam(), -1);
}

TEST_F(LaudoTest, AMapPluginThatDoesNotLoadLeavesTheEyeUnmeasured) {
    // With a map directory that holds no plug-ins, the right eye's sentence shows dashes for every
    // number and its exam is not recorded.
    settings.mapDir = QString::fromStdString(dir / "sem-mapas");
    TfrmLaudo &form = NewEditor();
    ASSERT_TRUE(form.Generate(items, items[0].caption, kNoExamEntry));
    EXPECT_EQ(Text(kOD), EyeSentence(std::nullopt, MapKind::Axial));
    EXPECT_EQ(form.rightExam(), -1);
}

TEST_F(LaudoTest, PressingABoxShowsItsStandardTextsAndFillingSlotsFollowsTheTree) {
    TfrmLaudo &form = NewEditor();
    ASSERT_TRUE(form.Generate(items, items[0].caption, items[1].caption));
    EXPECT_EQ(form.lblTextos()->text(), QStringLiteral("Textos Padrão"));
    Press(kOD);
    EXPECT_EQ(form.lblTextos()->text(), QStringLiteral("Textos para o Olho Direito"));
    // The pressed box is tinted and names the texts panel, while the other boxes keep a white
    // base.
    EXPECT_EQ(form.box(kOD)->palette().color(QPalette::Base), QColor(255, 255, 230));
    EXPECT_EQ(form.box(kCE)->palette().color(QPalette::Base), QColor(Qt::white));
    // The right-eye sentence has seven slots, each a top-level item labelled by its number.
    ASSERT_EQ(form.trwTextos()->topLevelItemCount(), 7);
    EXPECT_EQ(form.trwTextos()->topLevelItem(1)->text(0), "2");
    // Slot 1 offers an empty text, shown as "Em Branco".
    QTreeWidgetItem *blank = TextNode(1, QString());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->text(0), QStringLiteral("\"Em Branco\""));

    // Selecting a text of slot 2 colours slot 2 red and the others blue.
    form.trwTextos()->setCurrentItem(TextNode(2, QStringLiteral("simétrico")));
    // FindSlots gives each slot's opening position in order, so found[1] is slot 2.
    const std::vector<Slot> found = FindSlots(Text(kOD));
    EXPECT_EQ(ColourAt(kOD, found[1].open), QColor(Qt::red));
    EXPECT_EQ(ColourAt(kOD, found[0].open), QColor(Qt::blue));

    // Both eyes: slot 5 of OD fills slot 5 of OS too.
    QTest::mouseClick(form.chkAmbos(), Qt::LeftButton, {}, QPoint(5, form.chkAmbos()->height() / 2));
    ASSERT_TRUE(form.chkAmbos()->isChecked());
    DoubleClick(TextNode(5, QStringLiteral("central")));
    EXPECT_TRUE(Text(kOD).contains(QStringLiteral("#5-central#")));
    EXPECT_TRUE(Text(kOS).contains(QStringLiteral("#5-central#")));
    // Slot 1 filled, then emptied again with "Em Branco".
    DoubleClick(TextNode(2, QStringLiteral("simétrico")));
    DoubleClick(TextNode(1, QStringLiteral("irregular")));
    EXPECT_TRUE(Text(kOD).startsWith(QStringLiteral("Astigmatismo #1-irregular# #2-simétrico# e")));
    // The empty text turns "#1-irregular#" back into the bare "#1#".
    DoubleClick(TextNode(1, QString()));
    EXPECT_TRUE(Text(kOD).startsWith(QStringLiteral("Astigmatismo #1# #2-simétrico# e"))) << Text(kOD).toStdString();

    // ORVIA_REPORT_SHOTS names a directory for a picture of the editor, to look at.
    if (const QString shots = qEnvironmentVariable("ORVIA_REPORT_SHOTS"); !shots.isEmpty())
        form.grab().save(QDir(shots).filePath(QStringLiteral("laudo.png")));
    // A CE slot touches no other box.
    const QString od = Text(kOD), os = Text(kOS), co = Text(kCO);
    Press(kCE);
    EXPECT_EQ(form.lblTextos()->text(), QStringLiteral("Textos para Condições do Exame"));
    EXPECT_EQ(form.box(kOD)->palette().color(QPalette::Base), QColor(Qt::white));
    // Slot 1 of the conditions box is in its second line, after the fixed first sentence.
    DoubleClick(TextNode(1, QStringLiteral("no dia do exame")));
    EXPECT_TRUE(Text(kCE).endsWith(QStringLiteral("Sem uso de lentes de contato #1-no dia do exame# #2# #3#")));
    EXPECT_EQ(Text(kOD), od);
    EXPECT_EQ(Text(kOS), os);
    EXPECT_EQ(Text(kCO), co);
    // The comments box whitens the others and has no texts of its own.
    Press(kCM);
    EXPECT_EQ(form.box(kCE)->palette().color(QPalette::Base), QColor(Qt::white));
}

// Slot 2 has no "Em Branco" text in a new installation: an installation may add one.
TEST_F(LaudoTest, AnInstallationsOwnEmptyTextEmptiesAMandatorySlot) {
    // Adds a text row for slot 2 of the conclusion that has no text of its own, which the editor
    // then offers as the empty choice.
    ASSERT_TRUE(data->tblLaudoTextos.Open());
    data->tblLaudoTextos.Append();
    data->tblLaudoTextos.SetValue("Local", "CO");
    data->tblLaudoTextos.SetValue("PosCaixa", 2);
    ASSERT_TRUE(data->tblLaudoTextos.Post());
    TfrmLaudo &form = NewEditor();
    ASSERT_TRUE(form.Generate(items, items[0].caption, items[1].caption));
    Press(kCO);
    // The conclusion has sixteen slots.
    ASSERT_EQ(form.trwTextos()->topLevelItemCount(), 16);
    DoubleClick(TextNode(2, QStringLiteral("assimétrico")));
    EXPECT_TRUE(Text(kCO).contains(QStringLiteral("#2-assimétrico#")));
    DoubleClick(TextNode(2, QString()));
    // Emptying slot 2 brings the conclusion back to its standard text exactly.
    EXPECT_EQ(Text(kCO), kConclusionText);
}

TEST_F(LaudoTest, SavingAsksAboutEmptyMandatorySlotsThenStoresRowAndFile) {
    TfrmLaudo &form = NewEditor();
    ASSERT_TRUE(form.Generate(items, items[0].caption, items[1].caption));
    // OD: slots 4 and 5 filled, 2 and 7 empty; OS complete; CO: all but slot 10.
    QString od = FillSlot(FillSlot(Text(kOD), 4, "contra a regra"), 5, "central");
    QString os = FillSlot(FillSlot(FillSlot(Text(kOS), 2, "simétrico"), 4, "oblíquo"), 5, "periférico");
    QString co = Text(kCO);
    // Of the slots left open in OD and CO, the message below names only OD 2 and CO 10, so only
    // those count as mandatory here.
    for (int slot : {2, 4, 5, 8, 11}) co = FillSlot(co, slot, "x");
    form.box(kOD)->setPlainText(od);
    form.box(kOS)->setPlainText(os);
    form.box(kCO)->setPlainText(co);
    form.box(kCM)->setPlainText(QStringLiteral("Retorno em um ano.\nUsar colírio lubrificante."));

    // Answering Yes returns to editing, so nothing is stored.
    scripted.answers = {ui::DialogAnswer::Yes};  // back to editing
    QTest::mouseClick(form.btnSalvar(), Qt::LeftButton);
    ASSERT_EQ(scripted.dialogs.size(), 1u);
    EXPECT_EQ(scripted.dialogs[0].text, QStringLiteral("Algumas caixas obrigatórias estão sem preencher. Deseja "
                                                       "alterá-las?\n\rCaixa Olho Direito: 2  Caixa Conclusão: 10 "));
    EXPECT_EQ(scripted.dialogs[0].icon, ui::DialogIcon::Question);
    EXPECT_EQ(scripted.dialogs[0].buttons, ui::DialogButtons::YesNo);
    EXPECT_TRUE(Reports().empty());

    // Answering No saves as it is: the question shows again and then the saved message, three
    // dialogs in all.
    scripted.answers = {ui::DialogAnswer::No};  // save as it is
    QTest::mouseClick(form.btnSalvar(), Qt::LeftButton);
    ASSERT_EQ(scripted.dialogs.size(), 3u);
    EXPECT_EQ(scripted.dialogs[2].text, kReportSavedMessage);
    EXPECT_EQ(scripted.dialogs[2].icon, ui::DialogIcon::Information);
    // Save is disabled once the report is stored.
    EXPECT_FALSE(form.btnSalvar()->isEnabled());
    const auto rows = Reports();
    ASSERT_EQ(rows.size(), 1u);
    // The row holds the report code, the patient, the right exam and the left exam.
    EXPECT_EQ(rows[0], (std::array<int, 4>{form.savedReport(), patient, items[0].code, items[1].code}));
    // The file sits at LAUDOS/<patient>/<code>l.txt under the fixture directory.
    const std::string file = dir.Read("LAUDOS/" + std::to_string(patient) + "/" + std::to_string(rows[0][0]) + "l.txt");
    // The file content is each box's finished text in box order, with the comments as typed.
    const QString expected = ReportFileText({FinishedText(ConditionsText()), FinishedText(od), FinishedText(os),
                                             FinishedText(co), form.box(kCM)->toPlainText()});
    EXPECT_EQ(QString::fromStdString(file), expected);
    // Finishing drops empty slots and leaves only their blanks. Lines end in CRLF, the boxes are
    // separated by "@" lines, and the file ends with "*".
    EXPECT_TRUE(QString::fromStdString(file).startsWith(
        "Exames realizado em excelentes condições de centralização e focalização.\r\nSem uso de lentes de contato   \r\n@\r\n"));
    EXPECT_TRUE(QString::fromStdString(file).endsWith("@\r\nRetorno em um ano.\r\nUsar colírio lubrificante.\r\n*"));
}

TEST_F(LaudoTest, AReportThatCannotBeWrittenLeavesNoRowAndCanBeSavedAgain) {
    TfrmLaudo &form = NewEditor();
    ASSERT_TRUE(form.Generate(items, items[0].caption, kNoExamEntry));
    scripted.answer = ui::DialogAnswer::No;
    // A file placed where the patient's report directory should be makes the write fail.
    dir.Write("LAUDOS/" + std::to_string(patient), "no directory");
    QTest::mouseClick(form.btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(scripted.texts().back(), kReportNotSavedMessage);
    // StoreReport leaves no row after the failure, and Save stays enabled for another try.
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(form.btnSalvar()->isEnabled());
    // With the blocking file gone, saving again succeeds.
    std::filesystem::remove(dir / ("LAUDOS/" + std::to_string(patient)));
    QTest::mouseClick(form.btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(scripted.texts().back(), kReportSavedMessage);
    ASSERT_EQ(Reports().size(), 1u);
    // Column 3 is the left exam, -1 because none was chosen.
    EXPECT_EQ(Reports()[0][3], -1);
}

TEST_F(LaudoTest, AStoredReportOpensReadOnlyAsOneParagraphPerBox) {
    // Stored directly with a fixed date and time, without going through the editor.
    const int code = StoreReport(*data, settings.reportsDir,
                                 {patient, items[0].code, items[1].code, QDateTime(QDate(2024, 3, 6), QTime(9, 15, 0))},
                                 ReportFileText({"Linha 1\nLinha 2", "Direito", "Esquerdo", "Conclusão", ""}));
    TfrmLaudo &form = NewEditor();
    form.SetReadOnly();
    ASSERT_TRUE(form.OpenReport(code));
    EXPECT_TRUE(scripted.dialogs.empty());
    // Opened, each box becomes one paragraph: every line of the file gets a leading blank and the
    // lines are joined, so an empty box shows a single blank.
    EXPECT_EQ(Text(kCE), QStringLiteral(" Linha 1 Linha 2"));
    EXPECT_EQ(Text(kOD), QStringLiteral(" Direito"));
    EXPECT_EQ(Text(kCM), QStringLiteral(" "));
    EXPECT_EQ(form.box(kCE)->document()->blockCount(), 1);
    EXPECT_EQ(form.rightDescription(), items[0].caption);
    EXPECT_EQ(form.leftDescription(), items[1].caption);
    // In read-only mode every box, the text tree and Save are disabled, while printing and preview
    // stay available.
    for (Box box : {kCE, kOD, kOS, kCO, kCM}) EXPECT_FALSE(form.box(box)->isEnabled());
    EXPECT_FALSE(form.trwTextos()->isEnabled());
    EXPECT_FALSE(form.btnSalvar()->isEnabled());
    EXPECT_TRUE(form.btnImprimir()->isEnabled());
    EXPECT_TRUE(form.btnVisualizar()->isEnabled());
}

TEST_F(LaudoTest, AReportOfADeletedExamWarnsAndAMissingFileDoesNotOpen) {
    const int code = StoreReport(*data, settings.reportsDir, {patient, items[0].code, items[1].code, QDateTime::currentDateTime()},
                                 ReportFileText({"a", "b", "c", "d", "e"}));
    // Deletes the right exam's row straight from the exams table.
    QSqlQuery remove(data->database());
    ASSERT_TRUE(remove.exec(QStringLiteral("DELETE FROM Exames.Exames WHERE Codigo = %1").arg(items[0].code)));
    TfrmLaudo &form = NewEditor();
    form.SetReadOnly();
    // The report still opens, with an information message and no description for the deleted exam,
    // but its text is intact.
    ASSERT_TRUE(form.OpenReport(code));
    ASSERT_EQ(scripted.dialogs.size(), 1u);
    EXPECT_EQ(scripted.dialogs[0].text, kDeletedExamMessage);
    EXPECT_EQ(scripted.dialogs[0].icon, ui::DialogIcon::Information);
    EXPECT_TRUE(form.rightDescription().isEmpty());
    EXPECT_EQ(form.leftDescription(), items[1].caption);
    EXPECT_EQ(Text(kOD), QStringLiteral(" b"));

    // Without its file the report does not open at all, and the message is an error.
    std::filesystem::remove(ReportFile(code));
    TfrmLaudo &again = NewEditor();
    again.SetReadOnly();
    EXPECT_FALSE(again.OpenReport(code));
    EXPECT_EQ(scripted.dialogs.back().text, kReportFileMissingMessage);
    EXPECT_EQ(scripted.dialogs.back().icon, ui::DialogIcon::Error);
}

// The text of a PDF file, through poppler's pdftotext.
QString PdfText(const QString &pdf) {
    // -layout keeps the page's columns on their lines and "-" sends the text to standard output;
    // the wait gives up after 30 seconds.
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(LaudoTest, PrintingPutsTheWholeReportOnTheDefaultPrinter) {
    // The clinic's logo: a blue square with a white cross.
    Bitmap logo(120, 120, 0xFF1F4E9Au);
    // Each pass writes the same white value at row i, column w and at row w, column i, for the
    // twenty middle columns and rows, drawing both bars of the cross.
    for (int i = 0; i < 120; ++i)
        for (int w = 50; w < 70; ++w) logo.pixels[static_cast<std::size_t>(i * 120 + w)] = logo.pixels[static_cast<std::size_t>(w * 120 + i)] = 0xFFFFFFFFu;
    std::filesystem::create_directories(dir.path() / "dados");
    // Saved as dados/LogoClinica.bmp in the fixture directory before the editor is created.
    SaveBmp(dir / "dados/LogoClinica.bmp", logo);
    TfrmLaudo &form = NewEditor(MapKind::Tangential);
    ASSERT_TRUE(form.Generate(items, items[0].caption, kNoExamEntry));
    // The right eye's sentence and the conclusion as a physician completes them.
    QString od = form.box(kOD)->toPlainText(), co = form.box(kCO)->toPlainText();
    for (const auto &[slot, text] : {std::pair{1, "regular"}, {2, "simétrico"}, {4, "a favor da regra"}, {5, "central"},
                                     {6, "localizada na região central"}, {7, "baixo"}})
        od = FillSlot(od, slot, QString::fromUtf8(text));
    for (const auto &[slot, text] : {std::pair{1, "regular"}, {2, "simétrico"}, {4, "a favor da regra"}, {5, "central"},
                                     {6, "sem sinais de ectasia"}, {13, "Sugere-se"}, {14, "acompanhamento topográfico"},
                                     {16, "em 12 meses"}})
        co = FillSlot(co, slot, QString::fromUtf8(text));
    form.box(kOD)->setPlainText(od);
    form.box(kCO)->setPlainText(co);
    const QString pdf = QString::fromStdString(dir / "laudo.pdf");
    // Printing is redirected to the PDF file; the test expects selected to list just the printer
    // named here, once.
    orvia::testing::ScriptedPrinting printing(pdf, QStringLiteral("Recepção"));
    QTest::mouseClick(form.btnImprimir(), Qt::LeftButton);
    EXPECT_EQ(printing.selected, QStringList{QStringLiteral("Recepção")});
    const QString text = PdfText(pdf);
    // The header, the patient, the headings and the standard conclusion must all appear; on a
    // failure the whole extracted text is printed.
    for (const QString &expected :
         {QStringLiteral("Clínica de Olhos Vista Clara"), QStringLiteral("Rua das Acácias, 120 - Centro"),
          QStringLiteral("Campinas - SP"), QStringLiteral("(19) 3232-4545"), QStringLiteral("Maria Aparecida Souza"),
          QStringLiteral("Responsável:"), QStringLiteral("Data/Hora Emissão:"),
          QStringLiteral("Exame(s):"), QStringLiteral("Mapa Tipo Tangencial"),
          QStringLiteral("Condições do Exame"), QStringLiteral("Olho Direito"), QStringLiteral("Olho Esquerdo"),
          QStringLiteral("Conclusão"), QStringLiteral("Atenciosamente"), QStringLiteral("Videoceratografia compatível")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The exams line (pdftotext's layout may join the two blanks into one).
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(items[0].caption) + QStringLiteral(" +Nenhum"))));
    // The responsible physician's name appears twice on the page.
    EXPECT_EQ(text.count(QStringLiteral("Dra. Helena Prado")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("Comentários")));  // empty comments: no heading
    // ORVIA_REPORT_PDF keeps a copy of the printed page, to look at.
    if (const QString copy = qEnvironmentVariable("ORVIA_REPORT_PDF"); !copy.isEmpty()) {
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
    // No slot markers survive on paper.
    EXPECT_FALSE(text.contains(QLatin1Char('#')));

    // With comments, their heading and text appear. The old PDF is removed first so that the text
    // read is the second print's.
    form.box(kCM)->setPlainText(QStringLiteral("Retorno em seis meses."));
    QFile::remove(pdf);
    QTest::mouseClick(form.btnImprimir(), Qt::LeftButton);
    const QString withComments = PdfText(pdf);
    EXPECT_TRUE(withComments.contains(QStringLiteral("Comentários")));
    EXPECT_TRUE(withComments.contains(QStringLiteral("Retorno em seis meses.")));
}

TEST_F(LaudoTest, HelpButtonAndF1OpenTheReportHelp) {
    dir.Write("ajuda/AjudaLaudo.html", "<html></html>");
    TfrmLaudo &form = NewEditor();
    EXPECT_EQ(form.btnAjuda()->toolTip(), QStringLiteral("Ajuda"));
    QTest::mouseClick(form.btnAjuda(), Qt::LeftButton);
    ASSERT_EQ(scripted.opened.size(), 1u);
    form.activateWindow();
    // F1 only reaches the editor once its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.box(kCM), Qt::Key_F1);
    ASSERT_EQ(scripted.opened.size(), 2u);
    EXPECT_TRUE(scripted.opened[0].toLocalFile().endsWith(QStringLiteral("ajuda/AjudaLaudo.html")));
    // The button and F1 open the same help file.
    EXPECT_EQ(scripted.opened[1], scripted.opened[0]);
}

TEST_F(LaudoTest, ClosingTheEditorClosesTheTextAndReportTables) {
    TfrmLaudo &form = NewEditor();
    EXPECT_TRUE(data->tblLaudoTextos.active());
    // Closing the editor closes both the texts table and the reports table.
    QTest::mouseClick(form.btnFechar(), Qt::LeftButton);
    EXPECT_FALSE(data->tblLaudoTextos.active());
    EXPECT_FALSE(data->tblLaudos.active());
}

}  // namespace
}  // namespace orvia::reports
