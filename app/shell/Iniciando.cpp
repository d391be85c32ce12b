#include "Iniciando.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "ExamStore.h"
#include "FileText.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include <cstdio>
#include <filesystem>

namespace orvia {

namespace {

const char *const kSteps[4] = {"Verificando a integridade do banco de dados.", "Iniciando o banco de dados.",
                               "Localizando os módulos instalados.", "Iniciando os módulos instalados."};

// A green tick drawn at the size of a line of text.
QPixmap TickPicture() {
    QPixmap tick(18, 18);
    tick.fill(Qt::transparent);
    QPainter painter(&tick);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1E, 0x9E, 0x4A), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(7.5, 14), QPointF(15, 4)}));
    return tick;
}

// Lets the box repaint between steps, without taking the operator's input.
void Repaint(TfrmIniciando &box) {
    box.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// What an interrupted exam save left: finished or cleared; exam files without a row are
// listed in the data directory, and told of once when the list names a new one. Nothing here
// stops the start-up: a failure is written to stderr only.
int CheckExamFilesAtStart(TfrmIniciando &box, const AppConfig &config, records::TDMPrincipal &data) {
    try {
        const ExamFilesCheck check = CheckExamFiles(data, config.examsDir);
        if (!config.dataDir.empty()) RemoveStaleTemporaries(config.dataDir);
        const std::string list = (std::filesystem::path(config.dataDir) / kFilesWithoutRowListName).string();
        const int count = static_cast<int>(check.withoutRow.size());
        if (count > 0)
            std::fprintf(stderr, "ORVIA: %d arquivo(s) de exame sem registro no banco de dados, listados em %s\n", count,
                         list.c_str());
        if (!config.dataDir.empty() && UpdateFilesWithoutRowList(list, check.withoutRow)) {
            const QString where = QString::fromStdString(list);
            ui::Dialogs::Information(&box, count == 1 ? kExamFileWithoutRowMessage.arg(where)
                                                      : kExamFilesWithoutRowMessage.arg(count).arg(where));
        }
        return count;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ORVIA: arquivos de exame não verificados: %s\n", error.what());
        return 0;
    }
}

}  // namespace

TfrmIniciando::TfrmIniciando(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIniciando"));
    setWindowTitle(QStringLiteral("Iniciando . . ."));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(10);
    const QPixmap tick = TickPicture();
    for (int i = 0; i < 4; ++i) {
        ticks_[static_cast<std::size_t>(i)] = new QLabel(this);
        ticks_[static_cast<std::size_t>(i)]->setPixmap(tick);
        ticks_[static_cast<std::size_t>(i)]->setFixedSize(18, 18);
        ticks_[static_cast<std::size_t>(i)]->setVisible(false);
        // The tick's place is kept while it is hidden, so the lines do not move.
        QSizePolicy keep = ticks_[static_cast<std::size_t>(i)]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        ticks_[static_cast<std::size_t>(i)]->setSizePolicy(keep);
        grid->addWidget(ticks_[static_cast<std::size_t>(i)], i, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(kSteps[i]), this), i, 1);
    }
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    grid->addWidget(progress_, 4, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void TfrmIniciando::ShowTick(int step) { ticks_.at(static_cast<std::size_t>(step - 1))->setVisible(true); }

bool TfrmIniciando::tickShown(int step) const { return !ticks_.at(static_cast<std::size_t>(step - 1))->isHidden(); }

void TfrmIniciando::SetProgress(int percent) { progress_->setValue(percent); }

int TfrmIniciando::progress() const { return progress_->value(); }

StartupResult RunStartupSequence(TfrmIniciando &box, const AppConfig &config, records::TDMPrincipal &data,
                                 const std::function<void()> &backupCheck) {
    StartupResult result;
    const QString mapDir = QString::fromStdString(config.mapDir);
    box.show();
    Repaint(box);
    RemoveOutdatedDifferential(mapDir);

    box.ShowTick(1);
    box.SetProgress(0);
    Repaint(box);
    // The tables one at a time: a table that does not open is reported and the others are
    // still opened. The report texts are not opened here.
    struct Step {
        records::TTable *table;
        int progressAfter;
    };
    const Step steps[] = {{&data.tblPacientes, 33}, {&data.tblMedicos, 66}, {&data.tblExames, 66}, {&data.tblLaudos, 100}};
    for (const Step &step : steps) {
        if (!step.table->Open()) {
            const QString damage = step.table->damage();
            // A server's table has no file: its name and the server's reason are what helps.
            const bool server = data.backend() == records::Backend::PostgreSQL;
            const QString place = server ? step.table->definition().name : step.table->filePath();
            const QString line = server ? kServerTableLine.arg(place, damage) : kDamagedTableLine.arg(place);
            ui::Dialogs::Plain(&box, damage.isEmpty() ? kTableErrorMessage : kTableErrorMessage + QStringLiteral("\n\n") + line);
            if (!damage.isEmpty()) std::fprintf(stderr, "ORVIA: %s: %s\n", qPrintable(place), qPrintable(damage));
            result.tablesFailed = true;
        }
        box.SetProgress(step.progressAfter);
        Repaint(box);
    }
    if (!result.tablesFailed) box.ShowTick(2);
    if (data.tblExames.active()) result.examFilesWithoutRow = CheckExamFilesAtStart(box, config, data);

    box.ShowTick(3);
    box.SetProgress(0);
    Repaint(box);
    result.scan = ScanMapDirectory(mapDir);
    box.SetProgress(100);

    box.SetProgress(0);
    box.ShowTick(4);
    box.SetProgress(100);
    Repaint(box);
    box.close();
    if (backupCheck) backupCheck();
    return result;
}

}  // namespace orvia
