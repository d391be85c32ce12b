// The throw-away PostgreSQL server of the test run (scripts/pg-test-server.sh, started by
// scripts/test.sh), and a fresh database on it for one test, with the records' tables created
// as the table tool creates them, dropped when the test ends.
#pragma once

#include "DataModule.h"
#include "ServerSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace orvia::testing {

// The server named by ORVIA_TEST_PG_HOST (its socket directory or host name), ORVIA_TEST_PG_PORT
// and ORVIA_TEST_PG_USER, its database left empty; nothing when no server runs or Qt has no
// PostgreSQL driver, with the reason in `why`.
inline std::optional<records::DatabaseSettings> TestServer(QString *why = nullptr) {
    const char *host = std::getenv("ORVIA_TEST_PG_HOST");
    if (!host || !*host) {
        if (why) *why = QStringLiteral("no PostgreSQL test server: ORVIA_TEST_PG_HOST is not set (scripts/test.sh starts one)");
        return std::nullopt;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (why) *why = QStringLiteral("Qt's PostgreSQL driver (libqt6sql6-psql) is not installed");
        return std::nullopt;
    }
    records::DatabaseSettings settings;
    settings.backend = records::Backend::PostgreSQL;
    settings.host = QString::fromLocal8Bit(host);
    const char *port = std::getenv("ORVIA_TEST_PG_PORT");
    if (port && *port) settings.port = QString::fromLatin1(port).toInt();
    const char *user = std::getenv("ORVIA_TEST_PG_USER");
    settings.user = user ? QString::fromLocal8Bit(user) : QString();
    return settings;
}

// A database of its own on the test server, named "orvia_test_" + a fresh id; with
// `createTables` it holds the records' tables and first rows.
class TestServerDatabase {
public:
    explicit TestServerDatabase(const records::DatabaseSettings &server, bool createTables = true) : settings_(server) {
        settings_.name = QStringLiteral("orvia_test_") + QUuid::createUuid().toString(QUuid::Id128);
        // A clinic's server sorts by Brazilian Portuguese rules (ICU, needing no system locale),
        // not by code point: the tables must not depend on the database's own order.
        Admin(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'pt-BR' "
                             "LOCALE 'C.UTF-8' TEMPLATE template0")
                  .arg(settings_.name));
        if (!createTables) return;
        const QString connection = records::OpenRecordsConnection(settings_);
        try {
            records::CreateMissingServerTables(QSqlDatabase::database(connection, false));
        } catch (...) {
            records::CloseRecordsConnection(connection);
            throw;
        }
        records::CloseRecordsConnection(connection);
    }
    ~TestServerDatabase() {
        try {
            Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings_.name));
        } catch (const std::exception &) {
            // The server is gone with the run; its directory goes with it.
        }
    }
    TestServerDatabase(const TestServerDatabase &) = delete;
    TestServerDatabase &operator=(const TestServerDatabase &) = delete;

    // The settings that reach this database.
    const records::DatabaseSettings &settings() const { return settings_; }

private:
    // Runs `statement` on the server's maintenance database.
    void Admin(const QString &statement) const {
        const QString name = QStringLiteral("orvia-test-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(settings_.host);
            db.setPort(settings_.port);
            db.setUserName(settings_.user);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery query(db);
                if (!query.exec(statement)) failure = query.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!failure.isEmpty()) throw std::runtime_error((statement + QStringLiteral(": ") + failure).toStdString());
    }

    records::DatabaseSettings settings_;
};

// The same tests on both backends: TEST_P on OnBothBackends<Fixture>, where Fixture has a
// member `backend` its SetUp reads, instantiated with
// INSTANTIATE_TEST_SUITE_P(Backends, Name, kBothBackends, BackendName).
template <class Base>
struct OnBothBackends : Base, ::testing::WithParamInterface<records::Backend> {
    void SetUp() override {
        this->backend = this->GetParam();
        Base::SetUp();
    }
};

// For the benchmarks, which measure on the server or not at all: a database of their own on
// the test server; throws with the reason when no server runs.
inline std::unique_ptr<TestServerDatabase> RequiredTestServerDatabase() {
    QString why;
    const std::optional<records::DatabaseSettings> running = TestServer(&why);
    if (!running) throw std::runtime_error(why.toStdString());
    return std::make_unique<TestServerDatabase>(*running);
}

// Takes the benchmarks' "--backend=postgresql" or "--backend=sqlite" out of the arguments (the
// others keep their order): the engine the last one names, SQLite without one.
inline records::Backend TakeBackendOption(int &argc, char **argv) {
    records::Backend backend = records::Backend::SQLite;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--backend=postgresql") backend = records::Backend::PostgreSQL;
        else if (argument == "--backend=sqlite") backend = records::Backend::SQLite;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    return backend;
}

inline const auto kBothBackends = ::testing::Values(records::Backend::SQLite, records::Backend::PostgreSQL);
inline std::string BackendName(const ::testing::TestParamInfo<records::Backend> &info) {
    return info.param == records::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

}  // namespace orvia::testing
