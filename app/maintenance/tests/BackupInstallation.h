// An installation for the backup tests: ORVIA.INI whose [BACKUP] MODULO is the built backup
// library, the five tables, the exam and report roots, "BackUp.ini" with a destination
// directory (the medium), the data module over the tables, and rows with their files made in
// code. The library finds this installation through ORVIA_PROGRAM_DIR.
#pragma once

#include "BackupProcedure.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "IniFile.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace orvia::testing {

struct BackupInstallation : ::testing::Test {
    TempDir dir;
    ScriptedUi ui;
    QString program, data, database, exams, reports, medium;
    maintenance::BackupPlace place;
    std::unique_ptr<records::TDMPrincipal> dm;

    void SetUp() override {
        program = QString::fromStdString(dir.path().string());
        data = program + "/dados";
        database = data + "/Banco de Dados";
        exams = data + "/EXAMES";
        reports = data + "/LAUDOS";
        medium = program + "/pendrive";
        for (const QString &folder : {database, exams, reports, medium}) QDir().mkpath(folder);
        records::CreateMissingTables(database);
        dir.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\n[DIRETORIOS]\r\nDIRCT=" + data.toStdString() + "\r\nBANCODADOS=" +
                                   database.toStdString() + "\r\nEXAMES=" + exams.toStdString() + "\r\nLAUDOS=" +
                                   reports.toStdString() + "\r\n[BACKUP]\r\nMODULO=" BACKUP_LIBRARY "\r\nAUTO=0\r\n");
        dir.Write("dados/BackUp.ini", "[BACKUP]\r\nTipoBkp=ZIP\r\nDiscoAtual=1\r\nDestino=" + medium.toStdString() + "\r\n");
        qputenv("ORVIA_PROGRAM_DIR", program.toUtf8());
        place = {program, data, database, exams, reports, QStringLiteral(BACKUP_LIBRARY)};
        dm = std::make_unique<records::TDMPrincipal>(database);
        for (records::TTable *table : {&dm->tblPacientes, &dm->tblMedicos, &dm->tblExames, &dm->tblLaudos})
            ASSERT_TRUE(table->Open());
    }
    void TearDown() override {
        dm.reset();
        qunsetenv("ORVIA_PROGRAM_DIR");
    }

    int AddPatient(const QString &name) {
        dm->tblPacientes.Append();
        dm->tblPacientes.SetValue("Nome", name);
        EXPECT_TRUE(dm->tblPacientes.Post());
        return dm->tblPacientes.Key();
    }
    // An exam of `patient` with those of its files named in `files` ("adm": all three).
    int AddExam(int patient, const std::string &files = "adm") {
        EXPECT_TRUE(dm->tblPacientes.Locate(patient));
        dm->tblExames.Append();
        dm->tblExames.SetValue("Olho", "OD");
        EXPECT_TRUE(dm->tblExames.Post());
        const int key = dm->tblExames.Key();
        QDir().mkpath(QStringLiteral("%1/%2").arg(exams).arg(patient));
        for (char kind : files)
            Write(QStringLiteral("%1/%2/%3%4.txt").arg(exams).arg(patient).arg(key).arg(QChar(kind)),
                  QStringLiteral("%1 do exame %2\r\n").arg(QChar(kind)).arg(key).toUtf8());
        return key;
    }
    int AddReport(int patient, bool withFile = true) {
        dm->tblLaudos.Append();
        dm->tblLaudos.SetValue("CodPaciente", patient);
        EXPECT_TRUE(dm->tblLaudos.Post());
        const int key = dm->tblLaudos.Key();
        if (withFile) Write(QStringLiteral("%1/%2/%3l.txt").arg(reports).arg(patient).arg(key), "laudo\r\n");
        return key;
    }
    static void Write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The BackUp field of row `key` of `table` ("<none>" when the row is gone).
    QString BackUpOf(records::TTable &table, int key) {
        QSqlQuery query(dm->database());
        query.prepare("SELECT \"BackUp\" FROM " + table.Qualified() + " WHERE \"Codigo\" = ?");
        query.addBindValue(key);
        if (!query.exec() || !query.next()) return "<none>";
        return query.value(0).toString();
    }
    IniFile BackupIni() const { return IniFile((data + "/BackUp.ini").toStdString()); }
};

}  // namespace orvia::testing
