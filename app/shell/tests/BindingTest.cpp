/*
 * Tests three things: scanning a map directory into toolbar buttons and a catalogue, removing an
 * outdated differential library, and binding each plug-in kind to a shared library. A kind binds
 * only when the library exports all of that kind's entry points. The libraries are prebuilt test
 * plug-ins named by build-time paths. MapScanTest gives each test an empty temporary directory and
 * copies them in under the file names the scan goes by.
 */
#include "Binding.h"
#include "MapScan.h"
#include "TempDir.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvia {
namespace {

namespace fs = std::filesystem;

struct MapScanTest : ::testing::Test {
    testing::TempDir dir;
    QString mapDir() const { return QString::fromStdString(dir.path().string()); }
    void Copy(const char *from, const std::string &to) const { fs::copy_file(from, dir.path() / to); }
};

// Buttons follow file names ignoring case, so curto sits between Comparacao and Estranho. The
// catalogue holds four entries per map in descending name order and leaves out curto. Junk files
// and libraries without InfoMapa give neither a button nor a catalogue entry.
TEST_F(MapScanTest, ButtonsAscendingCatalogueDescendingAndSkips) {
    Copy(AXIAL_LIBRARY, "Axial.so");
    Copy(TANGENCIAL_LIBRARY, "Tangencial.so");
    Copy(AXIAL_LIBRARY, "Ortaxia.so");         // never loaded
    Copy(COMPARACAO_LIBRARY, "Comparacao.so");  // kind 2
    Copy(ESTRANHO_LIBRARY, "Estranho.so");      // kind 3
    Copy(CURTO_LIBRARY, "curto.so");            // two lines only; lower case sorts among the others
    Copy(PROCESSAMENTO_LIBRARY, "Processamento.so");  // a library without InfoMapa
    dir.Write("Lixo.so", "not a library");
    dir.Write("Leiame.txt", "");

    const MapScanResult scan = ScanMapDirectory(mapDir());
    QStringList captions;
    for (const MapButton &button : scan.buttons) captions << button.caption;
    EXPECT_EQ(captions, (QStringList{"Axial", "Comparacao", "curto", "Estranho", "Tangencial"}));
    EXPECT_EQ(scan.catalogue, (QStringList{"Mapa Tangencial", "Simples", "6", "1.0",  //
                                           "Mapa Estranho", "", "1", "0.9",          //
                                           "Mapa Comparativo", "Wizard", "4", "1.2", //
                                           "Mapa Axial", "Simples", "6", "1.0"}));
    struct Expected {
        const char *hint;
        bool single;
    };
    // singleMap is false for the kind 2 and kind 3 libraries and true for the rest; curto gets a
    // hint though it is missing from the catalogue.
    const Expected expected[] = {{"Mapa Axial", true}, {"Mapa Comparativo", false}, {"Mapa Curto", true},
                                 {"Mapa Estranho", false}, {"Mapa Tangencial", true}};
    for (std::size_t i = 0; i < scan.buttons.size(); ++i) {
        EXPECT_EQ(scan.buttons[i].hint, expected[i].hint) << i;
        EXPECT_EQ(scan.buttons[i].singleMap, expected[i].single) << i;
        EXPECT_TRUE(scan.buttons[i].normal.isNull()) << i;  // no picture files
    }
}

// The picture beside a library is split into two squares: the left one is the highlighted picture
// and the right one the normal picture. Pixel (30,5) lands at (6,5) of the right half, so its
// magenta shows the transparency.
TEST_F(MapScanTest, APictureBesideTheLibraryGivesBothButtonPictures) {
    Copy(AXIAL_LIBRARY, "Axial.so");
    QImage picture(48, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 48; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    picture.setPixel(30, 5, qRgb(255, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir / "Axial.bmp"), "BMP"));
    const MapScanResult scan = ScanMapDirectory(mapDir());
    ASSERT_EQ(scan.buttons.size(), 1u);
    const MapButton &button = scan.buttons[0];
    EXPECT_EQ(button.normal.size(), QSize(24, 24));
    EXPECT_EQ(button.highlighted.pixel(3, 3), qRgb(255, 0, 0));  // the left half when highlighted
    EXPECT_EQ(button.normal.pixel(3, 3), qRgb(0, 0, 255));       // the right half normally
    EXPECT_EQ(qAlpha(button.normal.pixel(6, 5)), 0);             // magenta is transparent
}

// An empty directory, a missing one and an empty path all give no buttons and no catalogue,
// without an error.
TEST_F(MapScanTest, EmptyOrMissingDirectory) {
    EXPECT_TRUE(ScanMapDirectory(mapDir()).buttons.empty());
    EXPECT_TRUE(ScanMapDirectory(mapDir() + "/nada").catalogue.isEmpty());
    EXPECT_TRUE(ScanMapDirectory(QString()).buttons.empty());
}

// Dif.so is kept while it is the only differential library and removed once Diferencial.so sits
// beside it, which is left in place.
TEST_F(MapScanTest, TheOldDifferentialFileGoesOnlyBesideTheNewOne) {
    dir.Write("Dif.so", "old");
    RemoveOutdatedDifferential(mapDir());
    EXPECT_TRUE(fs::exists(dir.path() / "Dif.so"));
    dir.Write("Diferencial.so", "new");
    RemoveOutdatedDifferential(mapDir());
    EXPECT_FALSE(fs::exists(dir.path() / "Dif.so"));
    EXPECT_TRUE(fs::exists(dir.path() / "Diferencial.so"));
}

// Load fails on an empty path or a missing file, and Release unbinds. InfoDLL's second argument
// picks the info entry to require: the processing library has the library info but not the map
// info, and the axial one has the map info.
TEST(Binding, EachKindBindsOnlyLibrariesWithItsEntryPoints) {
    MapaDLL map;
    ASSERT_TRUE(map.Load(AXIAL_LIBRARY));
    EXPECT_NE(map.ProcessaMapa, nullptr);
    EXPECT_NE(map.Visualizar, nullptr);
    EXPECT_TRUE(map.binding.bound());
    map.Release();
    EXPECT_FALSE(map.binding.bound());
    EXPECT_FALSE(map.Load(CURTO_LIBRARY));  // InfoMapa alone is not a map plug-in
    EXPECT_FALSE(map.Load(PROCESSAMENTO_LIBRARY));
    EXPECT_FALSE(map.Load(""));
    EXPECT_FALSE(map.Load("/no/such/library.so"));

    ProcDLL processing;
    EXPECT_TRUE(processing.Load(PROCESSAMENTO_LIBRARY));
    EXPECT_NE(processing.ProcessaEsfera, nullptr);
    // The axial library is a map plug-in only, so every other kind rejects it.
    EXPECT_FALSE(ProcDLL().Load(AXIAL_LIBRARY));
    EXPECT_FALSE(MapasDLL().Load(AXIAL_LIBRARY));  // no Wizard, no ProcessaMapas
    EXPECT_FALSE(CapturaDLL().Load(AXIAL_LIBRARY));
    EXPECT_FALSE(BackupDLL().Load(AXIAL_LIBRARY));

    InfoDLL info;
    EXPECT_TRUE(info.Load(PROCESSAMENTO_LIBRARY, InfoDLL::kLibraryInfo));
    EXPECT_FALSE(InfoDLL().Load(PROCESSAMENTO_LIBRARY, InfoDLL::kMapInfo));
    EXPECT_TRUE(InfoDLL().Load(AXIAL_LIBRARY, InfoDLL::kMapInfo));
}

}  // namespace
}  // namespace orvia
