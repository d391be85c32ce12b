// The toolbar pictures as the explorer's map scan cuts them: 48 x 24, two halves, magenta
// around an opaque icon, and one file per plug-in caption.
#include "Bmp.h"
#include "MapPictures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <set>

namespace orvia::pictures {
namespace {

TEST(MapPictures, EveryPluginHasAPictureOfTwoHalvesOnMagenta) {
    std::set<QRgb> normals;
    for (const MapPicture &picture : MapPictures()) {
        SCOPED_TRACE(picture.caption.toStdString());
        const QImage image = DrawMapPicture(picture.icon);
        ASSERT_EQ(image.size(), QSize(48, 24));
        int opaque[2] = {0, 0};
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb c = image.pixel(x, y) | 0xFF000000u;
                if (c == kTransparent) continue;
                ++opaque[x / 24];
                // No blend of the icon with magenta: such a pixel would show as a pink fringe.
                EXPECT_FALSE(qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 60) << x << " " << y;
            }
        // The icon fills a good part of each half, leaving its corners transparent.
        EXPECT_GT(opaque[1], 24 * 24 / 4);
        EXPECT_LT(opaque[1], 24 * 24);
        EXPECT_GT(opaque[0], opaque[1]);  // the highlighted half has its backing too
        EXPECT_EQ(image.pixel(24, 0) | 0xFF000000u, kTransparent);
        // Icons differ from each other.
        QRgb sum = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 24; x < 48; ++x) sum = sum * 31 + image.pixel(x, y);
        EXPECT_TRUE(normals.insert(sum).second);
    }
}

// Named as the explorer's map scan looks for them: the library's name and ".bmp".
TEST(MapPictures, WrittenAsBitmapsNamedAfterTheLibraries) {
    orvia::testing::TempDir dir;
    const QString directory = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(WriteMapPictures(directory));
    for (const char *caption : {"Axial", "Tangencial", "Refrativo", "Elevacao", "Instantaneo", "Lentara", "Diferencial", "Duplo", "Mosaico"}) {
        const QString path = QDir(directory).filePath(QString::fromUtf8(caption) + QStringLiteral(".bmp"));
        const auto bitmap = LoadBmp(path.toStdString());
        ASSERT_TRUE(bitmap) << caption;
        EXPECT_EQ(bitmap->width, 48);
        EXPECT_EQ(bitmap->height, 24);
        EXPECT_EQ(bitmap->at(0, 0) & 0xFFFFFFu, 0xFF00FFu) << caption;
    }
    EXPECT_FALSE(WriteMapPictures(QDir(directory).filePath(QStringLiteral("sem-diretorio"))));
}

}  // namespace
}  // namespace orvia::pictures
