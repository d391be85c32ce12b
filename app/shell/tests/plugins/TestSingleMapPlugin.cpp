// A single-map plug-in for the opener tests: ProcessaMapa logs what it was handed (images,
// centre, device values, each header line and the first values of the exam) and returns at
// once, as if the user had closed the map. It has no Visualizar.
#include "PluginLog.h"


using namespace orvia::testplugin;

extern "C" {

ORVIA_EXPORT int32_t InfoMapa(OrviaStream *info) {
    info->seek(info, 0);
    Write(info, "Mapa de Registro\r\n1\r\n1\r\n1.0\r\n");
    return 0;
}

ORVIA_EXPORT int32_t ProcessaMapa(void *hostWindow, OrviaStream *frontalImage, OrviaStream *lateralImage,
                                  double centreX, double centreY, OrviaStream *header, const OrviaMeridianGrid m,
                                  const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                                  const OrviaPupilBox pupil, const OrviaDeviceParams *params) {
    Log(Format("mapa window=%p frontal=%s lateral=%s centre=%.1f,%.1f model=%.1f factor=%.4f", hostWindow,
               frontalImage ? "set" : "none", lateralImage ? "set" : "none", centreX, centreY,
               params ? params->model : -1.0, params ? params->correctionFactor : -1.0));
    for (const std::string &line : SplitCrLf(ReadFromStart(header))) Log("header " + line);
    Log("exam " + ExamFacts(*reinterpret_cast<const OrviaMeridianGrid *>(m),
                            *reinterpret_cast<const OrviaMeridianCounts *>(counts),
                            *reinterpret_cast<const OrviaMeridianGrid *>(d), *reinterpret_cast<const OrviaPupilBox *>(pupil)));
    return 1;
}

}  // extern "C"
