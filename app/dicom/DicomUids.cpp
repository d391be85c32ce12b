/*
 * Derives the UIDs that stay the same across exports. The installation identifier is read from the
 * data directory's ini file, or made and written there on first use. DerivedUid hashes that
 * identifier together with an object's name into a name-based UUID, then writes the UUID's 128
 * bits in decimal after "2.25.". InstallationIdentifier must give a non-empty identifier before
 * the derived UIDs mean anything, because it is their first input. IsValidUid checks only a UID's
 * shape.
 */
#include "DicomUids.h"

#include <QDir>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>

namespace orvia::dicom {

namespace {

// Our namespace for the name-based UUIDs (made once, at random).
const QUuid kNamespace(QStringLiteral("{5b0d7c3e-91a4-4f6b-8e27-3d61a9c4f0b2}"));

// Gives empty both when the file is absent and when the stored text does not parse as a UUID,
// which makes the caller write a fresh identifier.
QString ReadIdentifier(const QString &path) {
    if (!QFile::exists(path)) return {};
    const QSettings ini(path, QSettings::IniFormat);
    const QString text = ini.value(QStringLiteral("DICOM/INSTALACAO")).toString().trimmed();
    const QUuid uuid(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces);
}

// Takes the last digit with % 10 and prepends it. For example, 1234 gives 4, 3, 2, 1 in turn and
// reads "1234". The largest 128-bit value has 39 digits, so a derived UID has at most 44
// characters.
QString Decimal(unsigned __int128 value) {
    if (value == 0) return QStringLiteral("0");
    QString digits;
    while (value > 0) {
        digits.prepend(QChar(u'0' + static_cast<char16_t>(value % 10)));
        value /= 10;
    }
    return digits;
}

}  // namespace

QString InstallationIdentifier(const QString &dataDir, QString *error) {
    const QString path = QDir(dataDir).filePath(QString::fromLatin1(kInstallationFileName));
    if (QString id = ReadIdentifier(path); !id.isEmpty()) return id;
    const auto fail = [&](const QString &reason) {
        if (error) *error = reason;
        return QString();
    };
    if (dataDir.isEmpty() || !QDir(dataDir).exists()) return fail(QStringLiteral("diretório de dados inexistente: ") + dataDir);
    // Two programs starting their first export at once must agree on one identifier.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000)) return fail(QStringLiteral("não foi possível bloquear ") + path);
    // Reads again under the lock, because another process may have written the identifier while
    // this one waited.
    if (QString id = ReadIdentifier(path); !id.isEmpty()) return id;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("não foi possível gravar ") + path + QStringLiteral(": ") + file.errorString());
    file.write(QStringLiteral("[DICOM]\r\nINSTALACAO=%1\r\n").arg(id).toLatin1());
    // The file is replaced only on a successful commit, so a concurrent reader never sees half of
    // it.
    if (!file.commit()) return fail(QStringLiteral("não foi possível gravar ") + path + QStringLiteral(": ") + file.errorString());
    return id;
}

QString DerivedUid(const QString &installation, const QString &name) {
    // The 0x1f separator keeps ("ab", "c") and ("a", "bc") from hashing alike.
    const QUuid uuid = QUuid::createUuidV5(kNamespace, installation + u'\x1f' + name);
    const QByteArray bytes = uuid.toRfc4122();
    unsigned __int128 value = 0;
    // The 16 RFC 4122 bytes, most significant first, exactly fill the 128-bit value.
    for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
    return QStringLiteral("2.25.") + Decimal(value);
}

bool IsValidUid(const QString &uid) {
    if (uid.isEmpty() || uid.size() > 64) return false;
    for (const QString &component : uid.split(u'.')) {
        if (component.isEmpty()) return false;
        for (const QChar c : component)
            if (c < u'0' || c > u'9') return false;
        // A single "0" passes, but "07" is rejected.
        if (component.size() > 1 && component.front() == u'0') return false;
    }
    return true;
}

}  // namespace orvia::dicom
