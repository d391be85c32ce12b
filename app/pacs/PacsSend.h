// Sends DICOM files to a PACS with C-STORE: one association whose presentation contexts are the
// files' SOP classes with their transfer syntaxes, one C-STORE per file, a result per file.
// Blocking: run it off the user-interface thread. The send succeeds only when the PACS
// confirmed every file; anything less is reported as a failure with what did get through.
#pragma once

#include "PacsNode.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvia::pacs {

enum class SendError {
    None,
    NotConfigured,        // the node is missing or invalid (its message says why)
    UnreadableFile,       // a file is no DICOM object this program can read
    HostNotFound,         // the host name does not resolve
    ConnectionRefused,    // nothing accepts connections at host:port
    TimedOut,             // no connection or no answer within the node's time-out
    AssociationRejected,  // the PACS rejected the association (calling or called AE title)
    NotAccepted,          // the PACS accepts no presentation context for a file
    StoreRefused,         // the PACS answered a C-STORE with a failure status
    ConnectionLost,       // the association broke off before every file was answered
};

struct FileSendResult {
    QString path;
    QString sopClassUid;
    QString sopInstanceUid;
    bool stored = false;   // the PACS confirmed it (success or warning status)
    bool answered = false;  // a C-STORE response arrived
    unsigned status = 0;    // its status, when answered
    SendError error = SendError::None;
    QString message;        // why it was not stored, or the warning it was stored with
};

struct PacsSendResult {
    SendError error = SendError::None;  // the first failure
    QString message;                    // for the operator: success, or what failed and what got through
    std::vector<FileSendResult> files;  // in the order given
    bool ok() const { return error == SendError::None; }
    int storedCount() const;
};

PacsSendResult SendToPacs(const QStringList &files, const PacsNode &node);

// The meaning of a C-STORE response status, in a few words.
QString StoreStatusText(unsigned status);

}  // namespace orvia::pacs
