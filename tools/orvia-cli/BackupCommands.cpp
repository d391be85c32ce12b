/*
 * Runs the backup, restore and medium-check subcommands against the installation whose ORVIA.INI
 * the tool finds. Backup and restore both go through RunOnInstallation, which takes these steps in
 * order: check the medium option, make a QCoreApplication if none exists, build an Installation,
 * open its four tables, point BackUp.ini's destination at the medium, then run the procedure with
 * stderr captured and map its status to an exit status. Once PointAt has run, the Installation's
 * destructor writes the previous destination back, whichever way the command returns.
 * VerifyBackupCommand needs no installation and only reads the medium's manifest and files.
 */
#include "BackupCommands.h"

#include "BackupIni.h"
#include "BackupProcedure.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "DataModule.h"
#include "DatabaseConfig.h"
#include "Medium.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <memory>

namespace orvia::cli {

namespace {

std::string Local(const QString &text) { return text.toStdString(); }

// Prints the line as Fail does, but returns kExitFailed (1) rather than Fail's kExitBadInput (2),
// so a failed run is told apart from bad arguments.
int Failed(const std::string &message) {
    Fail(message);
    return kExitFailed;
}

// The installation orvia-cli belongs to, and the destination of its "BackUp.ini" pointed at
// the medium of the command for the run (then put back as it was).
class Installation {
public:
    // ok_ only records whether ORVIA.INI exists; the fields are filled either way, and a missing
    // key reads as an empty text.
    Installation() {
        const IniFile config = InstallationConfig();
        const auto text = [&](const char *section, const char *key) {
            return QString::fromStdString(config.ReadString(section, key, ""));
        };
        ok_ = config.Exists();
        const QString programDir = QFileInfo(QString::fromStdString(config.Path())).absolutePath();
        place = {programDir,
                 text("DIRETORIOS", "DIRCT"),
                 text("DIRETORIOS", "BANCODADOS"),
                 text("DIRETORIOS", "EXAMES"),
                 text("DIRETORIOS", "LAUDOS"),
                 text("BACKUP", "MODULO")};
        // An empty data directory falls back to the directory that holds ORVIA.INI.
        if (place.dataDir.isEmpty()) place.dataDir = programDir;
        database_ = records::ReadDatabaseSettings(config);
        // The library finds this installation whatever the working directory.
        qputenv("ORVIA_PROGRAM_DIR", programDir.toUtf8());
    }
    // Writes back the destination PointAt saved, so the medium given on the command line does not
    // stay in BackUp.ini after the run; nothing is written when PointAt never ran.
    ~Installation() {
        if (pointed_) {
            backup::BackupIni ini{place.backupIniPath()};
            ini.SetDestination(previous_);
        }
    }
    bool ok() const { return ok_; }
    // The directory of BackUp.ini is created before the ini is written. The old destination is
    // read before it is overwritten, for the destructor to restore.
    void PointAt(const QString &medium) {
        backup::BackupIni ini{place.backupIniPath()};
        QDir().mkpath(QFileInfo(ini.path).absolutePath());
        previous_ = ini.destination();
        ini.SetDestination(medium);
        pointed_ = true;
    }
    // The four tables the backup works on, in the table files or on the server as ORVIA.INI
    // says; the reason when one does not open and they are `required` (a restore puts back
    // tables that are missing or damaged).
    std::string OpenTables(bool required) {
        // The database directory is created only for the SQLite backend; server backends skip it.
        if (database_.backend == records::Backend::SQLite) QDir().mkpath(place.databaseDir);
        data = std::make_unique<records::TDMPrincipal>(database_);
        // When `required`, the first table that fails to open stops the command and names its
        // file. Otherwise, as for a restore, failures are ignored and every table is still tried.
        for (records::TTable *table : {&data->tblPacientes, &data->tblMedicos, &data->tblExames, &data->tblLaudos})
            if (!table->Open() && required) return "não foi possível abrir a tabela " + Local(table->filePath());
        return {};
    }

    maintenance::BackupPlace place;
    std::unique_ptr<records::TDMPrincipal> data;

private:
    bool ok_ = false;
    bool pointed_ = false;
    QString previous_;
    records::DatabaseSettings database_;
};

// Parses "--to DIR" / "--from DIR" into an existing absolute directory.
bool MediumArgument(const std::vector<std::string> &arguments, const char *option, QString &medium, int &status) {
    Options options;
    if (!ParseOptions(arguments, {option}, {}, options)) {
        status = Fail(std::string("uso: --") + option + " DIRETORIO");
        return false;
    }
    const QFileInfo directory(QString::fromStdString(options[option]));
    if (!directory.isDir()) {
        status = Fail("o diretório " + options[option] + " não existe");
        return false;
    }
    medium = directory.absoluteFilePath();
    return true;
}

template <typename Outcome, typename Run>
int RunOnInstallation(const std::vector<std::string> &arguments, const char *option, bool tablesRequired, Run run) {
    int status = kExitOk;
    QString medium;
    if (!MediumArgument(arguments, option, medium, status)) return status;
    int argc = 1;
    char name[] = "orvia-cli";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    Installation installation;
    if (!installation.ok()) return Failed("não foi encontrado o ORVIA.INI da instalação");
    if (const std::string error = installation.OpenTables(tablesRequired); !error.empty()) return Failed(error);
    installation.PointAt(medium);
    // Capture starts only after the tables are open and the ini is pointed, so it holds only what
    // the run and its library write. Finish runs before any Failed, so the final line reaches the
    // real stderr.
    StderrCapture capture;
    const Outcome outcome = run(installation);
    const std::string libraryLine = capture.Finish();
    // LibraryFailed reports the library's own captured text when there is some. Failed, and any
    // status without a case, ends with the outcome's own message.
    switch (outcome.status) {
    case maintenance::BackupStatus::Done: return kExitOk;
    case maintenance::BackupStatus::NoLibrary:
        return Failed("a biblioteca de backup " + Local(installation.place.module) + " não pôde ser carregada");
    case maintenance::BackupStatus::LibraryFailed:
        return Failed(libraryLine.empty() ? "a biblioteca de backup falhou" : libraryLine);
    case maintenance::BackupStatus::Failed: break;
    }
    return Failed(Local(outcome.message));
}

}  // namespace

int BackupCommand(const std::vector<std::string> &arguments) {
    // Tables are required here. The lists of missing exams and reports are printed even when the
    // run fails, but the copied files and counts only on Done.
    return RunOnInstallation<maintenance::BackupOutcome>(arguments, "to", true, [](Installation &installation) {
        maintenance::BackupHooks hooks;  // no new medium without an operator
        const maintenance::BackupOutcome outcome =
            maintenance::RunBackup(installation.place, *installation.data, nullptr, hooks);
        for (const QString &missing : outcome.lists.missingExams)
            std::cout << "exame sem arquivos, excluído: " << Local(missing) << '\n';
        for (const QString &missing : outcome.lists.missingReports)
            std::cout << "laudo sem arquivo, excluído: " << Local(missing) << '\n';
        if (outcome.status == maintenance::BackupStatus::Done) {
            for (const QString &file : outcome.lists.examList + outcome.lists.reportList)
                std::cout << "copiado: " << Local(file) << '\n';
            std::cout << "copiado: " << backup::kDatabaseFolder << '\n'
                      << outcome.examsMarked << " exames e " << outcome.reportsMarked << " laudos copiados para "
                      << Local(installation.place.destination()) << std::endl;
        }
        return outcome;
    });
}

int RestoreCommand(const std::vector<std::string> &arguments) {
    // Tables are not required, because a restore puts back missing or damaged tables. The
    // safety-copy line appears only when the outcome names one.
    return RunOnInstallation<maintenance::RestoreOutcome>(arguments, "from", false, [](Installation &installation) {
        const maintenance::RestoreOutcome outcome =
            maintenance::RunRestore(installation.place, *installation.data, nullptr, {});
        if (outcome.status == maintenance::BackupStatus::Done) {
            std::cout << outcome.files << " arquivos de exames e laudos restaurados\n"
                      << "restaurado: " << backup::kDatabaseFolder << '\n';
            if (!outcome.safetyCopy.isEmpty())
                std::cout << "banco de dados anterior guardado em " << Local(outcome.safetyCopy) << '\n';
            std::cout << std::flush;
        }
        return outcome;
    });
}

// Exactly one positional argument is taken. Bad arguments or a missing directory exit with 2; a
// missing manifest, a bad file or a BackupError exit with 1.
int VerifyBackupCommand(const std::vector<std::string> &arguments) {
    if (arguments.size() != 1) return Fail("uso: verify-backup DIRETORIO");
    const QString medium = QString::fromStdString(arguments[0]);
    if (!QFileInfo(medium).isDir()) return Fail("o diretório " + arguments[0] + " não existe");
    try {
        const backup::Manifest manifest = backup::ReadManifest(medium);
        // An empty manifest is reported as a missing one.
        if (manifest.empty()) return Failed(arguments[0] + " não tem o manifesto " + backup::kManifestFileName);
        // Only the first file that fails the check is reported, with its path and reason.
        if (const auto bad = backup::FirstBadFile(medium, manifest))
            return Failed(Local(bad->path) + " " + Local(bad->reason));
        qint64 bytes = 0;
        // The total comes from the manifest's sizes, not from the disk: three entries of 10, 20
        // and 30 bytes print "3 arquivos (60 bytes)".
        for (const auto &[path, entry] : manifest) bytes += entry.size;
        std::cout << manifest.size() << " arquivos (" << bytes << " bytes) conferem com o manifesto";
        if (const auto identity = backup::ReadIdentity(medium)) std::cout << " do disco " << Local(*identity);
        std::cout << std::endl;
    } catch (const backup::BackupError &error) {
        return Failed(error.what());
    }
    return kExitOk;
}

}  // namespace orvia::cli
