// The map window driven through its real widgets.
#include "Bmp.h"
#include "Inicial.h"
#include "MapFixtures.h"
#include "ScriptedPrinting.h"
#include "Surface3D.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

namespace orvia::maps {
namespace {

struct MapWindowTest : ::testing::Test {
    orvia::testing::TempDir dir;
    std::unique_ptr<TfrmMapa> window;

    // Every exam shares one toric fixture and is centred at design pixel (320, 240); the pupil box
    // spans 280..360 by 200..280, an 80 by 80 square around that centre. Passing false leaves the
    // pupil field as the fixture returned it, and the pupil-option test expects that exam to
    // disable its option.
    MapExam Exam(bool pupil = true) const {
        MapExam e = testing::ToricExam(42.0, 2.0, 30);
        e.centreX = 320;
        e.centreY = 240;
        if (pupil) e.pupil = PupilBox{{280, 200, 360, 280}};
        return e;
    }
    // Builds a window over the fixture's temporary directory and replaces the previous one, so a
    // test may call this again to start afresh. The ASSERT_TRUE at the end only returns from this
    // helper, so the calling test goes on even if the window was never exposed.
    void Open(MapExam exam, std::optional<QImage> frontal = std::nullopt, std::optional<QImage> lateral = std::nullopt) {
        MapWindowInput input;
        input.exam = std::move(exam);
        input.frontal = std::move(frontal);
        input.lateral = std::move(lateral);
        input.header = {"Maria da Silva", "12", "12.345.678-9", "Olho Direito", "12/12/2026", "14:30", "Dr. João"};
        // With this model the header test expects lblModelo to read "VIRTA ".
        input.model = 2;
        input.programDirectory = QString::fromStdString(dir.path().string());
        // The new window is constructed before the assignment destroys the old one.
        window = std::make_unique<TfrmMapa>(kAxialModule, std::move(input));
        // Prepare runs before show; the design-size test relies on the pictures being drawn once
        // the visible tab gets its first size.
        window->Prepare();
        window->resize(1200, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Searches the whole widget tree by object name; a missing widget is reported as a non-fatal
    // failure carrying its name.
    template <class T> T *Find(const char *name) const {
        T *widget = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Text(const char *name) const { return Find<QLabel>(name)->text(); }
    // Label pixmaps are converted to QImage so they can be compared pixel for pixel with the
    // pictures the views hold.
    QImage Shown(const char *name) const { return Find<QLabel>(name)->pixmap().toImage(); }
    // Exact match on the menu entry text; nullptr when no entry has it.
    QAction *Option(const QString &text) const {
        for (QAction *action : window->optionsMenu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // The view centre in design pixels; Displayed turns design points into the label's pixels for
    // the mouse helpers.
    QPoint Centre() const { return window->views().viewCentre(); }
    // Where a design view pixel is displayed.
    QPoint Displayed(QPoint design) const { return window->views().transform().ToDisplayPixel(design); }
    // The pointer moving over a widget with no button down, as the window system reports it.
    static void MoveMouse(QWidget *widget, QPoint at) {
        // Global position comes from mapToGlobal. sendEvent delivers the move synchronously, so
        // the readout labels can be read on the next line.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
};

TEST_F(MapWindowTest, HeaderShowsThePatientAndHidesTheLateralPanelWithoutImage) {
    Open(Exam());
    EXPECT_EQ(Text("lblNome"), "Maria da Silva");
    EXPECT_EQ(Text("lblCodigo"), "12");
    EXPECT_EQ(Text("lblRG"), "12.345.678-9");
    EXPECT_EQ(Text("lblOlho"), "Olho Direito");
    EXPECT_EQ(Text("lblData"), "12/12/2026");
    EXPECT_EQ(Text("lblHora"), "14:30");
    // The trailing spaces are part of the expected texts.
    EXPECT_EQ(Text("lblModelo"), "VIRTA ");
    EXPECT_EQ(Text("lblTitulo"), "Mapa Axial ");
    // Open was given no lateral image, so the panel must stay hidden.
    EXPECT_FALSE(Find<QWidget>("pnlLateral")->isVisible());
    // Masking with 0xFFFFFF ignores the alpha byte and compares only the colour.
    EXPECT_EQ(Shown("imgMapa").pixel(3, 3) & 0xFFFFFFu, 0u);  // no frontal image: black
    QStringList tabs;
    for (int i = 0; i < window->pages()->count(); ++i) tabs << window->pages()->tabText(i);
    // Tests select tabs by casting MapTab to an index, so this order must match the enum.
    EXPECT_EQ(tabs, (QStringList{"Mapa Colorido", "Mapa 3D", "Threshold", "Tabular", "Numérico", "Absoluto"}));
}

TEST_F(MapWindowTest, ClinicLogoFromTheDataDirectory) {
    orvia::testing::TempDir data;
    // The INI is written into the program directory with CRLF line endings and points DIRCT at a
    // second temporary directory, where the logo bitmap is placed.
    dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nDIRCT=" + data.path().string() + "\r\n");
    SaveBmp(data / "LogoClinica.bmp", Bitmap(100, 100, 0xFF2040C0u));
    Open(Exam());
    const QImage logo = Find<QLabel>("imgLogo")->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    // The centre pixel of the scaled logo must keep the bitmap's fill colour.
    EXPECT_EQ(logo.pixel(logo.width() / 2, logo.height() / 2) & 0xFFFFFFu, 0x2040C0u);
}

TEST_F(MapWindowTest, ImprimirPrintsTheViewOnScreenOnTheDefaultPrinter) {
    Open(Exam());
    const QString pdf = QString::fromStdString(dir / "impresso.pdf");
    // Prints into the PDF path and answers with this printer name; the checks below require that
    // no dialog was opened and that exactly this printer was chosen.
    orvia::testing::ScriptedPrinting printing(pdf, QStringLiteral("Recepção"));
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Absolute));
    QTest::mouseClick(Find<QPushButton>("btnImprimir"), Qt::LeftButton);
    EXPECT_EQ(printing.dialogs, 0);
    EXPECT_EQ(printing.selected, QStringList{QStringLiteral("Recepção")});
    // Only the PDF magic bytes are checked, not the printed content.
    EXPECT_EQ(dir.Read("impresso.pdf").substr(0, 4), "%PDF");
}

TEST_F(MapWindowTest, LateralImageIsShownWithItsLine) {
    QImage lateral(140, 108, QImage::Format_RGB32);
    lateral.fill(0xFF404040u);
    Open(Exam(), std::nullopt, lateral);
    QLabel *panel = Find<QLabel>("pnlLateral");
    EXPECT_TRUE(panel->isVisible());
    // Enlarged with the window: the line at x 70 of the design.
    const double scale = MapWindowScale(window->size());
    const QImage shown = panel->pixmap().toImage();
    // The panel shows the 140 by 108 image scaled by the same factor as the window, rounded per
    // side.
    EXPECT_EQ(shown.size(), QSize(qRound(140 * scale), qRound(108 * scale)));
    // At design y 50 the line column (x 70) is white while x 20 keeps the grey fill.
    EXPECT_EQ(shown.pixel(qRound(70 * scale), qRound(50 * scale)), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(qRound(20 * scale), qRound(50 * scale)), 0xFF404040u);
}

TEST_F(MapWindowTest, ReadoutsAtTheAxesAndAnnotations) {
    Open(Exam());
    QLabel *view = Find<QLabel>("imgMapa");
    struct Case {
        QPoint offset;
        const char *angle;
    };
    // The three points lie 120 design pixels from the centre: to the right reads 1º, upward
    // (negative y) 91º and downward 271º, so angles run counter-clockwise on screen.
    for (const Case c : {Case{{120, 0}, "1º"}, Case{{0, -120}, "91º"}, Case{{0, 120}, "271º"}}) {
        MoveMouse(view, Displayed(Centre() + c.offset));
        EXPECT_EQ(Text("lblAngulo1"), QString::fromUtf8(c.angle));
        EXPECT_TRUE(Text("lblDioptria1").endsWith(" D"));
        EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    }
    // Off the map: labels cleared, normal pointer; a left click there adds nothing.
    MoveMouse(view, Displayed(Centre() + QPoint(150, 0)));
    EXPECT_EQ(Text("lblAngulo1"), "");
    // The click uses the same off-map point, so any mark added here would come from a position
    // with no readout.
    QTest::mouseClick(view, Qt::LeftButton, {}, Displayed(Centre() + QPoint(150, 0)));
    EXPECT_TRUE(window->views().annotations().isEmpty());

    const QImage before = Shown("imgMapa");
    MoveMouse(view, Displayed(Centre() + QPoint(50, 30)));
    const QString power = Text("lblDioptria1");
    QTest::mouseClick(view, Qt::LeftButton, {}, Displayed(Centre() + QPoint(50, 30)));
    ASSERT_EQ(window->views().annotations().size(), 1);
    // The mark copies the hover reading taken at the same point into the second column.
    EXPECT_EQ(Text("lblDioptria2"), power);
    EXPECT_EQ(Text("lblDioptria2A"), power);  // copied to the absolute view's panel too
    EXPECT_NE(Shown("imgMapa"), before);
    // After the mark the absolute view's label must not equal the colour map's picture.
    EXPECT_NE(Shown("imgAbsoluto"), window->views().view(MapTab::Colour));

    // A right click clears the marks even at a point off the map, and the picture goes back to
    // exactly what it was before the mark.
    QTest::mouseClick(view, Qt::RightButton, {}, Displayed(Centre() + QPoint(200, 10)));
    EXPECT_TRUE(window->views().annotations().isEmpty());
    EXPECT_EQ(Text("lblDioptria2"), "");
    EXPECT_EQ(Shown("imgMapa"), before);
}

TEST_F(MapWindowTest, OnEachScreenTheViewsFillTheTabAtOnePlaceAndReadInDesignPixels) {
    const struct {
        QSize screen;
        double minimumZoom;  // the views at least this much larger than the design
    } cases[] = {{{1280, 1024}, 1.5}, {{1366, 768}, 1.25}, {{1920, 1080}, 1.8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen.width());
        // A fresh window for each screen size, so zoom and marks never carry over from the
        // previous case.
        Open(Exam());
        window->setGeometry(QRect(QPoint(0, 0), c.screen));
        // Lets the resize and layout settle before the transform is read.
        QApplication::processEvents();
        const ViewTransform &transform = window->views().transform();
        EXPECT_GE(transform.zoom(), c.minimumZoom);
        // Every view and legend at the same place of the window, at its displayed size, on
        // every tab.
        std::optional<QPoint> viewPlace, legendPlace;
        const struct {
            MapTab tab;
            const char *view, *legend;
        } tabs[] = {{MapTab::Colour, "imgMapa", "imgLegenda"},
                    {MapTab::Threshold, "imgThreshold", nullptr},
                    {MapTab::Numeric, "imgNumerico", "imgLegendaNum"},
                    {MapTab::Absolute, "imgAbsoluto", "imgLegendaAbs"}};
        for (const auto &t : tabs) {
            window->pages()->setCurrentIndex(static_cast<int>(t.tab));
            QApplication::processEvents();
            QLabel *view = Find<QLabel>(t.view);
            EXPECT_EQ(view->size(), transform.DisplaySize()) << t.view;
            EXPECT_EQ(view->pixmap().size(), transform.DisplaySize()) << t.view;
            // The first tab fixes the reference place through value_or; every later tab must land
            // on the same window coordinates.
            const QPoint place = view->mapTo(window.get(), QPoint(0, 0));
            EXPECT_EQ(place, viewPlace.value_or(place)) << t.view;
            viewPlace = place;
            // The view must also fit inside the screen size under test.
            EXPECT_LE(place.x() + view->width(), c.screen.width());
            EXPECT_LE(place.y() + view->height(), c.screen.height());
            if (!t.legend) continue;
            QLabel *legend = Find<QLabel>(t.legend);
            // Legends are scaled through the same transform as the views, from their design size.
            EXPECT_EQ(legend->pixmap().size(), transform.DisplaySize({kLegendWidth, kLegendHeight})) << t.legend;
            const QPoint legendAt = legend->mapTo(window.get(), QPoint(0, 0));
            EXPECT_EQ(legendAt, legendPlace.value_or(legendAt)) << t.legend;
            legendPlace = legendAt;
        }

        // The panels' texts whole on their labels (the keratometry lines are the longest).
        window->pages()->setCurrentIndex(static_cast<int>(MapTab::Colour));
        QApplication::processEvents();
        for (const char *zone : {"3", "5", "7"})
            for (int line = 1; line <= 3; ++line) {
                // The nine names run lblCerat3_1 to lblCerat7_3. The Latin-1 buffer is a
                // temporary, so the name pointer only lives for this Find call.
                const QLabel *label = Find<QLabel>(QStringLiteral("lblCerat%1_%2").arg(zone).arg(line).toLatin1().constData());
                // The comparison uses contentsRect, so label margins do not count as room for the
                // text.
                EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                    << label->text().toStdString();
            }

        // Readouts and marks through the transform: the design's points read as in the design.
        QLabel *view = Find<QLabel>("imgMapa");
        // The same design offsets must give the same angles at every zoom, which shows that mouse
        // positions are turned back into design pixels.
        for (const auto &[offset, angle] : {std::pair{QPoint(120, 0), "1º"}, std::pair{QPoint(0, -120), "91º"},
                                            std::pair{QPoint(0, 120), "271º"}}) {
            MoveMouse(view, Displayed(Centre() + offset));
            EXPECT_EQ(Text("lblAngulo1"), QString::fromUtf8(angle));
        }
        const QPoint mark = Centre() + QPoint(50, 30);
        MoveMouse(view, Displayed(mark));
        const QString distance = Text("lblDist1");
        // ReadoutAt takes design coordinates directly, giving a reference that does not pass
        // through the mouse or the transform.
        const Readout design = window->views().ReadoutAt(MapTab::Colour, mark.x(), mark.y());
        EXPECT_EQ(distance, design.texts.distance);
        QTest::mouseClick(view, Qt::LeftButton, {}, Displayed(mark));
        ASSERT_EQ(window->views().annotations().size(), 1);
        // A mark entry begins with the design point's coordinates, each followed by %; for a mark
        // at (370, 270), "%1%%2%" becomes "370%270%".
        EXPECT_TRUE(window->views().annotations()[0].startsWith(QStringLiteral("%1%%2%").arg(mark.x()).arg(mark.y())));
        EXPECT_EQ(Text("lblDist2"), distance);
    }
}

TEST_F(MapWindowTest, OptionsRedrawAndAMissingPupilDisablesItsOption) {
    Open(Exam());
    const QImage before = Shown("imgMapa");
    // The grid starts checked: one trigger unchecks it and changes the picture, and a second
    // trigger must restore it pixel for pixel.
    Option("Mostrar Grade")->trigger();
    EXPECT_FALSE(Option("Mostrar Grade")->isChecked());
    EXPECT_NE(Shown("imgMapa"), before);
    Option("Mostrar Grade")->trigger();
    EXPECT_EQ(Shown("imgMapa"), before);
    EXPECT_TRUE(Option("Mostrar Pupila")->isEnabled());

    // A second window over the exam without a pupil box.
    Open(Exam(false));
    EXPECT_FALSE(Option("Mostrar Pupila")->isEnabled());
    EXPECT_FALSE(Option("Mostrar Pupila")->isChecked());
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Absolute));
    // Switching tabs must not enable the pupil option again.
    EXPECT_FALSE(Option("Mostrar Pupila")->isEnabled());
}

// Each tab shows the picture of what was done while it was hidden: a mark and an option
// changed on the colour map, then the other tabs opened one by one.
TEST_F(MapWindowTest, EachTabShowsTheCurrentPictureWhenOpened) {
    Open(Exam());
    QWidget *view = Find<QLabel>("imgMapa");
    // The readout comes from the hover, so the pointer is moved to the point before the click.
    const QPoint at = Displayed(Centre() + QPoint(40, -25));
    MoveMouse(view, at);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    ASSERT_EQ(window->views().annotations().size(), 1);
    Option("Mostrar Grade")->trigger();
    // Even the tab on screen shows the views' current picture after a mark and an option change.
    EXPECT_EQ(Shown("imgMapa"), window->views().view(MapTab::Colour));
    const struct {
        MapTab tab;
        const char *view;
    } tabs[] = {{MapTab::Absolute, "imgAbsoluto"}, {MapTab::Threshold, "imgThreshold"}, {MapTab::Numeric, "imgNumerico"}};
    for (const auto &t : tabs) {
        window->pages()->setCurrentIndex(static_cast<int>(t.tab));
        QApplication::processEvents();
        // Each tab hidden during those changes must show the current picture as soon as it is
        // opened.
        EXPECT_EQ(Shown(t.view), window->views().view(t.tab)) << t.view;
    }
    // Back on the colour map, a mark cleared shows there at once.
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Colour));
    // The same point as the mark; a right click clears it and the visible label must update at
    // once.
    QTest::mouseClick(view, Qt::RightButton, {}, at);
    EXPECT_EQ(Shown("imgMapa"), window->views().view(MapTab::Colour));
    EXPECT_TRUE(window->views().annotations().isEmpty());
}

// Prepared before it is shown, the window draws its pictures when the tab on screen first gets
// its size: also when the pages come out at the design size, where the views' zoom stays as it
// was (1) and nothing else asks for them.
TEST_F(MapWindowTest, PicturesShownWhenThePagesOpenAtTheDesignSize) {
    Open(Exam());
    // The first window only measures the width the frame and tabs add around a page.
    const int chrome = window->width() - window->pages()->currentWidget()->width();
    MapWindowInput input;
    input.exam = Exam();
    input.header = {"Maria da Silva", "12", "12.345.678-9", "Olho Direito", "12/12/2026", "14:30", "Dr. João"};
    input.programDirectory = QString::fromStdString(dir.path().string());
    // This window gets no model and no images; only the exam, header and directory are set.
    window = std::make_unique<TfrmMapa>(kAxialModule, std::move(input));
    window->Prepare();
    // A width that makes the page exactly the design width, so the zoom stays 1 and no resize asks
    // for new pictures.
    window->resize(kMapPageDesign.width() + chrome, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->pages()->currentWidget()->width(), kMapPageDesign.width());
    EXPECT_EQ(window->views().transform().zoom(), 1.0);
    const QImage colour = Shown("imgMapa");
    EXPECT_FALSE(colour.isNull());
    EXPECT_EQ(colour, window->views().view(MapTab::Colour));
    EXPECT_EQ(Shown("imgLegenda"), window->views().legend15());
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Tabular));
    QApplication::processEvents();
    const QImage small = window->views().SmallMap(90);
    // The pixmap round trip may change the pixel format, so the shown image is converted before
    // the comparison.
    EXPECT_EQ(Shown("imgPequeno").convertToFormat(small.format()), small);
}

TEST_F(MapWindowTest, TabsEnableTheirButtons) {
    Open(Exam());
    struct Case {
        MapTab tab;
        bool options, scale;
    };
    // The 3D tab is not among the cases.
    for (const Case c : {Case{MapTab::Colour, true, true}, Case{MapTab::Threshold, true, false},
                         Case{MapTab::Tabular, false, false}, Case{MapTab::Numeric, false, false},
                         Case{MapTab::Absolute, true, false}}) {
        window->pages()->setCurrentIndex(static_cast<int>(c.tab));
        EXPECT_EQ(Find<QPushButton>("btnOpcoes")->isEnabled(), c.options) << static_cast<int>(c.tab);
        EXPECT_EQ(Find<QPushButton>("btnEscala")->isEnabled(), c.scale) << static_cast<int>(c.tab);
    }
}

TEST_F(MapWindowTest, ScaleOkRecomputesOnlyAfterAChange) {
    Open(Exam());
    QPushButton *scale = Find<QPushButton>("btnEscala");
    // The panel opens with the automatic scale, so the increment field is disabled and the central
    // value reads 43.00.
    QTest::mouseClick(scale, Qt::LeftButton);
    EXPECT_TRUE(Find<QWidget>("pnlEscala")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>("edtIncremento")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("edtCentral")->text(), "43.00");
    const QImage before = Shown("imgMapa");
    QTest::mouseClick(Find<QPushButton>("btnOK"), Qt::LeftButton);
    EXPECT_FALSE(Find<QWidget>("pnlEscala")->isVisible());
    // OK with nothing changed closes the panel and leaves the picture untouched.
    EXPECT_EQ(Shown("imgMapa"), before);

    QTest::mouseClick(scale, Qt::LeftButton);
    // Ticking Personalizada is what enables the increment field.
    Find<QCheckBox>("chkPersonalizada")->click();
    EXPECT_TRUE(Find<QLineEdit>("edtIncremento")->isEnabled());
    Find<QLineEdit>("edtIncremento")->setText("0.25");
    QTest::mouseClick(Find<QPushButton>("btnOK"), Qt::LeftButton);
    // The typed increment becomes the scale step and marks the scale as personalised, which
    // redraws the map.
    EXPECT_DOUBLE_EQ(window->views().results().scale.step, 0.25);
    EXPECT_TRUE(window->views().results().scale.personalised);
    EXPECT_NE(Shown("imgMapa"), before);
}

TEST_F(MapWindowTest, ScaleOkOnAnUntouchedPanelChangesNothing) {
    // Step 10 / 15 D, shown as "0.67".
    MapExam exam = testing::ToricExam(38.5, 9.0, 30);
    exam.centreX = 320;
    exam.centreY = 240;
    for (const bool personalised : {false, true}) {
        SCOPED_TRACE(personalised ? "Personalizada" : "automatic");
        Open(exam);
        // The levels and picture are taken before the panel opens; both must be unchanged after
        // OK.
        const std::array<double, 15> levels = window->views().results().scale.level;
        const QImage before = Shown("imgMapa");
        // The levels file is removed first, so its absence afterwards shows that OK did not write
        // it.
        std::filesystem::remove(dir / "niveis.nvl");
        QTest::mouseClick(Find<QPushButton>("btnEscala"), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>("edtIncremento")->text(), "0.67");
        // In the second pass the box is ticked but nothing is typed; this still counts as no
        // change and the scale stays not personalised.
        if (personalised) Find<QCheckBox>("chkPersonalizada")->click();
        QTest::mouseClick(Find<QPushButton>("btnOK"), Qt::LeftButton);
        EXPECT_FALSE(Find<QWidget>("pnlEscala")->isVisible());
        EXPECT_EQ(window->views().results().scale.level, levels);
        EXPECT_FALSE(window->views().results().scale.personalised);
        EXPECT_FALSE(std::filesystem::exists(dir / "niveis.nvl"));  // not rewritten
        EXPECT_EQ(Shown("imgMapa"), before);
    }
}

TEST_F(MapWindowTest, AMarkFillsTheClickedViewsPanelAndTheAbsoluteViewsPanel) {
    const struct {
        MapTab tab;
        const char *view;
        bool colourPanel;  // the colour map's second column takes the readout
    } cases[] = {
        {MapTab::Colour, "imgMapa", true},
        {MapTab::Absolute, "imgAbsoluto", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        Open(Exam());
        window->pages()->setCurrentIndex(static_cast<int>(c.tab));
        QLabel *view = Find<QLabel>(c.view);
        const QPoint at = Displayed(Centre() + QPoint(50, 30));
        MoveMouse(view, at);
        // Readout labels of the absolute view carry an "A" suffix.
        const char *suffix = c.tab == MapTab::Absolute ? "A" : "";
        // The same temporary-buffer lifetime as in the keratometry names: each name is valid only
        // during its Text call.
        const QString angle = Text(QStringLiteral("lblAngulo1%1").arg(QLatin1String(suffix)).toLatin1().constData());
        const QString power = Text(QStringLiteral("lblDioptria1%1").arg(QLatin1String(suffix)).toLatin1().constData());
        ASSERT_TRUE(power.endsWith(" D"));
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        ASSERT_EQ(window->views().annotations().size(), 1);
        // The absolute view's second column takes the readout whichever view was clicked.
        EXPECT_EQ(Text("lblAngulo2A"), angle);
        EXPECT_EQ(Text("lblDioptria2A"), power);
        // The colour map's second column is filled only when the mark was made on the colour map.
        EXPECT_EQ(Text("lblAngulo2"), c.colourPanel ? angle : QString());
        EXPECT_EQ(Text("lblDioptria2"), c.colourPanel ? power : QString());
    }
}

TEST_F(MapWindowTest, ThresholdLabelAndUpdate) {
    Open(Exam());
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Threshold));
    QSlider *bar = Find<QSlider>("tkbLimiar");
    EXPECT_EQ(bar->minimum(), 86);
    EXPECT_EQ(bar->maximum(), 90);
    // At 87 the label reads 43.5 D as soon as the bar moves.
    bar->setValue(87);
    EXPECT_EQ(Text("lblLimiar"), "43.5 D");
    const QImage before = Shown("imgThreshold");
    QTest::mouseClick(Find<QPushButton>("btnAtualizar"), Qt::LeftButton);
    // The picture captured after the move must change once btnAtualizar is pressed, and the
    // legends then show the same threshold.
    EXPECT_NE(Shown("imgThreshold"), before);
    EXPECT_EQ(Text("lblMaior"), "> 43.5");
    EXPECT_EQ(Text("lblMenor"), "< 43.5");
}

TEST_F(MapWindowTest, TabularListsFollowTheTrackBarAfterItsTimer) {
    Open(Exam());
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Tabular));
    QTableWidget *nasal = Find<QTableWidget>("lswNasal");
    QTableWidget *temporal = Find<QTableWidget>("lswTemporal");
    // The lists fill on a timer, so the test polls for up to 2000 ms instead of reading them at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nasal->item(2, 3) != nullptr; }, 2000));  // pair 90 at start
    EXPECT_EQ(nasal->item(2, 3)->text(), "42.50");  // meridian 90, 60 degrees from the steep one
    QSlider *bar = Find<QSlider>("tkbTabular");
    // The angle label follows the bar at once, while the lists change only after the timer, hence
    // the second wait.
    bar->setValue(30);
    EXPECT_EQ(Text("lblAngulo"), "Ângulo - 30º");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nasal->item(2, 3)->text() == "44.00"; }, 2000));
    EXPECT_EQ(temporal->item(2, 3)->text(), "44.00");
    // Row 2, column 1 of the nasal list is checked after the move.
    EXPECT_EQ(nasal->item(2, 1)->text(), "0.53");
    EXPECT_EQ(nasal->horizontalHeaderItem(0)->text(), "Disco");
}

TEST_F(MapWindowTest, TheThreeDimensionalViewPicksAPoint) {
    Open(Exam());
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Surface3D));
    auto *surface = window->findChild<Surface3DView *>();
    ASSERT_NE(surface, nullptr);
    // The signal is emitted directly instead of being picked with the mouse; the label shows the
    // third argument with two decimals and " D".
    emit surface->pointPicked(25, 25, 43.21);
    EXPECT_EQ(Text("lblDioptria3D"), "43.21 D");
}

}  // namespace
}  // namespace orvia::maps
