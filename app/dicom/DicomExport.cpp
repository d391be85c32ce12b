#include "DicomExport.h"

#include "DicomUids.h"
#include "ElevationMap.h"
#include "ElevationViews.h"
#include "Indices.h"
#include "Keratometry.h"
#include "MapComputation.h"
#include "MapModule.h"
#include "MemoryStream.h"
#include "ModuleExam.h"
#include "ReportEntry.h"
#include "TextList.h"
#include "TopographyImage.h"

#include <dcmtk/dcmdata/dctk.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orvia::dicom {

namespace {

constexpr const char *kCornealTopographyMapStorage = "1.2.840.10008.5.1.4.1.1.82.1";
constexpr const char *kEncapsulatedPdfStorage = "1.2.840.10008.5.1.4.1.1.104.1";
constexpr const char *kOphthalmicPhotography8Bit = "1.2.840.10008.5.1.4.1.1.77.1.5.1";
constexpr const char *kManufacturer = "ORVIA";

std::string Utf8(const QString &text) { return text.toUtf8().toStdString(); }
std::string Da(const QDate &date) { return date.isValid() ? Utf8(date.toString(QStringLiteral("yyyyMMdd"))) : std::string(); }
std::string Tm(const QTime &time) { return time.isValid() ? Utf8(time.toString(QStringLiteral("HHmmss"))) : std::string(); }
std::string Dt(const QDateTime &when) { return Da(when.date()) + Tm(when.time()); }
std::string Number(double value, int decimals) { return Utf8(QString::number(value, 'f', decimals)); }

// Any DCMTK failure ends the export with its text.
void Check(const OFCondition &condition, const char *what) {
    if (condition.bad()) throw std::runtime_error(std::string("DICOM: ") + what + ": " + condition.text());
}
void Put(DcmItem &item, const DcmTagKey &tag, const std::string &value) {
    Check(item.putAndInsertString(tag, value.c_str()), DcmTag(tag).getTagName());
}
void PutEmpty(DcmItem &item, const DcmTagKey &tag) { Check(item.insertEmptyElement(tag), DcmTag(tag).getTagName()); }
// Decimal strings would round the values: binary ones keep the program's own.
void PutFD(DcmItem &item, const DcmTagKey &tag, double value) {
    Check(item.putAndInsertFloat64(tag, value), DcmTag(tag).getTagName());
}
void PutFL(DcmItem &item, const DcmTagKey &tag, double value) {
    Check(item.putAndInsertFloat32(tag, static_cast<Float32>(value)), DcmTag(tag).getTagName());
}
DcmItem &NewItem(DcmItem &parent, const DcmTagKey &sequence) {
    DcmItem *item = nullptr;
    Check(parent.findOrCreateSequenceItem(sequence, item, -2), DcmTag(sequence).getTagName());
    return *item;
}
void PutCode(DcmItem &item, const char *value, const char *scheme, const char *meaning) {
    Put(item, DCM_CodeValue, value);
    Put(item, DCM_CodingSchemeDesignator, scheme);
    Put(item, DCM_CodeMeaning, meaning);
}

// A typed text as one DICOM value: no value delimiter (backslash), for a person's name none of its
// component delimiters ("^", "=") either, no control characters, at most `length` characters.
std::string Value(const QString &text, int length, bool personName = false) {
    QString value;
    for (const QChar c : text) {
        if (c == u'\\' || (personName && (c == u'^' || c == u'='))) value += u' ';
        else if (c.category() == QChar::Other_Control) value += u' ';
        else value += c;
    }
    return Utf8(value.simplified().left(length).trimmed());
}

std::string Sex(const QString &sex) {
    const QString s = sex.trimmed().toUpper();
    return s == u"M" || s == u"F" ? Utf8(s) : std::string(s.isEmpty() ? "" : "O");
}
std::string Laterality(const QString &eye) { return eye.trimmed().toUpper() == u"OD" ? "R" : "L"; }

// Patient, General Study, the series' common part, equipment and SOP Common, shared by both
// objects.
void PutCommon(DcmItem &ds, const ExamIdentity &id, const ExamUids &uids, const ExportSettings &settings,
               const char *sopClass, const QString &sopInstance, const QString &series, int seriesNumber,
               const char *modality, const char *seriesDescription) {
    Put(ds, DCM_SpecificCharacterSet, "ISO_IR 192");
    Put(ds, DCM_SOPClassUID, sopClass);
    Put(ds, DCM_SOPInstanceUID, Utf8(sopInstance));
    // Patient
    Put(ds, DCM_PatientName, Value(id.patientName, 64, true));
    Put(ds, DCM_PatientID, Value(id.patientId, 64));
    Put(ds, DCM_PatientBirthDate, Da(id.birthDate));
    Put(ds, DCM_PatientSex, Sex(id.sex));
    // General Study: one study per exam.
    Put(ds, DCM_StudyInstanceUID, Utf8(uids.study));
    Put(ds, DCM_StudyDate, Da(id.when.date()));
    Put(ds, DCM_StudyTime, Tm(id.when.time()));
    Put(ds, DCM_ReferringPhysicianName, Value(id.physician, 64, true));
    // The exam's key when it has one in the tables (at most 16 characters).
    Put(ds, DCM_StudyID, id.patientKey.isEmpty() ? std::string() : Utf8(id.examKey.left(16)));
    PutEmpty(ds, DCM_AccessionNumber);
    Put(ds, DCM_StudyDescription, "Topografia corneana");
    // Series
    Put(ds, DCM_Modality, modality);
    Put(ds, DCM_SeriesInstanceUID, Utf8(series));
    Put(ds, DCM_SeriesNumber, std::to_string(seriesNumber));
    Put(ds, DCM_SeriesDate, Da(id.when.date()));
    Put(ds, DCM_SeriesTime, Tm(id.when.time()));
    Put(ds, DCM_SeriesDescription, seriesDescription);
    // General and Enhanced General Equipment
    Put(ds, DCM_Manufacturer, kManufacturer);
    Put(ds, DCM_ManufacturerModelName, Utf8(ModelName(settings.model)));
    // The device has no serial number of its own: the installation's identifier stands for it.
    Put(ds, DCM_DeviceSerialNumber, Utf8(InstallationIdentifier(settings.dataDir)));
    Put(ds, DCM_SoftwareVersions, ORVIA_PROGRAM_VERSION);
    // Content
    Put(ds, DCM_InstanceNumber, "1");
    Put(ds, DCM_ContentDate, Da(id.when.date()));
    Put(ds, DCM_ContentTime, Tm(id.when.time()));
    const QDateTime now = QDateTime::currentDateTime();
    Put(ds, DCM_InstanceCreationDate, Da(now.date()));
    Put(ds, DCM_InstanceCreationTime, Tm(now.time()));
}

struct MapKind {
    ObjectKind object;
    const maps::MapModuleKind *module;
    const char *code;     // the map type in DICOM's own codes (DCM)
    const char *codeMeaning;
    const char *meaning;  // what the map shows, in the comments and the mapping's explanation
    const char *label;    // LUT Label (16 characters at most)
    const char *unit, *unitMeaning;  // UCUM
};
const MapKind kMapKinds[] = {
    {ObjectKind::AxialMap, &maps::kAxialModule, "111940", "Corneal axial power map", "Axial curvature power map", "AXIAL",
     "[diop]", "diopter"},
    // The meridional curvature of the rebuilt profile (the instantaneous map), not the axial
    // powers scaled into "tangential" ones.
    {ObjectKind::InstantaneousMap, &maps::kInstantaneousModule, "111941", "Corneal instantaneous power map",
     "Instantaneous curvature power map", "INSTANTANEO", "[diop]", "diopter"},
    {ObjectKind::ElevationMap, &maps::kElevationModule, "111943", "Corneal elevation map",
     "Elevation over the reference sphere map", "ELEVACAO", "um", "micrometer"},
};

QString InstanceOf(const ExamUids &uids, ObjectKind kind) {
    switch (kind) {
    case ObjectKind::AxialMap: return uids.axialMap;
    case ObjectKind::InstantaneousMap: return uids.instantaneousMap;
    case ObjectKind::ElevationMap: return uids.elevationMap;
    case ObjectKind::ReportPdf: return uids.report;
    }
    return {};
}

// A map as its module's window computes it: the values it colours with their scale and
// filter, and the curvature (axial or instantaneous powers) its keratometry comes from.
struct ComputedMap {
    maps::MapExam values;       // the exam whose d grid the map shows
    const maps::PolarPowerGrid *grid = nullptr;
    const maps::ColourScale *scale = nullptr;
    SampleFilter hasValue;
    maps::MapExam curvature;    // the exam of the powers of the keratometry
    const maps::MapResults *curvatureResults = nullptr;
    std::unique_ptr<maps::MapResults> ownResults;
    std::shared_ptr<maps::ElevationResults> elevation;
};

ComputedMap ComputeMapOf(const MapKind &kind, const ExamData &data, const ExportSettings &settings, const QString &levelDir) {
    ComputedMap map;
    maps::MapExam exam = maps::CopyExam(data.m.rows, data.counts.values, data.d.rows, data.pupil.values, data.centre.x,
                                        data.centre.y, settings.mmPerPixel);
    if (kind.module->elevation) {
        map.elevation = std::make_shared<maps::ElevationResults>();
        maps::ComputeElevation(exam, settings.z0, std::nullopt, nullptr, levelDir.toStdString(), *map.elevation);
        map.values = map.elevation->elevationExam;
        map.grid = &map.elevation->elevationGrid;
        map.scale = &map.elevation->scale;
        map.hasValue = maps::ElevationSamples(map.elevation);
        map.curvature = map.elevation->axialExam;
        map.curvatureResults = &map.elevation->axial;
        return map;
    }
    maps::PrepareModuleExam(*kind.module, exam, settings.z0);
    map.ownResults = std::make_unique<maps::MapResults>();
    maps::ComputeMap(exam, *map.ownResults, levelDir.toStdString());
    maps::ComputeKeratometry(exam, *map.ownResults);
    map.values = exam;
    map.curvature = exam;
    map.grid = &map.ownResults->grid;
    map.scale = &map.ownResults->scale;
    map.curvatureResults = map.ownResults.get();
    return map;
}

void PutKeratometricItem(DcmItem &parent, const DcmTagKey &sequence, double power, double radius, int axis) {
    DcmItem &item = NewItem(parent, sequence);
    PutFD(item, DCM_RadiusOfCurvature, radius);
    PutFD(item, DCM_KeratometricPower, power);
    PutFD(item, DCM_KeratometricAxis, axis);
}

// One Corneal Topography Map instance.
void WriteMap(const std::string &path, const MapKind &kind, const ExamData &data, const ExamIdentity &id,
              const ExamUids &uids, const ExportSettings &settings, const QString &levelDir) {
    const double f = settings.mmPerPixel;
    const ComputedMap map = ComputeMapOf(kind, data, settings, levelDir);
    const TopographyImage image = BuildTopographyImage(map.values, *map.grid, *map.scale, map.hasValue);
    const maps::MapExam &exam = map.curvature;
    const QString sopInstance = InstanceOf(uids, kind.object);

    DcmFileFormat file;
    DcmDataset &ds = *file.getDataset();
    PutCommon(ds, id, uids, settings, kCornealTopographyMapStorage, sopInstance, uids.mapSeries, 1, "OPM",
              "Mapas de topografia corneana");
    // General Series / Corneal Topography Map Series
    Put(ds, DCM_Laterality, Laterality(id.eye));
    Put(ds, DCM_BodyPartExamined, "EYE");
    // Frame of Reference: the corneal vertex of this exam, shared by its maps.
    Put(ds, DCM_FrameOfReferenceUID, Utf8(uids.frameOfReference));
    PutEmpty(ds, DCM_PositionReferenceIndicator);
    // General Image / Corneal Topography Map Image
    Put(ds, DCM_ImageType, "DERIVED\\PRIMARY\\CORNEAL_TOPO");
    Put(ds, DCM_AcquisitionDateTime, Dt(id.when));
    Put(ds, DCM_ImageLaterality, Laterality(id.eye));
    PutEmpty(ds, DCM_PatientOrientation);
    Put(ds, DCM_BurnedInAnnotation, "NO");
    Put(ds, DCM_RecognizableVisualFeatures, "NO");
    Put(ds, DCM_LossyImageCompression, "00");
    Put(ds, DCM_ImageComments, kind.meaning);
    // Image Pixel and Palette Color Lookup Table
    Check(ds.putAndInsertUint16(DCM_SamplesPerPixel, 1), "SamplesPerPixel");
    Put(ds, DCM_PhotometricInterpretation, "PALETTE COLOR");
    Check(ds.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(image.rows)), "Rows");
    Check(ds.putAndInsertUint16(DCM_Columns, static_cast<Uint16>(image.columns)), "Columns");
    Check(ds.putAndInsertUint16(DCM_BitsAllocated, 16), "BitsAllocated");
    Check(ds.putAndInsertUint16(DCM_BitsStored, 16), "BitsStored");
    Check(ds.putAndInsertUint16(DCM_HighBit, 15), "HighBit");
    Check(ds.putAndInsertUint16(DCM_PixelRepresentation, 0), "PixelRepresentation");
    Put(ds, DCM_PixelSpacing, Number(f, 6) + "\\" + Number(f, 6));
    Put(ds, DCM_PixelAspectRatio, "1\\1");
    const Uint16 descriptor[3] = {static_cast<Uint16>(image.red.size()), 0, 16};
    for (const auto &[descriptorTag, dataTag, table] :
         {std::tuple{DCM_RedPaletteColorLookupTableDescriptor, DCM_RedPaletteColorLookupTableData, &image.red},
          std::tuple{DCM_GreenPaletteColorLookupTableDescriptor, DCM_GreenPaletteColorLookupTableData, &image.green},
          std::tuple{DCM_BluePaletteColorLookupTableDescriptor, DCM_BluePaletteColorLookupTableData, &image.blue}}) {
        Check(ds.putAndInsertUint16Array(descriptorTag, descriptor, 3), "PaletteColorLookupTableDescriptor");
        Check(ds.putAndInsertUint16Array(dataTag, table->data(), static_cast<unsigned long>(table->size())),
              "PaletteColorLookupTableData");
    }
    Check(ds.putAndInsertUint16Array(DCM_PixelData, image.pixels.data(), static_cast<unsigned long>(image.pixels.size())),
          "PixelData");
    // Real World Value Mapping: stored values to dioptres.
    {
        DcmItem &mapping = NewItem(ds, DCM_RealWorldValueMappingSequence);
        Check(mapping.putAndInsertUint16(DCM_RealWorldValueFirstValueMapped, image.firstMapped), "RealWorldValueFirstValueMapped");
        Check(mapping.putAndInsertUint16(DCM_RealWorldValueLastValueMapped, image.lastMapped), "RealWorldValueLastValueMapped");
        Check(mapping.putAndInsertFloat64(DCM_RealWorldValueIntercept, image.intercept), "RealWorldValueIntercept");
        Check(mapping.putAndInsertFloat64(DCM_RealWorldValueSlope, image.slope), "RealWorldValueSlope");
        Put(mapping, DCM_LUTExplanation, kind.meaning);
        Put(mapping, DCM_LUTLabel, kind.label);
        PutCode(NewItem(mapping, DCM_MeasurementUnitsCodeSequence), kind.unit, "UCUM", kind.unitMeaning);
    }
    // General Anatomy Mandatory: the eye, with its laterality.
    {
        DcmItem &region = NewItem(ds, DCM_AnatomicRegionSequence);
        PutCode(region, "81745001", "SCT", "Eye");
        if (Laterality(id.eye) == "R") PutCode(NewItem(region, DCM_AnatomicRegionModifierSequence), "24028007", "SCT", "Right");
        else PutCode(NewItem(region, DCM_AnatomicRegionModifierSequence), "7771000", "SCT", "Left");
    }
    // Acquisition Context: nothing recorded.
    PutEmpty(ds, DCM_AcquisitionContextSequence);

    // Corneal Topography Map Analysis
    Put(ds, DCM_OphthalmicMappingDeviceType, "REFLECTION");
    Put(ds, DCM_CornealTopographySurface, "A");
    // The vertex is the exam centre in the frontal camera frame (pixel centres at .5).
    Put(ds, DCM_CornealVertexLocation, Number(data.centre.x + 0.5, 2) + "\\" + Number(data.centre.y + 0.5, 2));
    {
        DcmItem &source = NewItem(ds, DCM_SourceImageSequence);
        Put(source, DCM_ReferencedSOPClassUID, kOphthalmicPhotography8Bit);
        Put(source, DCM_ReferencedSOPInstanceUID, Utf8(uids.frontalImage));
    }
    PutCode(NewItem(ds, DCM_CornealTopographyMapTypeCodeSequence), kind.code, "DCM", kind.codeMeaning);
    // The pupil (its box in the frame) relative to the vertex, x to the right, y up, in mm.
    const PupilBox &pupil = data.pupil;
    if (int64_t{pupil.values[0]} + pupil.values[1] > 0 && f > 0) {
        const double cx = (pupil.values[0] + pupil.values[2]) / 2.0, cy = (pupil.values[1] + pupil.values[3]) / 2.0;
        PutFL(ds, DCM_PupilCentroidXCoordinate, (cx - data.centre.x) * f);
        PutFL(ds, DCM_PupilCentroidYCoordinate, (data.centre.y - cy) * f);
        const double radius = (std::abs(pupil.values[2] - pupil.values[0]) + std::abs(pupil.values[3] - pupil.values[1])) / 4.0;
        PutFL(ds, DCM_EquivalentPupilRadius, radius * f);
    }
    // The steepest ring power of the map and where it lies.
    {
        double best = 0.0;
        int bestK = 0, bestRing = 0;
        for (int k = 1; k <= kMeridians; ++k)
            for (int ring = 0; ring <= exam.count(k); ++ring)
                if (exam.powerOf(k, ring) > best) {
                    best = exam.powerOf(k, ring);
                    bestK = k;
                    bestRing = ring;
                }
        if (best > 0) {
            DcmItem &maximum = NewItem(ds, DCM_MaximumCornealCurvatureSequence);
            const double r = exam.radiusOf(bestK, bestRing) * f, angle = (bestK % 360) * M_PI / 180.0;
            PutFL(maximum, DCM_MaximumCornealCurvature, best);
            Put(maximum, DCM_MaximumCornealCurvatureLocation, Number(r * std::cos(angle), 3) + "\\" + Number(-r * std::sin(angle), 3));
        }
    }
    // Simulated keratometry of the 3 mm zone, as the map window shows it.
    const maps::KeratometryReading &k3 = map.curvatureResults->zones[0];
    if (k3.steepPower > 0 && k3.flatPower > 0) {
        PutKeratometricItem(ds, DCM_SteepKeratometricAxisSequence, k3.steepPower, k3.steepRadius, k3.steepAxis);
        PutKeratometricItem(ds, DCM_FlatKeratometricAxisSequence, k3.flatPower, k3.flatRadius, k3.flatAxis);
        DcmItem &cylinder = NewItem(ds, DCM_SimulatedKeratometricCylinderSequence);
        PutFD(cylinder, DCM_KeratometricPower, k3.powerDifference);
        PutFD(cylinder, DCM_KeratometricAxis, k3.steepAxis);
        PutFL(ds, DCM_AverageCornealPower, (k3.steepPower + k3.flatPower) / 2.0);
    }
    // The screening indices are defined on the axial powers: the axial map carries them.
    if (maps::HasScreeningIndices(*kind.module)) {
        const maps::CornealIndices indices = maps::ComputeIndices(exam, map.curvatureResults->grid, k3, settings.z0);
        if (indices.inferiorSuperior) PutFL(ds, DCM_CornealISValue, *indices.inferiorSuperior);
        if (indices.sri) PutFL(ds, DCM_SurfaceRegularityIndex, *indices.sri);
        if (indices.sai) PutFL(ds, DCM_SurfaceAsymmetryIndex, *indices.sai);
        if (indices.asphericity) PutFL(ds, DCM_CornealEccentricityIndex, indices.asphericity->eccentricity);
    }
    Check(file.saveFile(path.c_str(), EXS_LittleEndianExplicit), "gravação do arquivo");
}

// The Encapsulated PDF instance holding `pdf`.
void WriteReport(const std::string &path, const QByteArray &pdf, const ExamIdentity &id, const ExamUids &uids,
                 const ExportSettings &settings) {
    DcmFileFormat file;
    DcmDataset &ds = *file.getDataset();
    PutCommon(ds, id, uids, settings, kEncapsulatedPdfStorage, uids.report, uids.reportSeries, 2, "DOC",
              "Relatório do mapa axial");
    // SC Equipment: a workstation made the document.
    Put(ds, DCM_ConversionType, "WSD");
    // Encapsulated Document
    Put(ds, DCM_AcquisitionDateTime, Dt(id.when));
    // The report prints the patient's name, so it carries identification.
    Put(ds, DCM_BurnedInAnnotation, "YES");
    Put(ds, DCM_DocumentTitle, "Relatório do mapa axial");
    PutEmpty(ds, DCM_ConceptNameCodeSequence);
    Put(ds, DCM_MIMETypeOfEncapsulatedDocument, "application/pdf");
    QByteArray bytes = pdf;
    Check(ds.putAndInsertUint32(DCM_EncapsulatedDocumentLength, static_cast<Uint32>(bytes.size())), "EncapsulatedDocumentLength");
    if (bytes.size() % 2) bytes.append('\0');  // OB values have even length
    Check(ds.putAndInsertUint8Array(DCM_EncapsulatedDocument, reinterpret_cast<const Uint8 *>(bytes.constData()),
                                    static_cast<unsigned long>(bytes.size())),
          "EncapsulatedDocument");
    Check(file.saveFile(path.c_str(), EXS_LittleEndianExplicit), "gravação do arquivo");
}

// The printed axial map report (view 1, the colour map) with the exam's header lines.
QByteArray ReportPdf(const ExamData &exam, const ExamIdentity &id, const ExportSettings &settings, const QString &dir) {
    MemoryStream header;
    const QString eye = id.eye.trimmed().toUpper() == u"OD" ? QStringLiteral("Olho Direito") : QStringLiteral("Olho Esquerdo");
    WriteLines(header.stream(), {Utf8(id.patientName), Utf8(id.patientKey), Utf8(id.patientId), Utf8(eye),
                                 Utf8(id.when.date().toString(QStringLiteral("dd/MM/yyyy"))),
                                 Utf8(id.when.time().toString(QStringLiteral("HH:mm:ss"))), Utf8(id.physician)});
    const OrviaDeviceParams params{static_cast<double>(settings.model), settings.mmPerPixel, settings.z0};
    const QString path = QDir(dir).filePath(QStringLiteral("relatorio.pdf"));
    if (maps::WriteReportPdf(maps::kAxialModule, header.stream(), exam.centre.x, exam.centre.y, exam.m.rows,
                             exam.counts.values, exam.d.rows, exam.pupil.values, &params, 1, path.toUtf8().constData()) != 0)
        throw std::runtime_error("o relatório do mapa não pôde ser gerado");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("o relatório do mapa não pôde ser lido");
    return file.readAll();
}

}  // namespace

QString ModelName(int model) {
    switch (model) {
    case 0: return QStringLiteral("ELMIR");
    case 1: return QStringLiteral("ORVIA");
    case 2: return QStringLiteral("VIRTA (simulador)");
    case 3: return QStringLiteral("SANDOR");
    default: return QString::number(model);
    }
}

ExamUids UidsOf(const QString &installation, const ExamIdentity &id) {
    // The patient by its key: a corrected name or identity number keeps the exam's UIDs. Outside
    // the tables the patient has no key, and its identity number stands for it.
    const QString patient = id.patientKey.isEmpty() ? QStringLiteral("id:") + id.patientId : id.patientKey;
    const QString exam = QStringList{id.examKey, patient, id.when.toString(Qt::ISODate)}.join(u'\x1e');
    const auto uid = [&](const char *kind) { return DerivedUid(installation, exam + u'\x1e' + QLatin1String(kind)); };
    return {uid("study"),      uid("series-maps"),    uid("series-report"),  uid("frame-of-reference"),
            uid("map-axial"),  uid("map-instantaneous"), uid("map-elevation"), uid("report"),
            uid("frontal-image")};
}

ExportResult ExportExam(const ExamData &exam, const ExamIdentity &identity, const ExportSettings &settings,
                        const QString &outDir) {
    ExportResult result;
    QStringList written;
    try {
        if (!(settings.mmPerPixel > 0)) throw std::runtime_error("fator de correção do aparelho inválido");
        if (identity.eye.trimmed().toUpper() != u"OD" && identity.eye.trimmed().toUpper() != u"OS")
            throw std::runtime_error("olho do exame inválido (OD ou OS): " + Utf8(identity.eye));
        if (!identity.when.isValid()) throw std::runtime_error("data e hora do exame inválidas");
        QString reason;
        const QString installation = InstallationIdentifier(settings.dataDir, &reason);
        if (installation.isEmpty()) throw std::runtime_error(Utf8(reason));
        if (!QDir().mkpath(outDir)) throw std::runtime_error("não foi possível criar a pasta " + Utf8(outDir));
        QTemporaryDir work;
        if (!work.isValid()) throw std::runtime_error("não foi possível criar uma pasta temporária");
        const ExamUids uids = UidsOf(installation, identity);
        const auto target = [&](const QString &uid) { return QDir(outDir).filePath(uid + QStringLiteral(".dcm")); };
        const QByteArray pdf = ReportPdf(exam, identity, settings, work.path());
        // Each file is written beside its place under a temporary name, then renamed: a reader
        // never sees half a file, and a failed export leaves none of its own.
        const auto place = [&](const QString &uid, const std::function<void(const std::string &)> &write) {
            const QString final = target(uid), partial = final + QStringLiteral(".part");
            written << partial;
            write(QFile::encodeName(partial).toStdString());
            QFile::remove(final);
            if (!QFile::rename(partial, final)) throw std::runtime_error("não foi possível gravar " + Utf8(final));
            written.removeLast();
            written << final;
        };
        for (const MapKind &kind : kMapKinds)
            place(InstanceOf(uids, kind.object),
                  [&](const std::string &path) { WriteMap(path, kind, exam, identity, uids, settings, work.path()); });
        place(uids.report, [&](const std::string &path) { WriteReport(path, pdf, identity, uids, settings); });
        result.files = written;
    } catch (const std::exception &error) {
        for (const QString &file : written) QFile::remove(file);
        result.error = QString::fromUtf8(error.what());
        if (result.error.isEmpty()) result.error = QStringLiteral("falha desconhecida");
    }
    return result;
}

}  // namespace orvia::dicom
