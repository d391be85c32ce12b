/*
 * Maps a frame result code from the ring processing to the operator's message in Portuguese; a
 * usable frame gives an empty string.
 */
#include "FrameRefusal.h"

#include "orvia_abi.h"

namespace orvia {

const char *FrameRefusalText(int32_t result) {
    switch (result) {
    case ORVIA_FRAME_USABLE: return "";
    case ORVIA_FRAME_BLANK: return "Imagem em branco";
    case ORVIA_FRAME_OVEREXPOSED: return "Imagem saturada";
    case ORVIA_FRAME_OFF_CENTRE: return "Olho descentralizado";
    case ORVIA_FRAME_UNFOCUSED: return "Imagem fora de foco";
    case ORVIA_FRAME_NO_RINGS: return "Poucos anéis detectados";
    case ORVIA_FRAME_BAD_IMAGE: return "Imagem inválida";
    // Any unknown code gets a general failure message.
    default: return "Falha no processamento da imagem";
    }
}

}  // namespace orvia
