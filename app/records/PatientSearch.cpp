#include "PatientSearch.h"

#include "DataModule.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <cmath>
#include <iterator>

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

// Rows of "SELECT Codigo, Nome, RG, CodMedico ...".
std::vector<PatientRow> PatientRows(QSqlQuery &query) {
    std::vector<PatientRow> rows;
    while (query.next())
        rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                        KeyOf(query.value(3))});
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

std::vector<PatientRow> FindPatientsByNamePart(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    if (text.isEmpty()) return {};
    QSqlQuery query = Run(data,
                          QStringLiteral("SELECT \"Codigo\", \"Nome\", \"RG\", \"CodMedico\" FROM %1 "
                                         "WHERE instr(orvia_search_upper(\"Nome\"), ?) > 0 ORDER BY \"Codigo\"")
                              .arg(PatientsTable()),
                          {SearchUpper(text)});
    return PatientRows(query);
}

std::vector<PatientRow> FindPatientsByIdentity(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    if (text.isEmpty()) return {};
    QSqlQuery query = Run(data,
                          QStringLiteral("SELECT \"Codigo\", \"Nome\", \"RG\", \"CodMedico\" FROM %1 "
                                         "WHERE instr(\"RG\", ?) > 0 ORDER BY \"Codigo\"")
                              .arg(PatientsTable()),
                          {text});
    return PatientRows(query);
}

std::vector<ExamRow> FindExamsByDiagnosis(TDMPrincipal &data, const QString &text) {
    RequireOpen(data.tblPacientes);
    RequireOpen(data.tblExames);
    if (text.isEmpty()) return {};
    // instr() compares the bytes as stored: "irreg" does not find "Irregular" (LIKE would).
    QSqlQuery query = Run(data,
                          QStringLiteral("SELECT E.\"Codigo\", E.\"Diag\", E.\"Olho\", E.\"Data\", E.\"Hora\", "
                                         "E.\"CodPaciente\", P.\"Nome\", P.\"CodMedico\" "
                                         "FROM %1 E JOIN %2 P ON P.\"Codigo\" = E.\"CodPaciente\" "
                                         "WHERE instr(E.\"Diag\", ?) > 0 ORDER BY E.\"Codigo\"")
                              .arg(ExamsTable(), PatientsTable()),
                          {text});
    std::vector<ExamRow> rows;
    while (query.next()) {
        rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                        QDate::fromString(query.value(3).toString(), Qt::ISODate),
                        QTime::fromString(query.value(4).toString(), Qt::ISODate),
                        KeyOf(query.value(5)), query.value(6).toString(), KeyOf(query.value(7))});
    }
    return rows;
}

}  // namespace orvia::records
