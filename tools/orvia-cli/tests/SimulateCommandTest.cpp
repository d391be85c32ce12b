/*
 * Tests the simulate command, which renders a 640 by 480 BMP of the rings on a given cornea,
 * optionally with a lateral image, an offset, lids and a seed. A good run writes both images and
 * prints nothing. Any bad argument exits with 2 and one stderr line and writes no image.
 */
#include "Bmp.h"
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia {
namespace {

using testing::CliResult;
using testing::RunCli;

TEST(SimulateCommand, WritesTheFrontalAndLateralImages) {
    testing::TempDir dir;
    const QString frontal = QString::fromStdString(dir / "f.bmp"), lateral = QString::fromStdString(dir / "l.bmp");
    // The offset needs exactly three numbers, the lids two non-negative ones and the seed a
    // non-negative integer, as the refused cases below show.
    const CliResult run = RunCli({"simulate", "--cornea", "toric:7.6,7.9,90", "--out", frontal, "--lateral", lateral,
                                  "--offset", "0.24,-0.12,0.5", "--lids", "2.5,3", "--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());
    for (const QString &path : {frontal, lateral}) {
        const auto image = LoadBmp(path.toStdString());
        ASSERT_TRUE(image) << path.toStdString();
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 480);
    }
    // The rings follow the offset: the camera aperture, dark, sits near (330, 235).
    const auto image = LoadBmp(frontal.toStdString());
    // At 0.024 mm a pixel, the offsets 0.24 and -0.12 move the centre 10 and 5 pixels from (320,
    // 240); the low byte of the pixel there must be dark.
    EXPECT_LT(image->at(330, 235) & 0xFF, 40u);
    EXPECT_GT(image->at(330 + 30, 235) & 0xFF, 150u);  // 0.72 mm out: the bright band between edges 2 and 3
}

TEST(SimulateCommand, RefusesBadArguments) {
    testing::TempDir dir;
    const QString out = QString::fromStdString(dir / "f.bmp");
    // The last case points into a directory that does not exist, so the image cannot be written.
    const QStringList cases[] = {
        {"simulate", "--out", out},                                                     // no cornea
        {"simulate", "--cornea", "sphere:7.8"},                                         // no output
        {"simulate", "--cornea", "sphere:abc", "--out", out},                           // unreadable cornea
        {"simulate", "--cornea", "ellipse:7.8", "--out", out},                          // unknown form
        {"simulate", "--cornea", "sphere:7.8", "--out", out, "--offset", "1,2"},        // two offsets
        {"simulate", "--cornea", "sphere:7.8", "--out", out, "--offset", "1,2,x"},      // not a number
        {"simulate", "--cornea", "sphere:7.8", "--out", out, "--lids", "-1,2"},         // negative lid
        {"simulate", "--cornea", "sphere:7.8", "--out", out, "--seed", "-3"},           // negative seed
        {"simulate", "--cornea", "sphere:7.8", "--out", out, "--focus", "1"},           // unknown option
        {"simulate", "--cornea", "sphere:7.8", "--out", QString::fromStdString(dir / "no/such/dir/f.bmp")},
    };
    for (const QStringList &arguments : cases) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // No refused case may leave f.bmp behind.
    EXPECT_FALSE(std::filesystem::exists(out.toStdString()));
}

}  // namespace
}  // namespace orvia
