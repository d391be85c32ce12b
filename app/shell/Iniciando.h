// The start-up sequence that runs on the program's first activation, and its progress box:
// outdated plug-in housekeeping, the tables, the map scan, and the hook of the automatic
// backup check.
#pragma once

#include "AppConfig.h"
#include "MapScan.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QProgressBar;

namespace orvia {

namespace records {
class TDMPrincipal;
}

inline const QString kTableErrorMessage = QStringLiteral("Ocorreu um erro no sistema.");
// Added under the message when a table file is damaged; %1 is the file.
inline const QString kDamagedTableLine = QStringLiteral("O arquivo da tabela %1 está danificado e não foi aberto.");
// Added under it when the records are on a server and a table did not open there; %1 is the
// table, %2 the server's reason.
inline const QString kServerTableLine = QStringLiteral("A tabela %1 não foi aberta no servidor de banco de dados: %2");
// Told once for exam files found without a row in the exams table; %1 is the list's file.
inline const QString kExamFileWithoutRowMessage = QStringLiteral(
    "Foi encontrado 1 arquivo de exame sem registro no banco de dados. Ele foi mantido; o caminho está em %1.");
inline const QString kExamFilesWithoutRowMessage = QStringLiteral(
    "Foram encontrados %1 arquivos de exame sem registro no banco de dados. Eles foram mantidos; a lista está em %2.");
// The list, in the data directory.
inline constexpr const char *kFilesWithoutRowListName = "ExamesSemRegistro.txt";

// "Iniciando . . .": four steps, each with a tick shown when it is done, and a progress bar.
class TfrmIniciando : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIniciando(QWidget *parent = nullptr);

    void ShowTick(int step);  // 1..4
    bool tickShown(int step) const;
    void SetProgress(int percent);
    int progress() const;

private:
    std::array<QLabel *, 4> ticks_{};
    QProgressBar *progress_ = nullptr;
};

// What the sequence leaves behind.
struct StartupResult {
    bool tablesFailed = false;  // at least one of the four tables did not open
    MapScanResult scan;         // the map buttons and the plug-in catalogue
    int examFilesWithoutRow = 0;
};

// Runs the sequence with `box` shown: removes the outdated differential file, opens the
// patients, physicians, exams and reports tables (the message once per table that does not
// open, with a line naming the file when it is damaged; tick 2 only when all four did),
// finishes or clears what an interrupted exam save left (CheckExamFiles) and lists exam files
// without a row in the data directory, telling of them once, when the list grows; scans the
// map directory, then calls `backupCheck` (the automatic backup's hook) when given.
StartupResult RunStartupSequence(TfrmIniciando &box, const AppConfig &config, records::TDMPrincipal &data,
                                 const std::function<void()> &backupCheck = {});

}  // namespace orvia
