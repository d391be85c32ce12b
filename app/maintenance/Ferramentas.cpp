/*
 * A modal tools dialog in three tabs: installed map modules, the clinic's data and logo, and the
 * system tools. The constructor builds the widgets and loads the stored logo. Each show by the
 * program refills the modules list from the catalogue and reloads the clinic fields from the ini
 * file, and each close writes those fields back. A double click on the logo frame is routed by the
 * event filter to ChangeLogo. System tools are matched to list rows by index.
 */
#include "Ferramentas.h"

#include "ClinicFiles.h"
#include "ClinicLogo.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "FileDialogs.h"
#include "IniFile.h"
#include "SystemTools.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvia::maintenance {

namespace {

// Keys of the OPCOES section, in the same order as options_.
const char *const kOptionKeys[3] = {"DadosCli", "NomeMed", "LogoCli"};

}  // namespace

TfrmFerramentas::TfrmFerramentas(const QString &programDir, const QString &dataDir, const QStringList &catalogue,
                                 QWidget *parent)
    : QDialog(parent), programDir_(programDir), dataDir_(dataDir.isEmpty() ? programDir : dataDir), catalogue_(catalogue) {
    setObjectName(QStringLiteral("frmFerramentas"));
    setWindowTitle(QStringLiteral("Ferramentas"));
    setModal(true);
    CreateControls();
    // The logo frame holds a 100 x 100 picture; the clinic's logo is drawn into it when there is one.
    logo_ = QImage(kLogoSide, kLogoSide, QImage::Format_RGB32);
    logo_.fill(Qt::white);
    if (const std::optional<Bitmap> stored = ReadClinicLogo(programDir_.toStdString())) {
        // The stored bitmap keeps its own size, and each pixel value is copied unchanged into an
        // RGB32 image.
        QImage image(stored->width, stored->height, QImage::Format_RGB32);
        for (int y = 0; y < stored->height; ++y)
            for (int x = 0; x < stored->width; ++x) image.setPixel(x, y, stored->at(x, y));
        logo_ = image;
    }
    ShowLogo();
}

QString TfrmFerramentas::DataFile(const char *name) const { return QDir(dataDir_).filePath(QString::fromLatin1(name)); }

void TfrmFerramentas::CreateControls() {
    auto *layout = new QVBoxLayout(this);
    pcFerramentas_ = new QTabWidget(this);
    pcFerramentas_->setObjectName(QStringLiteral("pcFerramentas"));
    layout->addWidget(pcFerramentas_);

    auto *modules = new QWidget(pcFerramentas_);
    auto *modulesLayout = new QVBoxLayout(modules);
    modulesLayout->addWidget(new QLabel(QStringLiteral("Lista de todos os módulos de visualizações instalados no sistema."), modules));
    lvModulos_ = new QTreeWidget(modules);
    lvModulos_->setObjectName(QStringLiteral("lvModulos"));
    lvModulos_->setRootIsDecorated(false);
    lvModulos_->setHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Nº de Mapas"),
                                 QStringLiteral("Versão")});
    lvModulos_->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lvModulos_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvModulos_->header()->setStretchLastSection(false);
    modulesLayout->addWidget(lvModulos_);
    pcFerramentas_->addTab(modules, QStringLiteral("Módulos"));

    auto *clinic = new QWidget(pcFerramentas_);
    auto *clinicLayout = new QVBoxLayout(clinic);
    auto *explanation = new QLabel(
        QStringLiteral("Deve-se preencher os dados da clínica e o logotipo da clínica. Estes dados serão impressos nos relatórios."),
        clinic);
    explanation->setWordWrap(true);
    clinicLayout->addWidget(explanation);
    auto *row = new QHBoxLayout;
    auto *form = new QFormLayout;
    // Each field gets the object name passed in, so findChild can locate it by that name.
    const auto edit = [clinic](const char *name) {
        auto *field = new QLineEdit(clinic);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    edtNome_ = edit("edtNome");
    edtEndereco_ = edit("edtEndereco");
    edtCidade_ = edit("edtCidade");
    edtTelefone_ = edit("edtTelefone");
    form->addRow(QStringLiteral("Nome:"), edtNome_);
    form->addRow(QStringLiteral("Endereço:"), edtEndereco_);
    form->addRow(QStringLiteral("Cidade/Estado"), edtCidade_);
    form->addRow(QStringLiteral("Telefone:"), edtTelefone_);
    row->addLayout(form, 1);
    auto *logoColumn = new QVBoxLayout;
    imgLogo_ = new QLabel(clinic);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    // Two pixels more than the logo side leave room for the one-pixel box frame on each side.
    imgLogo_->setFixedSize(kLogoSide + 2, kLogoSide + 2);
    imgLogo_->setFrameShape(QFrame::Box);
    imgLogo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo_->setToolTip(QStringLiteral("Clique para alterar"));
    imgLogo_->setCursor(Qt::PointingHandCursor);
    // The label's events go to eventFilter, where a double click starts ChangeLogo.
    imgLogo_->installEventFilter(this);
    logoColumn->addWidget(imgLogo_);
    logoColumn->addWidget(new QLabel(QStringLiteral("Clique para alterar"), clinic));
    logoColumn->addStretch();
    row->addLayout(logoColumn);
    clinicLayout->addLayout(row);
    clinicLayout->addStretch();
    pcFerramentas_->addTab(clinic, QStringLiteral("Dados da Clínica"));

    lvFerramentas_ = new QListWidget(pcFerramentas_);
    lvFerramentas_->setObjectName(QStringLiteral("lvFerramentas"));
    lvFerramentas_->setViewMode(QListView::IconMode);
    lvFerramentas_->setIconSize(QSize(48, 48));
    lvFerramentas_->setGridSize(QSize(150, 90));
    lvFerramentas_->setMovement(QListView::Static);
    lvFerramentas_->setWordWrap(true);
    // Items are added in the order SystemTools returns them, and StartTool relies on each row
    // matching that order.
    for (const SystemTool &tool : SystemTools(dataDir_)) {
        QIcon icon = QIcon::fromTheme(tool.icon);
        // A tool whose theme icon is missing gets the generic desktop icon.
        if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DesktopIcon);
        lvFerramentas_->addItem(new QListWidgetItem(icon, tool.caption));
    }
    pcFerramentas_->addTab(lvFerramentas_, QStringLiteral("Sistema"));
    connect(lvFerramentas_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { StartTool(lvFerramentas_->row(item)); });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    // Without auto-default, this only button does not become the dialog's default, so Enter
    // pressed in a line edit does not close the dialog.
    close->setAutoDefault(false);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 380);
}

void TfrmFerramentas::ReadClinicData() {
    // Reading goes through ClinicFilePath from the program directory, while WriteClinicData always
    // writes into dataDir_.
    const IniFile ini(ClinicFilePath(programDir_.toStdString(), kClinicDataFileName));
    const auto text = [&](const char *key) { return QString::fromStdString(ini.ReadString("DADOS", key, "")); };
    edtNome_->setText(text("Nome"));
    edtEndereco_->setText(text("Endereco"));
    edtCidade_->setText(text("CidadeEst"));
    edtTelefone_->setText(text("Fone"));
    // The options are not edited in this dialog. They are read only so WriteClinicData can write
    // them back, with any nonzero value becoming 1.
    for (int i = 0; i < 3; ++i) options_[i] = ini.ReadInteger("OPCOES", kOptionKeys[i], 0) != 0;
}

void TfrmFerramentas::WriteClinicData() {
    // The data directory may not exist yet when saving for the first time.
    QDir().mkpath(dataDir_);
    IniFile ini(DataFile(kClinicDataFileName).toStdString());
    ini.WriteString("DADOS", "Nome", edtNome_->text().toStdString());
    ini.WriteString("DADOS", "Endereco", edtEndereco_->text().toStdString());
    ini.WriteString("DADOS", "CidadeEst", edtCidade_->text().toStdString());
    ini.WriteString("DADOS", "Fone", edtTelefone_->text().toStdString());
    for (int i = 0; i < 3; ++i) ini.WriteString("OPCOES", kOptionKeys[i], options_[i] ? "1" : "0");
}

void TfrmFerramentas::ShowLogo() { imgLogo_->setPixmap(QPixmap::fromImage(logo_)); }

void TfrmFerramentas::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show by the program reloads the lists and fields.
    if (event->spontaneous()) return;
    lvModulos_->clear();
    // Four texts make one row, and a trailing group of fewer than four is dropped; for example, 10
    // texts give 2 rows.
    for (qsizetype i = 0; i + 3 < catalogue_.size(); i += 4) {
        auto *item = new QTreeWidgetItem(lvModulos_, catalogue_.mid(i, 4));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Column 0 stretches, so only the other three are fitted to their contents.
    for (int column = 1; column < 4; ++column) lvModulos_->resizeColumnToContents(column);
    ReadClinicData();
}

void TfrmFerramentas::done(int result) {
    // Every close saves the clinic fields, whether accepted or rejected, since Escape and reject
    // also arrive here.
    ui::RunGuarded(this, [this] { WriteClinicData(); });
    // The next showing starts on the modules tab.
    pcFerramentas_->setCurrentIndex(0);
    QDialog::done(result);
}

bool TfrmFerramentas::eventFilter(QObject *watched, QEvent *event) {
    if (watched == imgLogo_ && event->type() == QEvent::MouseButtonDblClick) {
        ui::RunGuarded(this, [this] { ChangeLogo(); });
        // The double click is consumed, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFerramentas::ChangeLogo() {
    const QString file = ui::FileDialogs::OpenFileName(
        this, kOpenLogoTitle, QStringLiteral("Imagens (*.bmp *.png *.jpg *.jpeg *.gif);;Todos os arquivos (*)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return;
    const QImage picture(file);
    if (picture.isNull()) {
        ui::Dialogs::Error(this, QStringLiteral("Não foi possível abrir a imagem %1.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    QImage chosen = picture;
    // A picture within 100 x 100 is saved at its own size; for example, 80 x 60 stays 80 x 60. A
    // larger one, such as 150 x 80, is stretched to exactly 100 x 100 without keeping its
    // proportions, and only if the operator agrees. Refusing keeps the current logo.
    if (!FitsLogoFrame(picture)) {
        if (!ui::Dialogs::Question(this, kResizeLogoQuestion)) return;
        chosen = ScaledLogo(picture);
    }
    QDir().mkpath(dataDir_);
    // SaveLogo can throw, and logo_ is assigned only after it returns, so a failed save leaves the
    // shown logo as it was.
    SaveLogo(chosen, DataFile(kClinicLogoFileName));
    logo_ = chosen.convertToFormat(QImage::Format_RGB32);
    ShowLogo();
}

void TfrmFerramentas::StartTool(int row) {
    // The list is read again here rather than kept from CreateControls, and a row outside it is
    // ignored.
    const std::vector<SystemTool> tools = SystemTools(dataDir_);
    if (row < 0 || row >= int(tools.size())) return;
    // A tool that cannot be started shows nothing.
    ui::Desktop::StartProgram(tools[std::size_t(row)].commands);
}

}  // namespace orvia::maintenance
