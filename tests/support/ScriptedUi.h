// Records what the windows ask of the operator and of the desktop, answering for them: the
// message boxes (Yes/No and OK/Cancel questions from `answers` in order, then `answer` for
// Yes/No and OK for OK/Cancel), the pages and addresses opened and the programs started.
#pragma once

#include "Desktop.h"
#include "Dialogs.h"

#include <QUrl>

#include <deque>
#include <vector>

namespace orvia::testing {

class ScriptedUi {
public:
    ScriptedUi() {
        ui::Dialogs::SetResponder([this](const ui::DialogRequest &request) {
            dialogs.push_back(request);
            if (request.buttons == ui::DialogButtons::Ok) return ui::DialogAnswer::Ok;
            if (answers.empty()) return request.buttons == ui::DialogButtons::OkCancel ? ui::DialogAnswer::Ok : answer;
            const ui::DialogAnswer next = answers.front();
            answers.pop_front();
            return next;
        });
        ui::Desktop::SetOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
        ui::Desktop::SetStarter([this](const std::vector<ui::Command> &alternatives) {
            started.push_back(alternatives);
            return startSucceeds;
        });
    }
    ~ScriptedUi() {
        ui::Dialogs::SetResponder({});
        ui::Desktop::SetOpener({});
        ui::Desktop::SetStarter({});
    }
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    // The texts of the message boxes shown, in order.
    std::vector<QString> texts() const {
        std::vector<QString> result;
        for (const ui::DialogRequest &request : dialogs) result.push_back(request.text);
        return result;
    }

    std::vector<ui::DialogRequest> dialogs;
    std::deque<ui::DialogAnswer> answers;      // the next questions' answers
    ui::DialogAnswer answer = ui::DialogAnswer::Yes;  // every question after those
    std::vector<QUrl> opened;
    std::vector<std::vector<ui::Command>> started;  // each start's alternatives
    bool startSucceeds = true;
};

}  // namespace orvia::testing
