#include "CliRun.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

// A frame rendered by simulate, then measured by process with the library given by path
// and with the installation's own (from the ORVIA.INI beside orvia-cli).
TEST(ProcessCommand, WritesTheThreeExamFiles) {
    testing::TempDir dir;
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame}).status, 0);
    for (const QStringList &extra : {QStringList{"--library", PROCESSAMENTO_LIBRARY}, QStringList{}}) {
        const QString out = QString::fromStdString(dir / "Exame");
        const CliResult run = RunCli(QStringList{"process", frame, "--factor", "0.024", "--out", out} + extra);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        for (const char *suffix : {"m.txt", "d.txt", "a.txt"}) {
            QFile file(out + suffix);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
            EXPECT_EQ(file.readAll().count("\r\n"), suffix[0] == 'a' ? 367 : 360) << suffix;
            file.remove();
        }
    }
}

TEST(ProcessCommand, ExitsThreeWhenTheFrameHasNoExam) {
    testing::TempDir dir;
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame, "--offset", "3,0,0"}).status, 0);
    const CliResult run = RunCli({"process", frame, "--factor", "0.024", "--out", QString::fromStdString(dir / "E"),
                                  "--library", PROCESSAMENTO_LIBRARY});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains("4")) << run.err.toStdString();  // the off-centre code
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "Em.txt")));
}

TEST(ProcessCommand, ExitsTwoOnBadInput) {
    testing::TempDir dir;
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame}).status, 0);
    const QString out = QString::fromStdString(dir / "E");
    const QString notBmp = QString::fromStdString(dir.Write("x.bmp", "not a bitmap"));
    const QStringList cases[] = {
        {"process", frame, "--out", out},                                             // no factor
        {"process", frame, "--factor", "0", "--out", out},                            // factor not above 0
        {"process", notBmp, "--factor", "0.024", "--out", out},                       // not an image
        {"process", frame, "--factor", "0.024", "--out", QString::fromStdString(dir / "no/E")},  // no such directory
        {"process", frame, "--factor", "0.024", "--out", out, "--library", notBmp},   // not a library
    };
    for (const QStringList &arguments : cases) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace orvia
