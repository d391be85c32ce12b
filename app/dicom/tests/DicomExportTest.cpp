// The DICOM objects of an exam read back: identity, UIDs, the mandatory attributes of both
// objects, the map's pixels and palette, the keratometry and indices, the PDF, and the failures.
#include "DataModule.h"
#include "DicomExport.h"
#include "DicomUids.h"
#include "ElevationMap.h"
#include "ElevationViews.h"
#include "ExamFiles.h"
#include "Geometry.h"
#include "IniFile.h"
#include "Indices.h"
#include "InstallationExam.h"
#include "Keratometry.h"
#include "MapComputation.h"
#include "Schema.h"
#include "TempDir.h"
#include "TopographyImage.h"

#include <dcmtk/dcmdata/dctk.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace orvia::dicom {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = EXAMPLES_DIR;
// Millimetres per camera pixel, equal to the FATORCORRECAO the installation ini holds and to the
// "0.024000" pixel spacing checked later.
constexpr double kFactor = 0.024;

// An installation: its ORVIA.INI, tables with physicians, patients and exams, and exam files
// copied from the examples.
struct Installation {
    // dir is declared first because the path members below are initialised from it, in declaration
    // order.
    testing::TempDir dir;
    std::string data = dir / "dados";
    std::string exams = data + "/EXAMES";
    QString tables = QString::fromStdString(data + "/Banco de Dados");
    std::string iniPath = dir / "ORVIA.INI";

    // Creates the data, exams and table folders and the empty tables, then writes an ini whose
    // directories point at them. The tests pass this ini to ExportInstallationExam.
    Installation() {
        fs::create_directories(exams);
        fs::create_directories(tables.toStdString());
        records::CreateMissingTables(tables);
        IniFile ini(iniPath);
        ini.WriteInteger("ORVIA", "TIPO", 2);
        ini.WriteString("ORVIA", "FATORCORRECAO", "0.024");
        ini.WriteString("ORVIA", "z0", "-120");
        ini.WriteString("DIRETORIOS", "DIRCT", data);
        ini.WriteString("DIRETORIOS", "BANCODADOS", tables.toStdString());
        ini.WriteString("DIRETORIOS", "EXAMES", exams);
    }
    // Returns a new IniFile on the same path, so it reads what the constructor wrote.
    IniFile Ini() const { return IniFile(iniPath); }

    // Appends a physician row and returns its key. The EXPECTs record a failure but still return,
    // so the test goes on to its later checks.
    int Physician(const QString &name) {
        records::TDMPrincipal tables_(tables);
        EXPECT_TRUE(tables_.tblMedicos.Open());
        tables_.tblMedicos.Append();
        tables_.tblMedicos.SetValue("Nome", name);
        EXPECT_TRUE(tables_.tblMedicos.Post());
        return tables_.tblMedicos.Key();
    }
    // An invalid (default) birth date leaves the field unset; the third identity case relies on
    // this to expect an empty birth date.
    int Patient(const QString &name, const QString &rg, QDate birth, const QString &sex) {
        records::TDMPrincipal tables_(tables);
        EXPECT_TRUE(tables_.tblPacientes.Open());
        tables_.tblPacientes.Append();
        tables_.tblPacientes.SetValue("Nome", name);
        tables_.tblPacientes.SetValue("RG", rg);
        if (birth.isValid()) tables_.tblPacientes.SetValue("DataNascimento", birth);
        tables_.tblPacientes.SetValue("Sexo", sex);
        EXPECT_TRUE(tables_.tblPacientes.Post());
        return tables_.tblPacientes.Key();
    }
    // An exam row of `patient` with the files of example `example` (none when empty).
    int Exam(int patient, int physician, const QString &eye, const QDateTime &when, const std::string &example) {
        // The exam key is only known after Post, so the files are copied afterwards, under paths
        // built from the patient and that key.
        records::TDMPrincipal tables_(tables);
        for (records::TTable *table : {&tables_.tblPacientes, &tables_.tblExames}) EXPECT_TRUE(table->Open());
        EXPECT_TRUE(tables_.tblPacientes.Locate(patient));
        tables_.tblExames.Append();
        tables_.tblExames.SetValue("Olho", eye);
        tables_.tblExames.SetValue("Data", when.date());
        tables_.tblExames.SetValue("Hora", when.time());
        tables_.tblExames.SetValue("CodResp", physician);
        EXPECT_TRUE(tables_.tblExames.Post());
        const int code = tables_.tblExames.Key();
        // An empty example leaves the row without files, which the failure test uses for its "exam
        // files missing" case.
        if (!example.empty()) {
            const ExamPaths from = ExampleExamPaths(kExamples, example);
            fs::create_directories(PatientDirectory(exams, patient));
            const ExamPaths to = PatientExamPaths(exams, patient, code);
            fs::copy_file(from.a, to.a);
            fs::copy_file(from.m, to.m);
            fs::copy_file(from.d, to.d);
        }
        return code;
    }
};

// Reads and checks an example's a, m and d files into the ExamData that ExportExam and CopyExam
// take.
ExamData ReadExample(const std::string &name) {
    ExamData exam;
    ExamFiles(kExamples).ReadCheckedExam(ExampleExamPaths(kExamples, name), exam);
    return exam;
}

struct Objects {
    // One slot per object kind; a slot stays null when no exported file is of that kind.
    std::unique_ptr<DcmFileFormat> map, instantaneous, elevation, report;
};

// A load failure is recorded, but the file object is still returned so the caller's own checks
// run.
std::unique_ptr<DcmFileFormat> Load(const QString &path) {
    auto file = std::make_unique<DcmFileFormat>();
    const OFCondition status = file->loadFile(QFile::encodeName(path).constData());
    EXPECT_TRUE(status.good()) << path.toStdString() << ": " << status.text();
    return file;
}

// Returns every value of the element, backslash-joined, or "<absent>" when the element is missing.
// This keeps a missing element apart from an empty one.
std::string Text(DcmItem &item, const DcmTagKey &tag) {
    OFString value;
    if (item.findAndGetOFStringArray(tag, value).bad()) return "<absent>";
    return value.c_str();
}

std::string SopClass(DcmFileFormat &file) { return Text(*file.getDataset(), DCM_SOPClassUID); }

// The three objects of a result, found by their class (and the map kind's label).
Objects Sort(const ExportResult &result) {
    // The report is recognised by the Encapsulated PDF Storage class and the maps by the prefix of
    // their image comments. A file matching none is dropped, and a later file of a kind replaces
    // an earlier one.
    Objects objects;
    for (const QString &path : result.files) {
        auto file = Load(path);
        const std::string kind = Text(*file->getDataset(), DCM_ImageComments);
        if (SopClass(*file) == "1.2.840.10008.5.1.4.1.1.104.1") objects.report = std::move(file);
        else if (kind.find("Axial") == 0) objects.map = std::move(file);
        else if (kind.find("Instantaneous") == 0) objects.instantaneous = std::move(file);
        else if (kind.find("Elevation") == 0) objects.elevation = std::move(file);
    }
    return objects;
}

// Three patients, the last with no identity number, sex or birth date, are exported through the
// installation. Their identity, study date and time and device data must reach all four objects.
// The laterality and anatomic region are checked only on the three maps.
TEST(DicomExport, IdentityFromTheTablesReachesBothObjects) {
    Installation installation;
    const int physician = installation.Physician(QStringLiteral("Dra. Lúcia Ávila"));
    const struct {
        QString name, rg, sex, eye;
        QDate birth;
        std::string expectSex, expectLaterality, expectBirth, expectModifier;
    } cases[] = {
        {QStringLiteral("João Conceição Araújo"), QStringLiteral("12.345.678-9"), QStringLiteral("M"), QStringLiteral("OD"),
         {1980, 2, 29}, "M", "R", "19800229", "24028007"},
        {QStringLiteral("Maria Antônia D'Ávila Güell"), QStringLiteral("MG-1.234"), QStringLiteral("F"), QStringLiteral("OS"),
         {2001, 12, 31}, "F", "L", "20011231", "7771000"},
        {QStringLiteral("Zé"), QString(), QString(), QStringLiteral("OS"), {}, "", "L", "", "7771000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const int patient = installation.Patient(c.name, c.rg, c.birth, c.sex);
        // Every exam gets the same date and time, and each export writes to its own folder named
        // by the exam key.
        const int exam = installation.Exam(patient, physician, c.eye, {{2026, 4, 17}, {9, 2, 30}}, "Normal01");
        const QString out = QString::fromStdString(installation.dir / ("out" + std::to_string(exam)));
        const ExportResult result = ExportInstallationExam(installation.Ini(), exam, out);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        // Three maps (axial, instantaneous, elevation) and the report.
        ASSERT_EQ(result.files.size(), 4);
        Objects objects = Sort(result);
        ASSERT_TRUE(objects.map && objects.instantaneous && objects.elevation && objects.report);
        for (DcmFileFormat *file : {objects.map.get(), objects.instantaneous.get(), objects.elevation.get(), objects.report.get()}) {
            DcmDataset &ds = *file->getDataset();
            // ISO_IR 192 is DICOM's UTF-8 character set, which the accented names need to come
            // back unchanged.
            EXPECT_EQ(Text(ds, DCM_SpecificCharacterSet), "ISO_IR 192");
            EXPECT_EQ(QString::fromStdString(Text(ds, DCM_PatientName)), c.name);
            EXPECT_EQ(QString::fromStdString(Text(ds, DCM_PatientID)), c.rg);
            EXPECT_EQ(Text(ds, DCM_PatientBirthDate), c.expectBirth);
            EXPECT_EQ(Text(ds, DCM_PatientSex), c.expectSex);
            EXPECT_EQ(QString::fromStdString(Text(ds, DCM_ReferringPhysicianName)), QStringLiteral("Dra. Lúcia Ávila"));
            EXPECT_EQ(Text(ds, DCM_StudyDate), "20260417");
            EXPECT_EQ(Text(ds, DCM_StudyTime), "090230");
            EXPECT_EQ(Text(ds, DCM_SeriesDate), "20260417");
            EXPECT_EQ(Text(ds, DCM_ContentDate), "20260417");
            EXPECT_EQ(Text(ds, DCM_ContentTime), "090230");
            EXPECT_EQ(Text(ds, DCM_StudyID), std::to_string(exam));
            EXPECT_EQ(Text(ds, DCM_Manufacturer), "ORVIA");
            EXPECT_EQ(Text(ds, DCM_ManufacturerModelName), "VIRTA (simulador)");
            EXPECT_EQ(Text(ds, DCM_SoftwareVersions), ORVIA_PROGRAM_VERSION);
            EXPECT_EQ(QString::fromStdString(Text(ds, DCM_DeviceSerialNumber)),
                      InstallationIdentifier(QString::fromStdString(installation.data)));
        }
        // Only the map objects carry laterality and anatomic region, so the report is left out
        // here.
        for (DcmFileFormat *file : {objects.map.get(), objects.instantaneous.get(), objects.elevation.get()}) {
            DcmDataset &ds = *file->getDataset();
            EXPECT_EQ(Text(ds, DCM_ImageLaterality), c.expectLaterality);
            EXPECT_EQ(Text(ds, DCM_Laterality), c.expectLaterality);
            EXPECT_EQ(Text(ds, DCM_AcquisitionDateTime), "20260417090230");
            DcmItem *region = nullptr, *modifier = nullptr;
            ASSERT_TRUE(ds.findAndGetSequenceItem(DCM_AnatomicRegionSequence, region, 0).good());
            // The region code is the same for every case; only the modifier code follows the eye.
            EXPECT_EQ(Text(*region, DCM_CodeValue), "81745001");
            ASSERT_TRUE(region->findAndGetSequenceItem(DCM_AnatomicRegionModifierSequence, modifier, 0).good());
            EXPECT_EQ(Text(*modifier, DCM_CodeValue), c.expectModifier);
        }
    }
}

// Typed names and identity numbers are turned into one DICOM value. Backslash, caret and equals
// become spaces, runs of whitespace collapse to one space, and the ends are trimmed. A
// 70-character name is cut to 64 characters, counted as characters rather than UTF-8 bytes.
TEST(DicomExport, TypedNamesStayOneValueOfTheirLength) {
    const struct {
        QString typed;
        std::string name;
    } cases[] = {
        {QStringLiteral("Ana\\Maria^Souza=Lima"), "Ana Maria Souza Lima"},
        {QStringLiteral("  José\t da   Silva\n"), "José da Silva"},
        {QString(70, u'É'), std::string(QString(64, u'É').toUtf8().constData())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        ExamIdentity identity;
        identity.examKey = QStringLiteral("1");
        identity.patientName = c.typed;
        identity.patientId = QStringLiteral("12\\34");
        identity.physician = c.typed;
        identity.eye = QStringLiteral("OD");
        identity.when = {{2026, 1, 1}, {8, 0, 0}};
        // Settings {2, kFactor, -120.0, data folder} match the TIPO, FATORCORRECAO and z0 the
        // installation ini holds. The temporary folder stands as the data folder.
        const ExportResult result = ExportExam(ReadExample("Normal01"), identity, {2, kFactor, -120.0, QString::fromStdString(dir.path().string())},
                                               QString::fromStdString(dir / "out"));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        for (const QString &path : result.files) {
            const auto file = Load(path);
            DcmDataset &ds = *file->getDataset();
            for (const DcmTagKey &tag : {DCM_PatientName, DCM_ReferringPhysicianName, DCM_PatientID}) {
                DcmElement *element = nullptr;
                ASSERT_TRUE(ds.findAndGetElement(tag, element).good());
                // A value multiplicity of 1 shows that no backslash was left to split the value
                // into several.
                EXPECT_EQ(element->getVM(), 1u) << DcmTag(tag).getTagName();
            }
            EXPECT_EQ(Text(ds, DCM_PatientName), c.name);
            EXPECT_EQ(Text(ds, DCM_ReferringPhysicianName), c.name);
            // The backslash of the identity number becomes a space as well.
            EXPECT_EQ(Text(ds, DCM_PatientID), "12 34");
        }
    }
}

// Attributes the object must hold, by module, with their type: 1 (present with a value), 2
// (present, maybe empty). Conditional ones this program always meets are listed with the type
// their condition gives.
struct Required {
    const char *module;
    DcmTagKey tag;
    // 1 means present with a value; 2 means present, possibly empty.
    int type;
};

// Checked on every object, maps and report alike.
const Required kCommonRequired[] = {
    {"Patient", DCM_PatientName, 2},
    {"Patient", DCM_PatientID, 2},
    {"Patient", DCM_PatientBirthDate, 2},
    {"Patient", DCM_PatientSex, 2},
    {"General Study", DCM_StudyInstanceUID, 1},
    {"General Study", DCM_StudyDate, 2},
    {"General Study", DCM_StudyTime, 2},
    {"General Study", DCM_ReferringPhysicianName, 2},
    {"General Study", DCM_StudyID, 2},
    {"General Study", DCM_AccessionNumber, 2},
    {"General Series", DCM_Modality, 1},
    {"General Series", DCM_SeriesInstanceUID, 1},
    {"General Series", DCM_SeriesNumber, 1},
    {"General Equipment", DCM_Manufacturer, 2},
    {"SOP Common", DCM_SOPClassUID, 1},
    {"SOP Common", DCM_SOPInstanceUID, 1},
    {"SOP Common", DCM_SpecificCharacterSet, 1},
};

// Checked on each of the three map objects. Manufacturer appears again here as type 1, tightening
// the common type 2.
const Required kMapRequired[] = {
    {"General Series", DCM_Laterality, 1},  // 2C: the eye is known
    {"Corneal Topography Map Series", DCM_BodyPartExamined, 1},
    {"Frame of Reference", DCM_FrameOfReferenceUID, 1},
    {"Frame of Reference", DCM_PositionReferenceIndicator, 2},
    {"Enhanced General Equipment", DCM_Manufacturer, 1},
    {"Enhanced General Equipment", DCM_ManufacturerModelName, 1},
    {"Enhanced General Equipment", DCM_DeviceSerialNumber, 1},
    {"Enhanced General Equipment", DCM_SoftwareVersions, 1},
    {"General Image", DCM_PatientOrientation, 2},
    {"Corneal Topography Map Image", DCM_InstanceNumber, 1},
    {"Corneal Topography Map Image", DCM_ContentDate, 1},
    {"Corneal Topography Map Image", DCM_ContentTime, 1},
    {"Corneal Topography Map Image", DCM_AcquisitionDateTime, 1},
    {"Corneal Topography Map Image", DCM_ImageType, 1},
    {"Corneal Topography Map Image", DCM_SamplesPerPixel, 1},
    {"Corneal Topography Map Image", DCM_PhotometricInterpretation, 1},
    {"Corneal Topography Map Image", DCM_PixelRepresentation, 1},
    {"Corneal Topography Map Image", DCM_PixelSpacing, 1},  // 1C: the factor gives it
    {"Corneal Topography Map Image", DCM_PixelAspectRatio, 1},
    {"Corneal Topography Map Image", DCM_BitsAllocated, 1},
    {"Corneal Topography Map Image", DCM_BitsStored, 1},
    {"Corneal Topography Map Image", DCM_HighBit, 1},
    {"Corneal Topography Map Image", DCM_BurnedInAnnotation, 1},
    {"Corneal Topography Map Image", DCM_LossyImageCompression, 1},
    {"Corneal Topography Map Image", DCM_ImageLaterality, 1},
    {"Corneal Topography Map Image", DCM_RealWorldValueMappingSequence, 1},
    {"Corneal Topography Map Image", DCM_AnatomicRegionSequence, 1},
    {"Image Pixel", DCM_Rows, 1},
    {"Image Pixel", DCM_Columns, 1},
    {"Image Pixel", DCM_PixelData, 1},
    {"Palette Color Lookup Table", DCM_RedPaletteColorLookupTableDescriptor, 1},
    {"Palette Color Lookup Table", DCM_GreenPaletteColorLookupTableDescriptor, 1},
    {"Palette Color Lookup Table", DCM_BluePaletteColorLookupTableDescriptor, 1},
    {"Palette Color Lookup Table", DCM_RedPaletteColorLookupTableData, 1},
    {"Palette Color Lookup Table", DCM_GreenPaletteColorLookupTableData, 1},
    {"Palette Color Lookup Table", DCM_BluePaletteColorLookupTableData, 1},
    {"Acquisition Context", DCM_AcquisitionContextSequence, 2},
    {"Corneal Topography Map Analysis", DCM_OphthalmicMappingDeviceType, 1},
    {"Corneal Topography Map Analysis", DCM_CornealVertexLocation, 1},
    {"Corneal Topography Map Analysis", DCM_CornealTopographySurface, 1},
    {"Corneal Topography Map Analysis", DCM_PupilCentroidXCoordinate, 1},  // 1C: anterior surface
    {"Corneal Topography Map Analysis", DCM_PupilCentroidYCoordinate, 1},  // 1C: anterior surface
    {"Corneal Topography Map Analysis", DCM_EquivalentPupilRadius, 1},     // 1C: anterior surface
    {"Corneal Topography Map Analysis", DCM_CornealTopographyMapTypeCodeSequence, 1},
    {"Corneal Topography Map Analysis", DCM_SourceImageSequence, 1},
    {"Corneal Topography Map Analysis", DCM_MaximumCornealCurvatureSequence, 1},
    {"Corneal Topography Map Analysis", DCM_SteepKeratometricAxisSequence, 1},
    {"Corneal Topography Map Analysis", DCM_FlatKeratometricAxisSequence, 1},
    {"Corneal Topography Map Analysis", DCM_SimulatedKeratometricCylinderSequence, 1},
};

// Checked on the encapsulated PDF report only.
const Required kReportRequired[] = {
    {"Encapsulated Document Series", DCM_Modality, 1},
    {"SC Equipment", DCM_ConversionType, 1},
    {"Encapsulated Document", DCM_InstanceNumber, 1},
    {"Encapsulated Document", DCM_ContentDate, 2},
    {"Encapsulated Document", DCM_ContentTime, 2},
    {"Encapsulated Document", DCM_AcquisitionDateTime, 2},
    {"Encapsulated Document", DCM_BurnedInAnnotation, 1},
    {"Encapsulated Document", DCM_DocumentTitle, 2},
    {"Encapsulated Document", DCM_ConceptNameCodeSequence, 2},
    {"Encapsulated Document", DCM_MIMETypeOfEncapsulatedDocument, 1},
    {"Encapsulated Document", DCM_EncapsulatedDocument, 1},
};

// Names every attribute of `table` the object lacks (or holds empty when it must have a value).
std::string Missing(DcmDataset &ds, const Required *begin, const Required *end) {
    // Stays empty when nothing is missing, which is why the tests compare the result with "".
    std::string missing;
    for (const Required *r = begin; r != end; ++r) {
        DcmElement *element = nullptr;
        // The element pointer is also checked, so a good status never leads to a null dereference.
        const bool present = ds.findAndGetElement(r->tag, element).good() && element;
        bool empty = !present;
        if (present) {
            // A sequence counts as empty when it has no items; any other element counts as empty
            // when its length is 0.
            if (auto *sequence = dynamic_cast<DcmSequenceOfItems *>(element)) empty = sequence->card() == 0;
            else empty = element->getLength() == 0;
        }
        // A type 2 attribute only has to be present; a type 1 attribute must also hold a value.
        if (!present || (r->type == 1 && empty))
            missing += std::string(r->module) + ": " + DcmTag(r->tag).getTagName() + (present ? " (empty)" : "") + "; ";
    }
    return missing;
}

// Exports one example under a fixed identity in its constructor. Tests read result, objects, exam,
// identity and settings from it afterwards.
struct ExportedExample {
    testing::TempDir dir;
    ExamIdentity identity;
    ExportSettings settings;
    ExamData exam;
    ExportResult result;
    Objects objects;

    // The eye defaults to OD; the report test passes OS.
    explicit ExportedExample(const std::string &example, const QString &eye = QStringLiteral("OD")) {
        identity.examKey = QStringLiteral("41");
        identity.patientKey = QStringLiteral("7");
        identity.patientName = QStringLiteral("Inês Gonçalves");
        identity.patientId = QStringLiteral("98.765.432-1");
        identity.eye = eye;
        identity.when = {{2026, 5, 1}, {10, 0, 0}};
        identity.physician = QStringLiteral("Dr. Caio Brandão");
        settings = {2, kFactor, -120.0, QString::fromStdString(dir.path().string())};
        exam = ReadExample(example);
        result = ExportExam(exam, identity, settings, QString::fromStdString(dir / "out"));
        // Objects are sorted only after a successful export, so tests assert result.ok() before
        // using them.
        if (result.ok()) objects = Sort(result);
    }
};

// For three examples, each map must hold the common and map attributes and the report the common
// and report attributes, with their class, modality and fixed codes.
TEST(DicomExport, MandatoryAttributesOfBothObjectsArePresent) {
    for (const std::string example : {"Normal01", "Central03", "Irregular02"}) {
        SCOPED_TRACE(example);
        const ExportedExample exported(example);
        ASSERT_TRUE(exported.result.ok()) << exported.result.error.toStdString();
        ASSERT_TRUE(exported.objects.map && exported.objects.instantaneous && exported.objects.elevation);
        for (DcmFileFormat *map : {exported.objects.map.get(), exported.objects.instantaneous.get(), exported.objects.elevation.get()}) {
            DcmDataset &ds = *map->getDataset();
            EXPECT_EQ(Missing(ds, std::begin(kCommonRequired), std::end(kCommonRequired)), "");
            EXPECT_EQ(Missing(ds, std::begin(kMapRequired), std::end(kMapRequired)), "");
            EXPECT_EQ(SopClass(*map), "1.2.840.10008.5.1.4.1.1.82.1");
            EXPECT_EQ(Text(ds, DCM_Modality), "OPM");
            EXPECT_EQ(Text(ds, DCM_PhotometricInterpretation), "PALETTE COLOR");
            EXPECT_EQ(Text(ds, DCM_CornealTopographySurface), "A");
            EXPECT_EQ(Text(ds, DCM_OphthalmicMappingDeviceType), "REFLECTION");
            // The meta header must name explicit VR little endian and repeat the dataset's SOP
            // instance UID.
            EXPECT_EQ(Text(*map->getMetaInfo(), DCM_TransferSyntaxUID), UID_LittleEndianExplicitTransferSyntax);
            EXPECT_EQ(Text(*map->getMetaInfo(), DCM_MediaStorageSOPInstanceUID), Text(ds, DCM_SOPInstanceUID));
            DcmItem *mapping = nullptr, *units = nullptr;
            ASSERT_TRUE(ds.findAndGetSequenceItem(DCM_RealWorldValueMappingSequence, mapping, 0).good());
            ASSERT_TRUE(mapping->findAndGetSequenceItem(DCM_MeasurementUnitsCodeSequence, units, 0).good());
            // Elevation is stored in micrometres; the axial and instantaneous maps are in
            // dioptres, both as UCUM codes.
            EXPECT_EQ(Text(*units, DCM_CodeValue), map == exported.objects.elevation.get() ? "um" : "[diop]");
            EXPECT_EQ(Text(*units, DCM_CodingSchemeDesignator), "UCUM");
        }
        DcmDataset &report = *exported.objects.report->getDataset();
        EXPECT_EQ(Missing(report, std::begin(kCommonRequired), std::end(kCommonRequired)), "");
        EXPECT_EQ(Missing(report, std::begin(kReportRequired), std::end(kReportRequired)), "");
        EXPECT_EQ(Text(report, DCM_Modality), "DOC");
        EXPECT_EQ(Text(report, DCM_MIMETypeOfEncapsulatedDocument), "application/pdf");
    }
}

// UIDs depend only on the installation and the exam's identity. A second export repeats them, the
// objects share a study, the maps share a series and the report has its own, and changing any
// identifying input changes them all.
TEST(DicomExport, UidsAreKeptAcrossExportsAndApartBetweenExams) {
    const ExportedExample first("Normal01");
    ASSERT_TRUE(first.result.ok()) << first.result.error.toStdString();
    // The same exam again, into another folder: the same instances.
    const ExportResult again = ExportExam(first.exam, first.identity, first.settings, QString::fromStdString(first.dir / "again"));
    ASSERT_TRUE(again.ok());
    QStringList names, namesAgain;
    for (const QString &file : first.result.files) names << QFileInfo(file).fileName();
    for (const QString &file : again.files) namesAgain << QFileInfo(file).fileName();
    EXPECT_EQ(names, namesAgain);

    // UidsOf computes the UIDs from the installation identifier and the identity alone, without
    // reading any file.
    const QString installation = InstallationIdentifier(first.settings.dataDir);
    const ExamUids uids = UidsOf(installation, first.identity);
    const auto uidsOf = [&](DcmFileFormat &file) {
        DcmDataset &ds = *file.getDataset();
        // Index 0 is the study, 1 the series and 2 the instance.
        return std::array{Text(ds, DCM_StudyInstanceUID), Text(ds, DCM_SeriesInstanceUID), Text(ds, DCM_SOPInstanceUID)};
    };
    const auto map = uidsOf(*first.objects.map), instantaneous = uidsOf(*first.objects.instantaneous),
               elevation = uidsOf(*first.objects.elevation), report = uidsOf(*first.objects.report);
    EXPECT_EQ(map[0], uids.study.toStdString());
    EXPECT_EQ(report[0], map[0]);             // one study
    EXPECT_EQ(instantaneous[1], map[1]);         // the maps share their series
    EXPECT_NE(report[1], map[1]);             // the report has its own
    EXPECT_EQ(elevation[1], map[1]);
    EXPECT_NE(instantaneous[2], map[2]);
    EXPECT_NE(elevation[2], map[2]);
    EXPECT_NE(elevation[2], instantaneous[2]);
    for (const auto &set : {map, instantaneous, elevation, report})
        for (const std::string &uid : set) EXPECT_TRUE(IsValidUid(QString::fromStdString(uid))) << uid;
    // These UIDs are not read from the files here, so their syntax is checked directly.
    for (const QString &uid : {uids.frameOfReference, uids.frontalImage, uids.reportSeries}) EXPECT_TRUE(IsValidUid(uid));

    // Another exam, the same key given to another patient or at another time, and another
    // installation: nothing shared.
    const auto changed = [&](auto change) {
        ExamIdentity other = first.identity;
        change(other);
        return UidsOf(installation, other);
    };
    // Each entry differs from the first exam in one input: exam key, patient key, time, or
    // installation.
    const std::vector<ExamUids> others = {
        changed([](ExamIdentity &e) { e.examKey = QStringLiteral("42"); }),
        changed([](ExamIdentity &e) { e.patientKey = QStringLiteral("8"); }),
        changed([](ExamIdentity &e) { e.when = e.when.addSecs(1); }),
        UidsOf(QStringLiteral("another-installation"), first.identity),
    };
    // A corrected name or identity number of a patient of the tables keeps them; outside the
    // tables the identity number stands for the patient.
    EXPECT_EQ(changed([](ExamIdentity &e) { e.patientId = QStringLiteral("corrigido"); }).study, uids.study);
    EXPECT_EQ(changed([](ExamIdentity &e) { e.patientName = QStringLiteral("Inês G. Souza"); }).axialMap, uids.axialMap);
    // Without a patient key, the identity number stands for the patient.
    const auto outside = [&](const QString &id) {
        ExamIdentity e = first.identity;
        e.patientKey.clear();
        e.patientId = id;
        return UidsOf(installation, e);
    };
    // Two different identity numbers give two different studies.
    EXPECT_NE(outside(QStringLiteral("1")).study, outside(QStringLiteral("2")).study);
    // The same identity number gives the same UIDs twice.
    EXPECT_EQ(outside(QStringLiteral("1")).report, outside(QStringLiteral("1")).report);
    // Every entry of others must differ in the study, the map series, the axial map and the report
    // UIDs.
    for (const ExamUids &other : others) {
        EXPECT_NE(other.study, uids.study);
        EXPECT_NE(other.mapSeries, uids.mapSeries);
        EXPECT_NE(other.axialMap, uids.axialMap);
        EXPECT_NE(other.report, uids.report);
    }
}

// The stored values of a map object, read back, against the program's own map: `values` the
// exam whose d grid the map shows, `grid` its polar values, `scale` its colours, `hasValue`
// where it has values (none: above 0). Returns the number of pixels with a value.
int CheckMapPixels(DcmDataset &ds, const maps::MapExam &values, const maps::PolarPowerGrid &grid,
                   const maps::ColourScale &scale, const SampleFilter &hasValue) {
    // Reads the pixels, palette and value mapping back from the object, then checks each pixel
    // against the program's own map. It stops at the first bad pixel, so one fault does not flood
    // the output.
    Uint16 rows = 0, columns = 0;
    EXPECT_TRUE(ds.findAndGetUint16(DCM_Rows, rows).good());
    EXPECT_TRUE(ds.findAndGetUint16(DCM_Columns, columns).good());
    const Uint16 *pixels = nullptr;
    unsigned long count = 0;
    EXPECT_TRUE(ds.findAndGetUint16Array(DCM_PixelData, pixels, &count).good());
    // The pixel count must equal rows times columns; otherwise indexing below would run past the
    // data, so the check stops here.
    if (!pixels || count != static_cast<unsigned long>(rows) * columns) {
        ADD_FAILURE() << "pixel data of " << count << " values for " << rows << " x " << columns;
        return 0;
    }
    // The descriptor holds the entry count, the first stored value mapped, and the bits per entry.
    // A first value of 0 means palette index equals stored value.
    Uint16 entries = 0, first = 1, bits = 0;
    EXPECT_TRUE(ds.findAndGetUint16(DCM_RedPaletteColorLookupTableDescriptor, entries, 0).good());
    EXPECT_TRUE(ds.findAndGetUint16(DCM_RedPaletteColorLookupTableDescriptor, first, 1).good());
    EXPECT_TRUE(ds.findAndGetUint16(DCM_RedPaletteColorLookupTableDescriptor, bits, 2).good());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(bits, 16);
    const Uint16 *red = nullptr, *green = nullptr, *blue = nullptr;
    unsigned long nr = 0, ng = 0, nb = 0;
    EXPECT_TRUE(ds.findAndGetUint16Array(DCM_RedPaletteColorLookupTableData, red, &nr).good());
    EXPECT_TRUE(ds.findAndGetUint16Array(DCM_GreenPaletteColorLookupTableData, green, &ng).good());
    EXPECT_TRUE(ds.findAndGetUint16Array(DCM_BluePaletteColorLookupTableData, blue, &nb).good());
    // All three channels must hold as many entries as the descriptor gives, so red[stored] stays
    // in range.
    if (nr != entries || ng != entries || nb != entries) {
        ADD_FAILURE() << "palettes of " << nr << ", " << ng << ", " << nb << " entries for " << entries;
        return 0;
    }
    DcmItem *mapping = nullptr;
    Float64 slope = 0, intercept = 0;
    Uint16 firstMapped = 0, lastMapped = 0;
    EXPECT_TRUE(ds.findAndGetSequenceItem(DCM_RealWorldValueMappingSequence, mapping, 0).good());
    if (!mapping) return 0;
    EXPECT_TRUE(mapping->findAndGetFloat64(DCM_RealWorldValueSlope, slope).good());
    EXPECT_TRUE(mapping->findAndGetFloat64(DCM_RealWorldValueIntercept, intercept).good());
    EXPECT_TRUE(mapping->findAndGetUint16(DCM_RealWorldValueFirstValueMapped, firstMapped).good());
    EXPECT_TRUE(mapping->findAndGetUint16(DCM_RealWorldValueLastValueMapped, lastMapped).good());
    // With stored at most lastMapped and lastMapped below entries, every palette index read below
    // is in range.
    EXPECT_LT(lastMapped, entries);

    // Centre 601 / 2 = 300 in integer division, the same centre the image builder uses.
    const maps::PixelPolarMap geometry(columns, rows, 1.0, columns / 2, rows / 2);
    int valued = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const Uint16 stored = pixels[static_cast<std::size_t>(y) * columns + x];
            const int r = geometry.radius(x, y), k = geometry.meridian(x, y);
            const double outer = values.radiusOf(k, values.count(k));
            // This is the builder's rule: the outer radius is truncated and capped at kPolarRadii,
            // and truncation matches the builder's std::trunc for the positive radii that pass
            // outer > 0.
            const bool inside = r < maps::kPolarRadii && outer > 0 && r < static_cast<int>(std::min<double>(outer, maps::kPolarRadii));
            const double value = inside ? grid.power(k, r) : 0.0;
            // Outside the ring, or where the sample has no value, the stored value must be 0.
            if (!inside || (hasValue ? !hasValue(k, r) : !(value > 0))) {
                if (stored != 0) {
                    ADD_FAILURE() << "a value where the map has none at " << x << "," << y;
                    return valued;
                }
                continue;
            }
            ++valued;
            const double stands = intercept + slope * stored;
            // Rounding to the nearest hundredth is off by at most half a step, 0.005, and 1e-9
            // allows for floating error.
            if (stored < firstMapped || stored > lastMapped || std::abs(stands - value) > 0.005 + 1e-9) {
                ADD_FAILURE() << "stored " << stored << " stands for " << stands << ", the map holds " << value << " at " << x << "," << y;
                return valued;
            }
            // The palette colours the value as the map's scale does.
            const QColor colour = QColor::fromRgb(maps::ColourOfNormalised(scale, stands).colour);
            // Palette channels are the 8-bit colour times 257, so 255 becomes 65535.
            if (red[stored] != colour.red() * 257 || green[stored] != colour.green() * 257 || blue[stored] != colour.blue() * 257) {
                ADD_FAILURE() << "palette entry " << stored << " is not the scale's colour of " << stands;
                return valued;
            }
        }
    return valued;
}

// For three examples, the exported axial and elevation maps are compared pixel by pixel with the
// maps the program computes from the same exam.
TEST(DicomExport, PixelsPaletteAndValuesMatchTheProgramsMaps) {
    for (const std::string example : {"Normal02", "Regular04", "Periférico01"}) {
        SCOPED_TRACE(example);
        const ExportedExample exported(example);
        ASSERT_TRUE(exported.result.ok()) << exported.result.error.toStdString();
        // Builds the map exam from the exam's m rows, ring counts, d rows, pupil and centre, with
        // the same factor as the export settings.
        maps::MapExam exam = maps::CopyExam(exported.exam.m.rows, exported.exam.counts.values, exported.exam.d.rows,
                                            exported.exam.pupil.values, exported.exam.centre.x, exported.exam.centre.y, kFactor);
        QTemporaryDir levels;
        // The axial map as the window computes it.
        const auto results = std::make_unique<maps::MapResults>();
        maps::ComputeMap(exam, *results, levels.path().toStdString());
        // More than 10000 valued pixels keeps the comparison from passing on an almost empty
        // image. A null filter means the values-above-0 rule.
        EXPECT_GT(CheckMapPixels(*exported.objects.map->getDataset(), exam, results->grid, results->scale, nullptr), 10000);
        // The elevation map: signed micrometres where the elevation samples have values.
        auto elevation = std::make_shared<maps::ElevationResults>();
        // Uses the same -120.0 the export settings pass. ElevationSamples turns the results into
        // the filter of which samples hold values.
        maps::ComputeElevation(exam, -120.0, std::nullopt, nullptr, levels.path().toStdString(), *elevation);
        EXPECT_GT(CheckMapPixels(*exported.objects.elevation->getDataset(), elevation->elevationExam, elevation->elevationGrid,
                                 elevation->scale, maps::ElevationSamples(elevation)),
                  10000);
        // Pixel spacing: the device's millimetres per camera pixel.
        EXPECT_EQ(Text(*exported.objects.map->getDataset(), DCM_PixelSpacing), "0.024000\\0.024000");
    }
}

// The keratometry and indices written into the axial map object must equal the program's own zone
// 0 reading and its indices for the same exam.
TEST(DicomExport, KeratometryAndIndicesAreTheProgramsOwn) {
    for (const std::string example : {"Normal03", "Regular02", "Central05"}) {
        SCOPED_TRACE(example);
        const ExportedExample exported(example);
        ASSERT_TRUE(exported.result.ok()) << exported.result.error.toStdString();
        maps::MapExam exam = maps::CopyExam(exported.exam.m.rows, exported.exam.counts.values, exported.exam.d.rows,
                                            exported.exam.pupil.values, exported.exam.centre.x, exported.exam.centre.y, kFactor);
        QTemporaryDir levels;
        const auto results = std::make_unique<maps::MapResults>();
        maps::ComputeMap(exam, *results, levels.path().toStdString());
        maps::ComputeKeratometry(exam, *results);
        // Zone 0 is the reading the exported values are compared with; a steep power above 0 shows
        // it was computed.
        const maps::KeratometryReading &k = results->zones[0];
        ASSERT_GT(k.steepPower, 0);
        DcmDataset &ds = *exported.objects.map->getDataset();
        const auto item = [&](const DcmTagKey &sequence, const DcmTagKey &tag) {
            DcmItem *it = nullptr;
            // Starting from -1 makes a missing item show as a mismatch, not as a match with 0.
            Float64 value = -1;
            EXPECT_TRUE(ds.findAndGetSequenceItem(sequence, it, 0).good()) << DcmTag(sequence).getTagName();
            if (it) {
                EXPECT_TRUE(it->findAndGetFloat64(tag, value).good()) << DcmTag(tag).getTagName();
            }
            return value;
        };
        // EXPECT_EQ on doubles: the exported values must be exactly the computed ones, not just
        // close.
        EXPECT_EQ(item(DCM_SteepKeratometricAxisSequence, DCM_KeratometricPower), k.steepPower);
        EXPECT_EQ(item(DCM_SteepKeratometricAxisSequence, DCM_RadiusOfCurvature), k.steepRadius);
        EXPECT_EQ(item(DCM_SteepKeratometricAxisSequence, DCM_KeratometricAxis), k.steepAxis);
        EXPECT_EQ(item(DCM_FlatKeratometricAxisSequence, DCM_KeratometricPower), k.flatPower);
        EXPECT_EQ(item(DCM_FlatKeratometricAxisSequence, DCM_RadiusOfCurvature), k.flatRadius);
        EXPECT_EQ(item(DCM_FlatKeratometricAxisSequence, DCM_KeratometricAxis), k.flatAxis);
        EXPECT_EQ(item(DCM_SimulatedKeratometricCylinderSequence, DCM_KeratometricPower), k.powerDifference);
        // The cylinder is given at the steep axis.
        EXPECT_EQ(item(DCM_SimulatedKeratometricCylinderSequence, DCM_KeratometricAxis), k.steepAxis);

        const maps::CornealIndices indices = maps::IndicesOfExam(exam, -120.0);
        const std::pair<DcmTagKey, std::optional<double>> values[] = {
            {DCM_SurfaceAsymmetryIndex, indices.sai},
            {DCM_SurfaceRegularityIndex, indices.sri},
            {DCM_CornealISValue, indices.inferiorSuperior},
        };
        // Each index must be present exactly when the program computes it. It is stored as a
        // 32-bit float, so it is compared with the expected value narrowed to float.
        for (const auto &[tag, expected] : values) {
            Float32 stored = 0;
            const bool present = ds.findAndGetFloat32(tag, stored).good();
            EXPECT_EQ(present, expected.has_value()) << DcmTag(tag).getTagName();
            if (present && expected) {
                EXPECT_FLOAT_EQ(stored, static_cast<Float32>(*expected)) << DcmTag(tag).getTagName();
            }
        }
        // The instantaneous map carries its own keratometry and no indices (they are axial ones).
        Float32 none = 0;
        // bad() means the attribute is absent from the instantaneous map.
        EXPECT_TRUE(exported.objects.instantaneous->getDataset()->findAndGetFloat32(DCM_SurfaceAsymmetryIndex, none).bad());
    }
}

// Returns an empty string when the tool is not on the PATH; the tests then skip.
QString Tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The report's PDF must start with the PDF signature, have one page according to pdfinfo, and
// contain the patient's name according to pdftotext. The test uses the left eye.
TEST(DicomExport, ReportHoldsAPdfThatPopplerReads) {
    const ExportedExample exported("Normal04", QStringLiteral("OS"));
    ASSERT_TRUE(exported.result.ok()) << exported.result.error.toStdString();
    DcmDataset &ds = *exported.objects.report->getDataset();
    const Uint8 *bytes = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(ds.findAndGetUint8Array(DCM_EncapsulatedDocument, bytes, &count).good());
    Uint32 length = 0;
    ASSERT_TRUE(ds.findAndGetUint32(DCM_EncapsulatedDocumentLength, length).good());
    // DICOM pads odd-length values to even length, so the element can hold one byte more than the
    // PDF length.
    ASSERT_TRUE(length == count || length + 1 == count);
    // The PDF is taken by its stated length, leaving out any padding byte.
    const QByteArray pdf(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(length));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QString path = QString::fromStdString(exported.dir / "lido.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    const QString pdfinfo = Tool("pdfinfo");
    // The skip comes after the in-process checks, so those still count when poppler is absent.
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) não instalado";
    QProcess process;
    process.start(pdfinfo, {path});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // pdfinfo aligns its values with spaces, so the text matches its output for exactly one page.
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << info.toStdString();
    // The report names the patient.
    const QString pdftotext = Tool("pdftotext");
    // pdftotext is optional; with "-" as output it writes the text to standard output.
    if (!pdftotext.isEmpty()) {
        process.start(pdftotext, {path, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("Inês Gonçalves")));
    }
}

// Both external tools, where installed, must read every exported file. dcmdump must show the name
// and the UTF-8 character set, and dciodvfy must find no error in the report.
TEST(DicomExport, DcmdumpReadsBothObjectsAndDciodvfyPassesTheReport) {
    const ExportedExample exported("Irregular05");
    ASSERT_TRUE(exported.result.ok()) << exported.result.error.toStdString();
    const QString dcmdump = Tool("dcmdump");
    if (dcmdump.isEmpty()) GTEST_SKIP() << "dcmdump não instalado";
    for (const QString &path : exported.result.files) {
        QProcess process;
        // +L makes dcmdump print long values in full; string values appear in square brackets.
        process.start(dcmdump, {QStringLiteral("+L"), path});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << path.toStdString() << process.readAllStandardError().toStdString();
        const QString dump = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(dump.contains(QStringLiteral("[Inês Gonçalves]"))) << path.toStdString();
        EXPECT_TRUE(dump.contains(QStringLiteral("ISO_IR 192")));
    }
    const QString dciodvfy = Tool("dciodvfy");
    // Skipping here still leaves the dcmdump checks counted.
    if (dciodvfy.isEmpty()) GTEST_SKIP() << "dciodvfy não instalado";
    QString reportPath;
    // The report file is found by its Encapsulated PDF Storage class.
    for (const QString &path : exported.result.files)
        if (SopClass(*Load(path)) == "1.2.840.10008.5.1.4.1.1.104.1") reportPath = path;
    QProcess process;
    process.start(dciodvfy, {reportPath});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Standard output and error are joined, and any "Error" in them fails. "EncapsulatedPDF" in
    // the output shows the tool recognised the object's kind.
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("EncapsulatedPDF"))) << output.toStdString();
}

// Each refused export must give a reason containing the expected text, return no files, and leave
// the output folder absent or empty.
TEST(DicomExport, FailuresNameTheReasonAndLeaveNoFiles) {
    Installation installation;
    const int physician = installation.Physician(QStringLiteral("Dr. X"));
    const int patient = installation.Patient(QStringLiteral("Ana"), QStringLiteral("1"), {}, QStringLiteral("F"));
    const int withoutFiles = installation.Exam(patient, physician, QStringLiteral("OD"), {{2026, 1, 2}, {3, 4, 5}}, "");
    const int withFiles = installation.Exam(patient, physician, QStringLiteral("OD"), {{2026, 1, 2}, {3, 4, 6}}, "Normal01");
    // A plain file at this path makes any folder under it impossible to create.
    const std::string blocker = installation.dir.Write("arquivo", "not a folder");
    const struct {
        const char *what;
        int code;
        std::string out;
        const char *reason;
    } cases[] = {
        {"exam files missing", withoutFiles, installation.dir / "out1", "arquivo do exame não encontrado"},
        {"no such exam", withFiles + 100, installation.dir / "out2", "não encontrado"},
        {"output folder under a file", withFiles, blocker + "/sub", "não foi possível criar a pasta"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ExportResult result = ExportInstallationExam(installation.Ini(), c.code, QString::fromStdString(c.out));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.files.isEmpty());
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.reason))) << result.error.toStdString();
        EXPECT_TRUE(!fs::exists(c.out) || fs::is_empty(c.out));
    }
    // A damaged exam file: refused with the reader's reason, nothing written.
    const ExamPaths paths = PatientExamPaths(installation.exams, patient, withFiles);
    { std::ofstream(paths.d, std::ios::trunc) << "garbage\n"; }
    const std::string out = installation.dir / "out3";
    const ExportResult damaged = ExportInstallationExam(installation.Ini(), withFiles, QString::fromStdString(out));
    EXPECT_FALSE(damaged.ok());
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
}

}  // namespace
}  // namespace orvia::dicom
