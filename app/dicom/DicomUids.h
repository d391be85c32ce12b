// The UIDs of an exam's DICOM objects: derived, never stored, so that exporting the same exam
// again gives the same study, series and instances.
//
// Each UID is "2.25." followed by the decimal value of a name-based (SHA-1) UUID of the
// installation's identifier and a text naming the object (the exam's key, its patient, its
// date and time, and the object's kind). The installation identifier is a random UUID made
// once and kept in DICOM.ini of the data directory: two installations never derive the same
// UIDs, and an exam key given again after a deletion gets new ones (its patient or its date
// differ).
#pragma once

#include <QString>

namespace orvia::dicom {

inline constexpr const char *kInstallationFileName = "DICOM.ini";

// The installation identifier kept in `dataDir`/DICOM.ini ([DICOM] INSTALACAO): read, or made
// and written (under a lock, the file replaced whole) when the file or the key is missing or
// does not hold a UUID. Empty, with the reason in `error`, when it can be neither read nor
// written.
QString InstallationIdentifier(const QString &dataDir, QString *error = nullptr);

// "2.25." + the decimal value of the SHA-1 name-based UUID of `installation` and `name`.
QString DerivedUid(const QString &installation, const QString &name);

// A UID as DICOM wants it: 1 to 64 characters, components of digits separated by single
// dots, no component empty or starting with 0 unless it is "0".
bool IsValidUid(const QString &uid);

}  // namespace orvia::dicom
