// Damages a page of an SQLite table file on purpose, as a failing disk or an interrupted copy
// would: the page's bytes are overwritten with a pattern that no b-tree page holds.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvia::testing {

// Where a table file lives: its page size, its number of pages and the root page of one
// table in it, read through a connection of its own that is gone before the file is touched.
struct TableFileLayout {
    int pageSize = 0;
    int pageCount = 0;
    int rootPage = 0;
};

inline TableFileLayout ReadTableFileLayout(const std::string &path, const QString &table) {
    TableFileLayout layout;
    const QString name = QStringLiteral("orvia-damage-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(path));
        if (!db.open()) throw std::runtime_error("cannot open " + path);
        QSqlQuery query(db);
        const auto one = [&](const QString &sql) {
            if (!query.exec(sql) || !query.next()) throw std::runtime_error("cannot read " + path);
            return query.value(0).toInt();
        };
        layout.pageSize = one(QStringLiteral("PRAGMA page_size"));
        layout.pageCount = one(QStringLiteral("PRAGMA page_count"));
        layout.rootPage = one(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return layout;
}

// Overwrites page `page` (1 is the first) of the file, or only its first `bytes` bytes.
inline void OverwritePage(const std::string &path, int pageSize, int page, int bytes = 0) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    const std::vector<char> garbage(static_cast<std::size_t>(bytes > 0 ? bytes : pageSize), static_cast<char>(0xA5));
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

// The whole file, byte for byte.
inline std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace orvia::testing
