/*
 * Finds the "#"-delimited slots of a box text, fills one with a standard text, strips the slot
 * markup to give the finished text, and lists the mandatory slots left empty for the question
 * asked before saving. Each function scans the text again with FindSlots, so slot numbers always
 * follow the current order of "#" pairs.
 */
#include "ReportSlots.h"

#include <algorithm>

namespace orvia::reports {

std::vector<Slot> FindSlots(const QString &text) {
    std::vector<Slot> found;
    // Position of the "#" waiting for its partner; -1 when the next "#" opens a slot.
    int open = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('#')) continue;
        if (open < 0) {
            open = i;
        } else {
            // Numbers follow the count found so far: "a#1#b#2-x#" gives slot 1 at (1,3) and slot 2
            // at (5,9).
            found.push_back({static_cast<int>(found.size()) + 1, open, i});
            open = -1;
        }
    }
    return found;
}

// Only the content length counts: "#12#" (two characters) is empty, "#3-x#" (three) is filled; the
// text is not read.
bool SlotIsEmpty(const QString &, const Slot &slot) { return slot.close - slot.open - 1 <= 2; }

QString FillSlot(const QString &text, int number, const QString &standardText) {
    const std::vector<Slot> found = FindSlots(text);
    // A number outside 1..slot count leaves the text unchanged.
    if (number < 1 || number > static_cast<int>(found.size())) return text;
    const Slot &slot = found[static_cast<std::size_t>(number - 1)];
    QString content = QString::number(number);
    if (!standardText.isEmpty()) content += QLatin1Char('-') + standardText;
    // Both "#" are kept and only the content between them is replaced, so later slots move but
    // keep their numbers.
    return text.left(slot.open + 1) + content + text.mid(slot.close);
}

QString FinishedText(const QString &text) {
    QString finished;
    int from = 0;
    for (const Slot &slot : FindSlots(text)) {
        finished += text.mid(from, slot.open - from);
        // An empty slot adds nothing, its two "#" included.
        if (!SlotIsEmpty(text, slot)) {
            const QString content = text.mid(slot.open + 1, slot.close - slot.open - 1);
            // Only the first hyphen separates number from text, so "#3-a-b#" gives "a-b"; content
            // with no hyphen is kept whole.
            const int hyphen = content.indexOf(QLatin1Char('-'));
            finished += hyphen < 0 ? content : content.mid(hyphen + 1);
        }
        from = slot.close + 1;
    }
    return finished + text.mid(from);
}

std::vector<int> EmptyMandatorySlots(const QString &text) {
    std::vector<int> empty;
    for (const Slot &slot : FindSlots(text))
        if (std::find(std::begin(kMandatorySlots), std::end(kMandatorySlots), slot.number) != std::end(kMandatorySlots) &&
            SlotIsEmpty(text, slot))
            empty.push_back(slot.number);
    return empty;
}

QString MandatorySlotsQuestion(const std::vector<int> &rightEye, const std::vector<int> &leftEye,
                               const std::vector<int> &conclusion) {
    // An empty result means no question needs asking.
    if (rightEye.empty() && leftEye.empty() && conclusion.empty()) return {};
    const auto numbers = [](const std::vector<int> &found) {
        QString list;
        for (int number : found) list += QString::number(number) + QLatin1Char(' ');
        return list;
    };
    QString question = QStringLiteral("Algumas caixas obrigatórias estão sem preencher. Deseja alterá-las?\n\r");
    if (!rightEye.empty()) question += QStringLiteral("Caixa Olho Direito: ") + numbers(rightEye) + QLatin1Char(' ');
    if (!leftEye.empty()) question += QStringLiteral("Caixa Olho Esquerdo: ") + numbers(leftEye);
    if (!conclusion.empty()) question += QStringLiteral("Caixa Conclusão: ") + numbers(conclusion);
    return question;
}

}  // namespace orvia::reports
