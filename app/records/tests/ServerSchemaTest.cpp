// The tables on a PostgreSQL server: what the table tool creates there from ORVIA.INI, compared
// with the table files it creates for SQLite, and its creating only the absent tables.
#include "DataModule.h"
#include "Schema.h"
#include "TempDir.h"
#include "TestServer.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvia::records {
namespace {

// The rows of every field of `table`, in key order, each value as text ("<null>" for null).
QStringList RowsOf(QSqlDatabase db, const QString &qualifiedTable, const TableDef &table) {
    QStringList fields;
    for (const FieldDef &field : table.fields) fields << QuoteIdentifier(field.name);
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(fields.join(QStringLiteral(", ")), qualifiedTable, QuoteIdentifier(kKeyField))))
        << query.lastError().text().toStdString();
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// Runs `work` on a connection of its own to the SQLite file `path`.
template <typename Work>
void WithFile(const QString &path, Work work) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Runs `work` on the records' connection to `settings`' database.
template <typename Work>
void WithServer(const DatabaseSettings &settings, Work work) {
    const QString connection = OpenRecordsConnection(settings);
    work(QSqlDatabase::database(connection, false));
    CloseRecordsConnection(connection);
}

// The tool is run three times against one fresh server database: first on an empty database, then
// after a row is added and one table is dropped, then with nothing changed. Between the runs,
// every server table is compared with the SQLite files the same code creates.
TEST(ServerSchemaTest, TheToolCreatesTheServerTablesAsTheFilesWithTheirRowsAndOnlyWhereAbsent) {
    QString why;
    // Without a reachable test server the reason lands in `why` and the test is skipped rather
    // than failed.
    const auto running = testing::TestServer(&why);
    if (!running) GTEST_SKIP() << why.toStdString();
    testing::TestServerDatabase database(*running, false);
    const DatabaseSettings &server = database.settings();
    testing::TempDir dir;
    // The INI's SQLite directory points at a "nada" subdirectory that is never created, while
    // [BANCO] names the test server's database, so any use of SQLite by the tool shows up as that
    // directory existing.
    const QString ini = QString::fromStdString(
        dir.Write("ORVIA.INI", QStringLiteral("[DIRETORIOS]\r\nBANCODADOS=%1\r\n[BANCO]\r\nTIPO=POSTGRESQL\r\nHOST=%2\r\n"
                                              "PORTA=%3\r\nNOME=%4\r\nUSUARIO=%5\r\n")
                                   .arg(QString::fromStdString(dir / "nada"), server.host)
                                   .arg(server.port)
                                   .arg(server.name, server.user)
                                   .toStdString()));
    // Starts the table tool with the INI, waits up to 60 seconds, expects exit code 0 (printing
    // its standard error otherwise) and returns its standard output as lines, which are compared
    // as the names of the tables it created.
    auto run = [&] {
        QProcess tool;
        tool.start(QStringLiteral(ORVIA_CREATE_TABLES), {QStringLiteral("--ini"), ini});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    QStringList all;
    for (const TableDef &table : TableDefinitions()) all << table.name;
    // On the fresh database every table is created, in the order TableDefinitions lists them.
    EXPECT_EQ(run(), all);
    EXPECT_FALSE(QDir(QString::fromStdString(dir / "nada")).exists());  // nothing of SQLite's

    // The same rows as the table files of a new installation: standard texts, trial set.
    const QString files = QString::fromStdString(dir / "arquivos");
    // The SQLite files made here in "arquivos" are the reference for the rows the tool must have
    // written on the server.
    CreateMissingTables(files);
    WithServer(server, [&](QSqlDatabase db) {
        for (const TableDef &table : TableDefinitions()) {
            SCOPED_TRACE(table.name.toStdString());
            QStringList fileRows;
            WithFile(QDir(files).filePath(table.fileName()),
                     [&](QSqlDatabase &file) { fileRows = RowsOf(file, QuoteIdentifier(table.name), table); });
            // On the server each table sits in a schema of its own name, so it is read as
            // "Name"."Name"; the file side reads the bare quoted name.
            EXPECT_EQ(RowsOf(db, QuoteIdentifier(table.name) + u'.' + QuoteIdentifier(table.name), table), fileRows);

            // Every field, with its size, its "required" and the key from the server.
            QSqlQuery columns(db);
            // Columns come in definition order, so they are walked in step with table.fields; a
            // missing or extra column breaks the pairing.
            ASSERT_TRUE(columns.prepare("SELECT column_name, character_maximum_length, is_nullable, is_identity "
                                        "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                                        "ORDER BY ordinal_position"));
            // Both bound values are the table's name, once as schema and once as table.
            columns.addBindValue(table.name);
            columns.addBindValue(table.name);
            ASSERT_TRUE(columns.exec());
            for (const FieldDef &field : table.fields) {
                ASSERT_TRUE(columns.next()) << field.name.toStdString();
                EXPECT_EQ(columns.value(0).toString(), field.name);
                // character_maximum_length is null for columns that are not text, so it is read as
                // 0 and must equal the size only for Text fields.
                EXPECT_EQ(columns.value(1).isNull() ? 0 : columns.value(1).toInt(),
                          field.type == FieldType::Text ? field.size : 0);
                // An AutoKey field must be NOT NULL even when it is not marked required, and
                // AutoKey fields are the only identity columns.
                EXPECT_EQ(columns.value(2).toString() == "NO", field.required || field.type == FieldType::AutoKey);
                EXPECT_EQ(columns.value(3).toString() == "YES", field.type == FieldType::AutoKey);
            }
            // The patients' name-search key, computed by the server, follows the fields.
            if (table.name == QStringLiteral("Pacientes")) {
                // The search key is the one column allowed after the defined fields; the check
                // after this block asserts that nothing follows it.
                ASSERT_TRUE(columns.next());
                EXPECT_EQ(columns.value(0).toString(), kServerSearchKeyColumn);
                QSqlQuery generated(db);
                ASSERT_TRUE(generated.exec(QStringLiteral("SELECT is_generated FROM information_schema.columns WHERE "
                                                          "table_schema = 'Pacientes' AND column_name = '%1'")
                                               .arg(kServerSearchKeyColumn)));
                ASSERT_TRUE(generated.next());
                // "ALWAYS" in is_generated marks a column whose value the server computes and that
                // no INSERT may set.
                EXPECT_EQ(generated.value(0).toString(), "ALWAYS");
            }
            EXPECT_FALSE(columns.next());
        }
        // The clinic's rows stay; a table gone is made again alone.
        QSqlQuery query(db);
        // A clinic row in Pacientes and a dropped Laudos stand for an installation already in use
        // before the tool runs again.
        ASSERT_TRUE(query.exec("INSERT INTO \"Pacientes\".\"Pacientes\" (\"Nome\") VALUES ('Ana')"));
        ASSERT_TRUE(query.exec("DROP TABLE \"Laudos\".\"Laudos\""));
    });
    // The second run creates only the dropped table, and the third finds nothing absent and prints
    // nothing.
    EXPECT_EQ(run(), QStringList({"Laudos"}));
    EXPECT_EQ(run(), QStringList());
    WithServer(server, [&](QSqlDatabase db) {
        QSqlQuery query(db);
        // Exactly one row, "Ana", proves that the reruns neither recreated nor refilled Pacientes.
        ASSERT_TRUE(query.exec("SELECT \"Nome\" FROM \"Pacientes\""));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "Ana");
        EXPECT_FALSE(query.next());
    });
}

TEST(ServerSchemaTest, AnUnreachableServerLeavesTheTablesClosedWithTheReason) {
    QString why;
    const auto running = testing::TestServer(&why);
    if (!running) GTEST_SKIP() << why.toStdString();
    DatabaseSettings settings = *running;
    // A UUID in the name (Id128 gives plain hex digits) makes sure that no database of that name
    // exists on the server.
    settings.name = QStringLiteral("orvia_nao_existe_") + QUuid::createUuid().toString(QUuid::Id128);
    EXPECT_THROW(OpenRecordsConnection(settings), DatabaseError);
    // Constructing the data module does not throw even though opening the connection does; each
    // table then reports the failure itself.
    TDMPrincipal dm(settings);
    for (TTable *table : {&dm.tblPacientes, &dm.tblMedicos, &dm.tblExames, &dm.tblLaudos}) {
        EXPECT_FALSE(table->Open());
        EXPECT_FALSE(table->active());
        // Each table's damage text carries the database name, so the reason names what could not
        // be reached.
        EXPECT_TRUE(table->damage().contains(settings.name)) << table->damage().toStdString();
    }
}

}  // namespace
}  // namespace orvia::records
