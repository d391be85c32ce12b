// A new installation's empty tables, the data module over them, and the messages the data
// module shows, answered by script. The tables are SQLite files in a temporary directory, or,
// for BackendFixture's PostgreSQL variant, a fresh database of the test server (TestServer.h).
#pragma once

#include "DataModule.h"
#include "Dialogs.h"
#include "TempDir.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvia::records::testing {

// The tables of a new installation on one backend and the data module over them.
struct Records {
    orvia::testing::TempDir dir;
    std::unique_ptr<orvia::testing::TestServerDatabase> server;
    std::unique_ptr<TDMPrincipal> dm;

    QString databaseDir() const { return QString::fromStdString(dir.path().string()); }

    // Where the data module finds the tables made by Install.
    DatabaseSettings settings() const {
        if (server) return server->settings();
        DatabaseSettings files;
        files.directory = databaseDir();
        return files;
    }

    // Creates the tables (table files, or a fresh database of the test server) and the data
    // module; false, with the reason in `why`, when there is no test server.
    bool Install(Backend backend, QString &why) {
        if (backend == Backend::PostgreSQL) {
            const auto running = orvia::testing::TestServer(&why);
            if (!running) return false;
            server = std::make_unique<orvia::testing::TestServerDatabase>(*running);
        } else {
            CreateMissingTables(databaseDir());
        }
        dm = std::make_unique<TDMPrincipal>(settings());
        return true;
    }
    void Uninstall() {
        dm.reset();
        server.reset();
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

struct RecordsFixture : ::testing::Test, Records {
    Backend backend = Backend::SQLite;
    std::vector<ui::DialogRequest> dialogs;

    void SetUp() override {
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            return ui::DialogAnswer::Ok;
        });
        QString why;
        if (!Install(backend, why)) GTEST_SKIP() << why.toStdString();
    }
    void TearDown() override {
        Uninstall();
        ui::Dialogs::SetResponder({});
    }
};

// The same tests on both backends (TestServer.h).
template <class Base = RecordsFixture>
using BackendFixture = orvia::testing::OnBothBackends<Base>;
using orvia::testing::BackendName;
using orvia::testing::kBothBackends;

}  // namespace orvia::records::testing
