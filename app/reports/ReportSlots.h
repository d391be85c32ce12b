// The numbered gaps ("slots") of a report box's text and what the report keeps of a box.
//
// A slot is the text between two "#": the first "#" of the text opens slot 1, the next closes
// it, the third opens slot 2, and so on. An empty slot holds its number alone ("#3#"), a
// filled one the number, a hyphen and the chosen text ("#3-central#"); content of at most two
// characters counts as empty.
#pragma once

#include <QString>

#include <vector>

namespace orvia::reports {

struct Slot {
    int number = 0;  // 1 for the first pair of "#"
    int open = 0;    // position of the opening "#"
    int close = 0;   // position of the closing "#"
};

// The slots of `text` in order; an unpaired last "#" opens no slot.
std::vector<Slot> FindSlots(const QString &text);

bool SlotIsEmpty(const QString &text, const Slot &slot);

// The text with slot `number` holding `standardText`: the number, a hyphen and the text, or
// the number alone when `standardText` is empty (the slot is emptied). Unchanged when the
// text has no such slot.
QString FillSlot(const QString &text, int number, const QString &standardText);

// The text as the report keeps it: each filled slot replaced by its chosen text, each empty
// slot removed with its "#".
QString FinishedText(const QString &text);

// The slots that must be filled before saving, as far as a box has them.
inline constexpr int kMandatorySlots[] = {2, 4, 5, 8, 10, 11};

// The numbers of the mandatory slots of `text` that are empty, in order.
std::vector<int> EmptyMandatorySlots(const QString &text);

// The question asked before saving when the right-eye, left-eye or conclusion box has empty
// mandatory slots; empty when none has.
QString MandatorySlotsQuestion(const std::vector<int> &rightEye, const std::vector<int> &leftEye,
                               const std::vector<int> &conclusion);

}  // namespace orvia::reports
