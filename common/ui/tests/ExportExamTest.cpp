/*
 * Tests ExportExam with both dialog responders set. The fixture writes the export sources into one
 * temporary directory. It answers the save dialog with `chosen`, or with cancel when that is
 * unset, and it answers every message box with Ok while recording it. Each test then checks which
 * file, if any, is in the output directory and which single message was shown. The cases are
 * success, the extension rule, cancel, a source that cannot be read, and writes that fail.
 */
#include "Dialogs.h"
#include "Errors.h"
#include "ExamExport.h"
#include "ExportExam.h"
#include "ExportFixture.h"
#include "FileDialogs.h"
#include "QtPrinting.h"
#include "TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace orvia {
namespace {

using testing::ExportSources;
using testing::TempDir;

// Answers the save dialog with `chosen` (nullopt: cancel) and records every request and
// message box.
struct ExportExamTest : ::testing::Test {
    TempDir dir;
    // Declared after `dir` so that `dir` already exists when the sources are written into it.
    ExportSources sources = testing::WriteExportSources(dir);
    TempDir out;
    std::optional<std::string> chosen;
    std::vector<ui::SaveFileRequest> saveRequests;
    std::vector<ui::DialogRequest> messages;

    void SetUp() override {
        ui::FileDialogs::SetResponder([this](const ui::SaveFileRequest &request) {
            saveRequests.push_back(request);
            // An empty name is what the save dialog gives on cancel, so an unset `chosen`
            // exercises the cancel path.
            return chosen ? QString::fromStdString(*chosen) : QString();
        });
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            messages.push_back(request);
            return ui::DialogAnswer::Ok;
        });
    }
    // Both responders are global and capture `this`; clearing them keeps later tests from reaching
    // this destroyed fixture.
    void TearDown() override {
        ui::FileDialogs::SetResponder({});
        ui::Dialogs::SetResponder({});
    }

    void Export() { ExportExam(nullptr, sources.header, sources.paths, sources.calibrationDir); }
    // Everything in the directory the export is written to.
    QStringList Written() const {
        // NoDotAndDotDot leaves an untouched directory with an empty list, which the cancel and
        // failure tests rely on.
        return QDir(QString::fromStdString(out.path().string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void ExpectMessage(const char *text, ui::DialogIcon icon) {
        // ASSERT inside a void helper returns only from the helper; exactly one message is
        // required, so callers clear `messages` between exports.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Exportação"));
        EXPECT_EQ(messages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(messages[0].icon, icon);
        EXPECT_EQ(messages[0].buttons, ui::DialogButtons::Ok);
    }
};

TEST_F(ExportExamTest, WritesTheChosenNamePlusExpAndTellsSuccess) {
    chosen = out / "exame";
    Export();
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].title, QStringLiteral("Exportação de Exame"));
    EXPECT_EQ(saveRequests[0].filter, QStringLiteral("Arquivo Exportação (*.exp)"));
    // Only the final name is listed, so no temporary file is left beside it.
    EXPECT_EQ(Written(), QStringList{"exame.exp"});
    EXPECT_EQ(ReadExportFile(out / "exame.exp"), testing::ExpectedExportLines(sources));
    ExpectMessage("Arquivo exportado com sucesso.", ui::DialogIcon::Information);
}

TEST_F(ExportExamTest, ExtensionIsAppendedWhateverTheNameEndsWith) {
    // ".exp" is appended even when the name already ends in it, and a non-ASCII name is kept as
    // typed.
    const std::pair<const char *, const char *> cases[] = {
        {"exame.exp", "exame.exp.exp"},
        {"Exame Conceição", "Exame Conceição.exp"},
    };
    for (const auto &[name, written] : cases) {
        // A fresh directory per case, so the listing holds only that case's file.
        TempDir target;
        chosen = target / name;
        messages.clear();
        Export();
        EXPECT_EQ(QDir(QString::fromStdString(target.path().string())).entryList(QDir::Files),
                  QStringList{QString::fromUtf8(written)});
        ExpectMessage("Arquivo exportado com sucesso.", ui::DialogIcon::Information);
    }
}

TEST_F(ExportExamTest, CancelWritesNothingAndSaysNothing) {
    Export();
    EXPECT_EQ(saveRequests.size(), 1u);
    EXPECT_TRUE(Written().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportExamTest, UnreadableSourceRaisesBeforeAskingAndWritesNothing) {
    chosen = out / "exame";
    // Without this calibration file the sources cannot be read, so the export must throw FileError
    // before the save dialog is ever shown.
    std::filesystem::remove(sources.calibrationDir + "/3.txt");
    EXPECT_THROW(Export(), FileError);
    EXPECT_TRUE(saveRequests.empty());
    EXPECT_TRUE(Written().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportExamTest, FailedWriteTellsTheErrorEvenWhenAnEarlierFileIsThere) {
    // A directory that does not exist: nothing is there afterwards.
    chosen = out / "falta/exame";
    Export();
    EXPECT_TRUE(Written().isEmpty());
    ExpectMessage("Erro ao exportar o exame.", ui::DialogIcon::Error);

    // An earlier export of the same name that cannot be replaced: its name has the longest
    // length the system allows, so the temporary file written beside it cannot be created.
    // The name exists afterwards, still holding the earlier export.
    messages.clear();
    // 251 characters plus ".exp" is 255, the longest name allowed, so any longer temporary name
    // beside it fails.
    const std::string longName(255 - 4, 'x');
    out.Write(longName + ".exp", "anterior");
    chosen = out / longName;
    Export();
    // The failed export leaves the earlier file's contents untouched.
    EXPECT_EQ(out.Read(longName + ".exp"), "anterior");
    ExpectMessage("Erro ao exportar o exame.", ui::DialogIcon::Error);
}

}  // namespace
}  // namespace orvia
