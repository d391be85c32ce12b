// A new installation's empty tables in a temporary directory, the data module over them,
// and the messages the data module shows, answered by script.
#pragma once

#include "DataModule.h"
#include "Dialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvia::records::testing {

struct RecordsFixture : ::testing::Test {
    orvia::testing::TempDir dir;
    std::vector<ui::DialogRequest> dialogs;
    std::unique_ptr<TDMPrincipal> dm;

    QString databaseDir() const { return QString::fromStdString(dir.path().string()); }

    void SetUp() override {
        CreateMissingTables(databaseDir());
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            return ui::DialogAnswer::Ok;
        });
        dm = std::make_unique<TDMPrincipal>(databaseDir());
    }
    void TearDown() override {
        dm.reset();
        ui::Dialogs::SetResponder({});
    }

    // Stores a physician and returns its key.
    int AddPhysician(const QString &name) {
        dm->tblMedicos.Append();
        dm->tblMedicos.SetValue(QStringLiteral("Nome"), name);
        EXPECT_TRUE(dm->tblMedicos.Post());
        return dm->tblMedicos.Key();
    }
    int AddPatient(const QString &name, int physician = 1) {
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue(QStringLiteral("Nome"), name);
        dm->tblPacientes.SetValue(QStringLiteral("CodMedico"), physician);
        EXPECT_TRUE(dm->tblPacientes.Post());
        return dm->tblPacientes.Key();
    }
    // An exam of the current patient (the link fills "CodPaciente").
    int AddExam(const QString &eye) {
        dm->tblExames.Append();
        dm->tblExames.SetValue(QStringLiteral("Olho"), eye);
        EXPECT_TRUE(dm->tblExames.Post());
        return dm->tblExames.Key();
    }
    // The keys of the rows `table` shows, First to Eof.
    static std::vector<int> Keys(TTable &table) {
        std::vector<int> keys;
        for (table.First(); !table.Eof(); table.Next()) keys.push_back(table.Key());
        return keys;
    }
    static std::vector<QString> Names(TTable &table) {
        std::vector<QString> names;
        for (table.First(); !table.Eof(); table.Next()) names.push_back(table.AsString(QStringLiteral("Nome")));
        return names;
    }
};

}  // namespace orvia::records::testing
