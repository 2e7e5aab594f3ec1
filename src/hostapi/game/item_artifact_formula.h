// A blueprint.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ItemArtifactFormula {
public:
    std::uint8_t pad_000[0xe50];
    std::uint32_t ingredientIds[7];           // 0xe50: object ids of the ingredients, in line order
    std::uint8_t pad_e6c[0xe70 - 0xe6c];
    GameString resultRecord;                  // 0xe70
    std::uint8_t pad_e90[0xea8 - 0xe90];
    GameString secondResultRecord;            // 0xea8
};
KV_GAME_FIELD(ItemArtifactFormula, ingredientIds, 0xe50);
KV_GAME_FIELD(ItemArtifactFormula, resultRecord, 0xe70);
KV_GAME_FIELD(ItemArtifactFormula, secondResultRecord, 0xea8);

}  // namespace GAME
