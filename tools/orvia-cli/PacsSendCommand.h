// orvia-cli dicom ... --send: the exam's DICOM objects sent to the PACS of ORVIA.INI.
#pragma once

#include <string>
#include <vector>

namespace orvia::cli {

// Without --send, the plain "dicom" command. With it: the exam exported as "dicom" does (into
// --out, or a temporary folder removed afterwards) and sent to the PACS of [PACS] in the
// installation's ORVIA.INI, or in the file --pacs-ini names. Prints one JSON object: "ok", the
// "pacs" node, "message", and per file its path, SOP Instance UID, "stored", the C-STORE
// "status" when one came and its "message". Exit 0 when the PACS confirmed every file, 1 when
// the send failed (configuration, connection, association or a refused file), 2 on bad
// arguments or an exam that cannot be exported.
int DicomOrSendCommand(const std::vector<std::string> &arguments);

}  // namespace orvia::cli
