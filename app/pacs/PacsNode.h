// The PACS that exams are sent to, as ORVIA.INI's section [PACS] names it:
//   AET       the PACS's AE title (the called AE title)
//   HOST      its host name or address
//   PORTA     its DICOM port (104 when absent)
//   AETLOCAL  this workstation's AE title (the calling AE title; "ORVIA" when absent)
//   TEMPO     seconds to wait for a connection or an answer (30 when absent)
#pragma once

#include <QString>

namespace orvia {
class IniFile;
}

namespace orvia::pacs {

inline constexpr int kDefaultPacsPort = 104;
inline constexpr int kDefaultPacsTimeout = 30;
inline constexpr int kMaxPacsTimeout = 3600;
inline const QString kDefaultCallingAeTitle = QStringLiteral("ORVIA");
// DICOM limits an AE title to 16 characters.
inline constexpr int kMaxAeTitleLength = 16;

struct PacsNode {
    QString calledAeTitle;
    QString host;
    int port = kDefaultPacsPort;
    QString callingAeTitle = kDefaultCallingAeTitle;
    int timeoutSeconds = kDefaultPacsTimeout;
};

// The node read from the file, with the first problem found in it; `error` is empty when the
// node can be used.
struct PacsNodeReading {
    PacsNode node;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads [PACS] of `ini` and checks it (CheckPacsNode); a number that does not parse is reported
// as it was written, never replaced by its default.
PacsNodeReading ReadPacsNode(const IniFile &ini);

// Empty when `node` can be used, else a message for the operator: no PACS configured, no host,
// no called AE title, a port outside 1..65535, a time-out outside 1..3600 s, an AE title longer
// than 16 characters or with characters DICOM does not allow (backslash, control characters,
// letters outside ASCII).
QString CheckPacsNode(const PacsNode &node);

// Empty when `title` is a valid AE title, else why not; `key` names it in the message.
QString CheckAeTitle(const QString &title, const QString &key);

}  // namespace orvia::pacs
