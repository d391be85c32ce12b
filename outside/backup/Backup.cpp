// The backup library: InfoBackup describes the medium, CriarBackup copies the listed exam and
// report files onto it, RestaurarBackup puts them back after checking the whole medium. The
// medium is the destination directory of the installation's "BackUp.ini".
#include "BackupOperations.h"
#include "EntryPoint.h"
#include "Medium.h"
#include "TextList.h"
#include "orvia_abi.h"

namespace {

using namespace orvia;

int32_t Guarded(void *hostWindow, const std::function<int32_t()> &body) {
    return ui::RunEntryPoint(hostWindow, body, "Backup");
}

QStringList ListOf(OrviaStream *stream) {
    QStringList lines;
    if (!stream) return lines;
    for (const std::string &line : ReadLines(stream))
        if (!TrimBlanks(line).empty()) lines << QString::fromStdString(line);
    return lines;
}

void WriteList(OrviaStream *stream, const QStringList &lines) {
    if (!stream) return;
    std::vector<std::string> text;
    for (const QString &line : lines) text.push_back(line.toStdString());
    WriteLines(stream, text);
}

backup::BackupIni Installation() { return backup::InstallationBackupIni(backup::InstallationProgramDir()); }

QString Text(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

extern "C" {

// Writes the summary; returns 1 when the destination is there, 0 when it is not.
int32_t InfoBackup(void *hostWindow, OrviaStream *summary, int32_t /*mode*/) {
    return Guarded(hostWindow, [&] {
        const backup::Summary info = backup::MediumSummary(Installation());
        WriteList(summary, info.lines);
        return int32_t(info.mediumPresent ? 1 : 0);
    });
}

int32_t CriarBackup(void *hostWindow, OrviaStream *examList, OrviaStream *examResult, OrviaStream *reportList,
                    OrviaStream *reportResult, int32_t /*mode*/, const char *examRoot, const char *reportRoot) {
    return Guarded(hostWindow, [&] {
        backup::BackupIni ini = Installation();
        const backup::CreateResult result =
            backup::CreateBackup(ini, ListOf(examList), ListOf(reportList), Text(examRoot), Text(reportRoot));
        WriteList(examResult, result.examLines);
        WriteList(reportResult, result.reportLines);
        return int32_t(result.examLines.size() + result.reportLines.size());
    });
}

int32_t RestaurarBackup(void *hostWindow, const char *examRoot, const char *reportRoot) {
    return Guarded(hostWindow, [&] {
        return int32_t(backup::RestoreBackup(Installation(), Text(examRoot), Text(reportRoot)));
    });
}

}  // extern "C"
