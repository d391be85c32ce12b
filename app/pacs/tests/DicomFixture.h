// Small DICOM objects written with DCMTK for the sending tests.
#pragma once

#include <string>

namespace orvia::pacs::testing {

enum class ObjectKind {
    EncapsulatedPdf,   // Encapsulated PDF Storage, explicit little endian
    SecondaryCapture,  // an 8 x 8 grey Secondary Capture image, implicit little endian
};

struct ObjectSpec {
    ObjectKind kind = ObjectKind::EncapsulatedPdf;
    std::string sopInstanceUid;  // a new one when empty
    std::string patientId = "ORVIA-TESTE";
    std::string studyInstanceUid;  // a new one when empty
    std::string sopClassUid;       // the kind's own when empty
};

// A UID nobody used before.
std::string NewUid();

// Writes the object to `path` as a DICOM file; returns its SOP Instance UID.
std::string WriteObject(const std::string &path, const ObjectSpec &spec);

}  // namespace orvia::pacs::testing
