/*
 * Checks the comparison texts exchanged with the map wizards and the MapOpeners class, which opens
 * map plug-ins for patient exams, examples and thumbnails. The text tests run on plain
 * ExplorerItem lists. The opener tests build a temporary installation in SetUp: copied plug-ins
 * under mapas, tables with physicians, patients and exams, and each exam's three files, with a
 * marker in their first values. Environment variables point the test plug-ins at log.txt, where
 * they write prefixed lines, and at answer.txt, which Answer fills with the wizard's result and
 * selection. Tests read those lines back through Logged, along with the recorded dialogs, whether
 * a library is still loaded and whether the wait box is visible.
 */
#include "Aguarde.h"
#include "DataModule.h"
#include "ExamFiles.h"
#include "MapOpeners.h"
#include "MapScan.h"
#include "Schema.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <QLibrary>
#include <QWidget>

#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace orvia {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The texts exchanged with the wizards, without libraries.

std::vector<ExplorerItem> Items(std::initializer_list<std::pair<const char *, const char *>> captionsAndKinds) {
    std::vector<ExplorerItem> items;
    // Codes run from 1 in list order, so each item can be told apart by its code; kinds are copied
    // as given.
    int code = 1;
    for (const auto &[caption, kind] : captionsAndKinds) items.push_back({caption, code++, kind});
    return items;
}

// Appends the platform's library suffix. Library names are compared exactly, so only this spelling
// names a known library.
QString Lib(const char *name) { return QString::fromLatin1(name) + LibrarySuffix(); }

TEST(ComparisonTexts, EntriesAndEyeCountsPerLibrary) {
    const auto items = Items({{"OD - 02/03/2004 10:00:00", "T"},
                              {"OS - 02/03/2004 10:05:00", ""},
                              {"OS - 10/06/2004 09:00:00", "O"},
                              {"OD - 15/09/2004 14:30:15", "O"},
                              {"OS - 20/09/2004 08:00:00", "T"}});
    struct Case {
        QString file;
        QStringList lines;
        int right, left;
    };
    // With the kinds T, empty, O, O, T above, Duplo and Mosaico leave out the two O items and
    // count 1 right and 2 left eyes. Diferencial keeps all five items and prefixes each line with
    // its kind, showing an empty kind as T. It counts 2 right and 3 left eyes.
    const Case cases[] = {
        {Lib("Duplo"),
         {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 02/03/2004 10:05:00", "Olho Esquerdo - 20/09/2004 08:00:00"},
         1, 2},
        {Lib("Mosaico"),
         {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 02/03/2004 10:05:00", "Olho Esquerdo - 20/09/2004 08:00:00"},
         1, 2},
        {Lib("Diferencial"),
         {"TOlho Direito - 02/03/2004 10:00:00", "TOlho Esquerdo - 02/03/2004 10:05:00",
          "OOlho Esquerdo - 10/06/2004 09:00:00", "OOlho Direito - 15/09/2004 14:30:15",
          "TOlho Esquerdo - 20/09/2004 08:00:00"},
         2, 3},
        // Names are compared exactly: another case or another suffix is another library.
        {"duplo" + LibrarySuffix(), {}, 0, 0},
        {"Diferencial.dl", {}, 0, 0},
        {Lib("Outro"), {}, 0, 0},
    };
    for (const Case &c : cases) {
        const ComparisonEntries entries = PatientComparisonEntries(c.file, items);
        EXPECT_EQ(entries.lines, c.lines) << c.file.toStdString();
        EXPECT_EQ(entries.rightEye, c.right) << c.file.toStdString();
        EXPECT_EQ(entries.leftEye, c.left) << c.file.toStdString();
    }
}

TEST(ComparisonTexts, MinimumExamsPerLibrary) {
    struct Case {
        QString file;
        int right, left;
        bool met;
    };
    // These cases expect each library's minimum: Duplo needs an exam of each eye, Diferencial two
    // of one eye, and Mosaico three of one eye (2/2 fails, 1/3 passes). Any other name has no
    // minimum, and that includes a name in another case.
    const Case cases[] = {
        {Lib("Duplo"), 1, 1, true},        {Lib("Duplo"), 2, 0, false},       {Lib("Duplo"), 0, 3, false},
        {Lib("Diferencial"), 1, 1, false}, {Lib("Diferencial"), 0, 2, true},  {Lib("Diferencial"), 2, 0, true},
        {Lib("Mosaico"), 2, 2, false},     {Lib("Mosaico"), 1, 3, true},      {Lib("Mosaico"), 3, 0, true},
        {Lib("Outro"), 0, 0, true},        {"mosaico" + LibrarySuffix(), 0, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeetsComparisonMinimum(c.file, c.right, c.left), c.met)
            << c.file.toStdString() << " " << c.right << "/" << c.left;
}

TEST(ComparisonTexts, SelectionLinesBackToCaptions) {
    // Only lines that start with a full eye name turn back into an OD or OS caption. A kind letter
    // in front, no spaces around the dash or another eye word yields an empty caption.
    const std::pair<QString, QString> cases[] = {
        {"Olho Direito - 05/11/2004 10:32:07", "OD - 05/11/2004 10:32:07"},
        {"Olho Esquerdo - 05/11/2004 10:32:07", "OS - 05/11/2004 10:32:07"},
        {"Olho Esquerdo -X05/11/2004", "OS - 05/11/2004"},  // the character after the dash is dropped
        {"TOlho Direito - 05/11/2004 10:32:07", ""},        // a kind letter left in: no match
        {"Olho Direito-05/11/2004", ""},
        {"Ambos - 05/11/2004", ""},
        {"", ""},
    };
    for (const auto &[line, caption] : cases) EXPECT_EQ(SelectionLineToCaption(line), caption) << line.toStdString();
}

TEST(ComparisonTexts, CaptionSearchStartsAtTheSecondItemAndWrapsToTheFirst) {
    const auto items = Items({{"OD - 01/01/2004 10:00:00", ""}, {"OS - 02/01/2004 10:00:00", ""},
                              {"OD - 01/01/2004 10:00:00", ""}});
    EXPECT_EQ(FindItemByCaption(items, "OD - 01/01/2004 10:00:00"), 2);  // the first item comes last
    EXPECT_EQ(FindItemByCaption(items, "OS - 02/01/2004"), 1);           // a caption's start is enough
    // With two items the search order is 1 then 0, so a prefix that only item 0 carries is still
    // found at 0.
    EXPECT_EQ(FindItemByCaption(Items({{"OD - 01/01/2004", ""}, {"OS - 02/01/2004", ""}}), "OD - 01"), 0);
    EXPECT_EQ(FindItemByCaption(items, "OS - 03/01/2004"), -1);
    // An empty caption finds nothing, although every caption starts with it.
    EXPECT_EQ(FindItemByCaption(items, ""), -1);
    EXPECT_EQ(FindItemByCaption({}, "OD"), -1);
}

TEST(ComparisonTexts, ExampleEntriesGetARunningDateTwoDaysApart) {
    const auto items = Items({{"OD - Regular01", ""}, {"OD - Regular02", ""}, {"OD - Regular03", ""},
                              {"OD - Regular04", ""}, {"OS - Regular05", ""}, {"OS - Regular06", ""}});
    const QStringList expected = {"Olho Direito - 10/01/2001 00:00:00",  "Olho Direito - 12/01/2001 00:00:00",
                                  "Olho Direito - 14/01/2001 00:00:00",  "Olho Direito - 16/01/2001 00:00:00",
                                  "Olho Esquerdo - 18/01/2001 00:00:00", "Olho Esquerdo - 20/01/2001 00:00:00"};
    // Each line takes its eye from the caption's OD or OS and its date from the item's position
    // only. Item n is dated 10/01/2001 plus 2(n−1) days, whatever the caption says after the dash.
    EXPECT_EQ(ExampleComparisonEntries(Lib("Duplo"), items), expected);
    EXPECT_EQ(ExampleComparisonEntries(Lib("Outro"), items), expected);  // every item, whatever the library
    QStringList lettered;
    for (const QString &line : expected) lettered << "T" + line;
    EXPECT_EQ(ExampleComparisonEntries(Lib("Diferencial"), items), lettered);
    // The date runs over month ends.
    std::vector<ExplorerItem> many(13, ExplorerItem{"OS - Normal05", 0, ""});
    // The thirteenth item lies 12 × 2 = 24 days after 10/01/2001, which is January 34th; the
    // expected text gives it as 03/02/2001.
    EXPECT_EQ(ExampleComparisonEntries(Lib("Duplo"), many).last(), "Olho Esquerdo - 03/02/2001 00:00:00");
}

// ---------------------------------------------------------------------------------------------
// The openers with the recording plug-ins, a database of one installation and exam files.

// An exam with a marker in its first values, so that a plug-in's log tells which exam it got:
// a sphere of 43 D with d[0][0] = 40 + marker, counts[0] = 16 - marker % 4, the pupil box
// (marker, marker, marker + 100, marker + 100) and the centre (300 + marker, 240).
ExamData MarkedExam(int marker) {
    ExamData exam;
    // Every meridian starts alike: 16 counts, m = 11·ring and d = 43. The marker then goes only
    // into meridian 0's first ring, meridian 0's count, the pupil box and the centre.
    for (int k = 0; k < kMeridians; ++k) {
        exam.counts[k] = 16;
        for (int j = 0; j < kRings; ++j) {
            exam.m[k][j] = 11.0 * j;
            exam.d[k][j] = 43.0;
        }
    }
    exam.d[0][0] = 40.0 + marker;
    exam.counts[0] = 16 - marker % 4;
    exam.pupil.values[0] = exam.pupil.values[1] = marker;
    exam.pupil.values[2] = exam.pupil.values[3] = marker + 100;
    exam.centre = {300.0 + marker, 240.0};
    return exam;
}

// What a plug-in logs for the marked exam.
std::string Facts(int marker) {
    // m is 11·0 for the first ring, hence always 0.00. Marker 1 gives "m=0.00 d=41.00 count=15
    // pupil=1,1,101,101", and marker 4 gives count=16 because 4 % 4 is 0.
    char text[128];
    std::snprintf(text, sizeof text, "m=0.00 d=%.2f count=%d pupil=%d,%d,%d,%d", 40.0 + marker, 16 - marker % 4, marker,
                  marker, marker + 100, marker + 100);
    return text;
}
// What a plug-in logs for an exam whose values were never filled, as the example without files
// shows.
const std::string kZeroFacts = "m=0.00 d=0.00 count=0 pupil=0,0,0,0";

std::string Pointer(const void *pointer) {
    // The address printed with %p can be compared with the window= text in the log.
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// Whether the library at `path` is still held by the program: loaded through Qt. (Released
// libraries stay mapped into the process, so their mapping says nothing.)
bool Held(const std::string &path) { return QLibrary(QString::fromStdString(path)).isLoaded(); }

// The code is the table key of the row AddExam posted; the caption is built the way an explorer
// item shows eye, date and time.
struct Exam {
    int code;
    QString caption;
};

struct MapOpenersTest : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedUi ui;
    QWidget host;
    std::unique_ptr<records::TDMPrincipal> data;
    std::unique_ptr<MapOpeners> openers;
    // The first two values come back in the log as model=2.0 and factor=0.0245.
    DeviceParams device{2.0, 0.0245, 1.5};

    QString Path(const std::string &name) const { return QString::fromStdString(dir / name); }
    std::string examsDir() const { return dir / "EXAMES"; }
    // Plug-ins sit in mapas under their plain name plus the platform suffix, the same form Lib
    // gives.
    std::string mapFile(const char *name) const { return dir / ("mapas/" + std::string(name) + LibrarySuffix().toStdString()); }

    void SetUp() override {
        // These are the four directories that hold the tables, patient exams, examples and
        // plug-ins.
        for (const char *sub : {"tabelas", "EXAMES", "EXEMPLOS", "mapas"}) fs::create_directories(dir.path() / sub);
        // Each test works on its own copies of the built test plug-ins, so a test may remove or
        // add a library (Duplo, Axial) without touching the others.
        for (const char *name : {"Duplo", "Diferencial", "Mosaico", "Registro"})
            fs::copy_file(std::string(OPENER_PLUGIN_DIR) + "/" + name + LibrarySuffix().toStdString(), mapFile(name));
        // The tables are created and then opened. An ASSERT failure in SetUp stops the test before
        // any opener exists.
        records::CreateMissingTables(Path("tabelas"));
        data = std::make_unique<records::TDMPrincipal>(Path("tabelas"));
        for (records::TTable *table : {&data->tblMedicos, &data->tblPacientes, &data->tblExames}) ASSERT_TRUE(table->Open());
        // The openers get the map, exam and example directories, the device values and the host
        // widget, which the plug-ins log as window=. They also get the open tables.
        openers = std::make_unique<MapOpeners>(
            OpenerSettings{Path("mapas"), Path("EXAMES"), Path("EXEMPLOS"), device, &host}, *data);
        // The test plug-ins write their log lines to the file named here and read the wizard's
        // answer from the other; both files live in this test's directory.
        qputenv("ORVIA_TEST_PLUGIN_LOG", QByteArray::fromStdString(dir / "log.txt"));
        qputenv("ORVIA_TEST_WIZARD_ANSWER", QByteArray::fromStdString(dir / "answer.txt"));
    }
    void TearDown() override {
        qunsetenv("ORVIA_TEST_PLUGIN_LOG");
        qunsetenv("ORVIA_TEST_WIZARD_ANSWER");
        // The openers are destroyed before the tables they were built on.
        openers.reset();
        data.reset();
    }

    int AddPhysician(const QString &name) {
        data->tblMedicos.Append();
        data->tblMedicos.SetValue("Nome", name);
        EXPECT_TRUE(data->tblMedicos.Post());
        // The key of the row just posted, used as that row's code in later lookups.
        return data->tblMedicos.Key();
    }
    int AddPatient(const QString &name, const QString &rg, int physician) {
        data->tblPacientes.Append();
        data->tblPacientes.SetValue("Nome", name);
        data->tblPacientes.SetValue("RG", rg);
        data->tblPacientes.SetValue("CodMedico", physician);
        EXPECT_TRUE(data->tblPacientes.Post());
        return data->tblPacientes.Key();
    }
    // An exam row of `patient` with its three files, marked with `marker`.
    Exam AddExam(int patient, const QString &eye, const QDate &date, const QTime &time, const QString &kind, int responsible,
                 int marker) {
        // No patient field is set below, so the located patient row is the one the new exam row is
        // tied to.
        EXPECT_TRUE(data->tblPacientes.Locate(patient));
        data->tblExames.Append();
        data->tblExames.SetValue("Olho", eye);
        data->tblExames.SetValue("Data", date);
        data->tblExames.SetValue("Hora", time);
        data->tblExames.SetValue("TipoExame", kind);
        data->tblExames.SetValue("CodResp", responsible);
        EXPECT_TRUE(data->tblExames.Post());
        const int code = data->tblExames.Key();
        // The patient's directory must exist before the exam's three files are written into it.
        fs::create_directories(PatientDirectory(examsDir(), patient));
        WriteExamFiles(PatientExamPaths(examsDir(), patient, code), MarkedExam(marker));
        // The caption takes the form an explorer item has, e.g. "OD - 02/03/2004 10:00:00".
        return {code, eye + " - " + date.toString("dd/MM/yyyy") + " " + time.toString("HH:mm:ss")};
    }
    void AddExample(const std::string &name, int marker) {
        WriteExamFiles(ExampleExamPaths(dir / "EXEMPLOS", name), MarkedExam(marker));
    }

    // The wizard's answer: its result and, for 1, the chosen lines.
    void Answer(int result, const QStringList &selection = {}) const {
        // The first line holds the result and each selected line follows on its own line; the
        // tests below use result 0 for a cancelled wizard.
        std::string text = std::to_string(result) + "\n";
        for (const QString &line : selection) text += line.toStdString() + "\n";
        dir.Write("answer.txt", text);
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::ifstream in(dir / "log.txt");
        // A missing or emptied log gives no lines, which the tests read as no plug-in call.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The logged lines that begin with `start`, without it.
    std::vector<std::string> Logged(const std::string &start) const {
        std::vector<std::string> lines;
        for (const std::string &line : Log())
            if (line.rfind(start, 0) == 0) lines.push_back(line.substr(start.size()));
        return lines;
    }
    bool AnyLibraryResident() const {
        // Axial is listed too because the thumbnail tests copy it in; any of these still loaded
        // counts.
        for (const char *name : {"Duplo", "Diferencial", "Mosaico", "Registro", "Axial"})
            if (Held(mapFile(name))) return true;
        return false;
    }
};

// One patient with one right-eye and three left-eye exams of the kind this program makes.
struct PatientWithExams : MapOpenersTest {
    int ana = 0, bia = 0, maria = 0;
    Exam od, os1, os2, os3;
    std::vector<ExplorerItem> items;

    void SetUp() override {
        MapOpenersTest::SetUp();
        ana = AddPhysician("Ana");
        bia = AddPhysician("Bia");
        maria = AddPatient("Maria", "12.345.678", ana);
        // Markers 1 to 4 follow od, os1, os2 and os3, so Facts(n) tells which exam a plug-in got.
        // Bia is responsible for od and os3, Ana for os1 and os2.
        od = AddExam(maria, "OD", {2004, 3, 2}, {10, 0, 0}, "T", bia, 1);
        os1 = AddExam(maria, "OS", {2004, 3, 2}, {10, 5, 0}, "T", ana, 2);
        os2 = AddExam(maria, "OS", {2004, 6, 10}, {9, 0, 0}, "", ana, 3);
        os3 = AddExam(maria, "OS", {2004, 9, 15}, {14, 30, 15}, "T", bia, 4);
        // The explorer items mark every exam T except os2 at items[2], whose kind stays empty.
        for (const Exam &exam : {od, os1, os2, os3}) items.push_back({exam.caption, exam.code, "T"});
        items[2].kind = "";
        data->tblMedicos.Locate(ana);  // the information panel's physician
    }
};

TEST_F(PatientWithExams, OneRightAndThreeLeftEyeExamsOpenDuploMosaicoAndDiferencial) {
    const QString odLine = "Olho Direito - 02/03/2004 10:00:00";
    const QString os1Line = "Olho Esquerdo - 02/03/2004 10:05:00";
    const QString os2Line = "Olho Esquerdo - 10/06/2004 09:00:00";
    const QString os3Line = "Olho Esquerdo - 15/09/2004 14:30:15";
    struct Case {
        const char *name;
        QStringList entries;
        QStringList selection;
        std::vector<int> markers;
    };
    // Markers follow the selection's order, not the list's: Diferencial's os3 then os1 gives 4
    // then 2. Its entries carry the kind letter while the selected lines do not, and the lines
    // still match.
    const Case cases[] = {
        {"Duplo", {odLine, os1Line, os2Line, os3Line}, {odLine, os3Line}, {1, 4}},
        {"Mosaico", {odLine, os1Line, os2Line, os3Line}, {os1Line, os2Line, os3Line}, {2, 3, 4}},
        {"Diferencial", {"T" + odLine, "T" + os1Line, "T" + os2Line, "T" + os3Line}, {os3Line, os1Line}, {4, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so Logged sees only this opening's lines.
        dir.Write("log.txt", "");
        Answer(1, c.selection);
        openers->OpenComparisonPatient(Lib(c.name), items);

        // There is exactly one wizard call per opening, with the host widget as window.
        EXPECT_EQ(Logged("wizard "), (std::vector<std::string>{std::string(c.name) + " window=" + Pointer(&host) +
                                                               " tipo=2 selection=0 choice=0"}));
        std::vector<std::string> entries;
        for (const QString &line : c.entries) entries.push_back(line.toStdString());
        EXPECT_EQ(Logged("entry "), entries);
        // The processing call gets as many exams as lines were selected, plus the device's first
        // two values.
        ASSERT_EQ(Logged("processa "),
                  (std::vector<std::string>{std::string(c.name) + " window=" + Pointer(&host) + " count=" +
                                            std::to_string(c.markers.size()) + " model=2.0 factor=0.0245"}));
        // The choices come back from their start, whatever position the wizard left.
        EXPECT_EQ(Logged("choice "), (std::vector<std::string>{"Axial", c.name}));
        for (std::size_t i = 0; i < c.markers.size(); ++i)
            EXPECT_EQ(Logged("exam " + std::to_string(i) + " "), std::vector<std::string>{Facts(c.markers[i])}) << i;
        // After each opening there is no dialog, the library is released and the wait box is
        // hidden.
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_FALSE(AnyLibraryResident());
        EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
    }
}

TEST_F(PatientWithExams, ComparisonHeadersNameThePatientAndEachExamsResponsiblePhysician) {
    Answer(1, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 02/03/2004 10:05:00"});
    openers->OpenComparisonPatient(Lib("Duplo"), items);
    const QString code = QString::number(maria);
    // Each header holds the patient's name, code and RG, the eye's full name, the date, the time
    // and the exam's responsible physician: Bia for od, Ana for os1.
    EXPECT_EQ(Logged("header 0 "), (std::vector<std::string>{"Maria", code.toStdString(), "12.345.678", "Olho Direito",
                                                             "02/03/2004", "10:00:00", "Bia"}));
    EXPECT_EQ(Logged("header 1 "), (std::vector<std::string>{"Maria", code.toStdString(), "12.345.678", "Olho Esquerdo",
                                                             "02/03/2004", "10:05:00", "Ana"}));
    // The comparison looks the physicians up; the panel's row stays where it was.
    EXPECT_EQ(data->tblMedicos.Key(), ana);
}

TEST_F(PatientWithExams, TooFewExamsShowTheMessageAndNoWizard) {
    struct Case {
        const char *name;
        std::vector<ExplorerItem> items;
    };
    // Two OD exams count 2/0 for Duplo. Mosaico leaves out os3's O item and keeps 1/2, short of
    // three on one eye. Diferencial gets 1/1, short of two on one eye.
    const Case cases[] = {
        // Two right-eye exams only.
        {"Duplo", {{od.caption, od.code, "T"}, {"OD - 03/03/2004 11:00:00", od.code, "T"}}},
        // Every exam of the other kind: Duplo lists none of them.
        {"Duplo", {{od.caption, od.code, "O"}, {os1.caption, os1.code, "O"}, {os2.caption, os2.code, "O"}}},
        {"Mosaico", {{od.caption, od.code, "T"}, {os1.caption, os1.code, "T"}, {os2.caption, os2.code, ""},
                     {os3.caption, os3.code, "O"}}},
        {"Diferencial", {{od.caption, od.code, "O"}, {os1.caption, os1.code, "T"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        dir.Write("log.txt", "");
        Answer(1, {"Olho Direito - 02/03/2004 10:00:00"});
        openers->OpenComparisonPatient(Lib(c.name), c.items);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, "Número insuficiente de exames para gerar o mapa desejado");
        EXPECT_EQ(ui.dialogs[0].caption, "Informação");
        EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Information);
        // There is no log line at all, so the wizard never ran and no plug-in was called.
        EXPECT_TRUE(Log().empty());
        EXPECT_FALSE(AnyLibraryResident());
    }
}

TEST_F(PatientWithExams, ExamsOfTheOtherKindStillReachDiferencial) {
    // Only os3 is T; the O items are still offered, and their lines start with O.
    std::vector<ExplorerItem> kinds = {{od.caption, od.code, "O"}, {os1.caption, os1.code, "O"}, {os3.caption, os3.code, "T"}};
    Answer(1, {"Olho Esquerdo - 02/03/2004 10:05:00", "Olho Esquerdo - 15/09/2004 14:30:15"});
    openers->OpenComparisonPatient(Lib("Diferencial"), kinds);
    EXPECT_EQ(Logged("entry "), (std::vector<std::string>{"OOlho Direito - 02/03/2004 10:00:00",
                                                          "OOlho Esquerdo - 02/03/2004 10:05:00",
                                                          "TOlho Esquerdo - 15/09/2004 14:30:15"}));
    // The selected lines carry no kind letter and still match os1 and os3.
    EXPECT_EQ(Logged("exam 0 "), std::vector<std::string>{Facts(2)});
    EXPECT_EQ(Logged("exam 1 "), std::vector<std::string>{Facts(4)});
}

TEST_F(PatientWithExams, CancelledWizardOrUnmatchedSelectionOpensNoMap) {
    struct Case {
        const char *what;
        int result;
        QStringList selection;
    };
    // A cancelled wizard, a result other than 1, a line naming no item and a line with no eye name
    // each end the opening before processing.
    const Case cases[] = {
        {"cancelled", 0, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 02/03/2004 10:05:00"}},
        {"result 2", 2, {}},
        {"line of no item", 1, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 01/01/1999 00:00:00"}},
        {"line outside the protocol", 1, {"Olho Direito - 02/03/2004 10:00:00", "Ambos - 02/03/2004 10:05:00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("log.txt", "");
        Answer(c.result, c.selection);
        openers->OpenComparisonPatient(Lib("Duplo"), items);
        // The wizard ran once, but nothing was processed and no message was shown.
        EXPECT_EQ(Logged("wizard ").size(), 1u);
        EXPECT_TRUE(Logged("processa ").empty());
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_FALSE(AnyLibraryResident());
        EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
    }
}

TEST_F(PatientWithExams, AComparisonExamWithoutItsFilesStopsWithTheWarning) {
    // Only os3's d file is removed. os3 is among the selected lines, so the opening stops when it
    // reads that exam.
    fs::remove(PatientExamPaths(examsDir(), maria, os3.code).d);
    Answer(1, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 15/09/2004 14:30:15"});
    openers->OpenComparisonPatient(Lib("Duplo"), items);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Não foi encontrado um dos exames. Não é possível continuar.");
    EXPECT_EQ(ui.dialogs[0].caption, "Atenção");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Warning);
    // The warning comes before the plug-in's processing, and the wait box is hidden again.
    EXPECT_TRUE(Logged("processa ").empty());
    EXPECT_FALSE(AnyLibraryResident());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
}

TEST_F(PatientWithExams, AnItemWhoseExamIsGoneUsesTheCurrentRowAfterTheMessage) {
    const std::vector<ExplorerItem> list = {{od.caption, od.code, "T"}, {"OS - 01/01/2005 08:00:00", 9999, "T"}};
    Answer(1, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 01/01/2005 08:00:00"});
    // The first line makes the right-eye exam current; the second finds no row and keeps it.
    openers->OpenComparisonPatient(Lib("Duplo"), list);
    // Code 9999 has no exam row, which gives one dialog. The opening then goes on, and both
    // elements carry od's marker 1.
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Erro!!! Ops!!!");
    EXPECT_EQ(Logged("exam 0 "), std::vector<std::string>{Facts(1)});
    EXPECT_EQ(Logged("exam 1 "), std::vector<std::string>{Facts(1)});
}

TEST_F(PatientWithExams, ExamsOfAnotherPatientThanTheCurrentOneAreFound) {
    const int joao = AddPatient("João", "99", bia);
    const Exam joaoOd = AddExam(joao, "OD", {2006, 1, 5}, {8, 0, 0}, "T", bia, 7);
    const Exam joaoOs = AddExam(joao, "OS", {2006, 1, 5}, {8, 10, 0}, "T", ana, 8);
    ASSERT_TRUE(data->tblPacientes.Locate(maria));  // Maria's exams are the ones the link shows
    Answer(1, {"Olho Direito - 05/01/2006 08:00:00", "Olho Esquerdo - 05/01/2006 08:10:00"});
    // The items are João's exams, and they are found even though the current patient is Maria.
    openers->OpenComparisonPatient(Lib("Duplo"), {{joaoOd.caption, joaoOd.code, "T"}, {joaoOs.caption, joaoOs.code, "T"}});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(Logged("exam 0 "), std::vector<std::string>{Facts(7)});
    EXPECT_EQ(Logged("exam 1 "), std::vector<std::string>{Facts(8)});
    // The headers name the exam's own patient.
    EXPECT_EQ(Logged("header 1 ").at(0), "João");
    EXPECT_EQ(Logged("header 1 ").at(1), std::to_string(joao));
}

TEST_F(PatientWithExams, AMalformedFileAbortsEveryOpenerWithTheErrorAndTheWaitBoxHidden) {
    // Line 6 of "a.txt" is the pupil box's "right": not a number.
    const std::string aux = PatientExamPaths(examsDir(), maria, os1.code).a;
    std::string text = dir.Read(fs::relative(aux, dir.path()).string());
    std::size_t at = 0;
    for (int line = 0; line < 5; ++line) at = text.find("\r\n", at) + 2;
    text.replace(at, text.find("\r\n", at) - at, "abc");
    dir.Write(fs::relative(aux, dir.path()).string(), text);

    std::vector<bool> waitShown;
    std::vector<ui::DialogRequest> shown;
    // This responder takes the dialogs in this test and answers Ok. For each dialog it notes
    // whether the wait box is visible at the moment the dialog appears.
    ui::Dialogs::SetResponder([&](const ui::DialogRequest &request) {
        waitShown.push_back(TfrmAguarde::Instance().isVisible());
        shown.push_back(request);
        return ui::DialogAnswer::Ok;
    });
    // Each opening reads os1, the spoiled exam: the comparison selects it, and the single map and
    // thumbnail name its code. Axial is not copied here, yet the thumbnail still shows the error,
    // so the files are read before any drawing library is needed.
    const std::function<void()> openings[] = {
        [&] {
            Answer(1, {"Olho Direito - 02/03/2004 10:00:00", "Olho Esquerdo - 02/03/2004 10:05:00"});
            openers->OpenComparisonPatient(Lib("Duplo"), items);
        },
        [&] { openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), os1.code); },
        [&] { EXPECT_TRUE(openers->OpenThumbnail(os1.code).isNull()); },
    };
    for (std::size_t i = 0; i < std::size(openings); ++i) {
        SCOPED_TRACE(i);
        dir.Write("log.txt", "");
        shown.clear();
        waitShown.clear();
        openings[i]();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, ui::DialogIcon::Error);
        EXPECT_TRUE(shown[0].text.contains("linha 6")) << shown[0].text.toStdString();
        // The error appears only after the wait box is hidden.
        EXPECT_FALSE(waitShown[0]);
        EXPECT_TRUE(Logged("processa ").empty());
        EXPECT_TRUE(Logged("mapa ").empty());
        EXPECT_FALSE(AnyLibraryResident());
    }
    // A failed thumbnail is not remembered as the shown exam.
    EXPECT_EQ(openers->thumbnailExam(), 0);
}

TEST_F(PatientWithExams, AnExamOutOfRangeIsRefusedBeforeAnyPlugInNamingFileLineAndMeridian) {
    // A radius far past the polar grid once held the thumbnail's computation (the explorer
    // froze on selecting the exam), a centre far outside the image took gigabytes.
    fs::copy_file(AXIAL_LIBRARY, mapFile("Axial"));
    const ExamPaths paths = PatientExamPaths(examsDir(), maria, os1.code);
    struct Case {
        const char *what;
        std::function<void(ExamData &)> spoil;
        std::string where;
    };
    const Case cases[] = {
        {"huge radius", [](ExamData &e) { e.m[45][16] = 1e300; }, "(arquivo " + paths.m + ", linha 46, meridiano 46)"},
        {"centre far outside", [](ExamData &e) { e.centre.x = -100000; }, "(arquivo " + paths.a + ", linha 1)"},
        {"huge power", [](ExamData &e) { e.d[3][2] = 1e308; }, "(arquivo " + paths.d + ", linha 4, meridiano 4)"},
    };
    std::vector<bool> waitShown;
    std::vector<ui::DialogRequest> shown;
    ui::Dialogs::SetResponder([&](const ui::DialogRequest &request) {
        waitShown.push_back(TfrmAguarde::Instance().isVisible());
        shown.push_back(request);
        return ui::DialogAnswer::Ok;
    });
    for (const Case &c : cases) {
        ExamData exam = MarkedExam(1);
        c.spoil(exam);
        // Each case rewrites os1's three files with one spoiled value.
        WriteExamFiles(paths, exam);
        const std::function<void()> openings[] = {
            [&] { EXPECT_TRUE(openers->OpenThumbnail(os1.code).isNull()); },
            [&] { openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), os1.code); },
        };
        for (std::size_t i = 0; i < std::size(openings); ++i) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(i));
            dir.Write("log.txt", "");
            shown.clear();
            waitShown.clear();
            openings[i]();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].icon, ui::DialogIcon::Error);
            // The message starts with the refusal and ends with the file, line and meridian in
            // parentheses.
            EXPECT_TRUE(shown[0].text.startsWith("Exame inválido: ")) << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.endsWith(QString::fromStdString(c.where))) << shown[0].text.toStdString();
            EXPECT_FALSE(waitShown[0]);
            EXPECT_TRUE(Logged("mapa ").empty());
            EXPECT_FALSE(AnyLibraryResident());
        }
        // A refused exam leaves no thumbnail remembered.
        EXPECT_EQ(openers->thumbnailExam(), 0);
    }
}

TEST_F(PatientWithExams, SingleMapOfTheGivenExamWhereverTheTablesStand) {
    // The tables stand on another exam and on another physician than os3's responsible one.
    ASSERT_TRUE(data->tblExames.Locate(od.code));
    data->tblMedicos.Locate(ana);
    openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), os3.code);
    // centre 304.0 is 300 plus os3's marker 4.
    EXPECT_EQ(Logged("mapa "), std::vector<std::string>{"window=" + Pointer(&host) +
                                                         " frontal=none lateral=none centre=304.0,240.0 model=2.0 factor=0.0245"});
    // The header names Bia, os3's responsible physician, even though the physicians table stands
    // on Ana.
    EXPECT_EQ(Logged("header "), (std::vector<std::string>{"Maria", std::to_string(maria), "12.345.678", "Olho Esquerdo",
                                                           "15/09/2004", "14:30:15", "Bia"}));
    EXPECT_EQ(Logged("exam "), std::vector<std::string>{Facts(4)});
    EXPECT_EQ(openers->exam().centre.x, 304.0);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(AnyLibraryResident());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());

    // A responsible physician no longer registered: empty, not the physicians table's row.
    const Exam orphan = AddExam(maria, "OD", {2005, 1, 3}, {9, 0, 0}, "T", 777, 9);
    data->tblMedicos.Locate(bia);
    dir.Write("log.txt", "");
    openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), orphan.code);
    // The header still has its seven fields; the seventh is empty rather than Bia from the located
    // row.
    ASSERT_EQ(Logged("header ").size(), 7u);
    EXPECT_EQ(Logged("header ").at(6), "");
}

TEST_F(PatientWithExams, SingleMapWithAMissingFileOrLibrary) {
    openers->OpenSingleMapPatient(Path("mapas/Nenhum.so"), os1.code);  // no such library: nothing, silently
    EXPECT_TRUE(ui.dialogs.empty());
    // 302 is 300 plus os1's marker 2.
    EXPECT_EQ(openers->exam().centre.x, 302.0);  // the exam was read all the same
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());

    fs::remove(PatientExamPaths(examsDir(), maria, os1.code).m);
    openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), os1.code);
    // An exam no longer stored is not replaced by whatever row the table stands on.
    openers->OpenSingleMapPatient(QString::fromStdString(mapFile("Registro")), 9999);
    // The missing m file and code 9999 each give the same error text, and no plug-in was called
    // for either.
    ASSERT_EQ(ui.dialogs.size(), 2u);
    for (const ui::DialogRequest &shown : ui.dialogs) {
        EXPECT_EQ(shown.text, "Não foi possível processar o mapa selecionado. 3");
        EXPECT_EQ(shown.caption, "Informação");
        EXPECT_EQ(shown.icon, ui::DialogIcon::Error);
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(PatientWithExams, ThumbnailDrawnByTheAxialLibraryOncePerExam) {
    fs::copy_file(AXIAL_LIBRARY, mapFile("Axial"));
    const QImage picture = openers->OpenThumbnail(od.code);
    ASSERT_FALSE(picture.isNull());
    // The picture is 640×480, drawn around the centre 301 = 300 plus od's marker 1.
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_NE(picture.pixel(420, 240), picture.pixel(0, 0));  // a map around the centre on a plain ground
    EXPECT_EQ(openers->thumbnailExam(), od.code);
    EXPECT_EQ(openers->exam().centre.x, 301.0);
    EXPECT_FALSE(AnyLibraryResident());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());

    // The same exam again is not redrawn: not even its files are looked at.
    for (const std::string &path : {PatientExamPaths(examsDir(), maria, od.code).a, PatientExamPaths(examsDir(), maria, od.code).m})
        fs::remove(path);
    // A null image means nothing new was drawn. The removed files were never opened, since no
    // dialog appears.
    EXPECT_TRUE(openers->OpenThumbnail(od.code).isNull());
    EXPECT_TRUE(ui.dialogs.empty());

    // Another exam is drawn, and then the first one is looked at again.
    EXPECT_FALSE(openers->OpenThumbnail(os1.code).isNull());
    EXPECT_EQ(openers->thumbnailExam(), os1.code);
    // od is no longer the remembered exam, so its files are read, found missing and reported; the
    // remembered exam stays os1.
    EXPECT_TRUE(openers->OpenThumbnail(od.code).isNull());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Não foi possível processar o mapa selecionado. 1");
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_EQ(openers->thumbnailExam(), os1.code);

    // Forgetting the shown exam draws it anew.
    openers->ForgetThumbnail();
    EXPECT_EQ(openers->thumbnailExam(), 0);
    EXPECT_FALSE(openers->OpenThumbnail(os1.code).isNull());
}

TEST_F(PatientWithExams, ThumbnailOfAnotherPatientsExamAndOfNothing) {
    fs::copy_file(AXIAL_LIBRARY, mapFile("Axial"));
    const int joao = AddPatient("João", "99", bia);
    const Exam joaoOd = AddExam(joao, "OD", {2006, 1, 5}, {8, 0, 0}, "T", bia, 7);
    ASSERT_TRUE(data->tblPacientes.Locate(maria));
    EXPECT_FALSE(openers->OpenThumbnail(joaoOd.code).isNull());
    // 307 is 300 plus João's marker 7, and the exams table now stands on that exam's row.
    EXPECT_EQ(openers->exam().centre.x, 307.0);
    EXPECT_EQ(data->tblExames.Key(), joaoOd.code);

    // An exam code that is in no row: nothing, silently.
    EXPECT_TRUE(openers->OpenThumbnail(9999).isNull());
    EXPECT_EQ(openers->thumbnailExam(), joaoOd.code);
    // Without the axial library (a map directory that lacks it): nothing drawn, nothing remembered.
    OpenerSettings settings = openers->settings();
    // EXEMPLOS holds no Axial library.
    settings.mapDir = Path("EXEMPLOS");
    openers->SetSettings(settings);
    EXPECT_TRUE(openers->OpenThumbnail(od.code).isNull());
    EXPECT_EQ(openers->thumbnailExam(), joaoOd.code);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
}

TEST_F(MapOpenersTest, ExampleSingleMapReadsTheExampleNamedByTheCaption) {
    // The example is found by the name that follows "OS - " in the caption.
    AddExample("Normal05", 5);
    AddExample("Normal06", 6);
    openers->OpenSingleMapExample(QString::fromStdString(mapFile("Registro")), "OS - Normal06");
    // An example's header carries fixed values in place of a patient, a date and a physician.
    EXPECT_EQ(Logged("header "), (std::vector<std::string>{"Normal06", "0", "0", "Exemplo", "01/01/01", "00:00:00",
                                                           "Médico Teste"}));
    EXPECT_EQ(Logged("exam "), std::vector<std::string>{Facts(6)});
    EXPECT_EQ(Logged("mapa ").size(), 1u);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(AnyLibraryResident());

    dir.Write("log.txt", "");
    // No Normal04 files were written, so there is an error and no plug-in call.
    openers->OpenSingleMapExample(QString::fromStdString(mapFile("Registro")), "OS - Normal04");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Não foi possível processar o mapa selecionado. 2");
    EXPECT_EQ(ui.dialogs[0].caption, "Informação");
    EXPECT_EQ(ui.dialogs[0].icon, ui::DialogIcon::Error);
    EXPECT_TRUE(Log().empty());
}

TEST_F(MapOpenersTest, ExampleComparisonOfTheSixRegularExamples) {
    std::vector<ExplorerItem> items;
    // Regular01 to Regular04 are OD and Regular05 to Regular06 are OS, with markers 11 to 16. By
    // position they are dated 10, 12, 14, 16, 18 and 20/01/2001.
    for (int n = 1; n <= 6; ++n) {
        const QString name = QString("Regular%1").arg(n, 2, 10, QChar('0'));
        items.push_back({(n <= 4 ? "OD - " : "OS - ") + name, 0, "T"});
        if (n != 3) AddExample(name.toStdString(), 10 + n);  // Regular03 has no files
    }
    // The selection picks 20/01 (item 6, Regular06), 14/01 (item 3, Regular03) and 12/01 (item 2,
    // Regular02), in that order, so the markers are 16, none and 12.
    Answer(1, {"Olho Esquerdo - 20/01/2001 00:00:00", "Olho Direito - 14/01/2001 00:00:00",
               "Olho Direito - 12/01/2001 00:00:00"});
    openers->OpenComparisonExample(Lib("Mosaico"), items);

    EXPECT_EQ(Logged("entry "), (std::vector<std::string>{
                                    "Olho Direito - 10/01/2001 00:00:00", "Olho Direito - 12/01/2001 00:00:00",
                                    "Olho Direito - 14/01/2001 00:00:00", "Olho Direito - 16/01/2001 00:00:00",
                                    "Olho Esquerdo - 18/01/2001 00:00:00", "Olho Esquerdo - 20/01/2001 00:00:00"}));
    ASSERT_EQ(Logged("processa ").size(), 1u);
    // count=3 even though one of the three selected examples has no files.
    EXPECT_NE(Logged("processa ")[0].find("count=3"), std::string::npos);
    // The header fields are exactly as the expected strings give them, with codes "00" and a space
    // before the date.
    EXPECT_EQ(Logged("header 0 "), (std::vector<std::string>{"Exemplo", "00", "00", "Olho Esquerdo", " 20/01/2001",
                                                             "00:00:00", "Dr. Corvisa"}));
    EXPECT_EQ(Logged("exam 0 "), std::vector<std::string>{Facts(16)});
    // Regular03 without files: its element keeps zeros and an empty header.
    EXPECT_EQ(Logged("header 1 "), std::vector<std::string>{"<empty>"});
    EXPECT_EQ(Logged("exam 1 "), std::vector<std::string>{kZeroFacts});
    EXPECT_EQ(Logged("header 2 ").at(3), "Olho Direito");
    EXPECT_EQ(Logged("header 2 ").at(4), " 12/01/2001");
    EXPECT_EQ(Logged("exam 2 "), std::vector<std::string>{Facts(12)});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(AnyLibraryResident());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
}

TEST_F(MapOpenersTest, ExampleComparisonForDiferencialMatchesLinesWithoutTheKindLetter) {
    AddExample("Central05", 5);
    AddExample("Central06", 6);
    // Two left-eye examples, dated 10/01 and 12/01/2001 by position.
    const std::vector<ExplorerItem> items = {{"OS - Central05", 0, "T"}, {"OS - Central06", 0, "T"}};
    Answer(1, {"Olho Esquerdo - 10/01/2001 00:00:00", "Olho Esquerdo - 12/01/2001 00:00:00"});
    openers->OpenComparisonExample(Lib("Diferencial"), items);
    EXPECT_EQ(Logged("entry "), (std::vector<std::string>{"TOlho Esquerdo - 10/01/2001 00:00:00",
                                                          "TOlho Esquerdo - 12/01/2001 00:00:00"}));
    EXPECT_EQ(Logged("exam 0 "), std::vector<std::string>{Facts(5)});
    EXPECT_EQ(Logged("exam 1 "), std::vector<std::string>{Facts(6)});

    // A line that was not offered opens nothing; a cancelled wizard neither.
    for (int result : {1, 0}) {
        dir.Write("log.txt", "");
        // 11/01/2001 was never offered, so with result 1 the second line matches nothing; with
        // result 0 the wizard is cancelled.
        Answer(result, {"Olho Esquerdo - 10/01/2001 00:00:00", "Olho Esquerdo - 11/01/2001 00:00:00"});
        openers->OpenComparisonExample(Lib("Diferencial"), items);
        EXPECT_EQ(Logged("wizard ").size(), 1u);
        EXPECT_TRUE(Logged("processa ").empty());
    }
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(AnyLibraryResident());
}

TEST_F(MapOpenersTest, AComparisonLibraryThatIsNotThereDoesNothing) {
    const std::vector<ExplorerItem> items = {{"OD - 01/01/2004 10:00:00", 1, "T"}, {"OS - 01/01/2004 10:00:00", 2, "T"}};
    Answer(1, {"Olho Direito - 01/01/2004 10:00:00"});
    // Only the Duplo copy is removed; after that, neither the patient nor the example opening logs
    // or shows anything.
    fs::remove(mapFile("Duplo"));
    openers->OpenComparisonPatient(Lib("Duplo"), items);
    openers->OpenComparisonExample(Lib("Duplo"), items);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(TfrmAguarde::Instance().isVisible());
}

}  // namespace
}  // namespace orvia
