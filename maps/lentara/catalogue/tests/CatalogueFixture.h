// A small catalogue built in code in a temporary directory, the catalogue data over it, the
// message boxes answered by script, and readers of what the files hold, past the table
// objects so that their rows and states stay as they are.
#pragma once

#include "CatalogueData.h"
#include "ScriptedUi.h"
#include "Schema.h"
#include "TempDir.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace orvia::lentara::testing {

struct Lens {
    double numero, dioptria, raio, grau, diametro;
};
struct Model {
    QString name;
    std::vector<Lens> lenses;
};
struct Maker {
    QString name;
    std::vector<Model> models;
};

// Two makers, three models, seven lenses; a maker and a model inserted between others so
// that keys and order differ from position.
inline std::vector<Maker> SmallCatalogue() {
    return {{"Alfa",
             {{"Alfa Esférica", {{1, 45.00, 7.50, -3.00, 9.2}, {2, 44.41, 7.60, -3.00, 9.2}, {3, 43.83, 7.70, -3.00, 9.2}}},
              {"Alfa Cone", {{1, 48.21, 7.00, -6.00, 8.8}, {2, 47.54, 7.10, -5.50, 8.8}}}}},
            {"Beta", {{"Beta Grande", {{10, 41.16, 8.20, -2.00, 9.8}, {11, 40.66, 8.30, -2.00, 9.8}}}}},
            {"Gama", {}}};
}

class CatalogueFixture : public ::testing::Test {
protected:
    orvia::testing::TempDir dir;
    orvia::testing::ScriptedUi ui;
    QString databaseDir;
    std::unique_ptr<CatalogueData> data;

    void SetUp() override {
        databaseDir = QString::fromStdString(dir / "Banco de Dados");
        records::CreateMissingTables(databaseDir);
        Fill(SmallCatalogue());
        data = std::make_unique<CatalogueData>(databaseDir);
        ASSERT_TRUE(data->active());
    }
    void TearDown() override { data.reset(); }

    // Replaces the trial set of the new installation by `makers`.
    void Fill(const std::vector<Maker> &makers) {
        Sql([&](QSqlQuery &query) {
            for (const char *table : {"Fabricantes", "Modelos", "CaixaProva"})
                ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM %1.%1").arg(QLatin1String(table))));
            for (const Maker &maker : makers) {
                query.prepare("INSERT INTO Fabricantes.Fabricantes (Nome) VALUES (?)");
                query.addBindValue(maker.name);
                ASSERT_TRUE(query.exec());
                const double makerKey = query.lastInsertId().toDouble();
                for (const Model &model : maker.models) {
                    query.prepare("INSERT INTO Modelos.Modelos (CodFabricante, Modelo) VALUES (?, ?)");
                    query.addBindValue(makerKey);
                    query.addBindValue(model.name);
                    ASSERT_TRUE(query.exec());
                    const double modelKey = query.lastInsertId().toDouble();
                    for (const Lens &lens : model.lenses) {
                        query.prepare("INSERT INTO CaixaProva.CaixaProva (CodModelo, Numero, Dioptria, Raio, Grau, "
                                      "Diametro) VALUES (?, ?, ?, ?, ?, ?)");
                        for (const QVariant &value : {QVariant(modelKey), QVariant(lens.numero), QVariant(lens.dioptria),
                                                     QVariant(lens.raio), QVariant(lens.grau), QVariant(lens.diametro)})
                            query.addBindValue(value);
                        ASSERT_TRUE(query.exec());
                    }
                }
            }
        });
    }

    // Runs `work` on a connection of its own with the three files attached under their names.
    template <typename Work>
    void Sql(Work work) const {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char *table : {"Fabricantes", "Modelos", "CaixaProva"}) {
                const records::TableDef *def = records::FindTableDef(QLatin1String(table));
                ASSERT_TRUE(query.exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                           .arg(QDir(databaseDir).filePath(def->fileName()), def->name)));
            }
            work(query);
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Every stored row of the catalogue as "maker/model/radius" texts, sorted; models without
    // lenses as "maker/model/-", makers without models as "maker/-/-". Lenses or models whose
    // row above is gone show "?" for it.
    std::vector<QString> Stored() const {
        std::vector<QString> rows;
        Sql([&](QSqlQuery &query) {
            ASSERT_TRUE(query.exec(
                "SELECT coalesce(f.Nome, '?'), coalesce(m.Modelo, '?'), printf('%.2f', c.Raio) FROM CaixaProva.CaixaProva c "
                "LEFT JOIN Modelos.Modelos m ON m.Codigo = c.CodModelo LEFT JOIN Fabricantes.Fabricantes f ON f.Codigo = m.CodFabricante "
                "UNION ALL SELECT coalesce(f.Nome, '?'), m.Modelo, '-' FROM Modelos.Modelos m "
                "LEFT JOIN Fabricantes.Fabricantes f ON f.Codigo = m.CodFabricante "
                "WHERE NOT EXISTS (SELECT 1 FROM CaixaProva.CaixaProva c WHERE c.CodModelo = m.Codigo) "
                "UNION ALL SELECT f.Nome, '-', '-' FROM Fabricantes.Fabricantes f "
                "WHERE NOT EXISTS (SELECT 1 FROM Modelos.Modelos m WHERE m.CodFabricante = f.Codigo) ORDER BY 1, 2, 3"));
            while (query.next())
                rows.push_back(query.value(0).toString() + '/' + query.value(1).toString() + '/' + query.value(2).toString());
        });
        return rows;
    }

    // The key of the maker or model named `name`.
    int KeyOf(const char *table, const char *field, const QString &name) const {
        int key = 0;
        Sql([&](QSqlQuery &query) {
            query.prepare(QStringLiteral("SELECT Codigo FROM %1.%1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(field)));
            query.addBindValue(name);
            ASSERT_TRUE(query.exec());
            if (query.next()) key = query.value(0).toInt();
        });
        return key;
    }
    int MakerKey(const QString &name) const { return KeyOf("Fabricantes", "Nome", name); }
    int ModelKey(const QString &name) const { return KeyOf("Modelos", "Modelo", name); }

    // Makes the maker, the model and the lens of radius `raio` current (each when given).
    void Choose(const QString &maker, const QString &model = {}, double raio = 0) {
        ASSERT_TRUE(data->Move(data->tblFabricantes, MakerKey(maker)));
        if (model.isEmpty()) return;
        ASSERT_TRUE(data->Move(data->tblModelos, ModelKey(model)));
        if (raio == 0) return;
        ASSERT_TRUE(data->tblCaixaProva.Locate(QStringLiteral("Raio"), raio));
    }

    // The values of `field` in the rows `table` now shows (within its link), in its order.
    static std::vector<QString> Shown(const records::TTable &table, const QString &field) {
        std::vector<QString> values;
        const auto position = static_cast<std::size_t>(table.definition().fieldIndex(field));
        for (const auto &row : table.Rows()) {
            const QVariant &value = row[position];
            values.push_back(value.typeId() == QMetaType::Double ? StoredNumberText(value) : value.toString());
        }
        return values;
    }
};

}  // namespace orvia::lentara::testing
