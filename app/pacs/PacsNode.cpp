/*
 * Reads the PACS node from ORVIA.INI's [PACS] section and checks it, producing the first problem
 * as a message for the operator. CheckPacsNode runs its checks in a fixed order and stops at the
 * first that fails. It uses CheckAeTitle for both AE titles. ReadPacsNode reads the strings first,
 * checks the node while it still holds the default numbers, then parses PORTA and TEMPO as
 * written, and checks again so that the parsed values are range-checked.
 */
#include "PacsNode.h"

#include "IniFile.h"

namespace orvia::pacs {

namespace {

// The section that every read in this file uses.
const char *const kSection = "PACS";

// The whole number `text` holds; `ok` false when it holds none.
int ParseWhole(const QString &text, bool &ok) {
    // Trimmed and read in base 10, so " 104 " gives 104, while "abc" or "0x68" set `ok` to false.
    const int value = text.trimmed().toInt(&ok, 10);
    // On failure the caller's field is set to 0, but the reading already carries an error by then.
    return ok ? value : 0;
}

}  // namespace

// Only the emptiness test trims. Length and characters are checked on the title as written, so
// "ORVIA" followed by 12 spaces has 17 characters and is rejected.
QString CheckAeTitle(const QString &title, const QString &key) {
    if (title.trimmed().isEmpty())
        return QStringLiteral("O título AE %1 da seção [PACS] do ORVIA.INI está vazio.").arg(key);
    if (title.size() > kMaxAeTitleLength)
        return QStringLiteral("O título AE %1 (\"%2\") tem %3 caracteres; o máximo é %4.")
            .arg(key, title)
            .arg(title.size())
            .arg(kMaxAeTitleLength);
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        // Allows only 0x20..0x7e without the backslash. Space is allowed; a tab (0x09) or "é"
        // (0xe9) is not.
        if (u == u'\\' || u < 0x20 || u >= 0x7f)
            return QStringLiteral("O título AE %1 (\"%2\") só pode ter letras sem acento, algarismos, espaços e "
                                  "símbolos comuns, sem barra invertida nem caracteres de controle.")
                .arg(key, title);
    }
    // An empty string means the title is valid.
    return {};
}

// The order sets which message the operator sees: with both host and AET blank, "not configured"
// is reported instead of "missing host".
QString CheckPacsNode(const PacsNode &node) {
    if (node.host.trimmed().isEmpty() && node.calledAeTitle.trimmed().isEmpty())
        return QStringLiteral("O PACS não está configurado: informe AET, HOST e PORTA na seção [PACS] do ORVIA.INI.");
    if (node.host.trimmed().isEmpty())
        return QStringLiteral("Falta o endereço do PACS: informe HOST na seção [PACS] do ORVIA.INI.");
    // Checks the untrimmed host, so a leading or trailing space is rejected here instead of being
    // ignored.
    for (const QChar c : node.host)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("O endereço do PACS (HOST=\"%1\") não pode ter espaços nem caracteres de controle.")
                .arg(node.host);
    if (node.calledAeTitle.trimmed().isEmpty())
        return QStringLiteral("Falta o título AE do PACS: informe AET na seção [PACS] do ORVIA.INI.");
    // The calling title is checked too, whether it is the default or read from AETLOCAL.
    if (QString problem = CheckAeTitle(node.calledAeTitle, QStringLiteral("AET")); !problem.isEmpty()) return problem;
    if (QString problem = CheckAeTitle(node.callingAeTitle, QStringLiteral("AETLOCAL")); !problem.isEmpty())
        return problem;
    // Port and time-out are checked last, after all the text fields have passed.
    if (node.port < 1 || node.port > 65535)
        return QStringLiteral("A porta do PACS (PORTA=%1) deve estar entre 1 e 65535.").arg(node.port);
    if (node.timeoutSeconds < 1 || node.timeoutSeconds > kMaxPacsTimeout)
        return QStringLiteral("O tempo de espera do PACS (TEMPO=%1) deve estar entre 1 e %2 segundos.")
            .arg(node.timeoutSeconds)
            .arg(kMaxPacsTimeout);
    return {};
}

PacsNodeReading ReadPacsNode(const IniFile &ini) {
    PacsNodeReading reading;
    PacsNode &node = reading.node;
    // A missing key reads as an empty string.
    auto text = [&ini](const char *key) { return QString::fromStdString(ini.ReadString(kSection, key, "")); };
    node.calledAeTitle = text("AET");
    node.host = text("HOST");
    // The default calling title is replaced only when the key exists. An AETLOCAL that is present
    // but empty therefore becomes empty and fails CheckAeTitle.
    if (ini.ValueExists(kSection, "AETLOCAL")) node.callingAeTitle = text("AETLOCAL");

    // The numbers are checked as written, so "PORTA=abc" is reported and never becomes 104.
    const auto number = [&](const char *key, int &value) -> QString {
        // An absent key keeps the default already in the node (104 for PORTA, 30 for TEMPO).
        if (!ini.ValueExists(kSection, key)) return {};
        const QString written = text(key);
        bool ok = false;
        // The field is written even when parsing fails, and then holds 0.
        value = ParseWhole(written, ok);
        if (!ok)
            return QStringLiteral("O valor de %1 na seção [PACS] do ORVIA.INI (\"%2\") não é um número inteiro.")
                .arg(QString::fromLatin1(key), written);
        return {};
    };
    // The first check runs before the numbers are parsed, so a missing host is reported ahead of a
    // malformed PORTA.
    reading.error = CheckPacsNode(node);
    if (!reading.ok()) return reading;
    // PORTA is parsed before TEMPO, so when both are malformed only PORTA is reported.
    if (QString problem = number("PORTA", node.port); !problem.isEmpty()) {
        reading.error = problem;
        return reading;
    }
    if (QString problem = number("TEMPO", node.timeoutSeconds); !problem.isEmpty()) {
        reading.error = problem;
        return reading;
    }
    // The second check range-checks what was parsed: PORTA=70000 parses but fails here.
    reading.error = CheckPacsNode(node);
    return reading;
}

}  // namespace orvia::pacs
