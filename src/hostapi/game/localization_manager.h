// The localization manager (`LocalizationManager::Instance`).
#pragma once

#include "hostapi/game/layout.h"
#include "hostapi/game/tag_map.h"

namespace GAME {

class LocalizationManager {
public:
    // The second slot of its table of virtual functions, (manager): run once a mod's databases are loaded.
    static constexpr std::size_t kModDatabasesLoadedSlot = 0x08;

    VTable vtable;                            // 0x000
    std::uint8_t pad_008[0x48 - 0x8];
    GameString languageName;                  // 0x048
    std::int32_t language;                    // 0x068: 0: "," groups thousands
    std::uint8_t pad_06c[0x70 - 0x6c];
    TagMap tags;                              // 0x070: filled by LoadTags(false)
    TagMap modTags;                           // 0x0b0: filled by LoadTags(true)
};
KV_GAME_FIELD(LocalizationManager, vtable, 0x0);
KV_GAME_FIELD(LocalizationManager, languageName, 0x48);
KV_GAME_FIELD(LocalizationManager, language, 0x68);
KV_GAME_FIELD(LocalizationManager, tags, 0x70);
KV_GAME_FIELD(LocalizationManager, modTags, 0xb0);

}  // namespace GAME
