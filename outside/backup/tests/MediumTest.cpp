/*
 * Tests for the backup medium helpers: the identity string written to and read back from zip.dat,
 * the cleaning of listed relative paths, and the manifest cycle. That cycle copies a file,
 * describes it, writes and reads the manifest, then checks the medium against it. Each test that
 * touches files works in its own temporary directory.
 */
#include "Medium.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvia::backup {
namespace {

TEST(MediumTest, IdentityIsORVKWithFourDigits) {
    // Numbers outside 0..9999 are clamped rather than rejected: 12345 gives ORVK9999 and -1 gives
    // ORVK0000.
    const std::pair<int, const char *> cases[] = {{0, "ORVK0000"}, {3, "ORVK0003"}, {42, "ORVK0042"},
                                                 {9999, "ORVK9999"}, {12345, "ORVK9999"}, {-1, "ORVK0000"}};
    for (const auto &[number, identity] : cases) EXPECT_EQ(MediumIdentity(number), identity) << number;
}

TEST(MediumTest, IdentityFileHoldsExactlyTheEightCharacters) {
    testing::TempDir dir;
    const QString medium = QString::fromStdString(dir.path().string());
    WriteIdentity(medium, 3);
    EXPECT_EQ(dir.Read("zip.dat"), "ORVK0003");
    EXPECT_EQ(ReadIdentity(medium), QStringLiteral("ORVK0003"));
    // Writing into a directory that does not exist must surface as BackupError.
    EXPECT_THROW(WriteIdentity(medium + "/not-there", 4), BackupError);
}

TEST(MediumTest, ListedPathsStayInsideTheirRoot) {
    EXPECT_EQ(SafeRelativePath("12\\34a.txt"), "12/34a.txt");
    EXPECT_EQ(SafeRelativePath("12/34l.txt"), "12/34l.txt");
    // Rejected forms are parent steps, absolute and drive paths, the empty path, and a leading ./
    // segment.
    for (const char *bad : {"..\\x", "12\\..\\..\\x", "/etc/passwd", "C:\\x", "", "./x"})
        EXPECT_THROW(SafeRelativePath(QString::fromUtf8(bad)), BackupError) << bad;
}

TEST(MediumTest, ManifestRoundTripsAndAnyDifferenceIsFound) {
    testing::TempDir dir;
    const QString medium = QString::fromStdString(dir.path().string());
    dir.Write("src/a b.txt", "conteúdo");
    const ManifestEntry entry = CopyFileSafely(medium + "/src/a b.txt", medium + "/Banco de Dados/a b.txt");
    EXPECT_EQ(entry.size, QByteArray("conteúdo").size());
    EXPECT_EQ(entry, DescribeFile(medium + "/src/a b.txt"));
    const Manifest manifest{{"Banco de Dados/a b.txt", entry}};
    WriteManifest(medium, manifest);
    EXPECT_EQ(ReadManifest(medium), manifest);
    EXPECT_FALSE(FirstBadFile(medium, manifest));
    // The file keeps its length but one letter changes case, so the check must find content
    // differences and not only size.
    dir.Write("Banco de Dados/a b.txt", "conteúdO");
    const std::optional<BadFile> bad = FirstBadFile(medium, manifest);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->path, "Banco de Dados/a b.txt");
    dir.Write("Manifesto.txt", "not a manifest\r\n");
    EXPECT_THROW(ReadManifest(medium), BackupError);
}

}  // namespace
}  // namespace orvia::backup
