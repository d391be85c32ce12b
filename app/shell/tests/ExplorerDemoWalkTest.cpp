// A walk through the explorer over the demonstration clinic, as an operator works: select an
// exam, cancel a new exam, type a diagnosis, compare, open a single map, search and delete a
// patient. Each step checks that what is stored and opened is what the screen shows. With
// ORVIA_WALK_SHOTS set to a directory, each step's window is saved there as a PNG.
#include "DemonstrationClinic.h"
#include "ExplorerFixture.h"
#include "Laudo.h"
#include "NovoExame.h"
#include "ProcessFormats.h"
#include "ScriptedPrinting.h"
#include "SearchPanel.h"
#include "WizardLaudo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <fstream>

namespace orvia::testing {
namespace {

struct DemoExam {
    int code = 0;
    QString caption;  // "OD - dd/mm/yyyy hh:mm:ss"
};

struct ExplorerDemoWalk : ExplorerFixture {
    void SetUp() override {
        ExplorerFixture::SetUp();
        dm.reset();
        // The clinic is made by the same code a new installation runs, into this test's tables.
        const std::string program = Path("programa");
        std::filesystem::create_directories(program);
        dir.Write("programa/ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-120\r\n\r\n[DIRETORIOS]\r\nDIRCT=" +
                                            dir.path().string() + "\r\nBANCODADOS=" + config.databaseDir +
                                            "\r\nEXAMES=" + config.examsDir + "\r\n");
        const demo::DemonstrationClinic clinic = demo::MakeDemonstrationClinic(program);
        ASSERT_EQ(clinic.outcome, demo::DemonstrationOutcome::Created);
        dm = std::make_unique<records::TDMPrincipal>(QString::fromStdString(config.databaseDir));
        for (records::TTable *table : {&dm->tblMedicos, &dm->tblPacientes, &dm->tblExames, &dm->tblLaudos})
            ASSERT_TRUE(table->Open());
        for (const char *name : {"Duplo", "Registro"})
            QFile::copy(QStringLiteral(OPENER_PLUGIN_DIR "/") + name + LibrarySuffix(),
                        QString::fromStdString(Path("mapas")) + "/" + name + LibrarySuffix());
        qputenv("ORVIA_TEST_PLUGIN_LOG", QByteArray::fromStdString(Path("log.txt")));
        qputenv("ORVIA_TEST_WIZARD_ANSWER", QByteArray::fromStdString(Path("answer.txt")));
        config.showTips = 1;
    }
    void TearDown() override {
        qunsetenv("ORVIA_TEST_PLUGIN_LOG");
        qunsetenv("ORVIA_TEST_WIZARD_ANSWER");
        ExplorerFixture::TearDown();
    }

    QString PatientName(int code) {
        QSqlQuery query(dm->database());
        query.prepare("SELECT Nome FROM Pacientes.Pacientes WHERE Codigo = ?");
        query.addBindValue(code);
        EXPECT_TRUE(query.exec() && query.next());
        return query.value(0).toString();
    }
    // The patient with the most exams and those exams, in key order.
    std::pair<int, std::vector<DemoExam>> BusiestPatient() {
        QSqlQuery query(dm->database());
        EXPECT_TRUE(query.exec("SELECT CodPaciente FROM Exames.Exames GROUP BY CodPaciente ORDER BY COUNT(*) DESC, "
                               "CodPaciente LIMIT 1"));
        EXPECT_TRUE(query.next());
        const int patient = static_cast<int>(query.value(0).toDouble());
        std::vector<DemoExam> exams;
        QSqlQuery rows(dm->database());
        rows.prepare("SELECT Codigo, Olho, Data, Hora FROM Exames.Exames WHERE CodPaciente = ? ORDER BY Codigo");
        rows.addBindValue(patient);
        EXPECT_TRUE(rows.exec());
        while (rows.next())
            exams.push_back({rows.value(0).toInt(),
                             ExamCaption(rows.value(1).toString(), QDate::fromString(rows.value(2).toString(), Qt::ISODate),
                                         QTime::fromString(rows.value(3).toString(), "HH:mm:ss"))});
        return {patient, exams};
    }
    void Shot(const char *name) {
        const QByteArray shots = qgetenv("ORVIA_WALK_SHOTS");
        QApplication::processEvents();
        if (!shots.isEmpty()) explorer->grab().save(QString::fromLocal8Bit(shots) + "/" + name + ".png");
    }
};

TEST_F(ExplorerDemoWalk, WhatIsStoredAndOpenedIsWhatTheScreenShows) {
    const auto [patient, exams] = BusiestPatient();
    ASSERT_GE(exams.size(), 3u);
    const QString name = PatientName(patient);
    TfrmExames &form = Show();
    explorer->resize(1280, 1000);
    Select(name);
    // The third exam opened in the tree: the information panel shows it.
    const DemoExam shown = exams[2];
    Select(shown.caption);
    ASSERT_TRUE(form.pnlInfoExame()->isVisible());
    ASSERT_EQ(form.shownExam(), shown.code);
    EXPECT_EQ(form.lblData()->text() + " " + form.lblHora()->text(), shown.caption.mid(5));
    Shot("1-exame-selecionado");

    // A new exam, cancelled: the panel and the tables stay on the shown exam.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<TfrmNovoExame *>(QApplication::activeModalWidget())) {
            modal->grab().save(qEnvironmentVariableIsSet("ORVIA_WALK_SHOTS")
                                   ? qEnvironmentVariable("ORVIA_WALK_SHOTS") + "/2-novo-exame.png"
                                   : QString());
            static_cast<QDialog *>(modal)->reject();
        }
    });
    closer.start(10);
    form.button("ToolButton2")->click();
    closer.stop();
    EXPECT_EQ(form.shownExam(), shown.code);
    EXPECT_EQ(dm->tblExames.Key(), shown.code);

    // A diagnosis typed, then a comparison of the first right and left exams.
    form.dbDiag()->setPlainText("Astigmatismo regular a favor da regra");
    Shot("3-diagnostico");
    const auto line = [](const DemoExam &exam) {
        return (exam.caption.startsWith("OD") ? QString("Olho Direito") : QString("Olho Esquerdo")) + exam.caption.mid(2);
    };
    const DemoExam right = *std::find_if(exams.begin(), exams.end(), [](const DemoExam &e) { return e.caption.startsWith("OD"); });
    const DemoExam left = *std::find_if(exams.rbegin(), exams.rend(), [](const DemoExam &e) { return e.caption.startsWith("OS"); });
    std::ofstream(Path("answer.txt")) << "1\n" << line(right).toStdString() << "\n" << line(left).toStdString() << "\n";
    form.OpenMapButton({"Duplo", "Mapa Duplo", false, {}, {}});
    ASSERT_EQ(Logged("processa ").size(), 1u);

    // The single map opens the shown exam.
    std::ofstream(Path("log.txt"), std::ios::trunc);
    form.OpenMapButton({"Registro", "Mapa Registro", true, {}, {}});
    const std::vector<std::string> header = Logged("header ");
    ASSERT_EQ(header.size(), 7u);
    EXPECT_EQ(header[0], name.toStdString());
    EXPECT_EQ(header[3], shown.caption.startsWith("OD") ? "Olho Direito" : "Olho Esquerdo");
    EXPECT_EQ(header[4] + " " + header[5], shown.caption.mid(5).toStdString());
    EXPECT_EQ(header[6], "Dra. Helena Moraes");

    // Moving to another exam stores the diagnosis into the exam it was typed for.
    SelectListItem(exams[0].caption);
    EXPECT_EQ(Stored(shown.code, "Diag"), "Astigmatismo regular a favor da regra");
    for (const DemoExam &other : exams) {
        if (other.code != shown.code) {
            EXPECT_NE(Stored(other.code, "Diag"), "Astigmatismo regular a favor da regra");
        }
    }
    Shot("4-outro-exame");

    // Search a patient by its whole name and delete the highlighted one.
    form.button("tbLocPacExam")->click();
    TPatientSearchPanel &panel = *form.pnlFindPac();
    const int target = patient == 1 ? 2 : 1;
    const QString targetName = PatientName(target);
    panel.edtFind()->setText(targetName);
    panel.btnLocPac()->click();
    Shot("5-busca");
    ui.dialogs.clear();
    ui.answers = {ui::DialogAnswer::Yes};
    form.button("tbtExcluirPaciente")->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.dialogs[0].text.startsWith("Confirma a exclusão do paciente '" + targetName + "' ?"))
        << ui.dialogs[0].text.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Pacientes.Pacientes WHERE Codigo = ?", target), 0);
    EXPECT_EQ(Find(form.trwExplorar(), targetName), nullptr);  // gone from the tree beside the panel too
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Pacientes.Pacientes WHERE Codigo = ?", patient), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Exames.Exames WHERE CodPaciente = ?", patient), static_cast<int>(exams.size()));
    Shot("6-paciente-excluido");
}

// A written report of the clinic's busiest patient, from its latest exams of both eyes: the
// findings are measured by the installed Axial module and the printed page carries them with
// the patient, the physician and the exams. ORVIA_REPORT_PDF keeps a copy of the page.
TEST_F(ExplorerDemoWalk, AReportOfAPatientIsWrittenFromItsExamsAndPrinted) {
    QFile::copy(QStringLiteral(AXIAL_LIBRARY), QString::fromStdString(Path("mapas/Axial")) + LibrarySuffix());
    const auto [patient, exams] = BusiestPatient();
    const QString name = PatientName(patient);
    TfrmExames &form = Show();
    Select(name);

    const QString pdf = QString::fromStdString(Path("laudo.pdf"));
    QString right, left, od;
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<reports::TfrmWizLaudo *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->cbOD()->setCurrentIndex(0);
        wizard->cbOS()->setCurrentIndex(0);
        right = wizard->cbOD()->currentText();
        left = wizard->cbOS()->currentText();
        wizard->SetEditorHook([&](reports::TfrmLaudo &editor) {
            od = editor.box(reports::kOD)->toPlainText();
            ScriptedPrinting printing(pdf, QStringLiteral("Recepção"));
            editor.btnImprimir()->click();
            ui.answer = ui::DialogAnswer::No;  // closed without storing
            QTimer::singleShot(0, &editor, &QDialog::close);
        });
        wizard->btnOK()->click();
    });
    form.button("ToolButton6")->click();
    ASSERT_TRUE(right.startsWith("OD") && left.startsWith("OS")) << right.toStdString() << " / " << left.toStdString();
    // The right eye's opening sentence holds its measured keratometry.
    EXPECT_TRUE(od.contains(QRegularExpression("\\d\\d[.,]\\d\\d D"))) << od.toStdString();

    QProcess tool;
    tool.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &expected : {name, QString("Dra. Helena Moraes"), right, left, QString("Mapa Tipo Axial"),
                                    QString("Olho Direito"), QString("Olho Esquerdo"), QString("Conclusão")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    if (const QString copy = qEnvironmentVariable("ORVIA_REPORT_PDF"); !copy.isEmpty()) {
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
}

}  // namespace
}  // namespace orvia::testing
