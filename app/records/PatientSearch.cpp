#include "PatientSearch.h"

#include "DataModule.h"
#include "Dialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace orvia::records {

namespace {

constexpr char16_t kSmallAccented[] = u"áàãâäéèêëíìîïóòõôöúùüûç";
constexpr char16_t kCapitalAccented[] = u"ÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÜÛÇ";
static_assert(std::size(kSmallAccented) == 24 && std::size(kCapitalAccented) == 24);

// The capital of every code point from U+00E0 to U+00FF, or 0 when it is kept. All 23 small
// letters lie in that block and their capitals in U+00C0 to U+00DF, so in UTF-8 both are
// 0xC3 followed by one byte: upper-casing changes only that second byte.
constexpr std::array<char16_t, 32> BuildCapitals() {
    std::array<char16_t, 32> capitals{};
    for (std::size_t i = 0; i + 1 < std::size(kSmallAccented); ++i) {
        const char16_t small = kSmallAccented[i];
        const char16_t capital = kCapitalAccented[i];
        if (small < 0xE0 || small > 0xFF || capital < 0xC0 || capital > 0xDF) throw "outside the 0xC3 block";
        capitals[small - 0xE0] = capital;
    }
    return capitals;
}
constexpr std::array<char16_t, 32> kCapitals = BuildCapitals();

QString PatientsTable() { return QStringLiteral("\"Pacientes\".\"Pacientes\""); }
QString ExamsTable() { return QStringLiteral("\"Exames\".\"Exames\""); }

void RequireOpen(const TTable &table) {
    if (!table.active()) throw DatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(table.tableName()));
}

// Foreign keys are kept in real fields.
int KeyOf(const QVariant &stored) { return stored.isNull() ? 0 : static_cast<int>(std::lround(stored.toDouble())); }

QSqlQuery Run(TDMPrincipal &data, const QString &sql, const QVariantList &binds) {
    QSqlQuery query(data.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DatabaseError(query.lastError().text());
    for (const QVariant &bind : binds) query.addBindValue(bind);
    if (!query.exec()) throw DatabaseError(query.lastError().text());
    return query;
}

// The connection's engine handle, for reading keys without a row object per key.
sqlite3 *Handle(TDMPrincipal &data) {
    const QVariant handle = data.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Driver SQLite inesperado."));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A statement stepped with the engine's own calls. The searches read their keys this way: a
// one-letter search finds nearly every patient, and a QSqlQuery row per key would cost more
// than the match itself.
class Statement {
public:
    Statement(TDMPrincipal &data, const QString &sql) : db_(Handle(data)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement_, nullptr) != SQLITE_OK)
            Fail();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds the text as UTF-16, as QSqlQuery binds a QString.
    void Bind(int parameter, const QString &text) {
        if (sqlite3_bind_text16(statement_, parameter, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)),
                                SQLITE_TRANSIENT) != SQLITE_OK)
            Fail();
    }
    // Steps to the next row; false after the last.
    bool Next() {
        const int step = sqlite3_step(statement_);
        if (step == SQLITE_ROW) return true;
        if (step != SQLITE_DONE) Fail();
        return false;
    }
    int Int(int column) const { return sqlite3_column_int(statement_, column); }
    sqlite3_int64 Int64(int column) const { return sqlite3_column_int64(statement_, column); }
    // The column as a whole number, as the engine compares it with an integer key: an integer,
    // or a real without a fraction. Nothing for NULL, text, blobs and fractions.
    std::optional<sqlite3_int64> WholeNumber(int column) const {
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(statement_, column);
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(statement_, column);
            // 2^63 is exact in a double; anything from there on is beyond every key.
            if (value != std::trunc(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
                return std::nullopt;
            return static_cast<sqlite3_int64>(value);
        }
        }
        return std::nullopt;
    }

private:
    [[noreturn]] void Fail() const { throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db_))); }

    sqlite3 *db_;
    sqlite3_stmt *statement_ = nullptr;
};

// The integers of the first column of `sql`, `text` bound to its one parameter.
std::vector<int> Keys(TDMPrincipal &data, const QString &sql, const QString &text) {
    if (data.backend() == Backend::PostgreSQL) {
        QSqlQuery query = Run(data, sql, {text});
        std::vector<int> keys;
        while (query.next()) keys.push_back(query.value(0).toInt());
        return keys;
    }
    Statement statement(data, sql);
    statement.Bind(1, text);
    std::vector<int> keys;
    while (statement.Next()) keys.push_back(statement.Int(0));
    return keys;
}

// The codes of every stored patient, sorted. The engine reads them from the smallest index
// that holds them, not from the rows.
std::vector<sqlite3_int64> PatientCodes(TDMPrincipal &data) {
    Statement statement(data, QStringLiteral("SELECT \"Codigo\" FROM %1").arg(PatientsTable()));
    std::vector<sqlite3_int64> codes;
    while (statement.Next()) codes.push_back(statement.Int64(0));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Reads the rows of `codes` with `select` + " WHERE <key> IN (?, ...)", one statement per
// chunk of codes (the engine limits the number of bound values), and gives one row per code
// in the order of `codes`; a code the statement does not return gives Row{} (code 0).
template <typename Row, typename Convert>
std::vector<Row> RowsOfCodes(TDMPrincipal &data, std::span<const int> codes, const QString &select,
                             const QString &key, Convert convert) {
    constexpr std::size_t kChunk = 500;
    std::unordered_map<int, Row> found;
    found.reserve(codes.size());
    for (std::size_t first = 0; first < codes.size(); first += kChunk) {
        const std::span<const int> chunk = codes.subspan(first, std::min(kChunk, codes.size() - first));
        QString sql = select + QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (?");
        sql += QStringLiteral(",?").repeated(static_cast<qsizetype>(chunk.size() - 1));
        sql += u')';
        QVariantList binds;
        binds.reserve(static_cast<qsizetype>(chunk.size()));
        for (int code : chunk) binds.push_back(code);
        QSqlQuery query = Run(data, sql, binds);
        while (query.next()) {
            Row row = convert(query);
            const int code = row.code;
            found.insert_or_assign(code, std::move(row));
        }
    }
    std::vector<Row> rows;
    rows.reserve(codes.size());
    for (int code : codes) {
        const auto at = found.find(code);
        rows.push_back(at == found.end() ? Row{} : at->second);
    }
    return rows;
}

}  // namespace

QString SearchUpper(const QString &text) {
    QString upper = text;
    for (QChar &c : upper) {
        const char16_t unit = c.unicode();
        if (unit >= u'a' && unit <= u'z')
            c = QChar(unit - (u'a' - u'A'));
        else if (unit >= 0xE0 && unit <= 0xFF && kCapitals[unit - 0xE0] != 0)
            c = QChar(kCapitals[unit - 0xE0]);
    }
    return upper;
}

void SearchUpperUtf8(char *text, qsizetype size) {
    auto *bytes = reinterpret_cast<unsigned char *>(text);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        if (byte >= 'a' && byte <= 'z') {
            bytes[i] = static_cast<unsigned char>(byte - ('a' - 'A'));
        } else if (byte == 0xC3 && i + 1 < size) {
            // 0xC3 0xA0 to 0xC3 0xBF encode U+00E0 to U+00FF.
            const unsigned char next = bytes[i + 1];
            if (next >= 0xA0 && next <= 0xBF) {
                const char16_t capital = kCapitals[next - 0xA0];
                if (capital != 0) bytes[i + 1] = static_cast<unsigned char>(0x80 + (capital - 0xC0));
            }
            ++i;
        }
    }
}

int FindPatientRowByName(TDMPrincipal &data, const QString &name) {
    RequireOpen(data.tblPacientes);
    if (name.isEmpty()) return -1;
    // Both lookups run on idxNomePac: one probe for the name, one count of the names before it.
    QSqlQuery exists = Run(data, QStringLiteral("SELECT 1 FROM %1 WHERE \"Nome\" = ?").arg(PatientsTable()), {name});
    if (!exists.next()) return -1;
    QSqlQuery before =
        Run(data, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Nome\" < ?").arg(PatientsTable()), {name});
    before.next();
    return before.value(0).toInt();
}

std::vector<int> FindPatientsByNamePart(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    if (text.isEmpty()) return {};
    // The server has every name's search key stored (kServerSearchKeyColumn); SQLite computes it.
    const QString key = data.backend() == Backend::PostgreSQL ? QuoteIdentifier(kServerSearchKeyColumn)
                                                              : QStringLiteral("orvia_search_upper(\"Nome\")");
    return Keys(data,
                QStringLiteral("SELECT \"Codigo\" FROM %1 WHERE %2 ORDER BY \"Codigo\"")
                    .arg(PatientsTable(), ContainsText(data.backend(), key)),
                SearchUpper(text));
}

std::vector<int> FindPatientsByIdentity(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    if (text.isEmpty()) return {};
    return Keys(data,
                QStringLiteral("SELECT \"Codigo\" FROM %1 WHERE %2 ORDER BY \"Codigo\"")
                    .arg(PatientsTable(), ContainsText(data.backend(), QStringLiteral("\"RG\""))),
                text);
}

std::vector<int> FindExamsByDiagnosis(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    RequireOpen(data.tblExames);
    if (text.isEmpty()) return {};
    if (data.backend() == Backend::PostgreSQL) {
        // The server joins by itself: an exam whose patient is gone (or whose patient code is no
        // whole number, which equals no key) is left out, as below.
        return Keys(data,
                    QStringLiteral("SELECT E.\"Codigo\" FROM %1 E WHERE %2 AND EXISTS (SELECT 1 FROM %3 P "
                                   "WHERE P.\"Codigo\" = %4) ORDER BY E.\"Codigo\"")
                        .arg(ExamsTable(), ContainsText(Backend::PostgreSQL, QStringLiteral("E.\"Diag\"")),
                             PatientsTable(), KeyNamedBy(Backend::PostgreSQL, QStringLiteral("E.\"CodPaciente\""))),
                    text);
    }
    // instr() compares the bytes as stored: "irreg" does not find "Irregular" (LIKE would).
    Statement matches(data, QStringLiteral("SELECT \"Codigo\", \"CodPaciente\" FROM %1 "
                                           "WHERE instr(\"Diag\", ?) > 0 ORDER BY \"Codigo\"")
                                .arg(ExamsTable()));
    matches.Bind(1, text);
    // Whether the patient is still stored is checked against all patient codes, read once at
    // the first match: one lookup by key per match costs more than the match when thousands of
    // exams are found. A patient code equals a key as the engine's join would compare them.
    std::vector<int> exams;
    std::optional<std::vector<sqlite3_int64>> patients;
    while (matches.Next()) {
        const std::optional<sqlite3_int64> patient = matches.WholeNumber(1);
        if (!patient) continue;
        if (!patients) patients = PatientCodes(data);
        if (std::binary_search(patients->begin(), patients->end(), *patient)) exams.push_back(matches.Int(0));
    }
    return exams;
}

std::vector<PatientRow> ReadPatientRows(TDMPrincipal &data, std::span<const int> codes) {
    RequireOpen(data.tblPacientes);
    return RowsOfCodes<PatientRow>(
        data, codes, QStringLiteral("SELECT \"Codigo\", \"Nome\", \"RG\", \"CodMedico\" FROM %1").arg(PatientsTable()),
        QStringLiteral("\"Codigo\""), [](const QSqlQuery &query) {
            return PatientRow{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                              KeyOf(query.value(3))};
        });
}

std::vector<ExamRow> ReadExamRows(TDMPrincipal &data, std::span<const int> codes) {
    RequireOpen(data.tblPacientes);
    RequireOpen(data.tblExames);
    return RowsOfCodes<ExamRow>(
        data, codes,
        QStringLiteral("SELECT E.\"Codigo\", E.\"Diag\", E.\"Olho\", E.\"Data\", E.\"Hora\", E.\"CodPaciente\", "
                       "P.\"Nome\", P.\"CodMedico\" FROM %1 E JOIN %2 P ON P.\"Codigo\" = %3")
            .arg(ExamsTable(), PatientsTable(), KeyNamedBy(data.backend(), QStringLiteral("E.\"CodPaciente\""))),
        QStringLiteral("E.\"Codigo\""), [](const QSqlQuery &query) {
            return ExamRow{query.value(0).toInt(),
                           query.value(1).toString(),
                           query.value(2).toString(),
                           QDate::fromString(query.value(3).toString(), Qt::ISODate),
                           QTime::fromString(query.value(4).toString(), Qt::ISODate),
                           KeyOf(query.value(5)),
                           query.value(6).toString(),
                           KeyOf(query.value(7))};
        });
}

}  // namespace orvia::records
