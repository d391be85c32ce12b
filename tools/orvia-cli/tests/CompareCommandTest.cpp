// orvia-cli compare: a comparison module's printed page of exam files, without its wizard.
#include "CliExams.h"
#include "CliRun.h"
#include "TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::TempDir;

// What ReadPdf pulls out of a written PDF; a file that cannot be opened gives pages 0 and an empty
// box.
struct Pdf {
    int pages = 0;
    QString mediaBox;  // of the first page
};

Pdf ReadPdf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Latin-1 maps each byte to one character, so binary streams cannot break the text searches.
    const QString text = QString::fromLatin1(file.readAll());
    Pdf pdf;
    // "[^s]" after /Page keeps the /Pages tree node out of the count, so each page object counts
    // once.
    pdf.pages = static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]")).match(text);
    // Only the first MediaBox is read; simplified collapses runs of whitespace so the caller can
    // split on single spaces.
    if (box.hasMatch()) pdf.mediaBox = box.captured(1).simplified();
    return pdf;
}

// Two exams of one eye in their own directories: a steeper pre-operative and a flatter
// post-operative cornea.
struct TwoExams {
    // The directories are declared before the strings, so they exist when WriteExam fills pre and
    // post.
    TempDir preDir, postDir;
    QString pre = testing::WriteExam(preDir, [](int, int j) { return 44.0 + 0.05 * j; });
    QString post = testing::WriteExam(postDir, [](int, int j) { return 40.5 + 0.1 * j; });
};

TEST(CompareCommand, WritesTheModulesPageAsOneA4Page) {
    const TwoExams exams;
    TempDir out;
    // One run with the default map and one with --tangential, writing page.pdf and
    // page--tangential.pdf.
    for (const char *type : {"", "--tangential"}) {
        const QString pdf = QString::fromStdString(out / (std::string("page") + type + ".pdf"));
        QStringList arguments = {"compare", "--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post,
                                 "--factor", "0.024", "--pdf", pdf};
        // The empty type adds no argument.
        if (*type) arguments << type;
        const CliResult run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const Pdf written = ReadPdf(pdf);
        EXPECT_EQ(written.pages, 1);
        // A4 landscape: 842 x 595 points.
        const QStringList box = written.mediaBox.split(QLatin1Char(' '));
        // MediaBox holds four numbers; width and height are entries 2 and 3.
        ASSERT_EQ(box.size(), 4) << written.mediaBox.toStdString();
        EXPECT_NEAR(box[2].toDouble(), 842, 1);
        EXPECT_NEAR(box[3].toDouble(), 595, 1);
    }
}

TEST(CompareCommand, RefusesWithOneLine) {
    const TwoExams exams;
    TempDir out;
    const QString pdf = QString::fromStdString(out / "page.pdf");
    const QString factor = QStringLiteral("0.024");
    const struct {
        const char *what;
        QStringList arguments;
    } cases[] = {
        {"one exam", {"--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--factor", factor, "--pdf", pdf}},
        {"five exams",
         {"--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post, "--exam", exams.pre, "--exam",
          exams.post, "--exam", exams.pre, "--factor", factor, "--pdf", pdf}},
        {"no exam", {"--plugin", DIFERENCIAL_LIBRARY, "--factor", factor, "--pdf", pdf}},
        {"a single-map module", {"--plugin", AXIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post, "--factor", factor,
                                 "--pdf", pdf}},
        {"a missing exam",
         {"--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post + "9", "--factor", factor, "--pdf",
          pdf}},
        {"a bad factor",
         {"--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post, "--factor", "0", "--pdf", pdf}},
        {"an unwritable page",
         {"--plugin", DIFERENCIAL_LIBRARY, "--exam", exams.pre, "--exam", exams.post, "--factor", factor, "--pdf",
          QString::fromStdString(out / "missing/page.pdf")}},
    };
    for (const auto &c : cases) {
        // Every refusal must exit with 2, print one "orvia-cli: " line and leave no PDF at
        // out/page.pdf.
        const CliResult run = RunCli(QStringList{"compare"} + c.arguments);
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.err.trimmed().count('\n'), 0) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("orvia-cli: ")) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.what;
    }
    // The count refusals name the module's reason.
    const CliResult one = RunCli(QStringList{"compare"} + cases[0].arguments);
    // cases[0] is the one-exam case.
    EXPECT_TRUE(QString::fromUtf8(one.err).contains(QStringLiteral("Número insuficiente de exames"))) << one.err.toStdString();
}

}  // namespace
}  // namespace orvia
