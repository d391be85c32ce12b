// A comparison plug-in for the opener tests, built under the names of the real ones.
//
// Wizard logs the exam list it received and answers from the file named by
// ORVIA_TEST_WIZARD_ANSWER: its first line is the result, the other lines the selection
// (written only for result 1). ProcessaMapas logs what it was handed: the count, the choices
// as it finds them from the stream's current position, each header and the first values of
// each exam.
#include "PluginLog.h"

#include <fstream>

using namespace orvia::testplugin;

extern "C" {

ORVIA_EXPORT int32_t InfoMapa(OrviaStream *info) {
    info->seek(info, 0);
    Write(info, std::string(ORVIA_TEST_NAME) + "\r\n2\r\n2\r\n1.0\r\n");
    return 0;
}

ORVIA_EXPORT int32_t Wizard(void *hostWindow, OrviaStream *examList, OrviaStream *selection, OrviaStream *choice,
                            int32_t deviceModel) {
    Log(Format("wizard %s window=%p tipo=%d selection=%lld choice=%lld", ORVIA_TEST_NAME, hostWindow, deviceModel,
               static_cast<long long>(selection->size(selection)), static_cast<long long>(choice->size(choice))));
    for (const std::string &line : SplitCrLf(ReadFromStart(examList))) Log("entry " + line);

    int32_t result = 0;
    std::string chosen;
    if (const char *path = std::getenv("ORVIA_TEST_WIZARD_ANSWER")) {
        std::ifstream answer(path, std::ios::binary);
        std::string line;
        if (std::getline(answer, line)) result = std::atoi(line.c_str());
        while (std::getline(answer, line)) chosen += line + "\r\n";
    }
    if (result == 1) {
        selection->seek(selection, 0);
        Write(selection, chosen);
        Write(choice, std::string("Axial\r\n") + ORVIA_TEST_NAME + "\r\n");
    }
    return result;
}

ORVIA_EXPORT int32_t ProcessaMapas(void *hostWindow, OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                   const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                   const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                   const OrviaDeviceParams *params) {
    Log(Format("processa %s window=%p count=%d model=%.1f factor=%.4f", ORVIA_TEST_NAME, hostWindow, count,
               params ? params->model : -1.0, params ? params->correctionFactor : -1.0));
    // From the current position: a host that did not rewind the choices shows none here.
    for (const std::string &line : SplitCrLf(ReadRest(choice))) Log("choice " + line);
    for (int32_t i = 0; i < count; ++i) {
        if (!headers[i]) {
            Log(Format("header %d <none>", i));
        } else {
            const std::vector<std::string> lines = SplitCrLf(ReadFromStart(headers[i]));
            if (lines.empty()) Log(Format("header %d <empty>", i));
            for (const std::string &line : lines) Log(Format("header %d ", i) + line);
        }
        Log(Format("exam %d ", i) + ExamFacts(mGrids[i], counts[i], dGrids[i], pupils[i]));
    }
    return 1;
}

}  // extern "C"
