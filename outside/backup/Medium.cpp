/*
 * Handles the files on a backup medium: its identity file, its tab-separated manifest, checked
 * whole-file copies and a filter for listed paths. Copies and the manifest are written through
 * QSaveFile, so a target is replaced only when commit succeeds. CopyFileSafely returns the size
 * and SHA-256 that CreateBackup records. FirstBadFile later compares them with what DescribeFile
 * finds. Each failure is raised as BackupError with a message for the operator.
 */
#include "Medium.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace orvia::backup {

namespace {

// Copies read and hash 1 MiB at a time rather than loading a whole file.
constexpr qint64 kChunk = 1 << 20;

QString Joined(const QString &medium, const QString &relative) { return QDir(medium).filePath(relative); }

}  // namespace

QString Folder(const char *name) { return QString::fromUtf8(name) + QLatin1Char('/'); }

QString MediumIdentity(int number) {
    // Out-of-range numbers are clamped first: 7 gives "ORVK0007", 12345 gives "ORVK9999", -3 gives
    // "ORVK0000".
    return QStringLiteral("ORVK%1").arg(std::clamp(number, 0, 9999), 4, 10, QLatin1Char('0'));
}

std::optional<QString> ReadIdentity(const QString &medium) {
    QFile file(Joined(medium, QString::fromLatin1(kIdentityFileName)));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the first 64 bytes are read, and surrounding whitespace is ignored. A file that cannot
    // be opened, or that holds only blanks, means no identity.
    const QString text = QString::fromLatin1(file.read(64)).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

void WriteIdentity(const QString &medium, int number) {
    const QString identity = MediumIdentity(number);
    QSaveFile file(Joined(medium, QString::fromLatin1(kIdentityFileName)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(identity.toLatin1());
        file.commit();
    }
    // A failed open or commit is not reported by itself; reading the file back catches it, since
    // nullopt also differs from the identity.
    if (ReadIdentity(medium) != identity)
        throw BackupError(QStringLiteral("Não foi possível gravar a identificação %1 do disco em %2.")
                              .arg(identity, QDir::toNativeSeparators(medium)));
}

Manifest ReadManifest(const QString &medium) {
    Manifest manifest;
    QFile file(Joined(medium, QString::fromLatin1(kManifestFileName)));
    // A missing manifest counts as empty, while one that exists but cannot be opened is an error.
    if (!file.exists()) return manifest;
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Não foi possível ler o manifesto do backup em %1.").arg(QDir::toNativeSeparators(medium)));
    // One line per file: SHA-256, size and path, separated by tabs.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        // Trimming also removes the "\r" that WriteManifest puts at the end of each line.
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        bool sizeOk = false;
        // A line with other than three fields leaves sizeOk false, so it is reported as damaged
        // before fields[2] is touched. The hash must also be 64 characters long. When a path
        // repeats, its last line wins.
        const qint64 size = fields.size() == 3 ? fields[1].toLongLong(&sizeOk) : 0;
        if (!sizeOk || fields[0].size() != 64)
            throw BackupError(QStringLiteral("O manifesto do backup em %1 está danificado.").arg(QDir::toNativeSeparators(medium)));
        manifest[QString::fromUtf8(fields[2])] = {size, fields[0].toLower()};
    }
    return manifest;
}

void WriteManifest(const QString &medium, const Manifest &manifest) {
    QByteArray text;
    // The map's ordering writes the lines sorted by path, each one ending in "\r\n".
    for (const auto &[path, entry] : manifest)
        text += entry.sha256 + '\t' + QByteArray::number(entry.size) + '\t' + path.toUtf8() + "\r\n";
    QSaveFile file(Joined(medium, QString::fromLatin1(kManifestFileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw BackupError(QStringLiteral("Não foi possível gravar o manifesto do backup em %1: %2")
                              .arg(QDir::toNativeSeparators(medium), file.errorString()));
}

ManifestEntry DescribeFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Não foi possível ler %1.").arg(QDir::toNativeSeparators(path)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // This addData overload reads the whole device and returns false on a read error.
    if (!hash.addData(&file))
        throw BackupError(QStringLiteral("Não foi possível ler %1.").arg(QDir::toNativeSeparators(path)));
    return {file.size(), hash.result().toHex()};
}

ManifestEntry CopyFileSafely(const QString &source, const QString &target) {
    QFile in(source);
    // The source is opened before any folder is created, so a missing source leaves the medium
    // unchanged.
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Não foi possível ler %1.").arg(QDir::toNativeSeparators(source)));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw BackupError(QStringLiteral("Não foi possível criar a pasta de %1.").arg(QDir::toNativeSeparators(target)));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw BackupError(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    ManifestEntry entry;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // A read error or a short write ends the loop early. The size check below then rejects the
        // copy, and the uncommitted QSaveFile leaves the target as it was. An empty source skips
        // the loop and yields size 0.
        if (chunk.isEmpty() && in.error() != QFile::NoError) break;
        if (out.write(chunk) != chunk.size()) break;
        hash.addData(chunk);
        entry.size += chunk.size();
    }
    if (entry.size != in.size() || !out.commit())
        throw BackupError(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()));
    entry.sha256 = hash.result().toHex();
    return entry;
}

std::optional<BadFile> FirstBadFile(const QString &medium, const Manifest &manifest) {
    return FirstBadFile(medium, manifest, {});
}

std::optional<BadFile> FirstBadFile(const QString &medium, const Manifest &manifest,
                                    const std::function<void(const QString &)> &visit) {
    for (const auto &[path, expected] : manifest) {
        // visit is called before each check, including for the entry that turns out to be bad.
        if (visit) visit(path);
        const QString file = Joined(medium, path);
        if (!QFileInfo(file).isFile()) return BadFile{path, QStringLiteral("não está no disco")};
        ManifestEntry found;
        try {
            found = DescribeFile(file);
        } catch (const BackupError &) {
            return BadFile{path, QStringLiteral("não pode ser lido")};
        }
        if (found.size != expected.size || found.sha256 != expected.sha256)
            return BadFile{path, QStringLiteral("foi alterado")};
    }
    return std::nullopt;
}

QString SafeRelativePath(const QString &listed) {
    QString path = listed.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool climbs = parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."));
    // After "\\" becomes "/" and empty parts are dropped, both "1\\10a.txt" and "1//10a.txt"
    // become "1/10a.txt". Anything absolute, with a "." or ".." part, or containing a colon is
    // refused.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path) || climbs ||
        path.contains(QLatin1Char(':')))
        throw BackupError(QStringLiteral("Caminho inválido na lista do backup: %1").arg(listed));
    return parts.join(QLatin1Char('/'));
}

}  // namespace orvia::backup
