// The DICOM objects of one exam: its axial, instantaneous and elevation maps as Corneal
// Topography Map instances (one series) and its printed axial map report as an Encapsulated PDF (a series of
// its own), in one study. Written with DCMTK: explicit VR little endian files with their
// meta header, Specific Character Set ISO_IR 192 (UTF-8).
#pragma once

#include "ExamTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvia::dicom {

// Who and what the exam is, as the tables (or the operator) name it.
struct ExamIdentity {
    // What tells this exam apart in the installation: its key in the exams table, or the
    // absolute path of an exam outside the tables. With the patient and the date and time it
    // names the exam's UIDs.
    QString examKey;
    QString patientKey;   // the patient's key in the tables; empty outside them
    QString patientName;  // "Nome", any accents
    QString patientId;    // the identity number ("RG")
    QDate birthDate;      // invalid: unknown
    QString sex;          // "M", "F" or empty (unknown)
    QString eye;          // "OD" or "OS"
    QDateTime when;       // the exam's date and time
    QString physician;    // the responsible physician's name; empty when none
};

// What the installation contributes: the device and the data directory.
struct ExportSettings {
    int model = 0;            // ORVIA.INI [ORVIA] TIPO
    double mmPerPixel = 0.0;  // FATORCORRECAO
    double z0 = 0.0;          // z0
    QString dataDir;          // DIRCT: keeps DICOM.ini with the installation identifier
};

// What one export wrote.
struct ExportResult {
    QStringList files;  // the written .dcm files, maps first, the report last
    QString error;      // why nothing (or not everything) was written; empty on success
    bool ok() const { return error.isEmpty(); }
};

// The kinds of object an exam gives, each with its UID name and its file.
enum class ObjectKind { AxialMap, InstantaneousMap, ElevationMap, ReportPdf };

// The device model's name as the program shows it ("VIRTA (simulador)").
QString ModelName(int model);

// The UIDs of an exam: the same for the same installation, exam key, patient (its key, or its
// identity number outside the tables) and exam date and time at every call.
struct ExamUids {
    QString study;
    QString mapSeries;
    QString reportSeries;
    QString frameOfReference;
    QString axialMap;
    QString instantaneousMap;
    QString elevationMap;
    QString report;
    QString frontalImage;  // the camera frame the maps were measured from (referenced, not exported)
};
ExamUids UidsOf(const QString &installation, const ExamIdentity &identity);

// Writes the exam's objects into `outDir` (created when missing) as <SOP Instance UID>.dcm.
// The report needs a graphical Qt application (made for the call when there is none). On a
// failure nothing this call wrote is left behind.
ExportResult ExportExam(const ExamData &exam, const ExamIdentity &identity, const ExportSettings &settings,
                        const QString &outDir);

}  // namespace orvia::dicom
