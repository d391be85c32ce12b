// The contact-lens fitting module: a single-exam module whose window simulates a rigid lens
// on the measured cornea.
#include "CatalogueData.h"
#include "LenteContato.h"
#include "MapComputation.h"
#include "MapEntry.h"
#include "ModuleExam.h"
#include "PluginSupport.h"
#include "TextList.h"

#include <cmath>

extern "C" {

int32_t InfoMapa(OrviaStream *info) {
    return orvia::maps::WriteModuleInfo(info, {"Lente de Contato", "1", "2 - Axial/Fluoresceína", "1.0"});
}

// The centre coordinates, the lateral image and the pupil box take no part in the fit; the
// exam is checked as every map module checks it.
int32_t ProcessaMapa(void *hostWindow, OrviaStream *frontalImage, OrviaStream * /*lateralImage*/, double centreX,
                     double centreY, OrviaStream *header, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                     const OrviaMeridianGrid d, const OrviaPupilBox pupil, const OrviaDeviceParams *params) {
    using namespace orvia;
    maps::EntryPointApplication application;
    return maps::RunEntryPoint(hostWindow, [&] {
        lentara::LensWindowInput input;
        input.exam = maps::CopyExam(m, counts, d, pupil, centreX, centreY, params ? params->correctionFactor : 0.0);
        input.z0 = params ? params->z0 : maps::InstallationZ0(maps::ProgramDirectory());
        input.model = params ? static_cast<int>(std::trunc(params->model)) : 0;
        input.eye = maps::ReadStreamImage(frontalImage);
        for (const std::string &line : ReadLines(header)) input.header.append(QString::fromStdString(line));
        input.programDirectory = QString::fromStdString(maps::ProgramDirectory());
        input.catalogue = lentara::CatalogueData::InstallationRecords(input.programDirectory);
        lentara::TfrmLenteContato window(std::move(input), static_cast<QWidget *>(hostWindow));
        window.Prepare();
        return static_cast<int32_t>(window.exec());
    }, "Lentara");
}

}  // extern "C"
