/*
 * Stores a new report as a row of the reports table plus its file, and deletes a report's row and
 * file, keeping both in step. Each uses one database transaction: the file is written under a
 * temporary name, or moved aside for deletion, before the commit, and gets its final name, or is
 * removed, only after it. A failure before the commit rolls back the row and undoes the file step,
 * then the exception is rethrown.
 */
#include "ReportStore.h"

#include "DataModule.h"
#include "Errors.h"
#include "ReportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>

namespace orvia::reports {

namespace {

QString Native(const std::string &path) { return QString::fromStdString(path); }

// The name a report file has between its writing and the commit of its row.
QString PendingPath(const QString &path) { return path + QStringLiteral(".gravando"); }
// The name a deleted report's file has between the deletion and its commit.
QString DeletedPath(const QString &path) { return path + QStringLiteral(".excluido"); }

// Writes the whole text as UTF-8, replacing any old content; on an open, short write or flush
// failure the partial file is removed and a FileError with the path and the file's error string is
// thrown.
void WriteWhole(const QString &path, const QString &text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(path);
        throw FileError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, reason).toStdString());
    }
    file.close();
}

}  // namespace

int StoreReport(records::TDMPrincipal &data, const std::string &reportsRoot, const NewReport &report,
                const QString &fileText) {
    records::TTable &reports = data.tblLaudos;
    QSqlDatabase db = data.database();
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    const QString directory = Native(ReportDirectory(reportsRoot, report.patient));
    // Recorded so that cleanup removes only a directory this call created.
    const bool directoryExisted = QFileInfo(directory).isDir();
    QString pending;
    int code = 0;
    try {
        reports.Append();
        reports.SetValue(QStringLiteral("CodPaciente"), report.patient);
        reports.SetValue(QStringLiteral("MedidaOD"), report.rightExam);
        reports.SetValue(QStringLiteral("MedidaOS"), report.leftExam);
        reports.SetValue(QStringLiteral("Data"), report.when.date());
        reports.SetValue(QStringLiteral("Hora"), report.when.time());
        if (!reports.Post()) throw records::DatabaseError(QStringLiteral("O laudo não foi gravado."));
        // The file is named after the row's key, so the row is posted first, inside the still open
        // transaction.
        code = reports.Key();
        if (!QDir().mkpath(directory))
            throw FileError(QStringLiteral("Não foi possível criar o diretório %1").arg(directory).toStdString());
        pending = PendingPath(Native(ReportFilePath(reportsRoot, report.patient, code)));
        WriteWhole(pending, fileText);
        // The commit comes after the file write, so a failed write rolls back the row as well.
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        if (reports.editing()) reports.Cancel();
        db.rollback();
        if (!pending.isEmpty()) QFile::remove(pending);
        if (!directoryExisted) QDir().rmdir(directory);  // only when empty
        // Reloads the table after the rollback so it matches the database again.
        reports.Refresh();
        throw;
    }
    const QString path = Native(ReportFilePath(reportsRoot, report.patient, code));
    QFile::remove(path);  // a file of an earlier installation under the same code
    // Only now, after the commit, does the file take its final name; until then it exists only
    // under the ".gravando" name.
    if (!QFile::rename(pending, path)) {
        // The row is committed: without its file it goes again.
        QFile::remove(pending);
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE \"Codigo\" = ?").arg(reports.Qualified()));
        remove.addBindValue(code);
        remove.exec();
        if (!directoryExisted) QDir().rmdir(directory);
        reports.Refresh();
        throw FileError(QStringLiteral("Não foi possível gravar %1").arg(path).toStdString());
    }
    return code;
}

ReportDeletion DeleteReport(records::TDMPrincipal &data, const std::string &reportsRoot, int patient, int code) {
    records::TTable &reports = data.tblLaudos;
    QSqlDatabase db = data.database();
    const QString path = Native(ReportFilePath(reportsRoot, patient, code));
    const QString aside = DeletedPath(path);
    // Checked before the transaction: a missing file does not stop the row's deletion and is
    // reported as FileMissing.
    const bool hasFile = QFileInfo::exists(path);
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    bool moved = false;
    try {
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE \"Codigo\" = ?").arg(reports.Qualified()));
        remove.addBindValue(code);
        if (!remove.exec()) throw records::DatabaseError(remove.lastError().text());
        if (hasFile) {
            // A leftover ".excluido" file of the same name is cleared so the rename can succeed.
            QFile::remove(aside);
            if (!QFile::rename(path, aside))
                throw FileError(QStringLiteral("Não foi possível excluir %1").arg(path).toStdString());
            moved = true;
        }
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        // The rollback restores the row, so the moved file is renamed back to match it.
        if (moved) QFile::rename(aside, path);
        reports.Refresh();
        throw;
    }
    // Only after the commit is the set-aside file removed for good.
    if (moved) QFile::remove(aside);
    QDir().rmdir(Native(ReportDirectory(reportsRoot, patient)));  // only when it is now empty
    return hasFile ? ReportDeletion::Deleted : ReportDeletion::FileMissing;
}

}  // namespace orvia::reports
