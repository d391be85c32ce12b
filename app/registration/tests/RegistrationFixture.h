// Empty tables in a temporary directory with the data module over them, message boxes and
// help pages answered by script, and a helper that answers a window run with exec().
#pragma once

#include "DataModule.h"
#include "Dialogs.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Test failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace orvia::testing {

// Answers the next window of type W that runs modally (exec()) while this object lives:
// `answer` gets the window and must close it.
template <class W>
class WhenModal {
public:
    explicit WhenModal(std::function<void(W *)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible()) return;
            timer_.stop();
            ++runs;
            answer_(window);
        });
        timer_.start();
    }
    int runs = 0;

private:
    std::function<void(W *)> answer_;
    QTimer timer_;
};

struct RegistrationFixture : ::testing::Test {
    records::Backend backend = records::Backend::SQLite;
    TempDir dir;
    std::unique_ptr<TestServerDatabase> server;
    ScriptedUi ui;
    std::unique_ptr<records::TDMPrincipal> dm;

    // The source tree holds the help pages in "ajuda".
    static QString programDir() { return QStringLiteral(ORVIA_SOURCE_DIR); }

    void SetUp() override {
        const QString databaseDir = QString::fromStdString(dir / "db");
        if (backend == records::Backend::PostgreSQL) {
            QString why;
            const auto running = TestServer(&why);
            if (!running) GTEST_SKIP() << why.toStdString();
            server = std::make_unique<TestServerDatabase>(*running);
            dm = std::make_unique<records::TDMPrincipal>(server->settings());
        } else {
            records::CreateMissingTables(databaseDir);
            dm = std::make_unique<records::TDMPrincipal>(databaseDir);
        }
        ASSERT_TRUE(dm->tblMedicos.Open());
        ASSERT_TRUE(dm->tblPacientes.Open());
    }
    void TearDown() override {
        dm.reset();
        server.reset();
    }

    struct Physician {
        QString nome, rg, cic, crm;
    };
    int AddPhysician(const Physician &physician) {
        records::TTable &table = dm->tblMedicos;
        table.Append();
        table.SetValue("Nome", physician.nome);
        table.SetValue("RG", physician.rg);
        table.SetValue("CIC", physician.cic);
        table.SetValue("CRM", physician.crm);
        EXPECT_TRUE(table.Post());
        return table.Key();
    }
    int AddPatient(const QString &name, int physician) {
        records::TTable &table = dm->tblPacientes;
        table.Append();
        table.SetValue("Nome", name);
        table.SetValue("CodMedico", physician);
        EXPECT_TRUE(table.Post());
        return table.Key();
    }
    // The values of `field` stored in every row of `table`, in key order, read past the table
    // object so that its current row and state stay as they are.
    std::vector<QString> Column(const records::TTable &table, const QString &field) const {
        QSqlQuery query(dm->database());
        const QString sql = QStringLiteral("SELECT %2 FROM %1 ORDER BY \"Codigo\"").arg(table.Qualified(), records::QuoteIdentifier(field));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        std::vector<QString> values;
        while (query.next()) values.push_back(query.value(0).toString());
        return values;
    }
};

}  // namespace orvia::testing
