#include "ExamStore.h"

#include "DataModule.h"
#include "ExamFiles.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <filesystem>

namespace orvia {

int StoreNewExam(records::TDMPrincipal &data, const std::string &examsRoot, const NewExam &exam, const ExamData &measures) {
    records::TTable &exams = data.tblExames;
    QSqlDatabase db = data.database();
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    const std::filesystem::path directory = PatientDirectory(examsRoot, exam.patient);
    const bool directoryExisted = std::filesystem::exists(directory);
    int code = 0;
    ExamPaths paths;
    try {
        exams.Append();
        exams.SetValue(QStringLiteral("TipoExame"), QStringLiteral("T"));
        exams.SetValue(QStringLiteral("CodPaciente"), exam.patient);
        exams.SetValue(QStringLiteral("CodResp"), exam.responsible);
        exams.SetValue(QStringLiteral("Data"), exam.when.date());
        exams.SetValue(QStringLiteral("Hora"), exam.when.time());
        exams.SetValue(QStringLiteral("Olho"), exam.eye);
        exams.SetValue(QStringLiteral("Diag"), exam.diagnosis);
        exams.SetValue(QStringLiteral("Observacao"), exam.remarks);
        if (!exams.Post()) throw records::DatabaseError(QStringLiteral("O exame não foi gravado."));
        code = exams.Key();
        std::filesystem::create_directories(directory);
        paths = PatientExamPaths(examsRoot, exam.patient, code);
        // The order of the files: d, m, then a.
        WriteGridFile(paths.d, measures.d);
        WriteGridFile(paths.m, measures.m);
        WriteAuxFile(paths.a, measures.counts, measures.centre.x, measures.centre.y, measures.pupil);
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        if (exams.state() != records::TableState::Browse) exams.Cancel();
        db.rollback();
        std::error_code ignored;
        if (code != 0)
            for (const std::string &path : {paths.d, paths.m, paths.a}) std::filesystem::remove(path, ignored);
        if (!directoryExisted) std::filesystem::remove(directory, ignored);  // only when empty
        // The table's current row may be the one rolled back: read the table again.
        exams.Refresh();
        throw;
    }
    return code;
}

}  // namespace orvia
