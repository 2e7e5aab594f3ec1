// The engine (`gEngine`, exported by engine.dll).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class AmbianceManager;

class Engine {
public:
    std::uint8_t pad_000[0x40];
    AmbianceManager* ambianceManager;         // 0x040: time of day
    std::uint8_t pad_048[0x50 - 0x48];
    World* world;                             // 0x050: may be null
    SoundManager* soundManager;               // 0x058
    std::uint8_t pad_060[0x68 - 0x60];
    LuaManager* luaManager;                   // 0x068: may be null
    std::uint8_t pad_070[0x1d8 - 0x70];
    GraphicsEngine* graphics;                 // 0x1d8: the same object GetGraphicsEngine returns
    std::uint8_t pad_1e0[0xb78 - 0x1e0];
    std::uint32_t databaseStamp;              // 0xb78: copied from the database archive
    std::uint8_t pad_b7c[0xbb8 - 0xb7c];
    std::uint8_t modDatabaseLoaded;           // 0xbb8: set once a mod's database is loaded
};
KV_GAME_FIELD(Engine, ambianceManager, 0x40);
KV_GAME_FIELD(Engine, world, 0x50);
KV_GAME_FIELD(Engine, soundManager, 0x58);
KV_GAME_FIELD(Engine, luaManager, 0x68);
KV_GAME_FIELD(Engine, graphics, 0x1d8);
KV_GAME_FIELD(Engine, databaseStamp, 0xb78);
KV_GAME_FIELD(Engine, modDatabaseLoaded, 0xbb8);

}  // namespace GAME
