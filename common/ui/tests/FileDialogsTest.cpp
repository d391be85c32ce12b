#include "FileDialogs.h"
#include "QtPrinting.h"
#include "TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvia {
namespace {

using ui::FileDialogs;

// Operates the real save dialog (no responder is set) once it is up, and closes any other
// box that comes up over it. A dialog still up two seconds later is cancelled, so that a
// dialog that ignores what was done fails the test instead of blocking it.
class DialogScript {
public:
    explicit DialogScript(std::function<void(QFileDialog &)> operate) : operate_(std::move(operate)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
        timer_.start(10);
    }

private:
    void Step() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            ADD_FAILURE() << "unexpected box over the dialog: " << modal->metaObject()->className();
            modal->close();
        } else if (operate_) {
            // Queued, so that this timer is free to fire again while the dialog is busy.
            QTimer::singleShot(0, dialog, [dialog, operate = std::move(operate_)] {
                operate(*dialog);
                QTimer::singleShot(2000, dialog, [dialog] { dialog->reject(); });
            });
            operate_ = nullptr;
        }
    }
    QTimer timer_;
    std::function<void(QFileDialog &)> operate_;
};

const QString kTitle = QStringLiteral("Exportação de Exame");
const QString kFilter = QStringLiteral("Arquivo Exportação (*.exp)");

TEST(FileDialogsTest, ReturnsTheChosenNameAsItIsWithoutAskingToOverwrite) {
    testing::TempDir dir;
    // The caller writes another name (it appends an extension), so an existing file of the
    // chosen name is no reason to ask.
    const QString chosen = QString::fromStdString(dir.Write("exame", "x"));
    bool seen = false;
    DialogScript script([&](QFileDialog &dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), kTitle);
        EXPECT_EQ(dialog.nameFilters(), QStringList{kFilter});
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // As the operator would: go to the directory, type the name, press Save.
        dialog.setDirectory(QString::fromStdString(dir.path().string()));
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("exame"));
        static_cast<QDialog &>(dialog).accept();  // QFileDialog's own accept
    });
    EXPECT_EQ(FileDialogs::SaveFileName(nullptr, kTitle, kFilter), chosen);
    EXPECT_TRUE(seen);
}

TEST(FileDialogsTest, CancelGivesAnEmptyName) {
    testing::TempDir dir;
    DialogScript script([&](QFileDialog &dialog) {
        dialog.selectFile(QString::fromStdString(dir / "exame"));
        dialog.reject();
    });
    EXPECT_EQ(FileDialogs::SaveFileName(nullptr, kTitle, kFilter), QString());
}

TEST(FileDialogsTest, ResponderAnswersInsteadOfTheDialog) {
    std::vector<ui::SaveFileRequest> asked;
    FileDialogs::SetResponder([&](const ui::SaveFileRequest &request) {
        asked.push_back(request);
        return QStringLiteral("/tmp/escolhido");
    });
    QWidget parent;
    EXPECT_EQ(FileDialogs::SaveFileName(&parent, kTitle, kFilter), QStringLiteral("/tmp/escolhido"));
    FileDialogs::SetResponder({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, &parent);
    EXPECT_EQ(asked[0].title, kTitle);
    EXPECT_EQ(asked[0].filter, kFilter);

    // Without the responder the real dialog is back.
    DialogScript script([](QFileDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(FileDialogs::SaveFileName(&parent, kTitle, kFilter), QString());
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
}  // namespace orvia
