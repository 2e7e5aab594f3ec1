// The localization manager (`LocalizationManager::Instance`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LocalizationManager {
public:
    std::uint8_t pad_000[0x48];
    GameString languageName;                  // 0x048
    std::int32_t language;                    // 0x068: 0: "," groups thousands
    std::uint8_t pad_06c[0x70 - 0x6c];
    std::uint8_t tagsStart;                   // 0x070: tag map filled by LoadTags(false)
    std::uint8_t pad_071[0xb0 - 0x71];
    std::uint8_t modTagsStart;                // 0x0b0: tag map filled by LoadTags(true)
};
KV_GAME_FIELD(LocalizationManager, languageName, 0x48);
KV_GAME_FIELD(LocalizationManager, language, 0x68);
KV_GAME_FIELD(LocalizationManager, tagsStart, 0x70);
KV_GAME_FIELD(LocalizationManager, modTagsStart, 0xb0);

}  // namespace GAME
