// An installation for the backup library: ORVIA.INI with its data directory, "BackUp.ini"
// with a destination directory (the medium), exam and report roots; the library is loaded
// from the built file and finds this installation through ORVIA_PROGRAM_DIR.
#pragma once

#include "Binding.h"
#include "MemoryStream.h"
#include "TempDir.h"
#include "TextList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvia::testing {

// Each test gets a fresh temporary installation: the program directory, a data directory "dados"
// holding the EXAMES and LAUDOS roots, and "pendrive" as the medium.
struct BackupLibraryFixture : ::testing::Test {
    TempDir dir;
    BackupDLL library;
    QString program, data, medium, exams, reports;

    void SetUp() override {
        program = Q(dir.path().string());
        data = program + "/dados";
        medium = program + "/pendrive";
        exams = data + "/EXAMES";
        reports = data + "/LAUDOS";
        for (const QString &folder : {data, medium, exams, reports}) QDir().mkpath(folder);
        // DIRCT is absolute here. DiscoAtual=1 makes a fresh medium receive the identity ORVK0001.
        dir.Write("ORVIA.INI", "[DIRETORIOS]\r\nDIRCT=" + data.toStdString() + "\r\n");
        dir.Write("dados/BackUp.ini", "[BACKUP]\r\nTipoBkp=ZIP\r\nDiscoAtual=1\r\nDestino=" + medium.toStdString() + "\r\n");
        // Set before the library is loaded and removed in TearDown, so InstallationProgramDir
        // returns this installation and no later test inherits the variable.
        qputenv("ORVIA_PROGRAM_DIR", program.toUtf8());
        ASSERT_TRUE(library.Load(BACKUP_LIBRARY));
    }
    void TearDown() override { qunsetenv("ORVIA_PROGRAM_DIR"); }

    static QString Q(const std::string &text) { return QString::fromStdString(text); }
    std::string Rel(const QString &path) const { return QDir(program).relativeFilePath(path).toStdString(); }
    // Creates missing parent folders, so tests can write nested exam paths directly.
    void WriteFile(const QString &path, const QByteArray &content) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray ReadFile(const QString &path) {
        QFile file(path);
        // A missing or unreadable file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray Sha(const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    static QStringList Lines(MemoryStream &stream) {
        QStringList lines;
        for (const std::string &line : ReadLines(stream.stream())) lines << Q(line);
        return lines;
    }
    static void Put(MemoryStream &stream, const QStringList &lines) {
        std::vector<std::string> text;
        for (const QString &line : lines) text.push_back(line.toStdString());
        WriteLines(stream.stream(), text);
    }
    // Feeds both lists through in-memory streams and runs CriarBackup against the fixture's roots.
    // It returns the call's code along with the result lines written to the output streams.
    int Create(const QStringList &examList, const QStringList &reportList, QStringList &examResult,
               QStringList &reportResult) {
        MemoryStream examIn, examOut, reportIn, reportOut;
        Put(examIn, examList);
        Put(reportIn, reportList);
        const int code = library.CriarBackup(nullptr, examIn.stream(), examOut.stream(), reportIn.stream(),
                                             reportOut.stream(), 3, exams.toUtf8().constData(),
                                             reports.toUtf8().constData());
        examResult = Lines(examOut);
        reportResult = Lines(reportOut);
        return code;
    }
    // Restores into the same exam and report roots the backups were taken from.
    int Restore() { return library.RestaurarBackup(nullptr, exams.toUtf8().constData(), reports.toUtf8().constData()); }
};

}  // namespace orvia::testing
