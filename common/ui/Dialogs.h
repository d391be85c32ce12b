// The one way every window of the system asks or tells the operator something in a message
// box. Tests install a responder that answers instead of the operator.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvia::ui {

// Caption of the system's messages and questions.
inline const QString kInformationCaption = QStringLiteral("Informação");

enum class DialogIcon { None, Information, Warning, Error, Question };
enum class DialogButtons { Ok, YesNo, OkCancel };
enum class DialogAnswer { Ok, Yes, No, Cancel };

struct DialogRequest {
    QWidget *parent = nullptr;
    QString caption;
    QString text;
    DialogIcon icon = DialogIcon::None;
    DialogButtons buttons = DialogButtons::Ok;
    // The button that Enter takes in a Yes/No question: Yes, or No where a hasty Enter must
    // not destroy anything.
    DialogAnswer defaultAnswer = DialogAnswer::Yes;
};

class Dialogs {
public:
    // "Informação" with the information icon.
    static void Information(QWidget *parent, const QString &text);
    // "Informação" with the error icon.
    static void Error(QWidget *parent, const QString &text);
    // A Yes/No question captioned "Informação" (or `caption`); true for Yes.
    static bool Question(QWidget *parent, const QString &text, const QString &caption = kInformationCaption,
                         DialogAnswer defaultAnswer = DialogAnswer::Yes);
    // The confirmation of a deletion or of discarding work: a Yes/No question captioned
    // "Informação" whose default button is No; true for Yes.
    static bool Confirm(QWidget *parent, const QString &text, DialogIcon icon = DialogIcon::Question);
    // A plain box captioned with the application's title and no icon.
    static void Plain(QWidget *parent, const QString &text);

    static DialogAnswer Show(const DialogRequest &request);

    // While a responder is set, requests go to it and no box is shown; an empty one restores
    // the boxes. Meant for tests and scripted runs.
    using Responder = std::function<DialogAnswer(const DialogRequest &)>;
    static void SetResponder(Responder responder);
};

}  // namespace orvia::ui
