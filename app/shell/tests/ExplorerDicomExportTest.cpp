// "Exportar DICOM" of the explorer, driven through its widgets over real tables.
#include "DicomUids.h"
#include "ExplorerFixture.h"
#include "ExportDicom.h"
#include "FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QToolButton>

#include <filesystem>

namespace orvia::testing {
namespace {

// Tests the explorer's DICOM export through its "actExportarDicom" action. SetUp adds one
// physician, one patient and one exam copied from the example "Normal03". It also replaces the
// file dialog with a responder that counts each call, checks that a directory picker titled as the
// export was asked for, and answers with `chosen`. Each test shows the explorer, selects the
// patient in the tree and, where wanted, the exam in the list, then triggers the action. The
// scripted dialogs in `ui` record what the operator was told, and TearDown clears the responder
// before the base fixture tears down.
struct ExplorerDicomExport : ExplorerFixture {
    int patient = 0, exam = 0;
    std::string chosen;
    int asked = 0;

    void SetUp() override {
        ExplorerFixture::SetUp();
        config.dataDir = dir.path().string();
        const int physician = AddPhysician("Dra. Lúcia Ávila");
        patient = AddPatient("Conceição Araújo", physician);
        exam = AddExam(patient, "OD", QDate(2025, 7, 9), QTime(8, 30, 0), "T", "Normal03", physician);
        // The lambda captures `this`, so TearDown must clear the responder before the fixture is
        // destroyed.
        ui::FileDialogs::SetResponder([this](const ui::SaveFileRequest &request) {
            ++asked;
            EXPECT_EQ(request.kind, ui::FileDialogKind::Directory);
            EXPECT_EQ(request.title, kExportDicomTitle);
            return QString::fromStdString(chosen);
        });
    }
    // The list's context menu entry, as the operator's right click offers it.
    static void Export(TfrmExames &form) {
        QAction *action = form.findChild<QAction *>("actExportarDicom");
        // An ASSERT inside this helper returns only from Export, so the calling test goes on after
        // a failure here.
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->text(), kExportDicomTitle);
        action->trigger();
    }
    void TearDown() override {
        ui::FileDialogs::SetResponder({});
        ExplorerFixture::TearDown();
    }
};

TEST_F(ExplorerDicomExport, WritesTheSelectedExamAndSaysWhere) {
    chosen = dir / "saida";
    std::filesystem::create_directories(chosen);
    TfrmExames &form = Show();
    Select("Conceição Araújo");

    // With only the patient node selected, the export is refused with a message before any folder
    // is asked for, so `asked` stays 0.
    Export(form);  // no exam selected
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "Por favor, selecione o exame que deseja exportar.");
    EXPECT_EQ(asked, 0);

    SelectListItem("OD - 09/07/2025 08:30:00");
    Export(form);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(ui.dialogs[1].text.startsWith("Exame exportado em DICOM na pasta")) << ui.dialogs[1].text.toStdString();
    const QStringList files = QDir(QString::fromStdString(chosen)).entryList({"*.dcm"}, QDir::Files);
    // The exam yields four .dcm files. Each name without its ".dcm" (chopped(4)) must be a valid
    // DICOM UID and must appear in the confirmation text.
    EXPECT_EQ(files.size(), 4);
    for (const QString &file : files) {
        EXPECT_TRUE(ui.dialogs[1].text.contains(file));
        EXPECT_TRUE(dicom::IsValidUid(file.chopped(4)));
    }
}

TEST_F(ExplorerDicomExport, TellsWhatWentWrong) {
    // Cancelled: nothing happens.
    chosen.clear();
    TfrmExames &form = Show();
    Select("Conceição Araújo");
    SelectListItem("OD - 09/07/2025 08:30:00");
    Export(form);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui.dialogs.empty());

    // The exam's files gone: an error naming the missing file.
    chosen = dir / "saida";
    // Removing the exam's `d` file makes the next export fail. The folder must then be missing or
    // empty, so a failed export leaves no partial output behind.
    std::filesystem::remove(PatientExamPaths(config.examsDir, patient, exam).d);
    Export(form);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.dialogs[0].text.startsWith("Não foi possível exportar o exame em DICOM:"));
    EXPECT_TRUE(ui.dialogs[0].text.contains("arquivo do exame não encontrado")) << ui.dialogs[0].text.toStdString();
    EXPECT_TRUE(!std::filesystem::exists(chosen) || std::filesystem::is_empty(chosen));
}

}  // namespace
}  // namespace orvia::testing
