// The Duplo module: its built library as the program loads it, and its window through its
// widgets: the absolute and relative scales, the scale panel's "OK", the click marker, the
// readouts and the options.
#include "DuploView.h"
#include "PluginFixtures.h"
#include "Relatorio.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using maps::testing::SphereExam;
using maps::testing::ToricExam;
using testing::Grids;

// The right exam has a pupil box and the left one an empty PupilBox. The tests below rely on that
// to find the left half's pupil item disabled. The headers' fourth to sixth fields make up each
// half's panel text.
ComparisonInput TwoEyes(const ExamGrids &right, const ExamGrids &left, const QString &scale, int model = 2) {
    ComparisonInput input;
    input.exams = {right, left};
    input.pupils = {PupilBox{{300, 220, 340, 260}}, PupilBox{}};
    input.headers = {{"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"},
                     {"Ana", "7", "12.345", "Olho Esquerdo", "01/02/2010", "10:05:00", "Dr. X"}};
    input.choice = {QStringLiteral("Axial"), scale};
    input.model = model;
    input.mmPerPixel = 0.024;
    return input;
}

// Pictures are compared through the label's current pixmap, so a redraw shows up as a changed
// image.
QImage Shown(const QLabel *label) { return label->pixmap().toImage(); }

// The pointer over design point `design` of a half's map, at the window's zoom.
QPoint Displayed(const duplo::TfrmMapa &window, QPoint design) { return design * window.zoom(); }

// The event goes straight to the label through sendEvent, so the handler runs before this returns,
// and the window need not be shown.
void Move(duplo::TfrmMapa &window, QLabel *image, QPoint design) {
    const QPoint at = Displayed(window, design);
    QMouseEvent event(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &event);
}

// Unlike Move, this sets both the changed button and the held buttons to the same one, which makes
// a plain single-button press.
void Press(duplo::TfrmMapa &window, QLabel *image, QPoint design, Qt::MouseButton button) {
    const QPoint at = Displayed(window, design);
    QMouseEvent event(QEvent::MouseButtonPress, at, image->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(image, &event);
}

// This copies the four texts so that live and frozen readouts can be compared as whole arrays.
std::array<QString, 4> Texts(const std::array<QLabel *, 4> &labels) {
    return {labels[0]->text(), labels[1]->text(), labels[2]->text(), labels[3]->text()};
}

// It does nothing unless ORVIA_SHOTS is set, and then it saves a grab of the window as a file in
// that directory.
void Shot(QWidget &window, const char *name) {
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/") + QString::fromLatin1(name));
}

// A point of the map 40 pixels from its centre, within the coloured disc and off the axes.
constexpr QPoint kInside{163 + 32, 122 + 24};

// This loads the built library from its path and resolves its four exported entry points; InfoMapa
// must write exactly the four lines checked below.
TEST(DuploPlugin, DescribesItselfAndPrintsOneA4PageInBothScales) {
    QLibrary library(QStringLiteral(DUPLO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(library.resolve("ComparacaoPDF"));
    ASSERT_TRUE(info && pdf && library.resolve("Wizard") && library.resolve("ProcessaMapas"));
    MemoryStream lines;
    info(lines.stream());
    EXPECT_EQ(ReadLines(lines.stream()), (std::vector<std::string>{"Duplo", "2", "2", "1.0"}));

    const testing::InterfaceExams exams({Grids(ToricExam(44.0, 1.5, 90)), Grids(SphereExam(41.0))});
    MemoryStream header = testing::LinesStream({"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"});
    std::vector<OrviaStream *> headers = {header.stream(), nullptr};
    const OrviaDeviceParams params{2, 0.024, -120};
    orvia::testing::TempDir dir;
    // The single page must be about 842 by 595 points, an A4 landscape page, in both the absolute
    // and the relative scale. This holds with no header stream for the second exam.
    for (const char *scale : {"Abs", "Rel"}) {
        MemoryStream choice = testing::LinesStream({"Tangencial", scale});
        const std::string path = dir / (std::string(scale) + ".pdf");
        ASSERT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                      AsInterfaceArray(exams.pupils), 2, choice.stream(), &params, path.c_str()),
                  0)
            << scale;
        EXPECT_EQ(testing::PdfPageCount(QString::fromStdString(path)), 1) << scale;
        const QSizeF size = testing::PdfPageSize(QString::fromStdString(path));
        EXPECT_NEAR(size.width(), 842, 1) << scale;
        EXPECT_NEAR(size.height(), 595, 1) << scale;
    }
    // One exam, or five: refused without reading the arrays.
    MemoryStream choice = testing::LinesStream({"Axial", "Abs"});
    const std::string path = dir / "refused.pdf";
    // ComparacaoPDF refuses with −2, where ProcessaMapas refuses with −1.
    for (const int count : {0, 1, 5})
        EXPECT_EQ(pdf(headers.data(), nullptr, nullptr, nullptr, nullptr, count, choice.stream(), &params, path.c_str()), -2)
            << count;
}

// ProcessaMapas with too few exams for the view, or more than four: a message and -1, and
// nothing of the (absent) arrays is read.
TEST(DuploPlugin, RefusesACountThatDoesNotFit) {
    QLibrary library(QStringLiteral(DUPLO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(library.resolve("ProcessaMapas"));
    ASSERT_TRUE(processa);
    for (const int count : {0, 1, 5}) {
        const auto [message, result] = testing::RefusedCount(processa, count);
        EXPECT_EQ(result, -1) << count;
        // A count above four gets the too-many message, and any other refused count gets the
        // too-few one.
        EXPECT_EQ(message, count > 4 ? kTooManyExamsMessage : kTooFewExamsMessage) << count;
    }
}

// The program's road through the library: the wizard on an exam list, its choices handed to
// ProcessaMapas with the chosen exams in the order of the selection, the window on them.
TEST(DuploPlugin, TheWizardsChoiceReachesTheWindow) {
    QLibrary library(QStringLiteral(DUPLO_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto wizard = reinterpret_cast<OrviaWizardFn>(library.resolve("Wizard"));
    const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(library.resolve("ProcessaMapas"));
    ASSERT_TRUE(wizard && processa);
    const QString right = testing::Entry(true, "01/02/2010"), left = testing::Entry(false, "20/01/2010", "09:00:00");
    // The list holds the left entry before the right one, so the order written to the selection
    // comes from the wizard's pairing and not from the list.
    MemoryStream list = testing::LinesStream({left.toStdString(), right.toStdString()});
    MemoryStream selection, choice;
    // The handler is armed before the call that shows the form. It picks one exam per eye, checks
    // Tangencial and Relativa, and presses btnProcessar.
    testing::WhenModal([&](QWidget *form) {
        testing::Choose(testing::ListUnder(form, QStringLiteral("Olho Direito:")), right);
        testing::Choose(testing::ListUnder(form, QStringLiteral("Olho Esquerdo:")), left);
        for (QRadioButton *item : form->findChildren<QRadioButton *>())
            if (item->text() == QStringLiteral("Tangencial") || item->text() == QStringLiteral("Relativa"))
                item->setChecked(true);
        form->findChild<QPushButton *>(QStringLiteral("btnProcessar"))->click();
    });
    // The choice written for Relativa is the short form Rel, the same word ProcessaMapas and
    // ComparacaoPDF read.
    ASSERT_EQ(wizard(nullptr, list.stream(), selection.stream(), choice.stream(), 2), 1);
    EXPECT_EQ(ReadLines(selection.stream()), (std::vector<std::string>{right.toStdString(), left.toStdString()}));
    EXPECT_EQ(ReadLines(choice.stream()), (std::vector<std::string>{"Tangencial", "Rel"}));

    const testing::InterfaceExams exams({Grids(SphereExam(42.0)), Grids(SphereExam(45.0))});
    MemoryStream rightHeader = testing::LinesStream({"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"});
    MemoryStream leftHeader = testing::LinesStream({"Ana", "7", "12.345", "Olho Esquerdo", "20/01/2010", "09:00:00", "Dr. X"});
    std::vector<OrviaStream *> headers = {rightHeader.stream(), leftHeader.stream()};
    const OrviaDeviceParams params{1, 0.024, -120};
    QStringList shown;
    testing::WhenModal([&](QWidget *window) {
        shown << window->windowTitle() << testing::LabelText(window, "lblTitTopo") << testing::LabelText(window, "lblTipoCT")
              << testing::LabelText(window, "Panel11") << testing::LabelText(window, "Panel15");
        window->findChild<QPushButton *>(QStringLiteral("btnfechar"))->click();
    });
    // The stream is rewound so that ProcessaMapas reads the wizard's choice lines from their
    // start.
    choice.Seek(0);
    processa(nullptr, headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
             AsInterfaceArray(exams.pupils), 2, choice.stream(), &params);
    // The title names the tangential choice, the model in the device parameters gives the label
    // beside it, and each panel joins eye, date and time from its header.
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
              QStringList({"Mapa Duplo - ORVIA", "Mapa Duplo (Tangencial)", "ORVIA ", " Olho Direito - 01/02/2010-10:00:00",
                           " Olho Esquerdo - 20/01/2010-09:00:00"})
                  .join(QLatin1Char('|'))
                  .toStdString());
}

TEST(DuploWindow, AbsoluteScaleColoursBothHalvesAlikeWithOneColumn) {
    // Model 3 here yields the label checked below, where model 1 in the plugin test yields "ORVIA
    // ".
    duplo::TfrmMapa window(TwoEyes(Grids(SphereExam(42.0)), Grids(SphereExam(45.0)), QStringLiteral("Abs"), 3));
    window.show();  // maximised over the screen: the pictures are drawn at its zoom
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mapa Duplo - ORVIA"));
    EXPECT_EQ(window.lblTitTopo->text(), QStringLiteral("Mapa Duplo (Axial)"));
    EXPECT_EQ(window.lblTipoCT->text(), QStringLiteral("SANDOR "));
    EXPECT_EQ(window.half(0).panel->text(), QStringLiteral(" Olho Direito - 01/02/2010-10:00:00"));
    EXPECT_EQ(window.half(1).panel->text(), QStringLiteral(" Olho Esquerdo - 01/02/2010-10:05:00"));
    // The same point of both maps has the absolute colour of its own exam's power.
    EXPECT_EQ(Shown(window.half(0).image).pixel(Displayed(window, kInside)), maps::ColourOfAbsolute(42.0).colour);
    // In the absolute scale each half is coloured by its own exam's power at the same design
    // point: 42 D on one side, 45 D on the other.
    EXPECT_EQ(Shown(window.half(1).image).pixel(Displayed(window, kInside)), maps::ColourOfAbsolute(45.0).colour);
    // Panel2 is hidden in the absolute scale and shown in the relative one, and the scale buttons
    // follow the same split.
    EXPECT_TRUE(window.Panel2->isHidden());
    EXPECT_FALSE(window.half(0).scaleColumn->isHidden());
    EXPECT_GT(window.half(0).scaleColumn->height(), 400 * window.zoom());
    // The picture width is 328 design pixels scaled by the window's zoom and rounded.
    EXPECT_EQ(window.half(0).image->pixmap().width(), qRound(328 * window.zoom()));
    EXPECT_FALSE(window.half(0).scale->isEnabled());
    EXPECT_FALSE(window.half(1).scale->isEnabled());
    EXPECT_EQ(window.half(0).centralPower->text(), QStringLiteral("42.00 D"));
    EXPECT_EQ(window.half(1).maxPower->text(), QStringLiteral("45.00 D"));
    EXPECT_EQ(window.half(0).keratometry[0][0]->text().left(7), QStringLiteral("42.00 ("));
    Shot(window, "duplo-abs.png");
    // The PDF is built from the window's input and map only when screenshots are asked for.
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        duplo::BuildDuploPage(window.input(), window.map())->WritePdf(qEnvironmentVariable("ORVIA_SHOTS") + "/duplo-abs.pdf");
}

TEST(DuploWindow, RelativeScalesAreEachHalfsOwnAndPersonalisingOneLeavesTheOther) {
    duplo::TfrmMapa window(TwoEyes(Grids(ToricExam(42.0, 2.0, 90)), Grids(ToricExam(46.0, 1.0, 180)), QStringLiteral("Rel")));
    window.show();
    EXPECT_FALSE(window.Panel2->isHidden());
    EXPECT_TRUE(window.half(0).scale->isEnabled());
    // In the relative scale each half computes its own scale from its own exam, so the centres and
    // the colour columns differ.
    const maps::ColourScale left = window.map().half(0).scale, right = window.map().half(1).scale;
    EXPECT_NE(left.centre, right.centre);
    EXPECT_NE(Shown(window.half(0).scaleColumn), Shown(window.half(1).scaleColumn));
    // The right half's picture and column are captured before editing the left one, so that the
    // left edit can be checked to leave them unchanged.
    const QImage rightPicture = Shown(window.half(1).image);
    const QImage rightColumn = Shown(window.half(1).scaleColumn);

    duplo::HalfControls &c = window.half(0);
    c.scale->click();
    EXPECT_TRUE(c.scalePanel->isVisible());
    // The value boxes stay disabled until the personalised option is checked.
    EXPECT_FALSE(c.boxes[0]->isEnabled());
    c.personalised->setChecked(true);
    EXPECT_TRUE(c.boxes[0]->isEnabled());
    const char *typed[4] = {"50", "30", "40", "1.5"};
    for (int i = 0; i < 4; ++i) c.boxes[i]->setText(QString::fromLatin1(typed[i]));
    c.ok->click();
    EXPECT_FALSE(c.scalePanel->isVisible());
    EXPECT_FALSE(c.scale->isChecked());
    const maps::ColourScale &personal = window.map().half(0).scale;
    // The third box sets the middle level and the fourth sets the step, so level[8] = 40 + 1.5 =
    // 41.5.
    EXPECT_DOUBLE_EQ(personal.level[7], 40.0);
    EXPECT_DOUBLE_EQ(personal.level[8], 41.5);
    // After OK the step box is shown again with two decimals.
    EXPECT_EQ(c.boxes[3]->text(), QStringLiteral("1.50"));
    // The right half keeps its scale, its picture and its column.
    EXPECT_EQ(window.map().half(1).scale.level, right.level);
    EXPECT_EQ(Shown(window.half(1).image), rightPicture);
    EXPECT_EQ(Shown(window.half(1).scaleColumn), rightColumn);
    Shot(window, "duplo-rel.png");
}

TEST(DuploWindow, OkWithUnchangedBoxesComparesWithTheLastComputationOfEitherHalf) {
    duplo::TfrmMapa window(TwoEyes(Grids(SphereExam(42.0)), Grids(SphereExam(46.0)), QStringLiteral("Rel")));
    // The right half was computed last: its OK with its own values changes nothing.
    const maps::PersonalisedValues right = window.map().lastScale();
    EXPECT_DOUBLE_EQ(right.centre, window.map().half(1).scale.centre);
    window.half(1).ok->click();
    EXPECT_DOUBLE_EQ(window.map().lastScale().centre, right.centre);
    // The left half's unchanged values differ from it: its scale is computed again, and
    // becomes the last computation, so a second OK changes nothing more.
    window.half(0).ok->click();
    EXPECT_DOUBLE_EQ(window.map().lastScale().centre, window.map().half(0).scale.centre);
    EXPECT_NE(window.map().lastScale().centre, right.centre);
    // Pressing OK without the personalised option recomputes the scale but leaves the map not
    // personalised.
    EXPECT_FALSE(window.map().personalised());
}

TEST(DuploWindow, ReadoutsFollowThePointerAndAClickFreezesThemUntilARightClick) {
    duplo::TfrmMapa window(TwoEyes(Grids(SphereExam(42.0)), Grids(SphereExam(45.0)), QStringLiteral("Abs")));
    window.show();
    duplo::HalfControls &c = window.half(0);
    const QImage unmarked = Shown(c.image);

    Move(window, c.image, kInside);  // 40 map pixels: camera radius round(40 / 0.51) = 78
    EXPECT_EQ(c.live[2]->text(), QStringLiteral("42.00 D"));
    // The radius reads as 78 camera pixels × 0.024 mm = 1.872, shown as 1.87 mm.
    EXPECT_EQ(c.live[1]->text(), QStringLiteral("1.87 mm"));
    EXPECT_EQ(c.live[3]->text(), QStringLiteral("8.04 mm"));
    // Only the half under the pointer updates; the right half's readouts stay empty.
    EXPECT_EQ(window.half(1).live[2]->text(), QString());
    Press(window, c.image, kInside, Qt::LeftButton);
    // A left click copies the live readouts into the frozen ones and stores the design point, not
    // the displayed point, as the click.
    EXPECT_EQ(Texts(c.frozen), Texts(c.live));
    EXPECT_EQ(window.map().half(0).click, kInside);
    // The click marker is drawn into the picture.
    EXPECT_NE(Shown(c.image), unmarked);

    // Beyond 250 camera pixels the live readouts clear, the frozen ones stay; a left click
    // there marks nothing.
    Move(window, c.image, {325, 240});
    EXPECT_EQ(c.live[0]->text(), QString());
    Press(window, c.image, {325, 240}, Qt::LeftButton);
    // The earlier click and its frozen readouts survive the refused click.
    EXPECT_EQ(window.map().half(0).click, kInside);
    EXPECT_EQ(c.frozen[2]->text(), QStringLiteral("42.00 D"));

    Press(window, c.image, kInside, Qt::RightButton);
    EXPECT_EQ(c.frozen[0]->text(), QString());
    EXPECT_EQ(window.map().half(0).click, duplo::kNoClick);
    // A right click clears the frozen readouts, resets the click to kNoClick and restores the
    // exact unmarked picture.
    EXPECT_EQ(Shown(c.image), unmarked);
    // A later overlay switch does not bring the marker back.
    c.showGrid->trigger();
    c.showGrid->trigger();
    // The overlay redraw takes its marker from the stored click, which is now kNoClick, so the
    // marker stays gone.
    EXPECT_EQ(Shown(c.image), unmarked);
}

TEST(DuploWindow, OptionsRedrawTheirHalfOnlyAndAMissingPupilDisablesItsItem) {
    duplo::TfrmMapa window(TwoEyes(Grids(SphereExam(42.0)), Grids(SphereExam(45.0)), QStringLiteral("Abs")));
    EXPECT_TRUE(window.half(0).showPupil->isEnabled());
    EXPECT_TRUE(window.half(0).showPupil->isChecked());
    // The left exam's empty PupilBox disables its item and leaves it unchecked.
    EXPECT_FALSE(window.half(1).showPupil->isEnabled());  // exam 1 has no pupil
    EXPECT_FALSE(window.half(1).showPupil->isChecked());
    for (duplo::HalfControls *c : {&window.half(0), &window.half(1)})
        EXPECT_TRUE(c->showGrid->isChecked() && c->showKeratometry->isChecked());

    const QImage left = Shown(window.half(0).image), right = Shown(window.half(1).image);
    // Each option must change only its own half's picture, and switching it back must restore that
    // picture exactly, so the redraw has to be deterministic.
    for (QAction *item : {window.half(0).showPupil, window.half(0).showGrid, window.half(0).showKeratometry}) {
        item->trigger();
        EXPECT_NE(Shown(window.half(0).image), left) << item->text().toStdString();
        EXPECT_EQ(Shown(window.half(1).image), right);
        item->trigger();
        EXPECT_EQ(Shown(window.half(0).image), left);
    }
}

TEST(DuploPage, CarriesTheFrozenReadoutsOfAClickedHalfOnly) {
    // The window is never shown here: the events reach the labels directly and the page is built
    // from the window's state.
    duplo::TfrmMapa window(TwoEyes(Grids(SphereExam(42.0)), Grids(SphereExam(45.0)), QStringLiteral("Rel")));
    Move(window, window.half(1).image, kInside);
    Press(window, window.half(1).image, kInside, Qt::LeftButton);
    const auto report = duplo::BuildDuploPage(window.input(), window.map());
    EXPECT_EQ(report->caption(), QStringLiteral("Relatório - Mapa Duplo"));
    int degrees = 0, titles = 0;
    for (const maps::ReportPage::Text &text : report->page().texts()) {
        // The clicked half's first frozen readout must appear exactly once among the page's texts,
        // and the title must also appear only once although the page has two halves.
        if (text.text == window.half(1).frozen[0]->text()) ++degrees;
        if (text.text == QStringLiteral("Mapa Duplo (Axial)")) ++titles;
    }
    EXPECT_EQ(degrees, 1);
    EXPECT_EQ(titles, 1);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        report->WritePdf(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/duplo-rel.pdf"));
}

}  // namespace
}  // namespace orvia::compare
