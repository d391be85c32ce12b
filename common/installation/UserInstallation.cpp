/*
 * Creates a user's installation on first start from a template beside the program. The template is
 * copied into a hidden temporary directory next to the destination, its ORVIA.INI gets absolute
 * paths, a help link is added, and the whole tree is renamed into place in one step. When the
 * destination already holds files, only what it lacks is moved in and ORVIA.INI goes last, so an
 * existing ORVIA.INI marks a finished installation. The functions return an error message, empty
 * on success.
 */
#include "UserInstallation.h"

#include "ConfigurationDirectory.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace orvia {

namespace {

constexpr const char *kIniName = "ORVIA.INI";
constexpr const char *kHelpName = "ajuda";

// Where each path of ORVIA.INI goes: under the user's installation or the program's directory.
enum class Root { User, System };
// One ORVIA.INI entry: section, key, the root it is resolved against, and the path below that
// root.
struct IniPath {
    const char *section;
    const char *key;
    Root root;
    const char *relative;
};
// The layout of a fresh installation (the build's too).
constexpr IniPath kIniPaths[] = {
    {"DIRETORIOS", "DIRCT", Root::User, "dados"},
    {"DIRETORIOS", "BANCODADOS", Root::User, "dados/Banco de Dados"},
    {"DIRETORIOS", "EXAMES", Root::User, "dados/EXAMES"},
    {"DIRETORIOS", "EXEMPLOS", Root::User, "dados/EXEMPLOS"},
    {"DIRETORIOS", "LAUDOS", Root::User, "dados/LAUDOS"},
    {"BACKUP", "MODULO", Root::System, "modulos/Backup.so"},
    {"MODULOS", "DIGITALIZACAO", Root::System, "modulos/Captor.so"},
    {"MODULOS", "PROCESSAMENTO", Root::System, "modulos/Processamento.so"},
    {"MODULOS", "DIRMAPAS", Root::System, "mapas"},
};

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// Copies the tree `from` into the existing directory `to`. Symbolic links are not followed.
bool CopyTree(const QString &from, const QString &to, QString &error) {
    // Hidden and system entries are listed too, so the template's dotfiles are copied.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink()) continue;
        if (entry.isDir()) {
            // An error set deeper in the recursion is kept; only when none was set is the generic
            // message used.
            if (!QDir().mkpath(target) || !CopyTree(entry.filePath(), target, error)) {
                if (error.isEmpty()) error = QStringLiteral("Não foi possível criar o diretório ") + Native(target);
                return false;
            }
        } else if (!QFile::copy(entry.filePath(), target)) {
            error = QStringLiteral("Não foi possível copiar ") + Native(entry.filePath()) + QStringLiteral(" para ") +
                    Native(target);
            return false;
        } else {
            // The template is read-only for users; their copy is theirs to change.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        }
    }
    return true;
}

// `userDir`/ajuda as a link to the program's help pages, unless something is already there.
void LinkHelp(const QString &systemDir, const QString &userDir) {
    const QString link = QDir(userDir).filePath(QLatin1String(kHelpName));
    const QFileInfo existing(link);
    if (existing.isSymLink() && !existing.exists()) QFile::remove(link);  // dangling: the package moved
    // The link is made only where the path is free, so a user's own file or directory named ajuda
    // is kept. A failed link is not reported.
    if (!QFileInfo(link).isSymLink() && !QFileInfo::exists(link))
        QFile::link(QDir(systemDir).filePath(QLatin1String(kHelpName)), link);
}

// Writes the paths of `kIniPaths` into the ORVIA.INI at `iniPath`.
bool WriteIniPaths(const QString &iniPath, const QString &systemDir, const QString &userDir, QString &error) {
    try {
        IniFile ini(iniPath.toStdString());
        for (const IniPath &path : kIniPaths) {
            // For example, DIRCT becomes userDir/dados and MODULO becomes
            // systemDir/modulos/Backup.so.
            const QString root = path.root == Root::User ? userDir : systemDir;
            ini.WriteString(path.section, path.key, QDir(root).filePath(QString::fromUtf8(path.relative)).toStdString());
        }
        return true;
    } catch (const std::exception &e) {
        error = QStringLiteral("Não foi possível escrever ") + Native(iniPath) + QStringLiteral(": ") +
                QString::fromStdString(e.what());
        return false;
    }
}

// Moves into `to` every entry of the tree `from` that `to` lacks, ORVIA.INI of the top excepted.
bool MoveMissing(const QString &from, const QString &to, QString &error, bool top = true) {
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The top-level ORVIA.INI is left for the caller, which moves it last.
        if (top && entry.fileName() == QLatin1String(kIniName)) continue;
        const QString target = QDir(to).filePath(entry.fileName());
        const QFileInfo existing(target);
        // Two real directories merge by recursion. Anything else already in the target, a dangling
        // link included, keeps its place, and the staged entry stays behind to be removed with the
        // staging directory.
        if (existing.isDir() && !existing.isSymLink() && entry.isDir() && !entry.isSymLink()) {
            if (!MoveMissing(entry.filePath(), target, error, false)) return false;
        } else if (!existing.exists() && !existing.isSymLink() && !QDir().rename(entry.filePath(), target)) {
            error = QStringLiteral("Não foi possível criar ") + Native(target);
            return false;
        }
    }
    return true;
}

bool IsEmptyDirectory(const QString &path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace

QString PrepareUserInstallation(const QString &systemDir, const QString &templateDir, const QString &userDir) {
    const QString userIni = QDir(userDir).filePath(QLatin1String(kIniName));
    // An existing ORVIA.INI means a finished installation, so only the help link is refreshed.
    if (QFileInfo::exists(userIni)) {
        LinkHelp(systemDir, userDir);
        return {};
    }
    const QString templateIni = QDir(templateDir).filePath(QLatin1String(kIniName));
    if (!QFileInfo::exists(templateIni))
        return QStringLiteral("Não foi encontrado o modelo de instalação ") + Native(templateIni);
    const QFileInfo user(userDir);
    if (user.exists() && !user.isDir())
        return Native(userDir) + QStringLiteral(" existe e não é um diretório");
    const QString parent = user.absolutePath();
    if (!QDir().mkpath(parent)) return QStringLiteral("Não foi possível criar o diretório ") + Native(parent);

    // The whole installation is made beside its place, on the same file system.
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".orvia-nova-XXXXXX")));
    if (!staging.isValid()) return QStringLiteral("Não foi possível criar um diretório temporário em ") + Native(parent);
    QString error;
    if (!CopyTree(templateDir, staging.path(), error)) return error;
    if (!WriteIniPaths(QDir(staging.path()).filePath(QLatin1String(kIniName)), systemDir, userDir, error)) return error;
    LinkHelp(systemDir, staging.path());

    // An empty directory already in place is removed so the rename can put the staged tree there;
    // rmdir leaves a non-empty one alone.
    if (QFileInfo::exists(userDir) && IsEmptyDirectory(userDir)) QDir(parent).rmdir(user.fileName());
    if (QDir().rename(staging.path(), userDir)) {
        // The staging path no longer exists after the rename, so auto-removal is turned off and
        // the destructor leaves it alone.
        staging.setAutoRemove(false);
        return {};
    }
    if (QFileInfo::exists(userIni)) return {};  // another start of the program made it meanwhile
    // The directory holds other files: what it lacks is moved in, ORVIA.INI last.
    if (!MoveMissing(staging.path(), userDir, error)) return error;
    // A failed rename is still accepted when ORVIA.INI exists, since another start may have put it
    // there. Leftovers go with the staging directory on return.
    if (!QDir().rename(QDir(staging.path()).filePath(QLatin1String(kIniName)), userIni) && !QFileInfo::exists(userIni))
        return QStringLiteral("Não foi possível criar ") + Native(userIni);
    return {};
}

QString StartingConfigurationDirectory(QString &error) {
    error.clear();
    const ConfigurationPlace place = RunningConfigurationPlace();
    // A program that uses its own directory needs no preparation.
    if (!place.perUser) return place.directory;
    if (place.directory.isEmpty()) {
        error = QStringLiteral("Não foi possível determinar o diretório de dados do usuário (HOME).");
        return {};
    }
    const QString systemDir = RunningExecutableDirectory();
    // The template path is joined to the program directory, and cleanPath collapses any '..' in
    // it.
    const QString templateDir = QDir::cleanPath(QDir(systemDir).filePath(QLatin1String(kTemplateFromProgramDir)));
    error = PrepareUserInstallation(systemDir, templateDir, place.directory);
    if (!error.isEmpty()) return {};
    // This is set only after success, so modules calling InstallationProgramDirectory resolve the
    // user's installation rather than the program directory.
    qputenv("ORVIA_PROGRAM_DIR", place.directory.toUtf8());
    return place.directory;
}

}  // namespace orvia
