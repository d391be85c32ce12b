// The Mosaico comparison module: one eye through refractive surgery on one screen.
#include "ComparisonEntry.h"
#include "MosaicoView.h"
#include "PluginSupport.h"
#include "Relatorio.h"
#include "Wizard.h"

namespace {

// The module record passed to ShowComparison and WriteComparisonPdf. It holds the name, the number
// 3, a callback that runs the window and a callback that builds the printed page from the input
// alone.
const orvia::compare::ComparisonModule kModule{
    "Mosaico", 3,
    [](const orvia::compare::ComparisonInput &input, QWidget *host) {
        // The window lives on the stack, so it is destroyed as soon as exec() returns. The
        // callback's result is whatever the modal loop ended with.
        orvia::compare::mosaico::TfrmMapa window(input, host);
        return window.exec();
    },
    [](const orvia::compare::ComparisonInput &input) {
        // Computes the maps again from the input instead of taking them from a window, so a page
        // can be built with no window open.
        return orvia::compare::mosaico::BuildMosaicoPage(input, orvia::compare::mosaico::ComputeMosaicoMaps(input));
    }};

}  // namespace

extern "C" {

ORVIA_EXPORT int32_t InfoMapa(OrviaStream *info) {
    // Reports the module's name and descriptive fields to the host and passes on WriteModuleInfo's
    // result unchanged.
    return orvia::maps::WriteModuleInfo(info, {"Mosaico", "2", "5 ou 6", "1.0"});
}

ORVIA_EXPORT int32_t Wizard(void *hostWindow, OrviaStream *examList, OrviaStream *selection, OrviaStream *choice,
                            int32_t deviceModel) {
    // The exam-selection wizard is shared by the comparison modules. ComparisonKind::Mosaico is
    // the only thing that tells it which module is asking.
    return orvia::compare::RunWizard(orvia::compare::ComparisonKind::Mosaico, hostWindow, examList, selection, choice,
                                     deviceModel);
}

ORVIA_EXPORT int32_t ProcessaMapas(void *hostWindow, OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                   const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                   const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                   const OrviaDeviceParams *params) {
    // Hands the host's exam data to ShowComparison together with kModule, whose first callback
    // opens the Mosaico window.
    return orvia::compare::ShowComparison(kModule, hostWindow, headers, mGrids, counts, dGrids, pupils, count, choice,
                                          params);
}

ORVIA_EXPORT int32_t ComparacaoPDF(OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                   const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                   const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                   const OrviaDeviceParams *params, const char *pdfPath) {
    // Takes the same exam data as ProcessaMapas but no host window. It writes to pdfPath through
    // WriteComparisonPdf with kModule.
    return orvia::compare::WriteComparisonPdf(kModule, headers, mGrids, counts, dGrids, pupils, count, choice, params,
                                              pdfPath);
}

}  // extern "C"
