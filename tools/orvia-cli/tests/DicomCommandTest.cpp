// orvia-cli dicom: the files it writes and names, and its refusals.
#include "CliExams.h"
#include "CliRun.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

QString WriteSphere(const testing::TempDir &dir) {
    // The power changes with the meridian row, so the exam is not uniform; row + 1 makes row 0
    // meridian 1.
    return testing::WriteExam(dir, [](int row, int) { return 43.0 + 0.5 * std::cos(2 * (row + 1) * M_PI / 180.0); });
}

// Reads the "files" array from the JSON on stdout; output that is not JSON gives an empty list.
QStringList Files(const CliResult &run) {
    QStringList files;
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    for (const QJsonValue &file : answer.value(QStringLiteral("files")).toArray()) files << file.toString();
    return files;
}

TEST(DicomCommand, WritesTheExamsObjectsAndNamesThemTheSameEachTime) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QStringList arguments = {"dicom", "--exam", exam, "--patient-name", "Ana Lúcia Simões", "--patient-id", "123",
                                   "--birth-date", "1990-01-31", "--sex", "F", "--eye", "OS", "--date", "2026-02-03T04:05:06",
                                   "--physician", "Dr. Íris", "--out", QString::fromStdString(dir / "saida")};
    // Non-ASCII names and a fixed exam time, so two identical runs must give identical file names.
    const CliResult first = RunCli(arguments);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QStringList files = Files(first);
    ASSERT_EQ(files.size(), 4) << first.out.toStdString();
    for (const QString &file : files) {
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        // Every file lands directly in the --out folder.
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QString::fromStdString(dir / "saida")).absoluteFilePath());
        EXPECT_TRUE(file.endsWith(QStringLiteral(".dcm")));
    }
    const CliResult again = RunCli(arguments);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    // Same arguments, same names and in the same order.
    EXPECT_EQ(Files(again), files);
    // Another exam time: other instances.
    QStringList other = arguments;
    // Only the exam time moves by one second, and none of the new names may repeat an old one.
    other[other.indexOf("2026-02-03T04:05:06")] = "2026-02-03T04:05:07";
    const CliResult moved = RunCli(other);
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    for (const QString &file : Files(moved)) EXPECT_FALSE(files.contains(file)) << file.toStdString();
}

TEST(DicomCommand, RefusesBadArgumentsWithOneLine) {
    testing::TempDir dir;
    const QString exam = WriteSphere(dir);
    const QString out = QString::fromStdString(dir / "saida");
    // A valid base to which each case appends one bad option.
    const QStringList outside = {"--exam", exam, "--patient-name", "Ana", "--eye", "OD", "--out", out};
    const struct {
        const char *what;
        QStringList arguments;
        const char *reason;
    } cases[] = {
        {"no output folder", {"--exam", exam, "--patient-name", "Ana", "--eye", "OD"}, "uso: orvia-cli dicom"},
        {"code not a number", {"--exam-code", "x", "--out", out}, "código de exame inválido"},
        {"code zero", {"--exam-code", "0", "--out", out}, "código de exame inválido"},
        {"code and exam", {"--exam-code", "3", "--exam", exam, "--out", out}, "não os dois"},
        {"no exam", {"--out", out}, "informe --exam-code N ou --exam DIR/NOME"},
        {"missing exam files", {"--exam", QString::fromStdString(dir / "nada"), "--patient-name", "Ana", "--eye", "OD", "--out", out},
         "arquivo não encontrado"},
        {"bad sex", outside + QStringList{"--sex", "X"}, "sexo inválido"},
        {"bad birth date", outside + QStringList{"--birth-date", "31/12/2000"}, "data de nascimento inválida"},
        {"bad date", outside + QStringList{"--date", "ontem"}, "data e hora do exame inválidas"},
        {"bad eye", {"--exam", exam, "--patient-name", "Ana", "--eye", "AO", "--out", out}, "olho do exame inválido"},
        {"no patient", {"--exam", exam, "--eye", "OD", "--out", out}, "nome do paciente"},
        {"unknown option", outside + QStringList{"--bogus", "x"}, "uso: orvia-cli dicom"},
    };
    // Each case exits with 2, prints nothing on stdout, gives its reason in one line and never
    // creates the output folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult run = RunCli(QStringList{"dicom"} + c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << err.toStdString();
        EXPECT_EQ(err.trimmed().count(u'\n'), 0) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

}  // namespace
}  // namespace orvia
