// The Diferencial module: its built library as the program loads it, its window and its page.
#include "CompareFixtures.h"
#include "ComparisonEntry.h"
#include "DiferencialView.h"
#include "MemoryStream.h"
#include "Relatorio.h"
#include "ScriptedPrinting.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TextList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace orvia::compare {
namespace {

using maps::testing::SphereExam;
using maps::testing::ToricExam;
using testing::Grids;

struct Exams {
    std::vector<ExamGrids> grids;  // as given; the interface arrays below are copies
    TMatrizesAngAnel m, d;
    TMatrizesAng counts;
    TMatPup pupils;
    explicit Exams(std::vector<ExamGrids> exams) : grids(std::move(exams)) {
        for (const ExamGrids &g : grids) {
            m.push_back(g.m);
            d.push_back(g.d);
            counts.push_back(g.counts);
            pupils.push_back(PupilBox{});
        }
    }
};

MemoryStream Lines(const std::vector<std::string> &lines) {
    MemoryStream stream;
    WriteLines(stream.stream(), lines);
    return stream;
}

struct Pdf {
    int pages = 0;
    QSizeF size;  // of the first page's media box, in points
};

Pdf ReadPdf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(file.readAll());
    Pdf pdf;
    pdf.pages = static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]")).match(text);
    const QStringList numbers = box.captured(1).simplified().split(QLatin1Char(' '));
    if (numbers.size() == 4) pdf.size = QSizeF(numbers[2].toDouble(), numbers[3].toDouble());
    return pdf;
}

// Keeps a copy of a written file where ORVIA_SHOTS points, to look at.
void KeepShot(const QString &path, const QString &name) {
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) {
        const QString copy = QDir(qEnvironmentVariable("ORVIA_SHOTS")).filePath(name);
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
}

ComparisonInput TwoSpheres(double pre, double post, int postRings = 16) {
    ComparisonInput input;
    input.exams = {Grids(SphereExam(pre)), Grids(SphereExam(post, postRings))};
    input.headers = {{"Ana", "7", "12.345", "Olho Esquerdo", "01/02/2010", "10:00:00", "Dr. X"},
                     {"Ana", "7", "12.345", "Olho Esquerdo", "01/03/2010", "11:00:00", "Dr. X"}};
    input.choice = {QStringLiteral("Axial")};
    input.model = 3;
    input.mmPerPixel = 0.024;
    return input;
}

TEST(DiferencialPlugin, DescribesItselfAndPrintsOneA4Page) {
    QLibrary library(QStringLiteral(DIFERENCIAL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(library.resolve("ComparacaoPDF"));
    ASSERT_TRUE(info && pdf && library.resolve("Wizard") && library.resolve("ProcessaMapas"));
    MemoryStream lines;
    info(lines.stream());
    EXPECT_EQ(ReadLines(lines.stream()), (std::vector<std::string>{"Diferencial", "2", "3", "1.0"}));

    const Exams exams({Grids(ToricExam(44.0, 1.0, 90)), Grids(SphereExam(40.5))});
    MemoryStream header = Lines({"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"});
    std::vector<OrviaStream *> headers = {header.stream(), nullptr};
    MemoryStream choice = Lines({"Axial", "Olho Direito - 01/02/2010 10:00:00", "Olho Direito - 01/03/2010 10:00:00"});
    const OrviaDeviceParams params{2, 0.024, -120};
    orvia::testing::TempDir dir;
    const std::string path = (dir / "d.pdf");
    ASSERT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                  AsInterfaceArray(exams.pupils), 2, choice.stream(), &params, path.c_str()),
              0);
    const Pdf written = ReadPdf(QString::fromStdString(path));
    EXPECT_EQ(written.pages, 1);
    EXPECT_NEAR(written.size.width(), 842, 1);  // A4 landscape
    EXPECT_NEAR(written.size.height(), 595, 1);
    KeepShot(QString::fromStdString(path), QStringLiteral("diferencial-page.pdf"));

    // Tangential powers, and exams without a common ring beyond the apex: still one page.
    Exams apexOnly({Grids(SphereExam(44.0)), Grids(SphereExam(40.5))});
    for (int k = 0; k < kMeridians; ++k) apexOnly.counts[1][k] = 0;
    MemoryStream tangential = Lines({"Tangencial", "Olho Direito - 01/02/2010 10:00:00", "Olho Direito - 01/03/2010 10:00:00"});
    const struct {
        const Exams *exams;
        OrviaStream *choice;
    } others[] = {{&exams, tangential.stream()}, {&apexOnly, choice.stream()}};
    for (const auto &other : others) {
        QFile::remove(QString::fromStdString(path));
        ASSERT_EQ(pdf(headers.data(), AsInterfaceArray(other.exams->m), AsInterfaceArray(other.exams->counts),
                      AsInterfaceArray(other.exams->d), AsInterfaceArray(other.exams->pupils), 2, other.choice, &params,
                      path.c_str()),
                  0);
        EXPECT_EQ(ReadPdf(QString::fromStdString(path)).pages, 1);
    }

    // One exam, or five: refused without reading the arrays.
    for (const int count : {1, 5})
        EXPECT_EQ(pdf(headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                      AsInterfaceArray(exams.pupils), count, choice.stream(), &params, path.c_str()),
                  -2);
}

// Runs `act` on the next modal window the library opens, once it is on screen.
void WhenModal(const std::function<void(QWidget *)> &act) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// The drop-down list under the caption `caption` of a wizard.
QComboBox *ListUnder(QWidget *wizard, const QString &caption) {
    for (QLabel *label : wizard->findChildren<QLabel *>())
        if (label->text() == caption) return qobject_cast<QComboBox *>(label->buddy());
    return nullptr;
}

// The program's road through the library: the wizard on an exam list, the chosen exams in the
// order of its selection, its choices handed back to ProcessaMapas, the window on them.
TEST(DiferencialPlugin, TheWizardsChoiceReachesTheWindow) {
    QLibrary library(QStringLiteral(DIFERENCIAL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto wizard = reinterpret_cast<OrviaWizardFn>(library.resolve("Wizard"));
    const auto processa = reinterpret_cast<OrviaProcessaMapasFn>(library.resolve("ProcessaMapas"));
    ASSERT_TRUE(wizard && processa);
    const std::string pre = "Olho Direito - 01/02/2010 10:00:00", post = "Olho Direito - 01/03/2010 11:00:00";
    MemoryStream list = Lines({"T" + post, "OOlho Esquerdo - 05/02/2010 09:00:00", "T" + pre});
    MemoryStream selection, choice;
    WhenModal([&](QWidget *form) {
        QComboBox *first = ListUnder(form, QStringLiteral("Pré-Operatório:"));
        QComboBox *second = ListUnder(form, QStringLiteral("Pós-Operatório:"));
        if (!first || !second) {
            form->close();
            return;
        }
        first->setCurrentIndex(first->findText(QString::fromStdString(pre)));
        second->setCurrentIndex(second->findText(QString::fromStdString(post)));
        for (QRadioButton *type : form->findChildren<QRadioButton *>())
            if (type->text() == QStringLiteral("Tangencial")) type->setChecked(true);
        form->findChild<QPushButton *>(QStringLiteral("btnProcessar"))->click();
    });
    ASSERT_EQ(wizard(nullptr, list.stream(), selection.stream(), choice.stream(), 2), 1);
    const std::vector<std::string> chosen = ReadLines(selection.stream());
    ASSERT_EQ(chosen, (std::vector<std::string>{pre, post}));
    EXPECT_EQ(ReadLines(choice.stream()), (std::vector<std::string>{"Tangencial", pre, post}));

    const Exams exams({Grids(SphereExam(44.0)), Grids(SphereExam(41.5))});
    MemoryStream preHeader = Lines({"Ana", "7", "12.345", "Olho Direito", "01/02/2010", "10:00:00", "Dr. X"});
    MemoryStream postHeader = Lines({"Ana", "7", "12.345", "Olho Direito", "01/03/2010", "11:00:00", "Dr. X"});
    std::vector<OrviaStream *> headers = {preHeader.stream(), postHeader.stream()};
    const OrviaDeviceParams params{1, 0.024, -120};
    QStringList shown;
    WhenModal([&](QWidget *window) {
        shown << window->windowTitle();
        for (const char *name : {"lblTitTopo", "lblTipoCt", "Panel11", "Panel15"})
            if (auto *label = window->findChild<QLabel *>(QLatin1String(name))) shown << label->text();
        if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
            window->grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/diferencial-entry.png");
        window->close();
    });
    choice.Seek(0);
    processa(nullptr, headers.data(), AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
             AsInterfaceArray(exams.pupils), 2, choice.stream(), &params);
    EXPECT_EQ(shown, (QStringList{"Mapa Diferencial - ORVIA", "Mapa Diferencial (Tangencial)", "ORVIA ",
                                  "Pré-Operatório - 01/02/2010-10:00:00", "Pós-Operatório - 01/03/2010-11:00:00"}));
}

// Values no instrument gives (not a number, infinite, negative and huge radii, counts out of
// range) are drawn as they fall, without a crash, on one page.
TEST(DiferencialPlugin, HostileValuesStillGiveOnePage) {
    QLibrary library(QStringLiteral(DIFERENCIAL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(library.resolve("ComparacaoPDF"));
    ASSERT_TRUE(pdf);
    std::vector<ExamGrids> grids = {Grids(SphereExam(44.0)), Grids(SphereExam(41.0))};
    const double values[] = {std::nan(""), INFINITY, -INFINITY, -50.0, 1e12};
    for (int k = 0; k < kMeridians; ++k) {
        const double v = values[k % 5];
        grids[0].d[k][k % kRings] = v;
        grids[1].m[k][(k + 3) % kRings] = v;
        grids[k % 2].counts[k] = k % 7 == 0 ? 99 : k % 11 == 0 ? -4 : 16;
    }
    const Exams exams(grids);
    for (const char *type : {"Axial", "Tangencial"}) {
        MemoryStream choice = Lines({type});
        const OrviaDeviceParams params{2, 0.024, -120};
        orvia::testing::TempDir dir;
        const std::string path = dir / "h.pdf";
        EXPECT_EQ(pdf(nullptr, AsInterfaceArray(exams.m), AsInterfaceArray(exams.counts), AsInterfaceArray(exams.d),
                      AsInterfaceArray(exams.pupils), 2, choice.stream(), &params, path.c_str()),
                  0)
            << type;
        EXPECT_EQ(ReadPdf(QString::fromStdString(path)).pages, 1) << type;
    }
}

TEST(DiferencialWindow, ShowsBothExamsAndTheirDifference) {
    const ComparisonInput input = TwoSpheres(44.0, 41.5);
    diferencial::TfrmMapa window(input);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mapa Diferencial - ORVIA"));
    EXPECT_EQ(window.lblTitTopo->text(), QStringLiteral("Mapa Diferencial (Axial)"));
    EXPECT_EQ(window.lblTipoCt->text(), QStringLiteral("SANDOR "));
    EXPECT_EQ(window.Panel11->text(), QStringLiteral("Pré-Operatório - 01/02/2010-10:00:00"));
    EXPECT_EQ(window.Panel15->text(), QStringLiteral("Pós-Operatório - 01/03/2010-11:00:00"));
    EXPECT_EQ(window.lblmaiorPri->text().left(7), QStringLiteral("44.00 ("));
    EXPECT_EQ(window.lblmaiorSeg->text().left(7), QStringLiteral("41.50 ("));
    EXPECT_EQ(window.maps().difference.levels.mean, -2.0);  // -2.5 rounds to the even -2
    EXPECT_TRUE(window.lblSemDiferenca->isHidden());
    // The difference map's centre has the class of -2.5 D, its corner is black.
    const QImage difference = window.Image323->pixmap().toImage();
    EXPECT_EQ(difference.pixel(189, 142), maps::NormalisedColour(DifferenceClass(window.maps().difference.levels, -2.5)));
    EXPECT_EQ(difference.pixel(2, 2), 0xFF000000u);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS")) window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/diferencial.png");
}

TEST(DiferencialWindow, NoCommonRingShowsTheMessageInsteadOfLevels) {
    ComparisonInput input;
    input.exams = {Grids(SphereExam(44.0)), Grids(SphereExam(41.5))};
    for (int k = 0; k < kMeridians; ++k) input.exams[0].counts[k] = 0;
    input.choice = {QStringLiteral("Tangencial")};
    input.mmPerPixel = 0.024;
    diferencial::TfrmMapa window(input);
    EXPECT_FALSE(window.maps().difference.levels.valid());
    EXPECT_FALSE(window.lblSemDiferenca->isHidden());
    EXPECT_EQ(window.lblSemDiferenca->text(), kNoDifferenceMessage);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/diferencial-no-difference.png");
}

// Where each map ends, at the design size: an exam map 11 camera pixels inside the truncated
// radius of its last ring, the difference at the last ring used. Pixels along meridian 360
// (to the right of the centre); a pixel's camera radius is its distance over the factor, rounded.
TEST(DiferencialWindow, MapsEndWhereTheirRingsDo) {
    // Pre-operative rings up to 176 px (16 rings), post-operative up to 154 (14 rings).
    diferencial::TfrmMapa window(TwoSpheres(44.0, 41.5, 14));
    ASSERT_EQ(window.zoom(), 1.0);
    const QRgb black = 0xFF000000u;
    const QRgb pre = maps::ColourOfAbsolute(44.0).colour;
    const QRgb post = maps::ColourOfAbsolute(41.5).colour;
    const QRgb change = maps::NormalisedColour(DifferenceClass(window.maps().difference.levels, -2.5));
    const struct {
        QLabel *image;
        int cx, cy, dx;
        QRgb expected;
    } cases[] = {
        {window.Image321, 138, 103, 70, pre},    // 163 < 176 - 11
        {window.Image321, 138, 103, 71, black},  // 165
        {window.Image324, 138, 103, 61, post},   // 142 < 154 - 11
        {window.Image324, 138, 103, 62, black},  // 144
        {window.Image323, 189, 142, 90, change},  // 153 < 154: the difference has no margin
        {window.Image323, 189, 142, 91, black},   // 154
    };
    for (const auto &c : cases) {
        const QImage image = c.image->pixmap().toImage();
        EXPECT_EQ(image.pixel(c.cx + c.dx, c.cy), c.expected) << c.image->objectName().toStdString() << " dx " << c.dx;
    }
    EXPECT_EQ(window.maps().difference.grids.counts[0], 14);
}

// Two identical exams: no positive change, so the levels run downwards from 466.2 and every
// pixel of the difference, 0 D, takes the top (class 15) colour; the column's top slot reads
// the last level.
TEST(DiferencialWindow, IdenticalExamsPaintTheDifferenceInTheTopColour) {
    diferencial::TfrmMapa window(TwoSpheres(43.0, 43.0));
    const DifferenceLevels &levels = window.maps().difference.levels;
    EXPECT_NEAR(levels.level[0], 466.2, 1e-9);
    EXPECT_NEAR(levels.level[14], -466.2, 1e-9);
    const QImage difference = window.Image323->pixmap().toImage();
    for (const QPoint at : {QPoint(189, 142), QPoint(189 + 80, 142 - 40), QPoint(189 - 60, 142 + 70)})
        EXPECT_EQ(difference.pixel(at), maps::NormalisedColour(15)) << at.x() << "," << at.y();
    const QImage column = window.imgEscalaDif->pixmap().toImage();
    EXPECT_EQ(column.pixel(20, 10), maps::NormalisedColour(15));  // inside the top slot
    EXPECT_EQ(column.pixel(20, 290), maps::NormalisedColour(1));  // inside the bottom slot
}

// Maximised on a larger screen the design is enlarged: the pictures are drawn at the displayed
// size (not stretched), the map centres move with them.
TEST(DiferencialWindow, EnlargesItsDesignToTheWindow) {
    diferencial::TfrmMapa window(TwoSpheres(44.0, 41.5));
    window.LayOut(QSize(1600, 1300));  // the width limits: zoom 2
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
    EXPECT_EQ(window.Image323->pixmap().size(), QSize(758, 568));
    EXPECT_EQ(window.Image323->geometry(), QRect(712, 124 + 69, 758, 568));  // centred vertically
    const QImage difference = window.Image323->pixmap().toImage();
    EXPECT_EQ(difference.pixel(2 * 189, 2 * 142),
              maps::NormalisedColour(DifferenceClass(window.maps().difference.levels, -2.5)));
    // The exam map still ends 11 camera pixels inside its last ring: 163 and 165 at factor 0.86.
    const QImage pre = window.Image321->pixmap().toImage();
    EXPECT_EQ(pre.pixel(2 * 138 + 140, 2 * 103), maps::ColourOfAbsolute(44.0).colour);
    EXPECT_EQ(pre.pixel(2 * 138 + 142, 2 * 103), 0xFF000000u);
    if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVIA_SHOTS") + "/diferencial-zoom2.png");
}

// "Imprimir" prints the one page, the help button opens AjudaDiferencial, "Fechar" closes.
TEST(DiferencialWindow, ButtonsPrintHelpAndClose) {
    orvia::testing::TempDir program;
    QDir(QString::fromStdString(program.path().string())).mkpath(QStringLiteral("ajuda"));
    const QString help = QString::fromStdString(program / "ajuda/AjudaDiferencial.html");
    QFile page(help);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    ComparisonInput input = TwoSpheres(44.0, 41.5);
    input.programDirectory = QString::fromStdString(program.path().string());
    const QString pdf = QString::fromStdString(program / "printed.pdf");
    orvia::testing::ScriptedPrinting printing(pdf, QStringLiteral("Sala 2"));
    orvia::testing::ScriptedUi ui;

    diferencial::TfrmMapa window(input);
    window.show();
    window.sbtnimprimir->click();
    EXPECT_EQ(printing.selected, QStringList{QStringLiteral("Sala 2")});
    EXPECT_EQ(ReadPdf(pdf).pages, 1);
    window.SpeedButton14->click();
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened.front().toLocalFile(), help);
    window.btnfechar->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

// ProcessaMapas refuses a count of exams the view cannot use with a message, before it reads
// the arrays; two exams reach the window copied.
TEST(DiferencialEntry, RefusesTooFewOrTooManyExams) {
    orvia::testing::ScriptedUi ui;
    int shown = 0;
    std::size_t exams = 0;
    const ComparisonModule module{"Diferencial", 2,
                                  [&](const ComparisonInput &input, QWidget *) {
                                      ++shown;
                                      exams = input.exams.size();
                                      return 1;
                                  },
                                  {}};
    const Exams two({Grids(SphereExam(44.0)), Grids(SphereExam(41.0))});
    const OrviaDeviceParams params{2, 0.024, -120};
    const struct {
        int count;
        int result;
        QString message;
    } cases[] = {{0, -1, kTooFewExamsMessage}, {1, -1, kTooFewExamsMessage}, {5, -1, kTooManyExamsMessage}, {2, 1, {}}};
    for (const auto &c : cases) {
        ui.dialogs.clear();
        shown = 0;
        EXPECT_EQ(ShowComparison(module, nullptr, nullptr, AsInterfaceArray(two.m), AsInterfaceArray(two.counts),
                                 AsInterfaceArray(two.d), AsInterfaceArray(two.pupils), c.count, nullptr, &params),
                  c.result)
            << c.count;
        EXPECT_EQ(shown, c.result == 1 ? 1 : 0) << c.count;
        if (c.message.isEmpty()) EXPECT_TRUE(ui.dialogs.empty());
        else EXPECT_EQ(ui.texts(), std::vector<QString>{c.message}) << c.count;
    }
    EXPECT_EQ(exams, 2u);
}

// The page's texts: title with the eye, each exam's date and time, keratometry with no blank
// before the parenthesis and the power difference alone; the message when there is no
// difference to scale.
TEST(DiferencialPage, TextsAndTheMessageWithoutADifference) {
    const auto texts = [](const ComparisonInput &input) {
        QStringList all;
        for (const maps::ReportPage::Text &text :
             diferencial::BuildDiferencialPage(input, diferencial::ComputeDifferentialMaps(input))->page().texts())
            all.append(text.text);
        return all;
    };
    ComparisonInput input = TwoSpheres(44.0, 41.5);
    input.choice = {QStringLiteral("Tangencial")};
    const QStringList page = texts(input);
    for (const char *expected : {"Mapa Diferencial (Tangencial) - Olho Esquerdo", "Pré-Operatório - 01/02/2010-10:00:00",
                                 "Pós-Operatório - 01/03/2010-11:00:00", "Mapa Diferencial"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(page.filter(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d\\(\\d+\\.\\d\\d\\) @ \\d+º$"))).isEmpty());
    EXPECT_FALSE(page.contains(kNoDifferenceMessage));

    for (int k = 0; k < kMeridians; ++k) input.exams[1].counts[k] = 0;
    EXPECT_TRUE(texts(input).contains(kNoDifferenceMessage));
}

}  // namespace
}  // namespace orvia::compare
