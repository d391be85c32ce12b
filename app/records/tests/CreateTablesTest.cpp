// The table files of a new installation: what each holds, read back from the files with a
// connection of their own, and the setup tool that creates only the missing ones.
#include "Schema.h"
#include "StandardTexts.h"
#include "Table.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace orvia::records {
namespace {

// What one table file should hold, as text built from SQLite's own schema queries, so a mismatch
// shows as a readable string difference.
struct ExpectedTable {
    const char *file;
    const char *columns;  // "name type" of every column in order, "|" between them
    // Only indexes made by CREATE INDEX count; a field with NOCASE collation gets " nocase", and
    // several fields are joined by commas. The string is empty for a table with no such index, as
    // Fabricantes has.
    const char *indexes;  // "name unique? (fields)" of every index, sorted by name
};

const ExpectedTable kTables[] = {
    {"Medicos.db",
     "Codigo INTEGER|Nome VARCHAR(25) notnull|RG VARCHAR(15)|CIC VARCHAR(11)|CRM VARCHAR(8)|Sexo VARCHAR(1)|"
     "EstadoCivil VARCHAR(1)|Conjuge VARCHAR(40)|DataNascimento DATE|Naturalidade VARCHAR(15)|"
     "NaturalidadeEstado VARCHAR(2)|Pai VARCHAR(40)|Mae VARCHAR(40)|Rua VARCHAR(40)|Complemento VARCHAR(25)|"
     "Bairro VARCHAR(30)|Cidade VARCHAR(35)|Estado VARCHAR(2)|CEP VARCHAR(9)|Fone VARCHAR(11)",
     "idxNomeMed unique (Nome)"},
    {"Pacientes.db",
     "Codigo INTEGER|CodMedico REAL|Nome VARCHAR(50) notnull|RG VARCHAR(15)|CIC VARCHAR(11)|Sexo VARCHAR(1)|"
     "EstadoCivil VARCHAR(1)|Conjuge VARCHAR(40)|DataNascimento DATE|Naturalidade VARCHAR(20)|"
     "EstadoNaturalidade VARCHAR(2)|Pai VARCHAR(40)|Mae VARCHAR(40)|Rua VARCHAR(40)|Complemento VARCHAR(40)|"
     "Bairro VARCHAR(30)|Cidade VARCHAR(35)|Estado VARCHAR(2)|CEP VARCHAR(9)|Profissao VARCHAR(20)|"
     "Convenio VARCHAR(15)|Encaminhado VARCHAR(40)|TipoSang VARCHAR(3)|Fone VARCHAR(11)",
     "idxCodMedico (CodMedico)|idxNomePac unique (Nome)"},
    {"Exames.db",
     "Codigo INTEGER|CodPaciente REAL|CodResp REAL|Data DATE|Hora TIME|Olho VARCHAR(2)|TipoExame VARCHAR(5)|"
     "BackUp VARCHAR(10)|Diag TEXT|Observacao TEXT",
     "idxCodPaciente (CodPaciente)"},
    {"Laudos.db", "Codigo INTEGER|CodPaciente REAL|MedidaOD REAL|MedidaOS REAL|BackUp VARCHAR(10)|Data DATE|Hora TIME",
     "idxCodPaciente (CodPaciente)"},
    {"LaudoTextos.db", "Codigo INTEGER|Local VARCHAR(2)|PosCaixa INTEGER|Texto VARCHAR(250)",
     "idxLocal (Local,PosCaixa)"},
    {"Fabricantes.db", "Codigo INTEGER|Nome VARCHAR(100)", ""},
    {"Modelos.db", "Codigo INTEGER|CodFabricante REAL|Modelo VARCHAR(100)", "idxFabricantes (CodFabricante,Codigo,Modelo nocase)"},
    {"CaixaProva.DB", "Codigo INTEGER|CodModelo REAL|Numero REAL|Dioptria REAL|Raio REAL|Grau REAL|Diametro REAL",
     "idxCodModelo (CodModelo)"},
};

// In the order CreateMissingTables returns the files it made and the tool prints them; tests
// compare whole lists, so this order matters.
const QStringList kAllFiles{"Medicos.db",  "Pacientes.db",   "Exames.db",  "Laudos.db",
                            "LaudoTextos.db", "Fabricantes.db", "Modelos.db", "CaixaProva.DB"};
// The three catalogue tables that a new installation fills with the trial set, in the order the
// tool reports them.
const QStringList kCatalogueFiles{"Fabricantes.db", "Modelos.db", "CaixaProva.DB"};

// Runs `work` on a connection of its own to the SQLite file `path`.
template <typename Work>
void WithFile(const QString &path, Work work) {
    // A fresh connection name each call, so this connection never clashes with the program's
    // connections or with an earlier call's.
    const QString name = QUuid::createUuid().toString();
    {
        // The handle lives in an inner block because it must be destroyed before removeDatabase
        // below; otherwise Qt would remove a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(CreateTablesTest, EachFileHoldsItsTableWithFieldsKeysAndIndexes) {
    testing::TempDir dir;
    const QString databaseDir = QString::fromStdString(dir.path().string());
    // In an empty directory every file is missing, so all eight come back.
    EXPECT_EQ(CreateMissingTables(databaseDir), kAllFiles);
    for (const ExpectedTable &expected : kTables) {
        SCOPED_TRACE(expected.file);
        const QString file = QString::fromUtf8(expected.file);
        // Drops the three-character extension, ".db" or ".DB" alike: "CaixaProva.DB" gives
        // "CaixaProva".
        const QString table = file.chopped(3);
        WithFile(QDir(databaseDir).filePath(file), [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            // sqlite_sequence appears because of AUTOINCREMENT; leaving it out means exactly one
            // row must remain.
            ASSERT_TRUE(query.exec("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"));
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toString(), table);  // one table, named like the file
            EXPECT_TRUE(query.value(1).toString().contains("\"Codigo\" INTEGER PRIMARY KEY AUTOINCREMENT"));
            EXPECT_FALSE(query.next());

            QStringList columns;
            // table_info's columns 1, 2 and 3 are the name, the declared type and the notnull
            // flag.
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
            while (query.next())
                columns << query.value(1).toString() + ' ' + query.value(2).toString() +
                               (query.value(3).toInt() ? " notnull" : "");
            EXPECT_EQ(columns.join('|'), QString::fromUtf8(expected.columns));

            QStringList indexes;
            // index_xinfo also lists the rowid as a non-key column, so key = 1 keeps only the
            // indexed fields; origin 'c' leaves out the indexes SQLite makes for constraints.
            // Grouping by index gives lines such as "idxLocal (Local,PosCaixa)", ordered by name
            // as kTables lists them.
            ASSERT_TRUE(query.exec(QStringLiteral(
                "SELECT il.name, il.\"unique\", group_concat(ii.name || iif(ii.coll = 'NOCASE', ' nocase', '')) "
                "FROM pragma_index_list('%1') il, pragma_index_xinfo(il.name) ii "
                "WHERE il.origin = 'c' AND ii.key = 1 GROUP BY il.name ORDER BY il.name").arg(table)));
            while (query.next())
                indexes << query.value(0).toString() + (query.value(1).toInt() ? " unique" : "") + " (" +
                               query.value(2).toString() + ')';
            EXPECT_EQ(indexes.join('|'), QString::fromUtf8(expected.indexes));
        });
    }
}

TEST(CreateTablesTest, TheToolCreatesOnlyTheMissingFiles) {
    testing::TempDir dir;
    // The subdirectory, with spaces in its name, is not made here, so the tool's first run has to
    // create it.
    const QString databaseDir = QString::fromStdString((dir.path() / "Banco de Dados").string());
    auto run = [&] {
        QProcess tool;
        tool.start(QStringLiteral(ORVIA_CREATE_TABLES), {databaseDir});
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // SkipEmptyParts drops the empty piece after the final newline, so a run that creates
        // nothing gives an empty list.
        return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(run(), kAllFiles);

    // A patient stored in the installed table, a file that is no table at all, and a removed file.
    WithFile(QDir(databaseDir).filePath("Pacientes.db"), [](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO Pacientes (Nome) VALUES ('Ana')"));
    });
    const QString exams = QDir(databaseDir).filePath("Exames.db");
    // Exames.db becomes a plain file that is no SQLite database at all.
    ASSERT_TRUE(QFile::remove(exams));
    {
        QFile file(exams);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a table");
    }
    ASSERT_TRUE(QFile::remove(QDir(databaseDir).filePath("Laudos.db")));

    // Whether a file exists is all that counts: the damaged Exames.db is left alone, and only the
    // removed Laudos.db is made again.
    EXPECT_EQ(run(), QStringList({"Laudos.db"}));
    // A third run finds every file present and creates nothing.
    EXPECT_EQ(run(), QStringList());
    WithFile(QDir(databaseDir).filePath("Pacientes.db"), [](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("SELECT Nome FROM Pacientes"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "Ana");
    });
    QFile file(exams);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The tool did not overwrite or repair the non-database file.
    EXPECT_EQ(file.readAll(), "not a table");
}

TEST(CreateTablesTest, ANewStandardTextTableHoldsTheStandardTextsAndAnExistingOneIsKept) {
    testing::TempDir dir;
    const QString databaseDir = QString::fromStdString(dir.path().string());
    CreateMissingTables(databaseDir);
    const QString path = QDir(databaseDir).filePath("LaudoTextos.db");
    WithFile(path, [](QSqlDatabase &db) {
        QSqlQuery query(db);
        // Ordered by key, the rows must follow StandardTexts() one for one, since the keys were
        // given as the texts were inserted.
        ASSERT_TRUE(query.exec("SELECT Local, PosCaixa, Texto FROM LaudoTextos ORDER BY Codigo"));
        std::size_t row = 0;
        while (query.next()) {
            ASSERT_LT(row, StandardTexts().size());
            const StandardText &expected = StandardTexts()[row++];
            EXPECT_EQ(query.value(0).toString(), expected.local);
            EXPECT_EQ(query.value(1).toInt(), expected.slot);
            EXPECT_EQ(query.value(2).toString(), expected.text);
            EXPECT_EQ(query.value(2).isNull(), expected.text.isEmpty());  // "Em Branco" is an empty field
        }
        EXPECT_EQ(row, StandardTexts().size());
        // The clinic's own library: one text removed, one of its own added.
        ASSERT_TRUE(query.exec("DELETE FROM LaudoTextos WHERE Codigo = 1"));
        ASSERT_TRUE(query.exec("INSERT INTO LaudoTextos (Local, PosCaixa, Texto) VALUES ('CE', 1, 'da clínica')"));
    });
    ASSERT_TRUE(QFile::remove(QDir(databaseDir).filePath("Laudos.db")));
    // Recreating Laudos.db must leave LaudoTextos.db untouched.
    EXPECT_EQ(CreateMissingTables(databaseDir), QStringList({"Laudos.db"}));
    WithFile(path, [](QSqlDatabase &db) {
        QSqlQuery query(db);
        // After the edits: the count is still the size of StandardTexts(), one row is the clinic's
        // own, and the smallest key is 2, because key 1 was deleted and AUTOINCREMENT never hands
        // it out again.
        ASSERT_TRUE(query.exec("SELECT count(*), sum(Texto = 'da clínica'), min(Codigo) FROM LaudoTextos"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), static_cast<int>(StandardTexts().size()));
        EXPECT_EQ(query.value(1).toInt(), 1);
        EXPECT_EQ(query.value(2).toInt(), 2);
    });
}

// The rows of `sql` in `file`, each row's values in order.
std::vector<QVariantList> Rows(const QString &file, const QString &sql) {
    // The values are copied out while the connection is open, before WithFile removes it.
    std::vector<QVariantList> rows;
    WithFile(file, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i) row << query.value(i);
            rows.push_back(row);
        }
    });
    return rows;
}

TEST(CreateTablesTest, ANewCatalogueHoldsATrialSetWhoseRowsReferToOneAnother) {
    testing::TempDir dir;
    const QDir databaseDir(QString::fromStdString(dir.path().string()));
    CreateMissingTables(databaseDir.path());
    std::set<int> makers, models, makersWithModels, modelsWithLenses;
    // Each maker needs a non-blank name; its key goes into the set the models are checked against.
    for (const QVariantList &row : Rows(databaseDir.filePath("Fabricantes.db"), "SELECT Codigo, Nome FROM Fabricantes")) {
        makers.insert(row[0].toInt());
        EXPECT_FALSE(row[1].toString().trimmed().isEmpty());
    }
    for (const QVariantList &row :
         Rows(databaseDir.filePath("Modelos.db"), "SELECT Codigo, CodFabricante, Modelo FROM Modelos")) {
        models.insert(row[0].toInt());
        // Each model must name a stored maker; with the equality below, every maker must also have
        // at least one model.
        EXPECT_TRUE(makers.count(row[1].toInt())) << "model " << row[0].toInt();
        makersWithModels.insert(row[1].toInt());
        EXPECT_FALSE(row[2].toString().trimmed().isEmpty());
    }
    EXPECT_GE(makers.size(), 2u);
    EXPECT_EQ(makersWithModels, makers);

    // Per model, by number: radii rise from the steepest in steps of 0.05 to 0.10 mm, each
    // with its back power 337.5 / radius, a minus trial power and a diameter of 8.8 to 9.8 mm.
    double steepest = 100, flattest = 0;
    int previousModel = -1;
    double previousRadius = 0, previousNumber = 0;
    for (const QVariantList &row :
         Rows(databaseDir.filePath("CaixaProva.DB"),
              "SELECT CodModelo, Numero, Dioptria, Raio, Grau, Diametro FROM CaixaProva ORDER BY CodModelo, Numero")) {
        const int model = row[0].toInt();
        const double number = row[1].toDouble(), power = row[2].toDouble(), radius = row[3].toDouble();
        const double lensPower = row[4].toDouble(), diameter = row[5].toDouble();
        SCOPED_TRACE(::testing::Message() << "model " << model << " lens " << number);
        EXPECT_TRUE(models.count(model));
        modelsWithLenses.insert(model);
        // Power is stored rounded to 0.01 D, so it may differ from 337.5 / radius by half a
        // hundredth; for example radius 7.5 gives exactly 45.00.
        EXPECT_NEAR(power, 337.5 / radius, 0.005 + 1e-9);  // to the hundredth
        EXPECT_GE(radius, 7.0 - 1e-9);
        EXPECT_LE(radius, 8.6 + 1e-9);
        EXPECT_LT(lensPower, 0.0);
        EXPECT_GT(lensPower, -12.0);
        EXPECT_GE(diameter, 8.8 - 1e-9);
        EXPECT_LE(diameter, 9.8 + 1e-9);
        // Steps are compared only inside one box; the first lens of the next model just resets the
        // previous values.
        if (model == previousModel) {
            EXPECT_GT(number, previousNumber);
            // Radii grow from one lens to the next by at least 0.05 mm and at most 0.10 mm.
            EXPECT_GE(radius - previousRadius, 0.05 - 1e-9);
            EXPECT_LE(radius - previousRadius, 0.10 + 1e-9);
        }
        previousModel = model;
        previousRadius = radius;
        previousNumber = number;
        steepest = std::min(steepest, radius);
        flattest = std::max(flattest, radius);
    }
    EXPECT_EQ(modelsWithLenses, models);
    // Over all boxes the radii must reach exactly 7.0 and 8.6 mm at the two ends.
    EXPECT_NEAR(steepest, 7.0, 1e-9);
    EXPECT_NEAR(flattest, 8.6, 1e-9);
}

TEST(CreateTablesTest, AnInstallationWithoutCatalogueGetsItFromTheToolAndTheClinicsCatalogueIsKept) {
    testing::TempDir dir;
    const QDir databaseDir(QString::fromStdString((dir.path() / "Banco de Dados").string()));
    auto run = [&] {
        QProcess tool;
        tool.start(QStringLiteral(ORVIA_CREATE_TABLES), {databaseDir.path()});
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    auto count = [&](const QString &file, const QString &table) {
        const auto rows = Rows(databaseDir.filePath(file), "SELECT count(*) FROM " + table);
        // -1 marks a query that gave no row, so it cannot be taken for an empty table.
        return rows.empty() ? -1 : rows[0][0].toInt();
    };
    // An installation of before the catalogue: the five record tables, one patient stored.
    CreateMissingTables(databaseDir.path());
    // Removing the three catalogue files leaves the five record tables, as in an installation made
    // before the catalogue existed.
    for (const QString &file : kCatalogueFiles) ASSERT_TRUE(QFile::remove(databaseDir.filePath(file)));
    WithFile(databaseDir.filePath("Pacientes.db"), [](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO Pacientes (Nome) VALUES ('Ana')"));
    });

    // The tool makes exactly the three catalogue files; the patient table and its row stay as they
    // were.
    EXPECT_EQ(run(), kCatalogueFiles);
    EXPECT_EQ(count("Pacientes.db", "Pacientes"), 1);
    EXPECT_GT(count("Fabricantes.db", "Fabricantes"), 0);
    EXPECT_GT(count("CaixaProva.DB", "CaixaProva"), 0);

    // The clinic's own catalogue: every lens removed but one of its own.
    WithFile(databaseDir.filePath("CaixaProva.DB"), [](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("DELETE FROM CaixaProva"));
        // Only Raio and CodModelo are set; the clinic's single lens must survive the next run.
        ASSERT_TRUE(query.exec("INSERT INTO CaixaProva (CodModelo, Raio) VALUES (1, 7.77)"));
    });
    // Noted here to show, after Modelos.db is recreated, that the makers table was not refilled.
    const int makers = count("Fabricantes.db", "Fabricantes");
    // All catalogue files exist, so nothing is created and nothing is added to the clinic's lens
    // table.
    EXPECT_EQ(run(), QStringList());
    EXPECT_EQ(Rows(databaseDir.filePath("CaixaProva.DB"), "SELECT Raio FROM CaixaProva"),
              std::vector<QVariantList>{{7.77}});

    // A lost models table comes back empty: the trial set goes only into a catalogue missing whole.
    ASSERT_TRUE(QFile::remove(databaseDir.filePath("Modelos.db")));
    // With the other two catalogue files present, Modelos.db comes back with no rows, and the
    // maker and lens counts stay as they were.
    EXPECT_EQ(run(), QStringList({"Modelos.db"}));
    EXPECT_EQ(count("Modelos.db", "Modelos"), 0);
    EXPECT_EQ(count("Fabricantes.db", "Fabricantes"), makers);
    EXPECT_EQ(count("CaixaProva.DB", "CaixaProva"), 1);
}

}  // namespace
}  // namespace orvia::records
