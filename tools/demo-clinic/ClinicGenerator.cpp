/*
 * Fills the Medicos, Pacientes and Exames tables with made-up rows inside one transaction on the
 * data module's connection. A single seeded Random drives every choice, so the same seed on the
 * same starting tables gives the same rows. Physicians go in first and their keys feed the
 * patients; the patients' keys and physicians then feed the exams. Each table gets one Inserter,
 * whose prepared statement runs once per row and whose keys extend that table's KeyRange. New
 * names are checked against the names already stored and those made earlier in the run. Tables the
 * data module had closed are opened before the transaction and closed after it, whether the run
 * succeeds or fails.
 */
#include "ClinicGenerator.h"

#include "DataModule.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace orvia::demo {

namespace {

using records::DatabaseError;
using records::TTable;

// Deterministic for a seed on every platform (the standard distributions are not).
class Random {
public:
    // std::mt19937's output sequence for a given seed is fixed by the C++ standard. Only the
    // engine is used, and every mapping to ranges is done by hand in the methods below.
    explicit Random(unsigned seed) : engine_(seed) {}
    // 0 .. n - 1
    int Below(int n) { return static_cast<int>((static_cast<uint64_t>(engine_()) * static_cast<uint64_t>(n)) >> 32); }
    // Inclusive at both ends. Between(10, 99999) draws Below(99990) and adds 10, so 99999 can come
    // out.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // Divides a 32-bit draw by 2^32, so the result is in [0, 1) and never reaches 1.
    double Unit() { return engine_() / 4294967296.0; }
    // Chance(0.7) is true for draws below 0.7, about seven times in ten.
    bool Chance(double p) { return Unit() < p; }
    // Early entries of a list more often than late ones: common surnames come first.
    int Skewed(int n) { return std::min(n - 1, static_cast<int>(n * Unit() * Unit())); }
    // Uniform choice from a fixed-size table; N must be positive for Below to give a valid index.
    template <typename T, std::size_t N>
    const T &Pick(const std::array<T, N> &items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

private:
    // The only state. Every method call advances it, so the order of calls fixes every later
    // value: inserting or moving a draw changes all rows that follow for a seed.
    std::mt19937 engine_;
};

const std::array<const char *, 60> kFemaleNames = {
    "Maria",    "Ana",    "Francisca", "Antônia", "Adriana",   "Juliana", "Márcia",  "Fernanda", "Patrícia", "Aline",
    "Sandra",   "Camila", "Amanda",    "Bruna",   "Jéssica",   "Letícia", "Júlia",   "Luciana",  "Vanessa",  "Mariana",
    "Gabriela", "Vera",   "Vitória",   "Larissa", "Cláudia",   "Beatriz", "Luana",   "Rita",     "Sônia",    "Renata",
    "Eliane",   "Débora", "Carla",     "Tatiane", "Raquel",    "Simone",  "Daniela", "Natália",  "Isabela",  "Lúcia",
    "Helena",   "Alice",  "Laura",     "Manuela", "Valentina", "Sofia",   "Heloísa", "Lívia",    "Cecília",  "Rosa",
    "Teresa",   "Regina", "Priscila",  "Fabiana", "Cristina",  "Tânia",   "Marta",   "Silvana",  "Roberta",  "Michele"};

const std::array<const char *, 60> kMaleNames = {
    "José",      "João",     "Antônio", "Francisco", "Carlos",  "Paulo",    "Pedro",  "Lucas",     "Luiz",
    "Marcos",    "Luís",     "Gabriel", "Rafael",    "Daniel",  "Marcelo",  "Bruno",  "Eduardo",   "Felipe",
    "Raimundo",  "Rodrigo",  "Manoel",  "Mateus",    "André",   "Fernando", "Fábio",  "Leonardo",  "Gustavo",
    "Guilherme", "Leandro",  "Tiago",   "Anderson",  "Ricardo", "Márcio",   "Jorge",  "Sebastião", "Alexandre",
    "Roberto",   "Edson",    "Diego",   "Vítor",     "Sérgio",  "Cláudio",  "Renato", "Arthur",    "Heitor",
    "Davi",      "Bernardo", "Miguel",  "Samuel",    "Enzo",    "Otávio",   "Caio",   "Vinícius",  "Henrique",
    "Murilo",    "Igor",     "Wagner",  "Rogério",   "Júlio",   "Mauro"};

// Roughly from the most to the least common.
const std::array<const char *, 100> kSurnames = {
    "Silva",     "Santos",      "Oliveira",   "Souza",      "Rodrigues",   "Ferreira",   "Alves",       "Pereira",
    "Lima",      "Gomes",       "Costa",      "Ribeiro",    "Martins",     "Carvalho",   "Almeida",     "Lopes",
    "Soares",    "Fernandes",   "Vieira",     "Barbosa",    "da Silva",    "dos Santos", "de Oliveira", "de Souza",
    "Rocha",     "Dias",        "Nascimento", "Andrade",    "Moreira",     "Nunes",      "Marques",     "Machado",
    "Mendes",    "Freitas",     "Cardoso",    "Ramos",      "Gonçalves",   "Santana",    "Teixeira",    "Araújo",
    "Pinto",     "Moraes",      "Correia",    "Cavalcanti", "Monteiro",    "Batista",    "Campos",      "Castro",
    "Reis",      "Cunha",       "Azevedo",    "Borges",     "Xavier",      "Medeiros",   "Miranda",     "Barros",
    "Farias",    "Nogueira",    "Pires",      "Tavares",    "Fonseca",     "Moura",      "Brito",       "Coelho",
    "Sampaio",   "Queiroz",     "Siqueira",   "Bezerra",    "Macedo",      "Duarte",     "Leite",       "Peixoto",
    "Guimarães", "Albuquerque", "Magalhães",  "Prado",      "Vasconcelos", "Amaral",     "Aguiar",      "Bastos",
    "Brandão",   "Cordeiro",    "Damasceno",  "Esteves",    "Figueiredo",  "Galvão",     "Jardim",      "Lacerda",
    "Leal",      "Matos",       "Meireles",   "Neves",      "Pacheco",     "Paiva",      "Rezende",     "Sales",
    "Sobral",    "Toledo",      "Viana",      "Werneck"};

// Keeps one city's name, state, area code and postal prefix together, so a person's phone, postal
// code and state agree.
struct City {
    const char *name;
    const char *state;
    const char *areaCode;
    int postalPrefix;  // first five digits of its postal codes
};

const std::array<City, 28> kCities = {{
    {"São Paulo", "SP", "11", 1000},     {"Rio de Janeiro", "RJ", "21", 20000}, {"Belo Horizonte", "MG", "31", 30100},
    {"Salvador", "BA", "71", 40000},     {"Fortaleza", "CE", "85", 60000},      {"Recife", "PE", "81", 50000},
    {"Porto Alegre", "RS", "51", 90000}, {"Curitiba", "PR", "41", 80000},       {"Brasília", "DF", "61", 70000},
    {"Goiânia", "GO", "62", 74000},      {"Manaus", "AM", "92", 69000},         {"Belém", "PA", "91", 66000},
    {"Campinas", "SP", "19", 13000},     {"Florianópolis", "SC", "48", 88000},  {"Vitória", "ES", "27", 29000},
    {"Natal", "RN", "84", 59000},        {"João Pessoa", "PB", "83", 58000},    {"Maceió", "AL", "82", 57000},
    {"Teresina", "PI", "86", 64000},     {"São Luís", "MA", "98", 65000},       {"Campo Grande", "MS", "67", 79000},
    {"Cuiabá", "MT", "65", 78000},       {"Ribeirão Preto", "SP", "16", 14000}, {"Santos", "SP", "13", 11000},
    {"Londrina", "PR", "43", 86000},     {"Uberlândia", "MG", "34", 38400},     {"Juiz de Fora", "MG", "32", 36000},
    {"Aracaju", "SE", "79", 49000},
}};

const std::array<const char *, 16> kStreets = {
    "Rua das Palmeiras",      "Avenida Brasil",       "Rua Sete de Setembro",    "Rua XV de Novembro",
    "Avenida Getúlio Vargas", "Rua Tiradentes",       "Rua Dom Pedro II",        "Rua José Bonifácio",
    "Avenida Santos Dumont",  "Rua Marechal Deodoro", "Rua Barão do Rio Branco", "Rua das Acácias",
    "Rua São João",           "Avenida Rui Barbosa",  "Rua Santa Catarina",      "Rua Padre Anchieta"};

const std::array<const char *, 15> kDistricts = {
    "Centro",       "Jardim América",    "Vila Nova",       "Boa Vista",         "São José",
    "Santa Mônica", "Jardim das Flores", "Vila Industrial", "Parque das Nações", "Santo Antônio",
    "Bela Vista",   "Cidade Nova",       "Jardim Europa",   "Alto da Colina",    "São Francisco"};

// Male and female forms.
const std::array<std::array<const char *, 2>, 14> kProfessions = {{
    {"Professor", "Professora"},
    {"Engenheiro", "Engenheira"},
    {"Advogado", "Advogada"},
    {"Comerciante", "Comerciante"},
    {"Estudante", "Estudante"},
    {"Aposentado", "Aposentada"},
    {"Motorista", "Motorista"},
    {"Enfermeiro", "Enfermeira"},
    {"Contador", "Contadora"},
    {"Vendedor", "Vendedora"},
    {"Analista de sistemas", "Analista de sistemas"},
    {"Funcionário público", "Funcionária pública"},
    {"Autônomo", "Autônoma"},
    {"Médico", "Médica"},
}};

const std::array<const char *, 9> kInsurers = {"Unimed", "Bradesco Saúde", "SulAmérica", "Amil",        "Particular",
                                               "Cassi",  "Golden Cross",   "Hapvida",    "Porto Seguro"};

const std::array<const char *, 8> kBloodTypes = {"O+", "A+", "B+", "AB+", "O-", "A-", "B-", "AB-"};

const std::array<const char *, 10> kDiagnoses = {"Córnea normal.",
                                                 "Astigmatismo regular a favor da regra.",
                                                 "Astigmatismo regular contra a regra.",
                                                 "Astigmatismo oblíquo.",
                                                 "Suspeita de ceratocone; repetir em seis meses.",
                                                 "Ceratocone central.",
                                                 "Ceratocone inferior, estável em relação ao exame anterior.",
                                                 "Astigmatismo irregular após trauma.",
                                                 "Avaliação pré-operatória de cirurgia refrativa.",
                                                 "Controle pós-operatório de cirurgia refrativa."};

const std::array<const char *, 6> kRemarks = {
    "Paciente usa lentes de contato gelatinosas; suspensas uma semana antes do exame.",
    "Paciente usa lentes de contato rígidas; suspensas três semanas antes do exame.",
    "Filme lacrimal irregular; exame repetido após lubrificação.",
    "Boa fixação.",
    "Paciente com dificuldade de fixação.",
    "Encaminhado pelo oftalmologista assistente."};

// The longest names UniqueName accepts for patients and physicians. A longer candidate is redrawn,
// not cut.
constexpr int kMaxPatientName = 50;
constexpr int kMaxPhysicianName = 25;

// The tables are UTF-8 literals with accents, so each one goes through fromUtf8.
QString Text(const char *text) { return QString::fromUtf8(text); }

// Returns `count` random decimal digits with leading zeros kept, e.g. "00731942" for 8.
QString Digits(Random &random, int count) {
    QString text(count, u'0');
    for (int i = 0; i < count; ++i) text[i] = QChar(u'0' + random.Below(10));
    return text;
}

// "12.345.678-9"
QString IdentityNumber(Random &random) {
    const QString d = Digits(random, 8);
    // The check figure is drawn apart from the eight digits: digits 12345678 and a 9 give
    // 12.345.678-9.
    return QStringLiteral("%1.%2.%3-%4").arg(d.left(2), d.mid(2, 3), d.mid(5, 3)).arg(random.Below(10));
}

QString Phone(Random &random, const City &city) {
    // Area code, then a 9 and eight digits seven times in ten, otherwise eight digits alone. For
    // area code 21 that is 11 or 10 characters.
    return Text(city.areaCode) + (random.Chance(0.7) ? QStringLiteral("9") + Digits(random, 8) : Digits(random, 8));
}

// City prefix plus 0 to 899, zero-padded to five digits, then three digits. Prefix 1000 plus 23
// gives 01023-xxx.
QString PostalCode(Random &random, const City &city) {
    return QStringLiteral("%1-%2")
        .arg(city.postalPrefix + random.Below(900), 5, 10, QChar(u'0'))
        .arg(random.Below(1000), 3, 10, QChar(u'0'));
}

QString FirstName(Random &random, bool female) { return Text(random.Pick(female ? kFemaleNames : kMaleNames)); }
// The index comes from Skewed, so earlier, more common surnames are drawn more often.
QString Surname(Random &random) { return Text(kSurnames[static_cast<std::size_t>(random.Skewed(kSurnames.size()))]); }

// "Ana Paula Souza Lima": one or two given names, then two surnames.
QString PersonName(Random &random, bool female, QString &surname1, QString &surname2) {
    QString name = FirstName(random, female);
    if (random.Chance(0.35)) {
        const QString second = FirstName(random, female);
        // A repeated second given name is dropped rather than redrawn, which leaves one given
        // name.
        if (second != name) name += u' ' + second;
    }
    // Both surnames are handed back so the parents' names can end in them.
    surname1 = Surname(random);
    // Redrawn until it differs from the first. The list has distinct entries, so the loop ends.
    do surname2 = Surname(random);
    while (surname2 == surname1);
    return name + u' ' + surname1 + u' ' + surname2;
}

// A name not in `taken` and at most `maxLength` characters long, added to `taken`.
template <typename Make>
QString UniqueName(QSet<QString> &taken, int maxLength, Make make) {
    // Each attempt draws fresh values from the shared Random, so a collision shifts every later
    // value. After 1000 failed attempts the call throws, and GenerateLargeClinic rolls back the
    // whole run.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QString name = make();
        if (name.size() <= maxLength && !taken.contains(name)) {
            taken.insert(name);
            return name;
        }
    }
    throw std::invalid_argument("no unused name left for another person of the made-up clinic");
}

// Loads every stored Nome of the table so the run never repeats an existing name. A failed query
// throws DatabaseError.
QSet<QString> NamesIn(QSqlDatabase &db, const QString &table) {
    QSet<QString> names;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The table is qualified as Name.Name, the same form the Inserter uses.
    if (!query.exec(QStringLiteral("SELECT \"Nome\" FROM %1")
                        .arg(records::QuoteIdentifier(table) + u'.' + records::QuoteIdentifier(table))))
        throw DatabaseError(query.lastError().text());
    while (query.next()) names.insert(query.value(0).toString());
    return names;
}

// An insert statement for `fields` of `table`, prepared once and run for every row.
class Inserter {
public:
    // Builds INSERT INTO t.t (columns) VALUES (?, ?, ...) with one placeholder per field. A failed
    // prepare throws before any row is written.
    Inserter(QSqlDatabase &db, const QString &table, const QStringList &fields) : query_(db) {
        QStringList columns, marks;
        for (const QString &field : fields) {
            columns << records::QuoteIdentifier(field);
            marks << QStringLiteral("?");
        }
        const QString qualified = records::QuoteIdentifier(table) + u'.' + records::QuoteIdentifier(table);
        if (!query_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(qualified, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw DatabaseError(query_.lastError().text());
        // One value slot per field, indexed by the field's position in `fields`.
        values_.resize(static_cast<std::size_t>(fields.size()));
    }
    // Values of the next row in field order; an unset one is stored empty.
    QVariant &operator[](int field) { return values_[static_cast<std::size_t>(field)]; }
    // Stores the row and returns its automatic key; the values are cleared for the next one.
    int Insert(KeyRange &keys) {
        // Binding and clearing happen in the same pass, so a field not set for the next row goes
        // in empty rather than repeating this row's value.
        for (std::size_t i = 0; i < values_.size(); ++i) {
            query_.bindValue(static_cast<int>(i), values_[i]);
            values_[i] = QVariant();
        }
        if (!query_.exec()) throw DatabaseError(query_.lastError().text());
        // The key is the driver's last insert id for the statement just run.
        const int key = query_.lastInsertId().toInt();
        // A zero `first` marks an empty range, so the first row's key starts it; later rows move
        // only `last`. Keys 41 to 45 then give count() 5.
        if (keys.first == 0) keys.first = key;
        keys.last = key;
        return key;
    }

private:
    // Prepared once in the constructor and executed once per row.
    QSqlQuery query_;
    std::vector<QVariant> values_;
};

// ISO form, e.g. 2015-01-05.
QString IsoDate(const QDate &date) { return date.toString(Qt::ISODate); }
// Seconds since midnight as HH:mm:ss: 30615 gives 08:30:15.
QString ClockTime(int secondsOfDay) { return QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("HH:mm:ss")); }

// Returns the new keys in insertion order; patients draw their physician from them.
std::vector<int> InsertPhysicians(QSqlDatabase &db, Random &random, int count, KeyRange &keys) {
    QSet<QString> taken = NamesIn(db, QStringLiteral("Medicos"));
    Inserter row(db, QStringLiteral("Medicos"),
                 {QStringLiteral("Nome"), QStringLiteral("RG"), QStringLiteral("CIC"), QStringLiteral("CRM"),
                  QStringLiteral("Sexo"), QStringLiteral("DataNascimento"), QStringLiteral("Cidade"),
                  QStringLiteral("Estado"), QStringLiteral("Fone")});
    std::vector<int> physicianKeys;
    physicianKeys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool female = random.Chance(0.5);
        const City &city = random.Pick(kCities);
        // The lambda draws from the shared Random on every attempt. The title, one given name and
        // one surname must fit in 25 characters.
        row[0] = UniqueName(taken, kMaxPhysicianName, [&] {
            return (female ? QStringLiteral("Dra. ") : QStringLiteral("Dr. ")) + FirstName(random, female) + u' ' +
                   Surname(random);
        });
        row[1] = IdentityNumber(random);
        // Any nine-digit base, completed with its two check digits.
        row[2] = CpfWithCheckDigits(random.Below(1000000000));
        // A five-digit register number and the city's state, e.g. 48213/SP.
        row[3] = QStringLiteral("%1/%2").arg(random.Between(10000, 99999)).arg(Text(city.state));
        row[4] = female ? QStringLiteral("F") : QStringLiteral("M");
        // Birth day drawn among 14600 days (40 years of 365) from 1 January 1950.
        row[5] = IsoDate(QDate(1950, 1, 1).addDays(random.Below(40 * 365)));
        row[6] = Text(city.name);
        row[7] = Text(city.state);
        row[8] = Phone(random, city);
        // Insert binds and clears the row and extends the Medicos key range.
        physicianKeys.push_back(row.Insert(keys));
    }
    return physicianKeys;
}

// A stored patient's key kept with its physician's key, so exams can fill CodResp without a
// lookup.
struct Patient {
    int key;
    int physician;
};

// `physicians` must be non-empty when count is positive; GenerateLargeClinic checks this before
// calling.
std::vector<Patient> InsertPatients(QSqlDatabase &db, Random &random, int count, const std::vector<int> &physicians,
                                    KeyRange &keys) {
    QSet<QString> taken = NamesIn(db, QStringLiteral("Pacientes"));
    taken.reserve(taken.size() + count);
    // Indexes into the Inserter in the same order as the field list below; the two must change
    // together.
    enum Field {
        Physician,
        Name,
        Identity,
        Taxpayer,
        Sex,
        Marital,
        Birth,
        Birthplace,
        BirthState,
        Father,
        Mother,
        Street,
        Complement,
        District,
        CityName,
        State,
        Postal,
        Profession,
        Insurer,
        Blood,
        PhoneNumber
    };
    Inserter row(db, QStringLiteral("Pacientes"),
                 {QStringLiteral("CodMedico"),
                  QStringLiteral("Nome"),
                  QStringLiteral("RG"),
                  QStringLiteral("CIC"),
                  QStringLiteral("Sexo"),
                  QStringLiteral("EstadoCivil"),
                  QStringLiteral("DataNascimento"),
                  QStringLiteral("Naturalidade"),
                  QStringLiteral("EstadoNaturalidade"),
                  QStringLiteral("Pai"),
                  QStringLiteral("Mae"),
                  QStringLiteral("Rua"),
                  QStringLiteral("Complemento"),
                  QStringLiteral("Bairro"),
                  QStringLiteral("Cidade"),
                  QStringLiteral("Estado"),
                  QStringLiteral("CEP"),
                  QStringLiteral("Profissao"),
                  QStringLiteral("Convenio"),
                  QStringLiteral("TipoSang"),
                  QStringLiteral("Fone")});
    std::vector<Patient> patients;
    patients.reserve(static_cast<std::size_t>(count));
    const QDate oldest(1930, 1, 1);
    // Birth days run from 1930-01-01 to the day before 2010-12-31, since Below never returns
    // birthSpan itself.
    const int birthSpan = static_cast<int>(oldest.daysTo(QDate(2010, 12, 31)));
    for (int i = 0; i < count; ++i) {
        const bool female = random.Chance(0.55);
        // Uniform choice among the new physicians, which spreads patients evenly at random.
        const int physician = physicians[static_cast<std::size_t>(random.Below(static_cast<int>(physicians.size())))];
        const City &home = random.Pick(kCities);
        // Six patients in ten were born in their home city.
        const City &birthplace = random.Chance(0.6) ? home : random.Pick(kCities);
        const QDate birth = oldest.addDays(random.Below(birthSpan));
        QString surname1, surname2;
        row[Physician] = static_cast<double>(physician);
        // The lambda rewrites surname1 and surname2 on every attempt. The values left are those of
        // the accepted name, which the parents' names reuse below.
        row[Name] = UniqueName(taken, kMaxPatientName, [&] { return PersonName(random, female, surname1, surname2); });
        row[Identity] = IdentityNumber(random);
        row[Taxpayer] = CpfWithCheckDigits(random.Below(1000000000));
        row[Sex] = female ? QStringLiteral("F") : QStringLiteral("M");
        // Born before 2000 counts as adult; a child is always single and a student.
        const bool adult = birth.year() < 2000;
        // For adults, 'C' comes out with probability 3/6, 'S' with 2/6 and 'D' with 1/6.
        row[Marital] = !adult ? QStringLiteral("S") : QString(QChar(u"CCCSSD"[random.Below(6)]));
        row[Birth] = IsoDate(birth);
        row[Birthplace] = Text(birthplace.name);
        row[BirthState] = Text(birthplace.state);
        // Children take the mother's surname, then the father's.
        if (random.Chance(0.6)) row[Father] = FirstName(random, false) + u' ' + Surname(random) + u' ' + surname2;
        // The mother's name is always set. The father's is left empty four times in ten.
        row[Mother] = FirstName(random, true) + u' ' + Surname(random) + u' ' + surname1;
        row[Street] = Text(random.Pick(kStreets)) + QStringLiteral(", %1").arg(random.Between(1, 2999));
        if (random.Chance(0.3))
            row[Complement] = QStringLiteral("Apto. %1").arg(random.Between(1, 30) * 10 + random.Between(1, 4));
        row[District] = Text(random.Pick(kDistricts));
        row[CityName] = Text(home.name);
        row[State] = Text(home.state);
        row[Postal] = PostalCode(random, home);
        // kProfessions[4] is the student pair; column 1 holds the female form and column 0 the
        // male.
        row[Profession] = Text((adult ? random.Pick(kProfessions) : kProfessions[4])[female ? 1 : 0]);
        row[Insurer] = Text(random.Pick(kInsurers));
        // Four patients in ten have a blood type; the rest leave it empty.
        if (random.Chance(0.4)) row[Blood] = Text(random.Pick(kBloodTypes));
        row[PhoneNumber] = Phone(random, home);
        patients.push_back({row.Insert(keys), physician});
    }
    return patients;
}

void InsertExams(QSqlDatabase &db, Random &random, int count, const std::vector<Patient> &patients, KeyRange &keys) {
    // Returns before preparing anything, so `patients` may be empty when no exams are asked for.
    if (count == 0) return;
    enum Field { PatientKey, Responsible, Date, Time, Eye, Kind, Diagnosis, Remark };
    Inserter row(
        db, QStringLiteral("Exames"),
        {QStringLiteral("CodPaciente"), QStringLiteral("CodResp"), QStringLiteral("Data"), QStringLiteral("Hora"),
         QStringLiteral("Olho"), QStringLiteral("TipoExame"), QStringLiteral("Diag"), QStringLiteral("Observacao")});
    std::vector<QDate> workingDays;
    // Every Monday to Friday from 2015-01-05 to 2024-12-20, holidays included.
    for (QDate day(2015, 1, 5); day <= QDate(2024, 12, 20); day = day.addDays(1))
        if (day.dayOfWeek() <= 5) workingDays.push_back(day);
    const int64_t days = static_cast<int64_t>(workingDays.size());

    // First visits in an order of their own, so that early keys are not all early patients.
    const int patientCount = static_cast<int>(patients.size());
    std::vector<int> firstVisits(patients.size());
    std::iota(firstVisits.begin(), firstVisits.end(), 0);
    // Fisher–Yates shuffle of patient indexes driven by Random, so the visiting order is the same
    // for a given seed.
    for (int i = patientCount - 1; i > 0; --i)
        std::swap(firstVisits[static_cast<std::size_t>(i)], firstVisits[static_cast<std::size_t>(random.Below(i + 1))]);

    // Each visit holds up to two exams, so 7 exams make 4 visits, the last of them with one eye.
    const int visits = (count + 1) / 2;
    const QString eyes[] = {QStringLiteral("OD"), QStringLiteral("OS")};
    for (int visit = 0; visit < visits; ++visit) {
        // The first patientCount visits follow the shuffled order, so every patient has one visit
        // before any has two. Later visits pick a patient at random.
        const Patient &patient = patients[static_cast<std::size_t>(
            visit < patientCount ? firstVisits[static_cast<std::size_t>(visit)] : random.Below(patientCount))];
        // The visits share the working days in order; within a day, from 8:00 to 18:00.
        const int64_t position = visit * days;
        // Computed in 64 bits because visit times days can exceed int. The division maps visit v
        // to working day v*days/visits, spreading visits evenly in key order: with 4 visits and
        // 2600 days, visit 1 falls on day 650.
        const QString date = IsoDate(workingDays[static_cast<std::size_t>(position / visits)]);
        // The remainder places the visit within the 36000 seconds from 8:00 to 18:00, plus up to
        // 59 seconds of jitter.
        int seconds = 8 * 3600 + static_cast<int>((position % visits) * 36000 / visits) + random.Below(60);
        // Two eyes, except on the last visit of an odd count, where count - 2*visit is 1.
        const int eyesExamined = std::min(2, count - 2 * visit);
        for (int e = 0; e < eyesExamined; ++e) {
            row[PatientKey] = static_cast<double>(patient.key);
            row[Responsible] = static_cast<double>(patient.physician);
            row[Date] = date;
            row[Time] = ClockTime(seconds);
            // e runs 0 then 1, so "OD" is always stored before "OS".
            row[Eye] = eyes[e];
            row[Kind] = QStringLiteral("T");
            if (random.Chance(0.08)) row[Diagnosis] = Text(random.Pick(kDiagnoses));
            if (random.Chance(0.05)) row[Remark] = Text(random.Pick(kRemarks));
            // The returned key is unused here; only the exam range grows.
            row.Insert(keys);
            // The next eye is examined 1 to 4 minutes later.
            seconds += random.Between(60, 240);
        }
    }
}

}  // namespace

// Each check digit is a weighted sum of the digits so far modulo 11, with weights counting down to
// 2; a remainder of 0 or 1 gives 0, otherwise 11 minus it. For 123456789 the first sum is 210,
// remainder 1, digit 0. The second sum is 255, remainder 2, digit 9, giving 12345678909.
QString CpfWithCheckDigits(int nineDigits) {
    if (nineDigits < 0 || nineDigits > 999999999) throw std::invalid_argument("a CPF base has nine digits");
    QString digits = QStringLiteral("%1").arg(nineDigits, 9, 10, QChar(u'0'));
    // The second pass includes the first check digit: length 10 uses weights 11 down to 2.
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i) sum += digits[i].digitValue() * (length + 1 - i);
        const int rest = sum % 11;
        digits += QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
    }
    return digits;
}

GeneratedClinic GenerateLargeClinic(records::TDMPrincipal &data, int physicians, int patients, int exams,
                                    unsigned seed) {
    // Counts are checked before any table is touched, so a refused call opens nothing.
    if (physicians < 0 || patients < 0 || exams < 0) throw std::invalid_argument("negative number of rows");
    if (patients > 0 && physicians == 0) throw std::invalid_argument("patients need a physician");
    if (exams > 0 && patients == 0) throw std::invalid_argument("exams need a patient");

    // Attached (opened) before the transaction: a file cannot be attached inside one.
    std::vector<TTable *> opened;
    std::vector<TTable *> wereOpen;
    // Closes only the tables this call opened; tables the caller had open stay open.
    const auto closeOpened = [&] {
        for (TTable *table : opened) table->Close();
    };
    for (TTable *table : {&data.tblMedicos, &data.tblPacientes, &data.tblExames}) {
        if (table->active()) {
            // A table in any state other than Browse is refused rather than written beside.
            if (table->state() != records::TableState::Browse)
                throw DatabaseError(QStringLiteral("A tabela %1 está em edição.").arg(table->tableName()));
            wereOpen.push_back(table);
        } else if (table->Open()) {
            opened.push_back(table);
        } else {
            // Tables opened earlier in the loop are closed before throwing.
            closeOpened();
            throw DatabaseError(QStringLiteral("Não foi possível abrir a tabela %1.").arg(table->filePath()));
        }
    }

    GeneratedClinic clinic;
    // All three tables share this connection, so one transaction covers every insert.
    QSqlDatabase db = data.database();
    try {
        if (!db.transaction()) throw DatabaseError(db.lastError().text());
        try {
            // The calls run in a fixed order (physicians, patients, exams) on one Random.
            // Reordering them changes every row for a seed.
            Random random(seed);
            const std::vector<int> physicianKeys = InsertPhysicians(db, random, physicians, clinic.physicians);
            const std::vector<Patient> patientRows =
                InsertPatients(db, random, patients, physicianKeys, clinic.patients);
            InsertExams(db, random, exams, patientRows, clinic.exams);
            if (!db.commit()) throw DatabaseError(db.lastError().text());
        } catch (...) {
            // Rolls back on any exception, including std::invalid_argument from UniqueName, then
            // rethrows so the outer handler closes the tables.
            db.rollback();
            throw;
        }
    } catch (...) {
        closeOpened();
        throw;
    }
    closeOpened();
    // Tables that stay open show the new rows.
    for (TTable *table : wereOpen) table->First();
    return clinic;
}

GeneratedClinic GenerateLargeClinic(const QString &databaseDir, int physicians, int patients, int exams,
                                    unsigned seed) {
    // Absent table files are created before the data module opens the directory.
    records::CreateMissingTables(databaseDir);
    records::TDMPrincipal data(databaseDir);
    return GenerateLargeClinic(data, physicians, patients, exams, seed);
}

}  // namespace orvia::demo
