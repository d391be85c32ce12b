// The explorer's "Laudo" button: the report wizard of the shown patient, on the exams of the
// list, and through it a new report stored for that patient.
#include "ExplorerFixture.h"
#include "Laudo.h"
#include "WizardLaudo.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace orvia::testing {
namespace {

using ExplorerReportTest = OnBothBackends<ExplorerFixture>;

TEST_P(ExplorerReportTest, LaudoOpensTheWizardOfTheShownPatientAndItsReportIsStored) {
    const int physician = AddPhysician("Dr. Paulo");
    const int patient = AddPatient("Carla", physician);
    const int right = AddExam(patient, "OD", QDate(2024, 5, 2), QTime(9, 0, 0));
    AddExam(patient, "OS", QDate(2024, 5, 2), QTime(9, 5, 0));
    TfrmExames &form = Show();
    Select("Carla");
    ASSERT_EQ(form.lswPrincipal()->count(), 2);

    QStringList rightEntries;
    bool editorShown = false;
    // The wizard is modal: it is driven once it is on screen.
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<reports::TfrmWizLaudo *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        for (int i = 0; i < wizard->cbOD()->count(); ++i) rightEntries << wizard->cbOD()->itemText(i);
        wizard->cbOD()->setCurrentIndex(0);
        wizard->cbOS()->setCurrentText("Nenhum");
        wizard->SetEditorHook([&](reports::TfrmLaudo &editor) {
            editorShown = true;
            ui.answer = ui::DialogAnswer::No;  // save with the mandatory slots empty
            editor.Salvar();
            QTimer::singleShot(0, &editor, &QDialog::close);
        });
        wizard->btnOK()->click();
    });
    form.button("ToolButton6")->click();
    EXPECT_EQ(rightEntries, QStringList({"OD - 02/05/2024 09:00:00", "Nenhum"}));
    EXPECT_TRUE(editorShown);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.texts().back(), QStringLiteral("Laudo gravado com sucesso."));
    // The wizard closes the reports table when it ends; the stored rows are read from the file.
    ASSERT_TRUE(dm->tblLaudos.Open());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Laudos\".\"Laudos\" WHERE \"CodPaciente\" = ?", patient), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Laudos\".\"Laudos\" WHERE \"MedidaOD\" = ?", right), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExplorerReportTest, kBothBackends, BackendName);

}  // namespace
}  // namespace orvia::testing
