// One workstation of a clinic under load, against the installation an ORVIA.INI describes
// (its records on the PostgreSQL server or in SQLite files, its EXAMES directory), through the
// code the program itself saves, edits and deletes with; and the check of what several such
// workstations, some of them killed, leave behind.
//
//   orvia_clinic_load setup ORVIA.INI [--shared N]
//       the server's database and the tables where missing, a physician, N shared patients (4)
//   orvia_clinic_load run ORVIA.INI [--exams N] [--seed S]
//       saves N exams (250) for patients of its own, edits the shared patients between them
//       (re-reading and trying again when another workstation changed the row meanwhile),
//       deletes one of its own patients now and then; one JSON line of what it did
//   orvia_clinic_load check ORVIA.INI [--after-start] [--edits N]
//       the rows against the files (InstallationCheck.h) as one JSON line; exit 1 on a fault,
//       or, with --after-start, on anything left for the start too; --edits: the shared
//       patients must count exactly N edits
//   orvia_clinic_load start ORVIA.INI
//       what the program's start-up does with the exam files (CheckExamFiles and the list of
//       files without a row); exit 1 when it finds an exam file without a row
#include "AppConfig.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "ExamStore.h"
#include "FileText.h"
#include "IniFile.h"
#include "InstallationCheck.h"
#include "Iniciando.h"
#include "Schema.h"
#include "ServerSchema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orvia;

namespace {

struct Options {
    std::string command;
    std::string ini;
    int shared = 4;
    int exams = 250;
    unsigned seed = 0;
    bool afterStart = false;
    int edits = -1;
};

AppConfig ReadConfig(const std::string &path) {
    IniFile ini(path);
    if (!ini.Exists()) throw std::runtime_error("no " + path);
    AppConfig config;
    try {
        ReadAppConfig(ini, config);
    } catch (const std::exception &) {
        // A calibration date that does not parse: the program tells of it and goes on with the
        // keys read before it, which hold the directories and the records' place.
    }
    return config;
}

void OpenTables(records::TDMPrincipal &data) {
    for (records::TTable *table : {&data.tblPacientes, &data.tblMedicos, &data.tblExames, &data.tblLaudos})
        if (!table->Open())
            throw std::runtime_error("table " + table->tableName().toStdString() + " not opened: " +
                                     table->damage().toStdString());
}

// The server's database the installation names, made when absent (by the user of [BANCO]).
void CreateServerDatabase(const records::DatabaseSettings &settings) {
    const QString name = QStringLiteral("orvia-clinic-load-admin");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            query.addBindValue(settings.name);
            if (!query.exec()) failure = query.lastError().text();
            else if (!query.next() &&
                     !query.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE "
                                                "'pt-BR' LOCALE 'C.UTF-8' TEMPLATE template0")
                                     .arg(records::QuoteIdentifier(settings.name))))
                failure = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

int Setup(const Options &options) {
    const AppConfig config = ReadConfig(options.ini);
    fs::create_directories(config.examsDir);
    if (!config.reportsDir.empty()) fs::create_directories(config.reportsDir);
    if (config.database.backend == records::Backend::PostgreSQL) {
        CreateServerDatabase(config.database);
        const QString connection = records::OpenRecordsConnection(config.database);
        try {
            records::CreateMissingServerTables(QSqlDatabase::database(connection, false));
        } catch (...) {
            records::CloseRecordsConnection(connection);
            throw;
        }
        records::CloseRecordsConnection(connection);
    } else {
        fs::create_directories(config.database.directory.toStdString());
        records::CreateMissingTables(config.database.directory);
    }
    records::TDMPrincipal data(config.database);
    OpenTables(data);
    if (data.tblMedicos.IsEmpty()) {
        data.tblMedicos.Append();
        data.tblMedicos.SetValue(QStringLiteral("Nome"), QStringLiteral("Médico da carga"));
        if (!data.tblMedicos.Post()) return 2;
    }
    data.tblMedicos.First();
    const int physician = data.tblMedicos.Key();
    for (int i = 1; i <= options.shared; ++i) {
        const QString name = QString::fromUtf8(kSharedPatientPrefix) + QString::number(i);
        if (data.tblPacientes.Locate(QStringLiteral("Nome"), name)) continue;
        data.tblPacientes.Append();
        data.tblPacientes.SetValue(QStringLiteral("Nome"), name);
        data.tblPacientes.SetValue(QStringLiteral("CodMedico"), physician);
        data.tblPacientes.SetValue(QLatin1String(kSharedCounterField), QStringLiteral("0"));
        if (!data.tblPacientes.Post()) return 2;
    }
    return 0;
}

// Made-up measures of a plausible cornea, different for each seed.
ExamData Measures(std::mt19937 &random) {
    ExamData exam{};
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 14;
        for (int j = 1; j < kRings; ++j) {
            exam.m[k][j] = 12.0 * j + std::uniform_real_distribution<double>(0.0, 0.5)(random);
            exam.d[k][j] = 43.0 + std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        }
    }
    exam.centre = {320, 240};
    exam.pupil = {300, 220, 340, 260};
    return exam;
}

struct Tally {
    int saved = 0;
    int edits = 0;
    int refusals = 0;
    int deletions = 0;
    int patients = 0;
    int errors = 0;
};

class Workstation {
public:
    Workstation(const AppConfig &config, unsigned seed)
        : config_(config), data_(config.database), random_(seed), tag_(QUuid::createUuid().toString(QUuid::Id128).left(8)) {
        OpenTables(data_);
        data_.tblMedicos.First();
        physician_ = data_.tblMedicos.Key();
        QSqlQuery shared(data_.database());
        shared.prepare(QStringLiteral("SELECT \"Codigo\" FROM %1 WHERE \"Nome\" LIKE ?").arg(data_.tblPacientes.Qualified()));
        shared.addBindValue(QString::fromUtf8(kSharedPatientPrefix) + QLatin1Char('%'));
        if (!shared.exec()) throw records::DatabaseError(shared.lastError().text());
        while (shared.next()) shared_.push_back(shared.value(0).toInt());
    }

    Tally Run(int exams) {
        for (int i = 0; i < std::clamp(exams / 10, 2, 25); ++i) NewPatient();
        for (int n = 0; n < exams; ++n) {
            Guarded([&] { SaveExam(n); });
            if (n % 3 == 0 && !shared_.empty()) Guarded([&] { EditShared(); });
            if (n % 20 == 19) Guarded([&] { DeleteOwn(); });
        }
        return tally_;
    }

private:
    template <typename Step>
    void Guarded(Step step) {
        try {
            step();
        } catch (const std::exception &error) {
            ++tally_.errors;
            std::fprintf(stderr, "orvia_clinic_load: %s\n", error.what());
            for (records::TTable *table : {&data_.tblPacientes, &data_.tblExames})
                if (table->editing()) table->Cancel();
        }
    }

    void NewPatient() {
        records::TTable &patients = data_.tblPacientes;
        patients.Append();
        patients.SetValue(QStringLiteral("Nome"), QStringLiteral("Carga %1 %2").arg(tag_).arg(++named_));
        patients.SetValue(QStringLiteral("CodMedico"), physician_);
        if (!patients.Post()) throw records::DatabaseError(QStringLiteral("paciente não gravado"));
        own_.push_back(patients.Key());
        ++tally_.patients;
    }

    void SaveExam(int n) {
        NewExam exam;
        exam.patient = own_[std::uniform_int_distribution<std::size_t>(0, own_.size() - 1)(random_)];
        exam.responsible = physician_;
        exam.eye = n % 2 ? QStringLiteral("OS") : QStringLiteral("OD");
        exam.when = QDateTime::currentDateTime();
        exam.diagnosis = QStringLiteral("Carga %1").arg(n);
        StoreNewExam(data_, config_.examsDir, exam, Measures(random_));
        ++tally_.saved;
    }

    // One more edit counted in a shared patient: read, a moment as the operator types, store;
    // refused when another workstation stored the row meanwhile, then read again and retried.
    void EditShared() {
        records::TTable &patients = data_.tblPacientes;
        const int code = shared_[std::uniform_int_distribution<std::size_t>(0, shared_.size() - 1)(random_)];
        for (;;) {
            if (!patients.Locate(code)) throw records::DatabaseError(QStringLiteral("paciente compartilhado ausente"));
            patients.Refresh();
            patients.Edit();
            const int count = patients.AsString(QLatin1String(kSharedCounterField)).toInt();
            QThread::msleep(std::uniform_int_distribution<unsigned>(0, 4)(random_));
            patients.SetValue(QLatin1String(kSharedCounterField), QString::number(count + 1));
            try {
                if (!patients.Post()) throw records::DatabaseError(QStringLiteral("edição não gravada"));
                ++tally_.edits;
                return;
            } catch (const records::DatabaseError &error) {
                if (error.code() != records::kRowChangedMeanwhile) throw;
                patients.Cancel();
                ++tally_.refusals;
            }
        }
    }

    // One of its own patients goes with its exams, as the explorer deletes it; a new one
    // takes its place.
    void DeleteOwn() {
        const std::size_t which = std::uniform_int_distribution<std::size_t>(0, own_.size() - 1)(random_);
        const int code = own_[which];
        own_.erase(own_.begin() + static_cast<std::ptrdiff_t>(which));
        NewPatient();
        DeletePatient(data_, config_.examsDir, config_.reportsDir, code);
        ++tally_.deletions;
    }

    const AppConfig &config_;
    records::TDMPrincipal data_;
    std::mt19937 random_;
    QString tag_;
    int physician_ = 0;
    int named_ = 0;
    std::vector<int> shared_;
    std::vector<int> own_;
    Tally tally_;
};

int RunLoad(const Options &options) {
    const AppConfig config = ReadConfig(options.ini);
    Workstation workstation(config, options.seed ? options.seed : std::random_device{}());
    const Tally tally = workstation.Run(options.exams);
    std::printf("{\"gravados\":%d,\"edicoes\":%d,\"recusas\":%d,\"exclusoes\":%d,\"pacientes\":%d,\"erros\":%d}\n",
                tally.saved, tally.edits, tally.refusals, tally.deletions, tally.patients, tally.errors);
    return tally.errors == 0 ? 0 : 1;
}

int Check(const Options &options) {
    const AppConfig config = ReadConfig(options.ini);
    records::TDMPrincipal data(config.database);
    OpenTables(data);
    const InstallationCounts counts = CheckInstallation(data, config.examsDir);
    std::printf("%s\n", counts.Json().c_str());
    if (counts.faults() != 0) return 1;
    if (options.afterStart && counts.pending() != 0) return 1;
    if (options.edits >= 0 && counts.sharedEdits != options.edits) return 1;
    return 0;
}

// The start-up's look at the exam files, as RunStartupSequence makes it once the tables are
// open (without its box and its message).
int Start(const Options &options) {
    const AppConfig config = ReadConfig(options.ini);
    records::TDMPrincipal data(config.database);
    OpenTables(data);
    const ExamFilesCheck check = CheckExamFiles(data, config.examsDir);
    if (!config.dataDir.empty()) {
        RemoveStaleTemporaries(config.dataDir);
        UpdateFilesWithoutRowList((fs::path(config.dataDir) / kFilesWithoutRowListName).string(), check.withoutRow);
    }
    std::printf("{\"completados\":%d,\"temporariosRemovidos\":%d,\"exclusoesTerminadas\":%d,\"semRegistro\":%zu}\n",
                check.filesCompleted, check.temporariesRemoved, check.deletionsFinished, check.withoutRow.size());
    for (const std::string &file : check.withoutRow) std::fprintf(stderr, "sem registro: %s\n", file.c_str());
    return check.withoutRow.empty() ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: orvia_clinic_load setup ORVIA.INI [--shared N]\n"
                 "       orvia_clinic_load run ORVIA.INI [--exams N] [--seed S]\n"
                 "       orvia_clinic_load check ORVIA.INI [--after-start] [--edits N]\n"
                 "       orvia_clinic_load start ORVIA.INI\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return Usage();
    Options options;
    options.command = argv[1];
    options.ini = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--after-start") options.afterStart = true;
        else if (option == "--shared" && valued) options.shared = std::stoi(argv[++i]);
        else if (option == "--exams" && valued) options.exams = std::stoi(argv[++i]);
        else if (option == "--seed" && valued) options.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (option == "--edits" && valued) options.edits = std::stoi(argv[++i]);
        else return Usage();
    }
    try {
        if (options.command == "setup") return Setup(options);
        if (options.command == "run") return RunLoad(options);
        if (options.command == "check") return Check(options);
        if (options.command == "start") return Start(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "orvia_clinic_load: %s\n", error.what());
        return 2;
    }
    return Usage();
}
