// The standard texts a new installation's report editor offers for each slot of the generated
// sentences: the exam conditions ("CE", 3 slots), the sentence of each eye ("DS", 7) and the
// conclusion ("CO", 16). An empty text is the "Em Branco" choice, which leaves its slot empty.
#pragma once

#include <QString>

#include <vector>

namespace orvia::records {

struct StandardText {
    QString local;  // "CE", "DS" or "CO"
    int slot = 0;   // PosCaixa
    QString text;   // Texto; empty for "Em Branco"
};

// In the order the table receives them.
const std::vector<StandardText> &StandardTexts();

}  // namespace orvia::records
