// Records what the windows ask of the operator and of the desktop, answering for them.
#pragma once

#include "Desktop.h"
#include "Dialogs.h"

#include <QUrl>

#include <vector>

namespace orvia::testing {

class ScriptedUi {
public:
    ScriptedUi() {
        // Every dialog is recorded; a Yes/No question gets `answer` (Yes unless a test changes
        // it), and every other kind gets Ok.
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            return request.buttons == ui::DialogButtons::YesNo ? answer : ui::DialogAnswer::Ok;
        });
        // Every URL is recorded and reported as opened, so nothing reaches the real desktop.
        ui::Desktop::SetOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
    }
    ~ScriptedUi() {
        // Empty callables replace the ones that capture this object, so no later call reaches a
        // destroyed recorder.
        ui::Dialogs::SetResponder({});
        ui::Desktop::SetOpener({});
    }
    // Copies are forbidden because the installed callbacks capture `this`.
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    std::vector<ui::DialogRequest> dialogs;
    std::vector<QUrl> opened;
    ui::DialogAnswer answer = ui::DialogAnswer::Yes;
};

}  // namespace orvia::testing
