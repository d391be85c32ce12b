#include "StandardTexts.h"

namespace orvia::records {

namespace {

// Each slot's texts as they read in their sentence:
//   CE  "Sem uso de lentes de contato #1# #2# #3#"
//   DS  "Astigmatismo #1# #2# e #3# #4#, #5#, com curvatura máxima observada de P D, #6# no mapa ...
//        revela #7# astigmatismo corneano de ..."
//   CO  "... compatível com astigmatismo #1# #2# e #3# #4#, #5#, #6# em OD e ... #12# em OS.
//        #13# #14##15# #16#."
// Slots 2, 4 and 5 of an eye and 2, 4, 5, 8, 10 and 11 of the conclusion must be filled, so
// they have no empty text.
struct SlotTexts {
    const char *local;
    int slot;
    std::vector<const char *> texts;
};

const SlotTexts kTexts[] = {
    {"CE", 1, {"gelatinosas há pelo menos 7 dias", "rígidas há pelo menos 30 dias",
               "há pelo menos 15 dias", "no dia do exame", ""}},
    {"CE", 2, {"e com filme lacrimal estável", "e com filme lacrimal instável", "e com boa colaboração do paciente", ""}},
    {"CE", 3, {"e sem uso de colírios antes do exame.", "e sem cirurgia ocular prévia.",
               "em olho submetido a cirurgia refrativa.", ""}},

    {"DS", 1, {"regular", "irregular", ""}},
    {"DS", 2, {"simétrico", "assimétrico"}},
    {"DS", 3, {"predominantemente", "discretamente", ""}},
    {"DS", 4, {"a favor da regra", "contra a regra", "oblíquo"}},
    {"DS", 5, {"central", "paracentral", "periférico", "com predomínio inferior", "com predomínio superior"}},
    {"DS", 6, {"localizada na região central", "dentro dos padrões de normalidade", "localizada na região paracentral inferior",
               "localizada na região paracentral superior", "localizada na região inferior",
               "localizada na região superior", "localizada na região nasal", "localizada na região temporal", ""}},
    {"DS", 7, {"discreto", "baixo", "moderado", "alto", ""}},

    {"CO", 1, {"regular", "irregular", ""}},
    {"CO", 2, {"simétrico", "assimétrico"}},
    {"CO", 3, {"predominantemente", "discretamente", ""}},
    {"CO", 4, {"a favor da regra", "contra a regra", "oblíquo"}},
    {"CO", 5, {"central", "paracentral", "periférico"}},
    {"CO", 6, {"sem sinais de ectasia", "dentro dos padrões de normalidade", "com sinais sugestivos de ceratocone", "com padrão suspeito de ceratocone",
               "com padrão de ceratocone", ""}},
    {"CO", 7, {"regular", "irregular", ""}},
    {"CO", 8, {"simétrico", "assimétrico"}},
    {"CO", 9, {"predominantemente", "discretamente", ""}},
    {"CO", 10, {"a favor da regra", "contra a regra", "oblíquo"}},
    {"CO", 11, {"central", "paracentral", "periférico"}},
    {"CO", 12, {"sem sinais de ectasia", "dentro dos padrões de normalidade", "com sinais sugestivos de ceratocone", "com padrão suspeito de ceratocone",
                "com padrão de ceratocone", ""}},
    {"CO", 13, {"Sugere-se", "Recomenda-se", ""}},
    {"CO", 14, {"acompanhamento topográfico", "nova videoceratografia", "avaliação complementar com paquimetria",
                "avaliação complementar com tomografia de córnea", ""}},
    {"CO", 15, {",", ""}},
    {"CO", 16, {"a critério médico", "em 6 meses", "em 12 meses", ""}},
};

std::vector<StandardText> Build() {
    std::vector<StandardText> texts;
    for (const SlotTexts &slot : kTexts)
        for (const char *text : slot.texts)
            texts.push_back({QString::fromUtf8(slot.local), slot.slot, QString::fromUtf8(text)});
    return texts;
}

}  // namespace

const std::vector<StandardText> &StandardTexts() {
    static const std::vector<StandardText> texts = Build();
    return texts;
}

}  // namespace orvia::records
