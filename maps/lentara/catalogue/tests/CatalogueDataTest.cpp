// The catalogue without a window: the linked tables, the current lens, the additions that
// store the row above first, the cascading deletions and the storing of rows being typed.
#include "CatalogueFixture.h"

#include "TestServer.h"
#include "TrialLenses.h"

#include <QFile>

#include <algorithm>

namespace orvia::lentara::testing {
namespace {

using records::TableState;

class CatalogueDataTest : public CatalogueFixture {};

TEST_F(CatalogueDataTest, ModelsFollowTheManufacturerAndLensesTheModel) {
    struct Case {
        const char *maker;
        const char *model;  // empty: the manufacturer's first model
        std::vector<QString> models, radii;
    };
    // The cases run in order on one data object, so each starts where the last left off; the final
    // Alfa case follows the Alfa Cone one to show that moving to a manufacturer returns to its
    // first model instead of keeping the one chosen before.
    const Case cases[] = {
        {"Alfa", "", {"Alfa Esférica", "Alfa Cone"}, {"7.5", "7.6", "7.7"}},
        {"Alfa", "Alfa Cone", {"Alfa Esférica", "Alfa Cone"}, {"7", "7.1"}},
        {"Beta", "", {"Beta Grande"}, {"8.2", "8.3"}},
        {"Gama", "", {}, {}},
        {"Alfa", "", {"Alfa Esférica", "Alfa Cone"}, {"7.5", "7.6", "7.7"}},  // back again: the first model
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.maker) + " " + c.model);
        Choose(c.maker, c.model);
        // Shown reads the rows the linked table now holds, so only models of the current
        // manufacturer appear, and the radius 7.00 reads "7" through StoredNumberText.
        EXPECT_EQ(Shown(data->tblModelos, "Modelo"), c.models);
        EXPECT_EQ(Shown(data->tblCaixaProva, "Raio"), c.radii);
        const CatalogueLens lens = data->CurrentLens();
        EXPECT_EQ(lens.present, !c.radii.empty());
        if (!c.radii.empty()) {
            EXPECT_EQ(StoredNumberText(lens.raio), c.radii.front());
            EXPECT_EQ(lens.manufacturer, c.maker);
            EXPECT_EQ(lens.model, c.models.empty() ? QString() : (*c.model ? QString(c.model) : c.models.front()));
        }
    }
}

// Lens 8.3 of Beta Grande is the fixture's row {11, 40.66, 8.30, -2.00, 9.8}, and each field of
// CurrentLens is checked against it.
TEST_F(CatalogueDataTest, TheCurrentLensReadsItsRowAsStoredOrAsBeingTyped) {
    Choose("Beta", "Beta Grande", 8.3);
    CatalogueLens lens = data->CurrentLens();
    EXPECT_TRUE(lens.present);
    EXPECT_EQ(lens.code, data->tblCaixaProva.Key());
    EXPECT_EQ(lens.manufacturer, "Beta");
    EXPECT_EQ(lens.model, "Beta Grande");
    EXPECT_DOUBLE_EQ(lens.numero, 11);
    EXPECT_DOUBLE_EQ(lens.dioptria, 40.66);
    EXPECT_DOUBLE_EQ(lens.raio, 8.3);
    EXPECT_DOUBLE_EQ(lens.grau, -2);
    EXPECT_DOUBLE_EQ(lens.diametro, 9.8);
    EXPECT_EQ(lens.numeroText, "11");
    EXPECT_EQ(lens.diametroText, "9.8");

    // Typed with a decimal comma, not yet stored; an emptied field reads 0.
    data->SetField(data->tblCaixaProva, "Raio", QStringLiteral("8,35"));
    data->SetField(data->tblCaixaProva, "Diametro", QString());
    lens = data->CurrentLens();
    // The typed "8,35" is read as 8.35 while the table is still in Edit, so CurrentLens follows
    // the field being typed rather than the stored row.
    EXPECT_DOUBLE_EQ(lens.raio, 8.35);
    EXPECT_DOUBLE_EQ(lens.diametro, 0);
    EXPECT_EQ(lens.diametroText, "");
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Edit);

    // Text that is no number is refused and the row keeps its value.
    EXPECT_THROW(data->SetField(data->tblCaixaProva, "Grau", QStringLiteral("-2,0x")), records::DatabaseError);
    EXPECT_DOUBLE_EQ(data->CurrentLens().grau, -2);
}

TEST_F(CatalogueDataTest, AModelAddedRightAfterANewManufacturerIsTypedStoresItFirstAndTakesItsKey) {
    // At the end exactly one row, the new lens, must have been added to these stored rows.
    const std::vector<QString> before = Stored();
    data->AddManufacturer();
    EXPECT_EQ(data->tblFabricantes.state(), TableState::Insert);
    EXPECT_TRUE(data->tblModelos.Rows().empty());  // a manufacturer not yet stored has no models
    data->SetField(data->tblFabricantes, "Nome", QStringLiteral("Delta"));

    // AddModel on a manufacturer being inserted stores it first, so it leaves Insert for Browse
    // and gets a stored key, which MakerKey then finds by its name.
    ASSERT_TRUE(data->AddModel());
    EXPECT_EQ(data->tblFabricantes.state(), TableState::Browse);
    const int maker = MakerKey("Delta");
    ASSERT_GT(maker, 0);
    EXPECT_EQ(data->tblFabricantes.Key(), maker);
    EXPECT_EQ(data->tblModelos.state(), TableState::Insert);
    // The appended model row already holds the new manufacturer's key in CodFabricante, so it
    // links to the manufacturer just stored.
    EXPECT_EQ(data->tblModelos.AsInteger("CodFabricante"), maker);
    data->SetField(data->tblModelos, "Modelo", QStringLiteral("Delta RGP"));

    // The same one level down: the model is stored before its first lens is appended.
    ASSERT_TRUE(data->AddLens());
    const int model = ModelKey("Delta RGP");
    ASSERT_GT(model, 0);
    EXPECT_EQ(data->tblCaixaProva.AsInteger("CodModelo"), model);
    data->SetField(data->tblCaixaProva, "Raio", QStringLiteral("7.85"));
    data->PostPending();

    std::vector<QString> expected = before;
    // Delta gets only this lens row and no "Delta/-/-" or "Delta/Delta RGP/-" row, because Stored
    // lists a model or manufacturer on its own only when nothing lies below it.
    expected.push_back("Delta/Delta RGP/7.85");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(data->CurrentLens().model, "Delta RGP");
}

TEST_F(CatalogueDataTest, AModelOrLensNeedsARowAbove) {
    Fill({});
    data = std::make_unique<CatalogueData>(databaseDir);
    // With no manufacturer there is no row above, so both additions return false and leave their
    // tables browsing.
    EXPECT_FALSE(data->AddModel());
    EXPECT_FALSE(data->AddLens());
    EXPECT_EQ(data->tblModelos.state(), TableState::Browse);
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Browse);
    EXPECT_FALSE(data->CurrentLens().present);
}

TEST_F(CatalogueDataTest, DeletionsTakeEverythingBelowAndNothingElse) {
    struct Case {
        const char *what;
        QString maker, model;
        double raio;
        void (CatalogueData::*deletion)();
        QString gone;  // prefix of the stored rows that go
        QString currentModel;  // of the lens current afterwards, empty for none
    };
    // Each prefix uses Stored's two-decimal form, hence 7.60 for radius 7.6; deleting Alfa leaves
    // Beta Grande current, and deleting either Alfa model leaves the other current.
    const Case cases[] = {
        {"model", "Alfa", "Alfa Cone", 0, &CatalogueData::DeleteModel, "Alfa/Alfa Cone/", "Alfa Esférica"},
        {"first model", "Alfa", "Alfa Esférica", 0, &CatalogueData::DeleteModel, "Alfa/Alfa Esférica/", "Alfa Cone"},
        {"manufacturer", "Alfa", "", 0, &CatalogueData::DeleteManufacturer, "Alfa/", "Beta Grande"},
        {"lens", "Alfa", "Alfa Esférica", 7.6, &CatalogueData::DeleteLens, "Alfa/Alfa Esférica/7.60", "Alfa Esférica"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again for each case to rebuild the catalogue the previous deletion changed,
        // and TearDown releases the data object when the case ends.
        SetUp();
        Choose(c.maker, c.model, c.raio);
        const std::vector<QString> before = Stored();
        std::vector<QString> expected;
        std::copy_if(before.begin(), before.end(), std::back_inserter(expected),
                     [&](const QString &row) { return !row.startsWith(c.gone); });
        // The prefix must match at least one stored row, so a case cannot pass by deleting
        // nothing.
        ASSERT_LT(expected.size(), before.size());
        (data.get()->*c.deletion)();
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(data->CurrentLens().model, c.currentModel);
        TearDown();
    }
}

// Gama has no models, so the model and lens tables are empty; both deletions throw DatabaseError
// and leave the stored rows unchanged.
TEST_F(CatalogueDataTest, DeletingFromAnEmptyTableIsRefusedAndChangesNothing) {
    Choose("Gama");
    const std::vector<QString> before = Stored();
    EXPECT_THROW(data->DeleteModel(), records::DatabaseError);
    EXPECT_THROW(data->DeleteLens(), records::DatabaseError);
    EXPECT_EQ(Stored(), before);
}

// Each Add followed by its Delete discards the row being inserted instead of a stored one, so lens
// 7.1, Alfa Cone and Alfa come back as current and no stored row changes.
TEST_F(CatalogueDataTest, ARowBeingInsertedIsOnlyDroppedByItsDeletion) {
    Choose("Alfa", "Alfa Cone", 7.1);
    const std::vector<QString> before = Stored();
    data->AddLens();
    data->DeleteLens();
    EXPECT_EQ(data->tblCaixaProva.state(), TableState::Browse);
    EXPECT_DOUBLE_EQ(data->CurrentLens().raio, 7.1);
    data->AddModel();
    data->DeleteModel();
    EXPECT_EQ(data->CurrentLens().model, "Alfa Cone");
    data->AddManufacturer();
    data->DeleteManufacturer();
    EXPECT_EQ(data->CurrentLens().manufacturer, "Alfa");
    EXPECT_EQ(Stored(), before);
}

TEST_F(CatalogueDataTest, AnEmptyAppendedRowIsDroppedWhenSettledAndATypedOneStored) {
    Choose("Beta", "Beta Grande", 8.3);
    const std::vector<QString> before = Stored();
    ASSERT_TRUE(data->AddLens());
    // The new row already holds its model's key, yet counts as blank, so Settle drops it without
    // storing and lens 8.3 is current again.
    EXPECT_TRUE(data->BlankInsert(data->tblCaixaProva));  // its model key alone does not count
    data->Settle(data->tblCaixaProva);
    EXPECT_EQ(Stored(), before);
    EXPECT_DOUBLE_EQ(data->CurrentLens().raio, 8.3);

    ASSERT_TRUE(data->AddLens());
    data->SetField(data->tblCaixaProva, "Grau", QStringLiteral("-4"));
    // Once a field is typed the row is no longer blank, and Settle stores it as one more row,
    // which becomes current with grau -4.
    EXPECT_FALSE(data->BlankInsert(data->tblCaixaProva));
    data->Settle(data->tblCaixaProva);
    EXPECT_EQ(Stored().size(), before.size() + 1);
    EXPECT_DOUBLE_EQ(data->CurrentLens().grau, -4);
}

TEST_F(CatalogueDataTest, StoringThePendingRowsKeepsTheCurrentModelAndLens) {
    Choose("Alfa", "Alfa Cone", 7.1);
    // Changes go into all three tables: the grau of lens 7.1, a new lens 7.2 and the manufacturer
    // and model names; PostPending must store all of them and leave each table browsing.
    data->SetField(data->tblCaixaProva, "Grau", QStringLiteral("-5.75"));
    ASSERT_TRUE(data->AddLens());
    data->SetField(data->tblCaixaProva, "Raio", QStringLiteral("7.2"));
    data->SetField(data->tblFabricantes, "Nome", QStringLiteral("Alfa Lentes"));
    data->SetField(data->tblModelos, "Modelo", QStringLiteral("Alfa Cone II"));
    data->PostPending();
    for (const records::TTable *table : {&data->tblFabricantes, &data->tblModelos, &data->tblCaixaProva})
        EXPECT_EQ(table->state(), TableState::Browse) << table->tableName().toStdString();
    const CatalogueLens lens = data->CurrentLens();
    EXPECT_EQ(lens.manufacturer, "Alfa Lentes");
    EXPECT_EQ(lens.model, "Alfa Cone II");
    EXPECT_DOUBLE_EQ(lens.raio, 7.2);
    const std::vector<QString> stored = Stored();
    // Both Alfa Cone lenses and the new one appear exactly once under the new names, so renaming
    // moved no lens and storing made no duplicate.
    for (const char *row : {"Alfa Lentes/Alfa Cone II/7.00", "Alfa Lentes/Alfa Cone II/7.10", "Alfa Lentes/Alfa Cone II/7.20"})
        EXPECT_EQ(std::count(stored.begin(), stored.end(), QString(row)), 1) << row;
}

TEST_F(CatalogueDataTest, MissingCatalogueFilesLeaveTheTablesClosedAndUncreated) {
    data.reset();
    ASSERT_TRUE(QFile::remove(QDir(databaseDir).filePath("CaixaProva.DB")));
    data = std::make_unique<CatalogueData>(databaseDir);
    // Without CaixaProva.DB the catalogue data reports inactive while the manufacturer table still
    // opens, offers no lens, and does not create the missing file.
    EXPECT_FALSE(data->active());
    EXPECT_TRUE(data->tblFabricantes.active());
    EXPECT_FALSE(data->CurrentLens().present);
    EXPECT_FALSE(QFile::exists(QDir(databaseDir).filePath("CaixaProva.DB")));
}

TEST(CatalogueRecordsTest, TheCatalogueIsWhereTheInstallationsConfigurationPutsTheRecords) {
    struct Case {
        const char *ini;       // empty: no file
        bool present;
        QString directory;     // relative to the program directory; "/" starts an absolute one
        records::Backend backend;
        QString host;
    };
    // Section and key names match in any case, a relative BANCODADOS is joined to the program
    // directory while one starting with "/" is kept, no BANCODADOS or no file gives no settings,
    // and TIPO=POSTGRESQL in any case selects PostgreSQL with its HOST.
    const Case cases[] = {
        {"[DIRETORIOS]\r\nBANCODADOS=dados/Banco de Dados\r\n", true, "dados/Banco de Dados", records::Backend::SQLite, ""},
        {"[diretorios]\r\nbancodados=/srv/orvia/Banco de Dados\r\n", true, "/srv/orvia/Banco de Dados",
         records::Backend::SQLite, ""},
        {"[DIRETORIOS]\r\nDIRCT=dados\r\n", false, "", records::Backend::SQLite, ""},
        // On a clinic's server the catalogue is the server's, with or without BANCODADOS.
        {"[BANCO]\r\nTIPO=POSTGRESQL\r\nHOST=servidor\r\nNOME=orvia\r\n", true, "", records::Backend::PostgreSQL,
         "servidor"},
        {"[DIRETORIOS]\r\nBANCODADOS=dados/BD\r\n[BANCO]\r\nTIPO=postgresql\r\nHOST=/run/pg\r\n", true, "dados/BD",
         records::Backend::PostgreSQL, "/run/pg"},
        {"", false, "", records::Backend::SQLite, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        orvia::testing::TempDir dir;
        if (*c.ini) dir.Write("ORVIA.INI", c.ini);
        const QString program = QString::fromStdString(dir.path().string());
        const std::optional<records::DatabaseSettings> found = CatalogueData::InstallationRecords(program);
        ASSERT_EQ(found.has_value(), c.present);
        if (!found) continue;
        // For example "dados/BD" is expected as the program directory joined with dados/BD, while
        // an empty or absolute directory is expected unchanged.
        const QString expected =
            c.directory.isEmpty() || c.directory.startsWith('/') ? c.directory : QDir(program).filePath(c.directory);
        EXPECT_EQ(found->directory, expected);
        EXPECT_EQ(found->backend, c.backend);
        EXPECT_EQ(found->host, c.host);
    }
}

// On a clinic's server every workstation fits from the one catalogue: a new server's trial set
// is there, and a lens one workstation adds is offered to the next that opens the catalogue.
TEST(CatalogueServerTest, WorkstationsShareTheServersCatalogue) {
    QString why;
    const std::optional<records::DatabaseSettings> server = orvia::testing::TestServer(&why);
    // With no test server settings the test is skipped, reporting the reason TestServer wrote into
    // why.
    if (!server) GTEST_SKIP() << why.toStdString();
    orvia::testing::TestServerDatabase database(*server);
    orvia::testing::ScriptedUi ui;

    auto first = std::make_unique<CatalogueData>(database.settings());
    ASSERT_TRUE(first->active());
    // A new server's catalogue starts with the trial set, so it holds as many manufacturers as
    // TrialManufacturers.
    EXPECT_EQ(first->tblFabricantes.Rows().size(), records::TrialManufacturers().size());
    const CatalogueLens trial = first->CurrentLens();
    ASSERT_TRUE(trial.present);
    EXPECT_GE(trial.raio, 7.0);
    EXPECT_LE(trial.raio, 8.6);

    ASSERT_TRUE(first->AddLens());
    first->SetField(first->tblCaixaProva, "Raio", QStringLiteral("7,93"));
    first->SetField(first->tblCaixaProva, "Diametro", QStringLiteral("9.4"));
    first->PostPending();
    // The key is read after PostPending, and a positive one shows the lens was stored under a key
    // of its own.
    const int added = first->tblCaixaProva.Key();
    ASSERT_GT(added, 0);
    const QString maker = first->CurrentLens().manufacturer;
    // The first workstation's data is closed before the second opens, so the second sees only what
    // was stored.
    first.reset();

    CatalogueData second(database.settings());
    ASSERT_TRUE(second.active());
    // The lens went to the first model of the first manufacturer, where the catalogue opens.
    ASSERT_TRUE(second.tblCaixaProva.Locate(added));
    const CatalogueLens lens = second.CurrentLens();
    EXPECT_EQ(lens.code, added);
    EXPECT_EQ(lens.manufacturer, maker);
    EXPECT_DOUBLE_EQ(lens.raio, 7.93);
    EXPECT_EQ(lens.diametroText, "9.4");
}

}  // namespace
}  // namespace orvia::lentara::testing
