/*
 * Gives every exam of a generated clinic the m, d and a files of an example exam, and gives some
 * exams a row in Laudos with its l file. The exam rows are read in key order first, and their
 * position in that list picks both the example they copy and whether they get a report. Missing
 * tables are opened, the report inserts run in one transaction committed after the last file, and
 * tblLaudos is reopened at the end.
 */
#include "LargeClinicFiles.h"

#include "DataModule.h"
#include "Errors.h"
#include "ExamFiles.h"
#include "FileText.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace orvia::demo {

LargeClinicFiles WriteLargeClinicFiles(records::TDMPrincipal &data, const GeneratedClinic &clinic,
                                       const QString &examplesDir, const QString &examsDir, const QString &reportsDir,
                                       int reportEvery) {
    QStringList examples;
    // Only the m files are listed, and five characters ("m.txt") are cut off to give the stem:
    // "ex1m.txt" becomes "ex1", and the loop later reads "ex1m.txt", "ex1d.txt" and "ex1a.txt".
    for (const QString &file : QDir(examplesDir).entryList({QStringLiteral("*m.txt")}, QDir::Files, QDir::Name))
        examples << file.chopped(5);
    if (examples.isEmpty()) throw FileError("Não há exames de exemplo em " + examplesDir.toStdString());
    if (!data.tblLaudos.active() && !data.tblLaudos.Open())
        throw records::DatabaseError(QStringLiteral("Não foi possível abrir a tabela %1.").arg(data.tblLaudos.filePath()));
    if (!data.tblExames.active() && !data.tblExames.Open())
        throw records::DatabaseError(QStringLiteral("Não foi possível abrir a tabela %1.").arg(data.tblExames.filePath()));

    QSqlDatabase db = data.database();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    // The BETWEEN range covers the generator's exam keys, and ORDER BY makes the index i follow
    // key order, so the example rotation and the report choice depend only on the keys.
    rows.prepare(QStringLiteral("SELECT \"Codigo\", \"CodPaciente\", \"Olho\", \"Data\", \"Hora\" FROM %1 WHERE \"Codigo\" BETWEEN ? AND ? ORDER BY \"Codigo\"")
                     .arg(data.tblExames.Qualified()));
    rows.addBindValue(clinic.exams.first);
    rows.addBindValue(clinic.exams.last);
    if (!rows.exec()) throw records::DatabaseError(rows.lastError().text());
    struct Exam {
        int key;
        qint64 patient;
        QString eye;
        QVariant date, time;
    };
    std::vector<Exam> exams;
    while (rows.next())
        exams.push_back({rows.value(0).toInt(), qRound64(rows.value(1).toDouble()), rows.value(2).toString(),
                         rows.value(3), rows.value(4)});

    LargeClinicFiles written;
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO %1 (\"CodPaciente\", \"MedidaOD\", \"MedidaOS\", \"Data\", \"Hora\") VALUES (?, ?, ?, ?, ?)")
                       .arg(data.tblLaudos.Qualified()));
    for (std::size_t i = 0; i < exams.size(); ++i) {
        const Exam &exam = exams[i];
        // Examples are taken in turn: with three stems, exams 0, 1, 2, 3 and 4 use stems 0, 1, 2,
        // 0 and 1.
        const QString example = QDir(examplesDir).filePath(examples[qsizetype(i) % examples.size()]);
        const ExamPaths target = PatientExamPaths(examsDir.toStdString(), exam.patient, exam.key);
        QDir().mkpath(QString::fromStdString(PatientDirectory(examsDir.toStdString(), exam.patient)));
        for (const auto &[kind, path] : std::initializer_list<std::pair<char, std::string>>{{'m', target.m}, {'d', target.d}, {'a', target.a}}) {
            std::string content;
            if (!ReadWholeFile((example + QChar(kind) + QStringLiteral(".txt")).toStdString(), content))
                throw FileError("Não foi possível ler o exemplo " + example.toStdString());
            WriteFileAtomically(path, content);
            ++written.examFiles;
        }
        // A reportEvery of zero or below turns reports off; otherwise i = 0, reportEvery,
        // 2·reportEvery… get one, so with 10 the exams at positions 0, 10 and 20 do, and the first
        // exam always does.
        if (reportEvery <= 0 || i % std::size_t(reportEvery) != 0) continue;
        const bool right = exam.eye == QLatin1String("OD");
        insert.addBindValue(exam.patient);
        // The exam key goes into MedidaOD for "OD" and into MedidaOS for any other eye, and the
        // other column stays NULL.
        insert.addBindValue(right ? QVariant(exam.key) : QVariant());
        insert.addBindValue(right ? QVariant() : QVariant(exam.key));
        insert.addBindValue(exam.date);
        insert.addBindValue(exam.time);
        if (!insert.exec()) {
            db.rollback();
            throw records::DatabaseError(insert.lastError().text());
        }
        // The new report key names both the text and its file, "<key>l.txt", in a folder named
        // after the patient under reportsDir.
        const int report = insert.lastInsertId().toInt();
        const QString folder = QDir(reportsDir).filePath(QString::number(exam.patient));
        QDir().mkpath(folder);
        const QString text = QStringLiteral("Laudo %1 do exame %2 (%3)\r\nCórnea com curvatura regular.\r\n")
                                 .arg(report)
                                 .arg(exam.key)
                                 .arg(exam.eye);
        WriteFileAtomically(QDir(folder).filePath(QStringLiteral("%1l.txt").arg(report)).toStdString(), text.toStdString());
        ++written.reports;
    }
    if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    // The rows were inserted by SQL directly, so the table object is reopened to see them.
    data.tblLaudos.Reopen();
    return written;
}

}  // namespace orvia::demo
