/*
 * Opens the map plug-ins for explorer items: a thumbnail drawn by the Axial plug-in, single-map
 * windows for a patient exam or an example, and comparison maps (Duplo, Diferencial, Mosaico) that
 * go through a plug-in wizard. For a comparison, the items are listed as eye lines and the wizard
 * returns the chosen lines. Each chosen line is mapped back to an item, its exam files are read
 * into exam_, and the data are stored in parallel arrays handed to ProcessaMapas. Patient exams
 * are first located in the exams table, and the current patient is switched when a master link
 * hides the exam. A wait box is held during reading and dropped before any message box.
 */
#include "MapOpeners.h"

#include "Aguarde.h"
#include "Binding.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "ExamVisualization.h"
#include "Errors.h"
#include "ExamFiles.h"
#include "MapScan.h"
#include "MemoryStream.h"
#include "ProcessFormats.h"
#include "TextList.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>

namespace orvia {

namespace {

const QString kRightEye = QStringLiteral("Olho Direito");
const QString kLeftEye = QStringLiteral("Olho Esquerdo");
const QString kRightEyeEntryStart = QStringLiteral("Olho Direito - ");
// Unlike the right-eye prefix, this one stops at the dash, so SelectionLineToCaption skips one
// more character to drop the blank after it.
const QString kLeftEyeEntryStart = QStringLiteral("Olho Esquerdo -");

enum class ComparisonKind { Duplo, Diferencial, Mosaico, Other };

// The kind is chosen by exact, case-sensitive equality with the plug-in file name including
// LibrarySuffix(); any other name is Other.
ComparisonKind ComparisonOf(const QString &fileName) {
    const QString suffix = LibrarySuffix();
    if (fileName == QStringLiteral("Duplo") + suffix) return ComparisonKind::Duplo;
    if (fileName == QStringLiteral("Diferencial") + suffix) return ComparisonKind::Diferencial;
    if (fileName == QStringLiteral("Mosaico") + suffix) return ComparisonKind::Mosaico;
    return ComparisonKind::Other;
}

// Only captions starting with "OD" count as right eye; every other caption counts as left eye.
bool IsRightEyeCaption(const QString &caption) { return caption.startsWith(QStringLiteral("OD")); }

MemoryStream LinesStream(const QStringList &lines) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) texts.push_back(line.toStdString());
    MemoryStream stream;
    WriteLines(stream.stream(), texts);
    return stream;
}

QStringList StreamLines(OrviaStream *stream) {
    QStringList lines;
    for (const std::string &line : ReadLines(stream)) lines.append(QString::fromStdString(line));
    return lines;
}

// The single-map and thumbnail reading (a, m, then d); the wait box goes before an error box.
bool ReadForMap(std::optional<AguardeScope> &wait, QWidget *host, const ExamFiles &files, const ExamPaths &paths,
                ExamData &exam) {
    return ui::ReadExamForMap(files, paths, exam, host, [&] { wait.reset(); });
}

// Runs a reading of exam files. A file that fails part-way ends the opening: the wait box is
// hidden first, so that it does not cover the error box, and the error is reported.
template <class Reading> bool ReadGuarded(std::optional<AguardeScope> &wait, QWidget *host, Reading reading) {
    // Only ConversionError and FileError are caught here; other exception types leave through the
    // caller.
    try {
        reading();
        return true;
    } catch (const ConversionError &error) {
        wait.reset();
        ui::ReportError(host, error);
    } catch (const FileError &error) {
        wait.reset();
        ui::ReportError(host, error);
    }
    return false;
}

// The arrays handed to ProcessaMapas, element i for selection line i; an element that gets
// no exam keeps zeros and an empty header.
struct ComparisonArrays {
    // All five vectors get count default elements, so every index from 0 to count-1 is valid for
    // Store even when a slot is never filled.
    explicit ComparisonArrays(int count)
        : headers(static_cast<std::size_t>(count)),
          m(static_cast<std::size_t>(count)),
          d(static_cast<std::size_t>(count)),
          counts(static_cast<std::size_t>(count)),
          pupils(static_cast<std::size_t>(count)) {}

    // Copies the exam's matrices, counts and pupil data into slot i and turns the header lines
    // into a stream; i must be below the count given at construction.
    void Store(int i, const ExamData &exam, const QStringList &header) {
        const auto at = static_cast<std::size_t>(i);
        m[at] = exam.m;
        d[at] = exam.d;
        counts[at] = exam.counts;
        headers[at] = LinesStream(header);
        pupils[at] = exam.pupil;
    }

    TDadosPac headers;
    TMatrizesAngAnel m;
    TMatrizesAngAnel d;
    TMatrizesAng counts;
    TMatPup pupils;
};

// The model reaches the plug-ins as an integer truncated toward zero, so 2.9 gives 2.
int32_t DeviceModel(const DeviceParams &device) { return static_cast<int32_t>(std::trunc(device.model)); }

// Calls the wizard with the exam list; true when the user confirmed, with the chosen lines in
// `selection` and the wizard's choices in `choice`.
bool RunWizard(const MapasDLL &library, const OpenerSettings &settings, const QStringList &entries,
               QStringList &selection, MemoryStream &choice) {
    MemoryStream examList = LinesStream(entries);
    MemoryStream chosen;
    const int32_t result =
        library.Wizard(settings.host, examList.stream(), chosen.stream(), choice.stream(), DeviceModel(settings.device));
    // Only a result of exactly 1 counts as confirmed; any other value returns false with selection
    // untouched.
    if (result != 1) return false;
    selection = StreamLines(chosen.stream());
    return true;
}

void CallProcessaMapas(const MapasDLL &library, const OpenerSettings &settings, ComparisonArrays &arrays,
                       MemoryStream &choice) {
    std::vector<OrviaStream *> headers;
    headers.reserve(arrays.headers.size());
    for (MemoryStream &header : arrays.headers) headers.push_back(header.stream());
    // The choice stream is rewound so ProcessaMapas reads the wizard's choices from their start.
    choice.Seek(0);
    // The header pointers and the four arrays are parallel: element i of each belongs to selection
    // line i, and the count passed is the number of headers.
    library.ProcessaMapas(settings.host, headers.data(), AsInterfaceArray(arrays.m), AsInterfaceArray(arrays.counts),
                          AsInterfaceArray(arrays.d), AsInterfaceArray(arrays.pupils),
                          static_cast<int32_t>(arrays.headers.size()), choice.stream(), &settings.device);
}

// The values of the first row of a query with one bound value, or nothing.
std::optional<QVariantList> QueryRow(const QSqlDatabase &database, const QString &sql, const QVariant &value) {
    QSqlQuery query(database);
    query.prepare(sql);
    query.addBindValue(value);
    // A failed query throws DatabaseError rather than returning nothing, so an error is never
    // mistaken for a missing row.
    if (!query.exec()) throw records::DatabaseError(query.lastError().text());
    if (!query.next()) return std::nullopt;
    QVariantList values;
    // Every column of the first row is returned in select order; any further rows are ignored.
    for (int i = 0; i < query.record().count(); ++i) values.append(query.value(i));
    return values;
}

}  // namespace

// Builds the wizard's list by replacing each caption's first two characters with the eye's name,
// so "OD - X" becomes "Olho Direito - X". Diferencial keeps every kind and prefixes each line with
// O or T. Duplo and Mosaico keep only items of kind T or without a kind. Any other plug-in gets an
// empty list and zero counts. The eye counts include only the lines kept.
ComparisonEntries PatientComparisonEntries(const QString &fileName, const std::vector<ExplorerItem> &items) {
    ComparisonEntries entries;
    const ComparisonKind comparison = ComparisonOf(fileName);
    if (comparison == ComparisonKind::Other) return entries;
    for (const ExplorerItem &item : items) {
        const bool right = IsRightEyeCaption(item.caption);
        QString line = (right ? kRightEye : kLeftEye) + item.caption.mid(2);
        if (comparison == ComparisonKind::Diferencial) {
            line.prepend(item.kind == QStringLiteral("O") ? u'O' : u'T');
        } else if (!item.kind.isEmpty() && item.kind != QStringLiteral("T")) {
            continue;  // Duplo and Mosaico compare exams of the kind this program makes
        }
        entries.lines.append(line);
        ++(right ? entries.rightEye : entries.leftEye);
    }
    return entries;
}

// Applies minimums to the counts from PatientComparisonEntries. Duplo needs at least one exam of
// each eye, Diferencial two of one eye, and Mosaico three of one eye. For example, two right and
// no left passes Diferencial but fails Duplo.
bool MeetsComparisonMinimum(const QString &fileName, int rightEye, int leftEye) {
    switch (ComparisonOf(fileName)) {
    case ComparisonKind::Duplo: return rightEye >= 1 && leftEye >= 1;
    case ComparisonKind::Diferencial: return rightEye >= 2 || leftEye >= 2;
    case ComparisonKind::Mosaico: return rightEye >= 3 || leftEye >= 3;
    case ComparisonKind::Other: return true;
    }
    return true;
}

// Turns a list line back into the start of an explorer caption: "Olho Direito - X" gives "OD - X"
// and "Olho Esquerdo - X" gives "OS - X". A line with neither prefix gives an empty string, which
// FindItemByCaption rejects.
QString SelectionLineToCaption(const QString &line) {
    if (line.startsWith(kRightEyeEntryStart)) return QStringLiteral("OD - ") + line.mid(kRightEyeEntryStart.size());
    if (line.startsWith(kLeftEyeEntryStart)) return QStringLiteral("OS - ") + line.mid(kLeftEyeEntryStart.size() + 1);
    return {};
}

// Returns the first item, in the loop's order, whose caption starts with captionStart, ignoring
// case; with a single item only index 0 is tried. An empty prefix or an empty list gives -1.
int FindItemByCaption(const std::vector<ExplorerItem> &items, const QString &captionStart) {
    if (captionStart.isEmpty() || items.empty()) return -1;
    const int count = static_cast<int>(items.size());
    for (int step = 1; step <= count; ++step) {
        const int i = step % count;  // 1, 2, ..., count - 1, then 0
        if (items[static_cast<std::size_t>(i)].caption.startsWith(captionStart, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

// Example items get made-up dates: the first line is dated 10 January 2001 and each following one
// two days later, all at midnight. Diferencial lines get a T in front, as in the patient list.
QStringList ExampleComparisonEntries(const QString &fileName, const std::vector<ExplorerItem> &items) {
    const bool lettered = ComparisonOf(fileName) == ComparisonKind::Diferencial;
    QStringList lines;
    QDate date(2001, 1, 10);
    for (const ExplorerItem &item : items) {
        QString line = (IsRightEyeCaption(item.caption) ? kRightEye : kLeftEye) + QStringLiteral(" - ") +
                       ShortDateText(date) + QStringLiteral(" 00:00:00");
        if (lettered) line.prepend(u'T');
        lines.append(line);
        date = date.addDays(2);
    }
    return lines;
}

MapOpeners::MapOpeners(OpenerSettings settings, records::TDMPrincipal &data)
    : settings_(std::move(settings)), data_(data) {}

// Returns true with the exam as the exams table's current row. If a master link hides the code,
// the patient is read straight from the database and made current, then the exam is located again.
// A missing exam or a null patient gives false.
bool MapOpeners::LocateExam(int code) {
    records::TTable &exams = data_.tblExames;
    if (exams.Locate(code)) return true;
    if (!exams.masterLinkActive()) return false;
    // Through the link only the current patient's exams are seen: make the exam's patient current.
    const std::optional<QVariantList> row = QueryRow(
        data_.database(), QStringLiteral("SELECT \"CodPaciente\" FROM %1 WHERE \"Codigo\" = ?").arg(exams.Qualified()), code);
    if (!row || row->at(0).isNull()) return false;
    // The patient code is read as a double and rounded to the nearest integer, so a stored 12.0
    // gives 12.
    const int patient = static_cast<int>(std::lround(row->at(0).toDouble()));
    return data_.tblPacientes.Locate(patient) && exams.Locate(code);
}

// Name, code, RG, eye, date and time of the exams table's current row, then `physician`.
QStringList MapOpeners::PatientExamHeader(const QString &physician) const {
    // The name and RG come from a direct query, not from the patients table's current row; a
    // patient without a row gives an empty name and RG.
    const records::TTable &exams = data_.tblExames;
    const int patient = exams.AsInteger(QStringLiteral("CodPaciente"));
    QString name, rg;
    if (const std::optional<QVariantList> row = QueryRow(
            data_.database(),
            QStringLiteral("SELECT \"Nome\", \"RG\" FROM %1 WHERE \"Codigo\" = ?").arg(data_.tblPacientes.Qualified()),
            patient)) {
        name = row->at(0).toString();
        rg = row->at(1).toString();
    }
    // Any eye other than "OD" is shown as the left eye.
    return {name,
            QString::number(patient),
            rg,
            exams.AsString(QStringLiteral("Olho")) == QStringLiteral("OD") ? kRightEye : kLeftEye,
            ShortDateText(exams.AsDate(QStringLiteral("Data"))),
            TimeText(exams.AsTime(QStringLiteral("Hora"))),
            physician};
}

QStringList MapOpeners::PatientExamHeader() const {
    // The physician is looked up from the exam's CodResp.
    return PatientExamHeader(data_.PhysicianName(data_.tblExames.AsInteger(QStringLiteral("CodResp"))));
}

// An empty image is returned when this exam's thumbnail is already shown, and also when the exam
// is not found, its files are missing, or reading or drawing fails.
QImage MapOpeners::OpenThumbnail(int examCode) {
    if (thumbnailShown_ && thumbnailExam_ == examCode) return {};
    if (!LocateExam(examCode)) return {};
    const records::TTable &exams = data_.tblExames;
    const ExamPaths paths =
        PatientExamPaths(settings_.examsDir.toStdString(), exams.AsInteger(QStringLiteral("CodPaciente")), exams.Key());
    if (!ui::ExamFilesExist(paths)) {
        // The number added to the message tells which opener raised it: 1 for the thumbnail, 2 for
        // a single example, 3 for a single patient map.
        ui::Dialogs::Error(settings_.host, kMapNotProcessedMessage + QStringLiteral(" 1"));
        return {};
    }
    // The wait box is held in an optional so that ReadForMap can drop it before an error box;
    // otherwise it ends when the function returns.
    std::optional<AguardeScope> wait(std::in_place);
    const ExamFiles files(settings_.examsDir.toStdString());
    if (!ReadForMap(wait, settings_.host, files, paths, exam_)) return {};

    const std::optional<ui::Visualization> drawn =
        ui::Visualize(QDir(settings_.mapDir).filePath(QStringLiteral("Axial") + LibrarySuffix()), settings_.host, exam_,
                      settings_.device.correctionFactor);
    if (!drawn) return {};
    // A plug-in that drew nothing leaves the exam unshown, so selecting it again retries.
    QImage picture = drawn->picture;
    if (!picture.isNull()) {
        thumbnailExam_ = examCode;
        thumbnailShown_ = true;
    }
    return picture;
}

namespace {

// Reads the exam for a single map, builds its header and runs the plug-in's map window.
template <class Header>
void ShowSingleMap(const OpenerSettings &settings, const QString &libraryPath, const ExamPaths &paths, ExamData &exam,
                   Header header) {
    std::optional<AguardeScope> wait(std::in_place);
    const ExamFiles files(settings.examsDir.toStdString());
    if (!ReadForMap(wait, settings.host, files, paths, exam)) return;
    // The header callback runs only after a successful read, so no header is built for an exam
    // that failed.
    MemoryStream headerStream = LinesStream(header());
    MapaDLL library;
    // If the library does not load, the opening ends without a message from this function.
    if (!library.Load(libraryPath)) return;
    library.ProcessaMapa(settings.host, nullptr, nullptr, exam.centre.x, exam.centre.y, headerStream.stream(),
                         exam.m.rows, exam.counts.values, exam.d.rows, exam.pupil.values, &settings.device);
    // The library is released only after ProcessaMapa has returned.
    library.Release();
}

}  // namespace

void MapOpeners::OpenSingleMapExample(const QString &libraryPath, const QString &selectedCaption) {
    // The caption's first five characters, as in "OD - ", are dropped to get the example's name,
    // which selects its files and heads its header.
    const QString name = selectedCaption.mid(5);
    const ExamPaths paths = ExampleExamPaths(settings_.examplesDir.toStdString(), name.toStdString());
    if (!ui::ExamFilesExist(paths)) {
        ui::Dialogs::Error(settings_.host, kMapNotProcessedMessage + QStringLiteral(" 2"));
        return;
    }
    ShowSingleMap(settings_, libraryPath, paths, exam_, [&] {
        return QStringList{name,
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           QStringLiteral("Exemplo"),
                           QStringLiteral("01/01/01"),
                           QStringLiteral("00:00:00"),
                           QStringLiteral("Médico Teste")};
    });
}

void MapOpeners::OpenSingleMapPatient(const QString &libraryPath, int examCode) {
    const records::TTable &exams = data_.tblExames;
    if (!LocateExam(examCode)) {
        ui::Dialogs::Error(settings_.host, kMapNotProcessedMessage + QStringLiteral(" 3"));
        return;
    }
    const ExamPaths paths =
        PatientExamPaths(settings_.examsDir.toStdString(), exams.AsInteger(QStringLiteral("CodPaciente")), exams.Key());
    if (!ui::ExamFilesExist(paths)) {
        ui::Dialogs::Error(settings_.host, kMapNotProcessedMessage + QStringLiteral(" 3"));
        return;
    }
    ShowSingleMap(settings_, libraryPath, paths, exam_, [&] { return PatientExamHeader(); });
}

void MapOpeners::OpenComparisonPatient(const QString &fileName, const std::vector<ExplorerItem> &items) {
    const ComparisonEntries entries = PatientComparisonEntries(fileName, items);
    // The minimum is checked before the plug-in is loaded, so too few exams never load it.
    if (!MeetsComparisonMinimum(fileName, entries.rightEye, entries.leftEye)) {
        ui::Dialogs::Information(settings_.host, kTooFewExamsForMapMessage);
        return;
    }
    MapasDLL library;
    if (!library.Load(QDir(settings_.mapDir).filePath(fileName))) return;
    QStringList selection;
    MemoryStream choice;
    if (!RunWizard(library, settings_, entries.lines, selection, choice)) return;

    // The arrays are sized by the wizard's selection, not by the list, so ProcessaMapas gets
    // exactly the chosen exams.
    ComparisonArrays arrays(static_cast<int>(selection.size()));
    const ExamFiles files(settings_.examsDir.toStdString());
    records::TTable &exams = data_.tblExames;
    std::optional<AguardeScope> wait;
    for (int i = 0; i < selection.size(); ++i) {
        const int item = FindItemByCaption(items, SelectionLineToCaption(selection[i]));
        // A chosen line that matches no item ends the opening with no map and no message.
        if (item < 0) return;
        if (!LocateExam(items[static_cast<std::size_t>(item)].code)) {
            // The wait box is dropped before the message and created again just below.
            wait.reset();
            ui::Dialogs::Plain(settings_.host, kExamNotLocatedMessage);  // the current row is used
        }
        const ExamPaths paths =
            PatientExamPaths(settings_.examsDir.toStdString(), exams.AsInteger(QStringLiteral("CodPaciente")), exams.Key());
        // The wait box appears only once the wizard has closed and the first exam is about to be
        // read, and again after any message has dropped it.
        if (!wait) wait.emplace();
        bool present = false;
        if (!ReadGuarded(wait, settings_.host, [&] { present = files.ReadExam(paths, exam_); })) return;
        // A false from ReadExam stops the patient comparison with a warning; the example
        // comparison instead leaves that slot empty.
        if (!present) {
            wait.reset();
            ui::Dialogs::Show({settings_.host, kComparisonExamMissingCaption, kComparisonExamMissingMessage,
                               ui::DialogIcon::Warning, ui::DialogButtons::Ok});
            return;
        }
        // The header is built from the row located above, so it describes the exam just read.
        arrays.Store(i, exam_, PatientExamHeader());
    }
    // This call is reached only when every chosen line was read.
    CallProcessaMapas(library, settings_, arrays, choice);
    library.Release();
}

// The chosen lines are matched back by position in the list given to the wizard, because example
// captions carry no date.
void MapOpeners::OpenComparisonExample(const QString &fileName, const std::vector<ExplorerItem> &items) {
    const QStringList entries = ExampleComparisonEntries(fileName, items);
    MapasDLL library;
    if (!library.Load(QDir(settings_.mapDir).filePath(fileName))) return;
    QStringList selection;
    MemoryStream choice;
    if (!RunWizard(library, settings_, entries, selection, choice)) return;

    const bool lettered = ComparisonOf(fileName) == ComparisonKind::Diferencial;
    ComparisonArrays arrays(static_cast<int>(selection.size()));
    const ExamFiles files(settings_.examsDir.toStdString());
    std::optional<AguardeScope> wait;
    for (int i = 0; i < selection.size(); ++i) {
        int position = -1;
        // Diferencial entries are compared without their leading letter, which matches a chosen
        // line given without it; the first equal line wins.
        for (int j = 0; j < entries.size() && position < 0; ++j)
            if ((lettered ? entries[j].mid(1) : entries[j]) == selection[i]) position = j;
        if (position < 0) return;  // not a line of the list given to the wizard: no map
        // The position indexes items because ExampleComparisonEntries made one line per item, in
        // the same order.
        const QString caption = items[static_cast<std::size_t>(position)].caption;
        const ExamPaths paths = ExampleExamPaths(settings_.examplesDir.toStdString(), caption.mid(5).toStdString());
        if (!wait) wait.emplace();
        bool present = false;
        if (!ReadGuarded(wait, settings_.host, [&] { present = files.ReadExam(paths, exam_); })) return;
        if (!present) continue;  // an example without its files: zeros and an empty header
        // " dd/mm/yyyy": the date of the chosen line with the blank before it.
        const qsizetype dash = selection[i].indexOf(QStringLiteral(" - "));
        // Starting at dash + 2 lands on the blank after the dash and takes eleven characters, so "
        // - 10/01/2001 00:00:00" gives " 10/01/2001". A line without a dash gives an empty date.
        const QString date = dash < 0 ? QString() : selection[i].mid(dash + 2, 11);
        arrays.Store(i, exam_,
                     {QStringLiteral("Exemplo"), QStringLiteral("00"), QStringLiteral("00"),
                      IsRightEyeCaption(caption) ? kRightEye : kLeftEye, date, QStringLiteral("00:00:00"),
                      QStringLiteral("Dr. Corvisa")});
    }
    CallProcessaMapas(library, settings_, arrays, choice);
    library.Release();
}

}  // namespace orvia
