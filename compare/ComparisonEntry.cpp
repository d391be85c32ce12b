/*
 * Both entry points construct an EntryPointApplication, check the exam count with CountProblem,
 * copy the arrays into a ComparisonInput, and hand it to the module's `show` or `page`. The work
 * runs inside RunEntryPoint, labeled with the module name. The window path reports a bad count in
 * a message box and returns -1. The PDF path writes one stderr line and returns -2.
 */
#include "ComparisonEntry.h"

#include "Dialogs.h"
#include "EntryPoint.h"
#include "Relatorio.h"

#include <iostream>

namespace orvia::compare {

int32_t ShowComparison(const ComparisonModule &module, void *hostWindow, OrviaStream *const *headers,
                       const OrviaMeridianGrid *mGrids, const OrviaMeridianCounts *counts,
                       const OrviaMeridianGrid *dGrids, const OrviaPupilBox *pupils, int32_t count,
                       OrviaStream *choice, const OrviaDeviceParams *params) {
    ui::EntryPointApplication application;
    return ui::RunEntryPoint(
        hostWindow,
        [&]() -> int32_t {
            auto *host = static_cast<QWidget *>(hostWindow);
            // The count is checked before copying, so a count out of range reads none of the
            // caller's arrays.
            if (const QString problem = CountProblem(count, module.needed); !problem.isEmpty()) {
                ui::Dialogs::Information(host, problem);
                return -1;
            }
            return module.show(CopyComparisonInput(headers, mGrids, counts, dGrids, pupils, count, choice, params), host);
        },
        module.name);
}

int32_t WriteComparisonPdf(const ComparisonModule &module, OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                           const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                           const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                           const OrviaDeviceParams *params, const char *pdfPath) {
    ui::EntryPointApplication application;
    // Checked outside RunEntryPoint, so this failure returns -2 rather than the -1 of another
    // failure.
    if (const QString problem = CountProblem(count, module.needed); !problem.isEmpty()) {
        std::cerr << module.name << ": " << problem.toStdString() << std::endl;
        return -2;
    }
    return ui::RunEntryPoint(nullptr, [&]() -> int32_t {
        const ComparisonInput input = CopyComparisonInput(headers, mGrids, counts, dGrids, pupils, count, choice, params);
        // The page is owned by the returned unique_ptr and is destroyed once the PDF is written.
        module.page(input)->WritePdf(QString::fromUtf8(pdfPath));
        return 0;
    }, module.name);
}

}  // namespace orvia::compare
