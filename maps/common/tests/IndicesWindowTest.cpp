// The axial window's "Índices" panel and its printed index box, through the real window: the
// button shows and hides the panel, the panel reads the exam's indices with their marks and
// verdict, "- - -" where an index cannot be computed, and the page printed from the window
// carries the box. The other maps have no such button.
#include "Indices.h"
#include "Inicial.h"
#include "MapFixtures.h"
#include "RingProcessing.h"
#include "ScriptedPrinting.h"
#include "TempDir.h"
#include "VirtualInstrument.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace orvia::maps {
namespace {

constexpr double kZ0 = -120.0;

// Image meridians 1..179 lie below the centre on the screen (inferior): a steepening there
// growing with the square of the radius to `amount` D at 3 mm (ring 11.4 at 11 pixels a ring).
MapExam InferiorSteepening(double amount) {
    MapExam exam = testing::RingExam(16, 11.0, [amount](int k, int j) {
        return 43.0 + amount * std::sin(k * M_PI / 180.0) * std::pow(j / 11.4, 2);
    });
    exam.centreX = 320;
    exam.centreY = 240;
    return exam;
}

// A cornea rendered by the virtual instrument with the lids of an ordinary capture and measured
// by the ring processing, as the example exams are made.
MapExam Rendered(const std::string &cornea) {
    instrument::CameraSettings camera;
    camera.upperLid = 3.8;
    camera.lowerLid = 4.3;
    const processing::FrameResult frame = processing::ProcessFrame(
        processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), camera.mmPerPixel,
        processing::InstallationSettings{});
    EXPECT_EQ(frame.code, processing::kUsable) << cornea;
    MapExam exam;
    exam.m = frame.m;
    exam.d = frame.d;
    exam.counts = frame.counts;
    exam.mmPerPixel = camera.mmPerPixel;
    exam.centreX = static_cast<int>(std::lround(frame.centre.x));
    exam.centreY = static_cast<int>(std::lround(frame.centre.y));
    return exam;
}

// The text of a PDF file, through poppler's pdftotext.
QString PdfText(const QString &pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct IndicesWindowTest : ::testing::Test {
    orvia::testing::TempDir dir;
    std::unique_ptr<TfrmMapa> window;

    void Open(MapExam exam, const MapModuleKind &kind = kAxialModule) {
        MapWindowInput input;
        input.exam = std::move(exam);
        input.header = {"Maria da Silva", "12", "12.345.678-9", "Olho Direito", "12/12/2026", "14:30", "Dr. João"};
        input.model = 2;
        input.z0 = kZ0;
        input.programDirectory = QString::fromStdString(dir.path().string());
        window = std::make_unique<TfrmMapa>(kind, std::move(input));
        window->Prepare();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString Text(const char *name) const {
        auto *label = window->findChild<QLabel *>(QLatin1String(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    QString Grade(const char *mark) const {
        auto *label = window->findChild<QLabel *>(QLatin1String(mark));
        EXPECT_NE(label, nullptr) << mark;
        return label ? label->property("grade").toString() : QString();
    }
    void Keep(const char *name) const {
        if (qEnvironmentVariableIsSet("ORVIA_SHOTS"))
            window->grab().save(qEnvironmentVariable("ORVIA_SHOTS") + QStringLiteral("/") + QString::fromLatin1(name));
    }
};

TEST_F(IndicesWindowTest, ButtonShowsThePanelWithTheExamsIndices) {
    const MapExam exam = InferiorSteepening(3.0);
    Open(exam);
    auto *button = window->findChild<QPushButton *>(QStringLiteral("btnIndices"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Índices"));
    auto *panel = window->findChild<QWidget *>(QStringLiteral("pnlIndices"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    // Above its button, whole inside the window.
    EXPECT_LE(panel->geometry().bottom(), button->mapTo(window.get(), QPoint(0, 0)).y());
    EXPECT_TRUE(window->rect().contains(panel->geometry()));
    Keep("indices-panel.png");

    // The values the computation gives for this exam, as the panel shows them.
    const CornealIndices expected = IndicesOfExam(exam, kZ0);
    ASSERT_TRUE(expected.inferiorSuperior && *expected.inferiorSuperior > kInferiorSuperiorKeratoconus);
    EXPECT_EQ(Text("lblIndiceIS"), QString::number(*expected.inferiorSuperior, 'f', 2) + QStringLiteral(" D"));
    EXPECT_EQ(Text("lblIndiceKCentral"), QString::number(*expected.centralK, 'f', 2) + QStringLiteral(" D"));
    EXPECT_EQ(Grade("marcaIS"), QStringLiteral("keratoconus"));
    EXPECT_EQ(Grade("marcaKCentral"), QStringLiteral("normal"));
    EXPECT_EQ(Text("lblConclusao"), QStringLiteral("Ceratocone"));
    ASSERT_TRUE(window->indices());
    EXPECT_EQ(window->indices()->inferiorSuperior, expected.inferiorSuperior);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}

// A sphere reads normal on every index it has; rings that end 0.5 mm out leave I-S, KISA%
// and SAI without a value: "- - -" and no grade, never 0.
TEST_F(IndicesWindowTest, NormalAndUncomputableIndices) {
    MapExam sphere = testing::SphereExam(43.0);
    sphere.centreX = 320;
    sphere.centreY = 240;
    Open(sphere);
    EXPECT_EQ(Text("lblConclusao"), QStringLiteral("Normal"));
    EXPECT_EQ(Text("lblIndiceIS"), QStringLiteral("0.00 D"));
    for (const char *mark : {"marcaKCentral", "marcaIS", "marcaSRAX", "marcaAST", "marcaKISA", "marcaSAI", "marcaSRI"})
        EXPECT_EQ(Grade(mark), QStringLiteral("normal")) << mark;

    MapExam shortRings = testing::SphereExam(43.0, 2);
    shortRings.centreX = 320;
    shortRings.centreY = 240;
    Open(shortRings);
    for (const char *value : {"lblIndiceIS", "lblIndiceKISA", "lblIndiceSAI"}) EXPECT_EQ(Text(value), QStringLiteral("- - -")) << value;
    EXPECT_EQ(Grade("marcaIS"), QString());
    EXPECT_EQ(Text("lblIndiceKCentral"), QStringLiteral("43.00 D"));
}

// "Imprimir" on the colour map: the printed page carries the index box with the verdict.
TEST_F(IndicesWindowTest, PrintedReportCarriesTheIndexBox) {
    Open(InferiorSteepening(3.0));
    const QString pdf = QString::fromStdString(dir / "indices.pdf");
    orvia::testing::ScriptedPrinting printing(pdf, QStringLiteral("Recepção"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    const QString text = PdfText(pdf);
    for (const char *expected : {"Índices", "Ceratocone", "K central:", "I-S:", "KISA%:", "SRAX:", "K ajustada:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    if (const QString copy = qEnvironmentVariable("ORVIA_SHOTS"); !copy.isEmpty()) QFile::copy(pdf, copy + QStringLiteral("/indices-report.pdf"));

    // The tabular page has no map corner for it.
    window->pages()->setCurrentIndex(static_cast<int>(MapTab::Tabular));
    QFile::remove(pdf);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    EXPECT_FALSE(PdfText(pdf).contains(QStringLiteral("KISA%:")));
}

// Measured corneas with lids: a central cone slightly inferior and a normal prolate cornea.
TEST_F(IndicesWindowTest, MeasuredConeAndNormalCornea) {
    Open(Rendered("keratoconus:7.50,-0.25,-0.20,0.50,0.055,2.00"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnIndices")), Qt::LeftButton);
    EXPECT_EQ(Text("lblConclusao"), QStringLiteral("Ceratocone"));
    EXPECT_EQ(Grade("marcaKCentral"), QStringLiteral("keratoconus"));
    EXPECT_EQ(Grade("marcaKISA"), QStringLiteral("keratoconus"));
    Keep("indices-cone.png");

    Open(Rendered("conic:7.80,-0.25"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnIndices")), Qt::LeftButton);
    EXPECT_EQ(Text("lblConclusao"), QStringLiteral("Normal"));
    for (const char *mark : {"marcaKAjustada", "marcaKCentral", "marcaIS", "marcaSRAX", "marcaAST", "marcaKISA", "marcaSAI",
                             "marcaSRI", "marcaQ"})
        EXPECT_EQ(Grade(mark), QStringLiteral("normal")) << mark;
    Keep("indices-normal.png");
}

TEST_F(IndicesWindowTest, OnlyTheAxialMapHasThem) {
    for (const MapModuleKind *kind : {&kTangentialModule, &kInstantaneousModule}) {
        Open(InferiorSteepening(3.0), *kind);
        EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("btnIndices")), nullptr);
        EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("pnlIndices")), nullptr);
        EXPECT_FALSE(window->indices());
    }
}

}  // namespace
}  // namespace orvia::maps
