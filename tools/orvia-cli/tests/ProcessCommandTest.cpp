/*
 * Drives the process command end to end through RunCli: each test first renders a BMP frame with
 * simulate, then measures it and checks the exit status, stderr and the m.txt, d.txt and a.txt
 * files written under the --out prefix. The exit statuses seen here are 0 for a written exam, 3
 * for a frame that yields no exam, 2 for bad arguments or input with exactly one stderr line, and
 * 1 for a batch in which some frame failed. In a batch, stdout carries one JSON line per frame.
 */
#include "CliRun.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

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
    // The first pass names the library explicitly and the second adds nothing, so both the
    // --library path and the default lookup must produce the same three files.
    for (const QStringList &extra : {QStringList{"--library", PROCESSAMENTO_LIBRARY}, QStringList{}}) {
        const QString out = QString::fromStdString(dir / "Exame");
        const CliResult run = RunCli(QStringList{"process", frame, "--factor", "0.024", "--out", out} + extra);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        for (const char *suffix : {"m.txt", "d.txt", "a.txt"}) {
            QFile file(out + suffix);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
            // Counting CRLF line ends makes a file written with bare LF fail: 360 for the m and d
            // files and 367 for the a file, chosen by the suffix's first letter.
            EXPECT_EQ(file.readAll().count("\r\n"), suffix[0] == 'a' ? 367 : 360) << suffix;
            // Removed so that the second pass cannot succeed on files the first one left.
            file.remove();
        }
    }
}

TEST(ProcessCommand, ExitsThreeWhenTheFrameHasNoExam) {
    testing::TempDir dir;
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    // The same sphere shifted by 3 in the first offset coordinate is a frame from which process
    // gets no exam.
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame, "--offset", "3,0,0"}).status, 0);
    const CliResult run = RunCli({"process", frame, "--factor", "0.024", "--out", QString::fromStdString(dir / "E"),
                                  "--library", PROCESSAMENTO_LIBRARY});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains("4")) << run.err.toStdString();  // the off-centre code
    // Nothing is written for a rejected frame, not even the first file under the E prefix.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "Em.txt")));
}

TEST(ProcessCommand, ExitsTwoOnBadInput) {
    testing::TempDir dir;
    const QString frame = QString::fromStdString(dir / "frontal.bmp");
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", frame}).status, 0);
    const QString out = QString::fromStdString(dir / "E");
    // Text under a .bmp name, reused in the last case as the file given where a library is
    // expected.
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

// Several frames in one run (arguments and a list): each frame F.bmp becomes the exam OUT/F,
// the same files a run on that frame alone writes, with a line {"frame", "exam"}; a frame
// without an exam and an unreadable one each give an error line, and the run ends with 1.
TEST(ProcessCommand, SeveralFramesOneLineEach) {
    testing::TempDir dir;
    const auto path = [&](const char *name) { return QString::fromStdString(dir / name); };
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", path("sphere.bmp")}).status, 0);
    ASSERT_EQ(RunCli({"simulate", "--cornea", "toric:7.6,7.9,90", "--out", path("toric.bmp")}).status, 0);
    // The off-centre frame again, so that one of the list entries fails with the off-centre code.
    ASSERT_EQ(RunCli({"simulate", "--cornea", "sphere:7.8", "--out", path("aside.bmp"), "--offset", "3,0,0"}).status, 0);
    {
        QFile list(path("frames.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // The list holds the off-centre frame and a path that is never created, so both list
        // entries fail while the two positional frames succeed.
        list.write((path("aside.bmp") + "\n" + path("none.bmp") + "\n").toUtf8());
    }
    // In batch mode --out is an existing directory that takes one exam per frame, not a file
    // prefix.
    ASSERT_TRUE(QDir().mkpath(path("out")));
    const CliResult run = RunCli({"process", path("sphere.bmp"), path("toric.bmp"), "--factor", "0.024", "--out",
                                  path("out"), "--list", path("frames.txt"), "--library", PROCESSAMENTO_LIBRARY});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    // The two positional frames come first, then the two list entries, in that order.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
        const QString name = QStringList{"sphere", "toric", "aside", "none"}[i];
        EXPECT_EQ(line["frame"].toString(), path(qPrintable(name + ".bmp")));
        if (i >= 2) {
            // QJsonObject keeps its keys sorted, so a failed frame has exactly error and frame and
            // no exam.
            EXPECT_EQ(line.keys(), (QStringList{"error", "frame"}));
            continue;
        }
        // The exam path is the output directory plus the frame's base name without .bmp, for
        // example out/sphere.
        EXPECT_EQ(line["exam"].toString(), path("out") + '/' + name);
        // A single-frame run into the alone prefix, overwritten on each iteration, gives the
        // reference bytes that the batch files must equal.
        ASSERT_EQ(RunCli({"process", path(qPrintable(name + ".bmp")), "--factor", "0.024", "--out", path("alone"), "--library",
                          PROCESSAMENTO_LIBRARY}).status, 0);
        for (const char *suffix : {"m.txt", "d.txt", "a.txt"}) {
            QFile batch(line["exam"].toString() + suffix), alone(path("alone") + suffix);
            ASSERT_TRUE(batch.open(QIODevice::ReadOnly)) << suffix;
            ASSERT_TRUE(alone.open(QIODevice::ReadOnly)) << suffix;
            EXPECT_EQ(batch.readAll(), alone.readAll()) << name.toStdString() << suffix;
        }
    }
    EXPECT_TRUE(QJsonDocument::fromJson(lines[2]).object()["error"].toString().contains("4"));  // the off-centre code
}

}  // namespace
}  // namespace orvia
