// Qt's own windows in Portuguese, and the process locale pt_BR that leaves numbers alone.
#include "NumberFormat.h"
#include "Portuguese.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace orvia::ui {
namespace {

TEST(Portuguese, QtDialogsSpeakPortugueseOnceTheTranslationsAreInstalled) {
    ASSERT_TRUE(InstallQtTranslations(*qApp));
    const struct {
        const char *context, *source, *expected;
    } cases[] = {
        {"QPrintPreviewDialog", "Print Preview", "Visualizar impressão"},
        {"QPrintDialog", "Print", "Imprimir"},
        {"QFileDialog", "File &name:", "&Nome do arquivo:"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.expected)) << c.source;
    // The real windows: the preview's own title and a standard button.
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    EXPECT_EQ(preview.windowTitle(), "Visualizar impressão");
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
}

TEST(Portuguese, TheProcessLocaleIsPtBrWithNumbersAsBefore) {
    const char systemSeparator = SystemDecimalSeparator();
    const QString qtPoint = QLocale().decimalPoint();
    const std::string previous = SetPortugueseProcessLocale();
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)).rfind("pt_BR", 0), 0u) << std::setlocale(LC_TIME, nullptr);
    EXPECT_EQ(std::string(std::setlocale(LC_MESSAGES, nullptr)).rfind("pt_BR", 0), 0u);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // The system's decimal separator (exam and level files) and the program's stay as they were.
    EXPECT_EQ(SystemDecimalSeparator(), systemSeparator);
    EXPECT_EQ(QLocale().decimalPoint(), qtPoint);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    EXPECT_STREQ(text, "1.50");
    RestoreProcessLocale(previous);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), previous);
}

}  // namespace
}  // namespace orvia::ui
