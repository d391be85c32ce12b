/*
 * Tests LibraryBinding against the test library named by FONT_MODULE. Load succeeds only when
 * every listed entry point resolves, and it gives the library back at once when one is missing.
 * Release, and destruction of the binding, unload the library, after which Resolve gives null. The
 * second test draws with the program's own fonts after a library that drew with the same families
 * has been unloaded.
 */
#include "LibraryBinding.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvia {
namespace {

// Asks a new QLibrary for the path whether the library is loaded, without calling load on it.
bool Held(const QString &path) { return QLibrary(path).isLoaded(); }

TEST(LibraryBinding, BindsRequiredEntryPointsAndReleasesOnEveryPath) {
    const QString path = QStringLiteral(FONT_MODULE);
    {
        LibraryBinding binding;
        EXPECT_FALSE(binding.Load(path, {"UseFont", "Missing"}));
        EXPECT_FALSE(binding.bound());
        EXPECT_FALSE(Held(path)) << "a library lacking an entry point is released at once";
        // An empty path and a file that does not exist both fail.
        EXPECT_FALSE(binding.Load(QString(), {}));
        EXPECT_FALSE(binding.Load(path + QStringLiteral(".absent"), {}));

        ASSERT_TRUE(binding.Load(path, {"UseFont"}));
        EXPECT_TRUE(Held(path));
        EXPECT_NE(binding.Resolve<int (*)(int)>("UseFont"), nullptr);
        EXPECT_EQ(binding.Resolve("Missing"), nullptr);
        binding.Release();
        EXPECT_FALSE(Held(path));
        EXPECT_EQ(binding.Resolve("UseFont"), nullptr);
        ASSERT_TRUE(binding.Load(path, {"UseFont"}));
    }
    EXPECT_FALSE(Held(path)) << "destroying the binding releases the library";
}

// Qt's font cache keeps the family strings of the fonts a library drew with; after the library
// is released the program still looks the same fonts up against them, which must not touch
// memory the library took with it.
TEST(LibraryBinding, FontsUsedByAReleasedLibraryLeaveTheProgramsFontsWorking) {
    using UseFont = int (*)(int);
    // Two rounds, so the second load and release happen while the cache still holds fonts from the
    // first.
    for (int round = 0; round < 2; ++round) {
        LibraryBinding binding;
        ASSERT_TRUE(binding.Load(QStringLiteral(FONT_MODULE), {"UseFont"}));
        // Each call draws inside the library and returns the font's ascent, which is positive when
        // a font was found.
        for (int size : {9, 12, 16}) EXPECT_GT(binding.Resolve<UseFont>("UseFont")(size), 0);
        binding.Release();
        for (int size : {9, 12, 16}) {
            QFont font(QString::fromLatin1("Arial"));
            // The same families as the library uses, so these lookups meet the cache entries the
            // unloaded library left.
            font.setFamilies({QString::fromLatin1("Arial"), QString::fromLatin1("Liberation Sans"), QString::fromLatin1("DejaVu Sans")});
            font.setPixelSize(size);
            font.setStyleStrategy(QFont::NoAntialias);
            QImage image(64, 32, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setFont(font);
            painter.drawText(QPoint(2, 20), QStringLiteral("42.17"));
            EXPECT_GT(QFontMetrics(painter.font()).ascent(), 0) << size;
        }
    }
}

}  // namespace
}  // namespace orvia
