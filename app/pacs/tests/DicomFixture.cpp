/*
 * Writes minimal but complete DICOM objects with DCMTK so the sending tests have real files to
 * send. WriteObject fills the identifying tags shared by both kinds, then adds either a small
 * encapsulated PDF or an 8 x 8 monochrome image, and saves with a transfer syntax that depends on
 * the kind. Empty UIDs in the spec are replaced with fresh ones from NewUid, and the SOP Instance
 * UID used is returned so a test can look the object up later. A failed save throws instead of
 * returning, which ends the calling test.
 */
#include "DicomFixture.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <stdexcept>
#include <vector>

namespace orvia::pacs::testing {

std::string NewUid() {
    // A generated UID is at most 64 characters, so 100 leaves room. The returned pointer is into
    // this buffer, so it is copied into the std::string before the buffer goes out of scope.
    char buffer[100];
    return dcmGenerateUniqueIdentifier(buffer, SITE_INSTANCE_UID_ROOT);
}

std::string WriteObject(const std::string &path, const ObjectSpec &spec) {
    DcmFileFormat file;
    DcmDataset *data = file.getDataset();
    // An empty UID in the spec means a fresh one. Tests pass an instance UID only when they need
    // to know it beforehand, and a study UID when several files must share one study.
    const std::string instance = spec.sopInstanceUid.empty() ? NewUid() : spec.sopInstanceUid;
    const std::string study = spec.studyInstanceUid.empty() ? NewUid() : spec.studyInstanceUid;
    const bool pdf = spec.kind == ObjectKind::EncapsulatedPdf;
    // An explicit class wins even when it does not match the kind. The tests use this to wrap a
    // PDF body in a class the PACS does not take.
    const std::string sopClass = !spec.sopClassUid.empty() ? spec.sopClassUid
                                 : pdf                     ? UID_EncapsulatedPDFStorage
                                                           : UID_SecondaryCaptureImageStorage;
    data->putAndInsertString(DCM_SOPClassUID, sopClass.c_str());
    data->putAndInsertString(DCM_SOPInstanceUID, instance.c_str());
    data->putAndInsertString(DCM_StudyInstanceUID, study.c_str());
    // Each object gets its own series, even when two objects share a study.
    data->putAndInsertString(DCM_SeriesInstanceUID, NewUid().c_str());
    data->putAndInsertString(DCM_PatientID, spec.patientId.c_str());
    data->putAndInsertString(DCM_PatientName, "TESTE^PACS");
    data->putAndInsertString(DCM_StudyDate, "20260105");
    data->putAndInsertString(DCM_Modality, pdf ? "DOC" : "OT");
    data->putAndInsertString(DCM_InstanceNumber, "1");
    if (pdf) {
        data->putAndInsertString(DCM_MIMETypeOfEncapsulatedDocument, "application/pdf");
        data->putAndInsertString(DCM_DocumentTitle, "Teste");
        const std::string document = "%PDF-1.4\n%%EOF\n";  // even length, as OB wants
        data->putAndInsertUint8Array(DCM_EncapsulatedDocument, reinterpret_cast<const Uint8 *>(document.data()),
                                     static_cast<unsigned long>(document.size()));
    } else {
        data->putAndInsertString(DCM_ConversionType, "WSD");
        data->putAndInsertUint16(DCM_SamplesPerPixel, 1);
        data->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
        data->putAndInsertUint16(DCM_Rows, 8);
        data->putAndInsertUint16(DCM_Columns, 8);
        data->putAndInsertUint16(DCM_BitsAllocated, 8);
        data->putAndInsertUint16(DCM_BitsStored, 8);
        data->putAndInsertUint16(DCM_HighBit, 7);
        data->putAndInsertUint16(DCM_PixelRepresentation, 0);
        std::vector<Uint8> pixels(64);
        // Fills a ramp from 0 to 252 in steps of 4, which fits in 8 bits stored with high bit 7.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Uint8>(i * 4);
        data->putAndInsertUint8Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
    }
    // PDFs use explicit and images implicit little endian, so one send carries two transfer
    // syntaxes.
    const E_TransferSyntax syntax = pdf ? EXS_LittleEndianExplicit : EXS_LittleEndianImplicit;
    const OFCondition saved = file.saveFile(path.c_str(), syntax);
    // The message holds the path and DCMTK's condition text.
    if (saved.bad()) throw std::runtime_error("cannot write " + path + ": " + saved.text());
    return instance;
}

}  // namespace orvia::pacs::testing
