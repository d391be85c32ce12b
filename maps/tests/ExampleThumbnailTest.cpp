// The thumbnails and keratometry summaries of the example exams stay what they were when the
// references in data/ were rendered: every pixel and every bit of the nine values. The examples
// are written anew, as a new installation gets them (orvia-example-exams with the installation's
// ORVIA.INI), so that examples kept from an older build do not stand in for them.
// Each line of data/example-summaries.txt names an example exam, a plug-in and the summary that
// plug-in's Visualizar gave; data/example-thumbnails/EXAM-PLUGIN.png is the thumbnail it drew.
#include "Bmp.h"
#include "ExamFiles.h"
#include "FileText.h"
#include "MemoryStream.h"
#include "TempDir.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QTextStream>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace orvia::maps {
namespace {

struct ReferenceCase {
    QString exam;
    QString plugin;
    QJsonObject summary;
};

std::vector<ReferenceCase> ReferenceCases() {
    QFile file(QStringLiteral(REFERENCE_DATA_DIR "/example-summaries.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<ReferenceCase> cases;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList words = line.split(' ');
        if (words.size() < 3) continue;
        cases.push_back({words[0], words[1], QJsonDocument::fromJson(line.section(' ', 2).toUtf8()).object()});
    }
    return cases;
}

// The plug-in of the map directory named `name`, as the program binds it.
OrviaVisualizarFn VisualizarOf(const QString &name) {
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    auto &library = loaded[name];
    if (!library) {
        const QFileInfo axial(QStringLiteral(AXIAL_LIBRARY));
        library = std::make_unique<QLibrary>(axial.dir().filePath(name + '.' + axial.suffix()));
        library->setLoadHints(QLibrary::PreventUnloadHint);
    }
    return reinterpret_cast<OrviaVisualizarFn>(library->resolve("Visualizar"));
}

// A program directory whose ORVIA.INI is the installation's with EXEMPLOS in it, the example
// exams written there by the installation's generator.
std::string WriteExamples(const orvia::testing::TempDir &program) {
    const std::string examples = (program.path() / "EXEMPLOS").string();
    std::filesystem::create_directories(examples);
    std::string ini;
    EXPECT_TRUE(ReadWholeFile(INSTALLATION_INI, ini));
    std::string rewritten;
    for (const std::string &line : SplitLines(ini))
        rewritten += (line.rfind("EXEMPLOS=", 0) == 0 ? "EXEMPLOS=" + examples : line) + "\r\n";
    WriteFileAtomically((program.path() / "ORVIA.INI").string(), rewritten);
    QProcess generator;
    generator.start(QStringLiteral(EXAMPLE_EXAMS_TOOL), {QString::fromStdString(program.path().string())});
    EXPECT_TRUE(generator.waitForFinished(120000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    return examples;
}

TEST(ExampleThumbnails, EveryPixelAndSummaryAsTheReference) {
    const std::vector<ReferenceCase> cases = ReferenceCases();
    ASSERT_FALSE(cases.empty());
    const orvia::testing::TempDir program;
    const std::string examples = WriteExamples(program);
    const ExamFiles reader(examples, '.');
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE((c.exam + ' ' + c.plugin).toStdString());
        auto exam = std::make_unique<ExamData>();
        ASSERT_TRUE(reader.ReadExam(ExampleExamPaths(examples, c.exam.toStdString()), *exam));
        const OrviaVisualizarFn visualizar = VisualizarOf(c.plugin);
        ASSERT_NE(visualizar, nullptr);
        MemoryStream out;
        OrviaKeratometrySummary summary{};
        ASSERT_EQ(visualizar(nullptr, out.stream(), nullptr, exam->centre.x, exam->centre.y, exam->m.rows,
                             exam->counts.values, exam->d.rows, exam->pupil.values, &summary, 0.024),
                  0);

        const std::pair<const char *, double> fields[] = {
            {"SteepPower", summary.steepPower},           {"FlatPower", summary.flatPower},
            {"SteepRadius", summary.steepRadius},         {"FlatRadius", summary.flatRadius},
            {"PowerDifference", summary.powerDifference}, {"RadiusDifference", summary.radiusDifference},
            {"SteepAxis", summary.steepAxis},             {"FlatAxis", summary.flatAxis},
            {"MaxPower", summary.maxPower},
        };
        for (const auto &[name, value] : fields) {
            ASSERT_TRUE(c.summary[QLatin1String(name)].isDouble()) << name;
            EXPECT_EQ(value, c.summary[QLatin1String(name)].toDouble()) << name;  // bit for bit
        }

        const std::optional<Bitmap> image = DecodeBmp(out.Bytes());
        ASSERT_TRUE(image);
        const QImage reference =
            QImage(QStringLiteral(REFERENCE_DATA_DIR "/example-thumbnails/") + c.exam + '-' + c.plugin + ".png")
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image->width, reference.width());
        ASSERT_EQ(image->height, reference.height());
        int differing = 0;
        std::string first;
        for (int y = 0; y < reference.height(); ++y) {
            for (int x = 0; x < reference.width(); ++x) {
                if ((image->at(x, y) | 0xFF000000u) == reference.pixel(x, y)) continue;
                if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first;
    }
}

}  // namespace
}  // namespace orvia::maps
