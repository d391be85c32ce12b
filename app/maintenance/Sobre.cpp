/*
 * Builds the about dialog and fills it. VersionText maps a device-model code to a release text.
 * LibraryInfo loads a library through InfoDLL and keeps the first two lines of what it describes.
 * TfrmSobre::Fill writes those results into the five labels the constructor creates, so the
 * constructor must run first. Every label starts as kNotAvailable, so a library that gave nothing
 * keeps showing "- - -".
 */
#include "Sobre.h"

#include "Binding.h"
#include "MemoryStream.h"
#include "TextList.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::maintenance {

// Codes 0 and 1 give fixed release texts and code 2 gives the program's compile-time version.
// Every other code, negatives included, gives kNotAvailable.
QString VersionText(int model) {
    switch (model) {
    case 0: return QStringLiteral("3.3 (8 de Março de 2005)");
    case 1: return QStringLiteral("2.4 (01 de Março de 2004)");
    case 2: return QStringLiteral(ORVIA_PROGRAM_VERSION);
    default: return kNotAvailable;
    }
}

std::optional<QStringList> LibraryInfo(const QString &path) {
    InfoDLL library;
    // An empty path returns nullopt before Load is tried, and a failed Load does the same. Fill
    // treats nullopt as "leave these labels unchanged".
    if (path.isEmpty() || !library.Load(path, InfoDLL::kLibraryInfo)) return std::nullopt;
    MemoryStream info;
    // Describe writes into the in-memory stream, which ReadLines then splits into lines.
    library.Describe(info.stream());
    QStringList lines;
    for (const std::string &line : ReadLines(info.stream())) lines << QString::fromStdString(line);
    while (lines.size() < 2) lines << QString();
    return lines.mid(0, 2);
}

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre o Topógrafo de Córnea ..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("ORVIA - Topógrafo de Córnea"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);
    // Each field starts as "- - -" and can be selected with the mouse. Its object name lets
    // findChild locate it.
    const auto label = [this](const char *name) {
        auto *field = new QLabel(kNotAvailable, this);
        field->setObjectName(QString::fromLatin1(name));
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return field;
    };
    auto *version = new QFormLayout;
    lblVersao_ = label("lblVersao");
    version->addRow(QStringLiteral("Versão:"), lblVersao_);
    layout->addLayout(version);

    auto *capture = new QGroupBox(QStringLiteral("  Digitalização  "), this);
    auto *captureForm = new QFormLayout(capture);
    lblPlacas_ = label("lblPlacas");
    lblVersaoCaptura_ = label("lblVersaoCaptura");
    captureForm->addRow(QStringLiteral("Nome da(s) placa(s):"), lblPlacas_);
    captureForm->addRow(QStringLiteral("Versão do Módulo:"), lblVersaoCaptura_);
    layout->addWidget(capture);

    auto *processing = new QGroupBox(QStringLiteral("  Processamento de Imagem  "), this);
    auto *processingForm = new QFormLayout(processing);
    lblDescricaoProc_ = label("lblDescricaoProc");
    lblVersaoProc_ = label("lblVersaoProc");
    processingForm->addRow(QStringLiteral("Descrição do Módulo:"), lblDescricaoProc_);
    processingForm->addRow(QStringLiteral("Versão do Módulo:"), lblVersaoProc_);
    layout->addWidget(processing);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // Fechar accepts the dialog; with setModal above, an exec of the box returns only then.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(420);
}

// QStringList::value gives an empty string for a missing index, so a list shorter than two blanks
// a label instead of failing.
void TfrmSobre::Fill(int model, const std::optional<QStringList> &capture, const std::optional<QStringList> &processing) {
    lblVersao_->setText(VersionText(model));
    if (capture) {
        lblPlacas_->setText(capture->value(0));
        lblVersaoCaptura_->setText(capture->value(1));
    }
    if (processing) {
        lblDescricaoProc_->setText(processing->value(0));
        lblVersaoProc_->setText(processing->value(1));
    }
}

}  // namespace orvia::maintenance
