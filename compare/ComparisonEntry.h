// What the entry points of the three comparison modules share: checking the count of exams,
// copying the arrays, showing the window modally, and printing the page without a window.
#pragma once

#include "ComparisonInput.h"
#include "orvia_abi.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orvia::maps {
class TfrmRelat;
}

namespace orvia::compare {

struct ComparisonModule {
    const char *name;  // library name, for failures on stderr
    int needed;        // fewest exams its view needs
    std::function<int(const ComparisonInput &, QWidget *)> show;                    // runs the window modally
    std::function<std::unique_ptr<maps::TfrmRelat>(const ComparisonInput &)> page;  // its printed page
};

// ProcessaMapas: a count below `needed` or above four returns -1 after a message box (nothing
// of the arrays is read); otherwise the window's result.
int32_t ShowComparison(const ComparisonModule &module, void *hostWindow, OrviaStream *const *headers,
                       const OrviaMeridianGrid *mGrids, const OrviaMeridianCounts *counts,
                       const OrviaMeridianGrid *dGrids, const OrviaPupilBox *pupils, int32_t count,
                       OrviaStream *choice, const OrviaDeviceParams *params);

// ComparacaoPDF: the page as the window prints it, written to `pdfPath`. Returns 0; -2 with
// one line on stderr when the count does not fit; -1 on another failure.
int32_t WriteComparisonPdf(const ComparisonModule &module, OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                           const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                           const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                           const OrviaDeviceParams *params, const char *pdfPath);

}  // namespace orvia::compare
