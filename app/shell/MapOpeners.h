// The three ways the exam explorer runs the map plug-ins on stored exams: the thumbnail of
// the selected exam (drawn by the axial plug-in), one exam in the map window of a single-map
// plug-in, and several exams of one patient (or several example exams) handed to a
// comparison plug-in after its own selection wizard.
//
// Every opener reads the exam files into one current exam buffer, holds its library only for
// its own call and releases it on every path. A file that fails to read part-way (a value that
// does not convert, a file gone between the check and the read) aborts the opening: the wait
// box is hidden, no plug-in entry point is called, and the error is shown by the general
// error handler (ui::ReportError) before the opener returns. Database errors (a closed table)
// are not caught here and reach the caller's guard.
#pragma once

#include "ExamTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace orvia {

namespace records {
class TDMPrincipal;
}

inline const QString kMapNotProcessedMessage = QStringLiteral("Não foi possível processar o mapa selecionado.");
inline const QString kTooFewExamsForMapMessage = QStringLiteral("Número insuficiente de exames para gerar o mapa desejado");
inline const QString kComparisonExamMissingMessage =
    QStringLiteral("Não foi encontrado um dos exames. Não é possível continuar.");
inline const QString kComparisonExamMissingCaption = QStringLiteral("Atenção");
inline const QString kExamNotLocatedMessage = QStringLiteral("Erro!!! Ops!!!");

// One item of the explorer's content list as the openers see it.
struct ExplorerItem {
    QString caption;  // "OD - 05/11/2004 10:32:07" for an exam, "OS - Normal06" for an example
    int code = 0;     // exam code (patients mode)
    QString kind;     // exam kind "T" or "O"; empty counts as "T"
};

struct OpenerSettings {
    QString mapDir, examsDir, examplesDir;
    DeviceParams device{};    // AppConfig::deviceParams at the time of the call
    QWidget *host = nullptr;  // the window handle handed to the plug-ins
};

// The exam list a comparison wizard receives for a patient's exams, and how many of the
// listed exams are of the right eye and of the left eye.
struct ComparisonEntries {
    QStringList lines;
    int rightEye = 0;
    int leftEye = 0;
};

// Entries for the comparison library `fileName` ("Duplo" + suffix and so on, compared exactly):
// Duplo and Mosaico list the exams of kind "T" (or no kind), Diferencial every exam with its
// kind letter in front, any other library nothing. Each line is the eye in words followed by
// the caption from its third character on: "OD - 05/11/2004 10:32:07" gives
// "Olho Direito - 05/11/2004 10:32:07".
ComparisonEntries PatientComparisonEntries(const QString &fileName, const std::vector<ExplorerItem> &items);

// Duplo needs an exam of each eye, Diferencial two and Mosaico three exams of one eye; other
// libraries need none.
bool MeetsComparisonMinimum(const QString &fileName, int rightEye, int leftEye);

// A line chosen in a comparison wizard back as the start of a list caption: "Olho Direito - X"
// gives "OD - X", "Olho Esquerdo -X" gives "OS - " + X without its first character (the blank
// of a well-formed line). Empty for a line beginning with neither: it matches no item.
QString SelectionLineToCaption(const QString &line);

// The item whose caption begins with `captionStart`, searched from the second item on and
// then the first; -1 when there is none (also for an empty `captionStart`).
int FindItemByCaption(const std::vector<ExplorerItem> &items, const QString &captionStart);

// Entries for a comparison of example exams: each item gets a made-up date, 10/01/2001 for
// the first and two days more for each next one, at 00:00:00; "T" in front for Diferencial.
QStringList ExampleComparisonEntries(const QString &fileName, const std::vector<ExplorerItem> &items);

class MapOpeners {
public:
    MapOpeners(OpenerSettings settings, records::TDMPrincipal &data);

    const OpenerSettings &settings() const { return settings_; }
    void SetSettings(OpenerSettings settings) { settings_ = std::move(settings); }

    // The thumbnail of exam `examCode` drawn by the axial plug-in of the map directory (the
    // caller checks that the information panel is visible and an item is selected). Null when
    // nothing was drawn: the exam is the one already shown, it is not in the exams table, the
    // library is missing or has no thumbnail, or one of its files is missing (then after the
    // message "... 1"). A drawn exam is remembered as the one shown.
    QImage OpenThumbnail(int examCode);
    // The exam of the last drawn thumbnail, 0 when there is none.
    int thumbnailExam() const { return thumbnailShown_ ? thumbnailExam_ : 0; }
    void ForgetThumbnail() { thumbnailShown_ = false; }

    // One exam with the single-map plug-in at `libraryPath`: the example named by the selected
    // list caption from its sixth character on ("OS - Normal06" is Normal06), or the patient's
    // exam `examCode`, located first, with its patient's header and its responsible physician.
    // An exam no longer stored gives the "not processed" message, as missing files do.
    void OpenSingleMapExample(const QString &libraryPath, const QString &selectedCaption);
    void OpenSingleMapPatient(const QString &libraryPath, int examCode);

    // A comparison by the library `fileName` of the map directory, offered the exams of the
    // content list `items`: the patient's exams (found in the exams table by their codes) or
    // example exams (by their captions).
    void OpenComparisonPatient(const QString &fileName, const std::vector<ExplorerItem> &items);
    void OpenComparisonExample(const QString &fileName, const std::vector<ExplorerItem> &items);

    // The seven header lines of the exams table's current row: its patient's name, code and
    // RG, the eye in words, date, time, and `physician` as the responsible physician.
    QStringList PatientExamHeader(const QString &physician) const;
    // The same with the row's responsible physician ("CodResp"): empty when no registered
    // physician has that code. The panel, the single map, the comparisons and the export agree.
    QStringList PatientExamHeader() const;

    // The current exam buffer: every reading overwrites it.
    const ExamData &exam() const { return exam_; }

    // Makes exam `code` the exams table's current row; moves the patients table to the exam's
    // patient when the master link hides it. False (tables where they were) when it is not there.
    bool LocateExam(int code);

private:

    OpenerSettings settings_;
    records::TDMPrincipal &data_;
    ExamData exam_{};
    int thumbnailExam_ = 0;
    bool thumbnailShown_ = false;
};

}  // namespace orvia
