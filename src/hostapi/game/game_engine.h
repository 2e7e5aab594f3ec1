// The game engine (`gGameEngine`, exported by game.dll).
#pragma once

#include "hostapi/game/layout.h"
#include "hostapi/game/screen_message.h"

namespace GAME {

class GameEngine {
public:
    std::uint8_t pad_000[0x38];
    mem::vector<ScreenMessage> screenMessages;  // 0x038: the queue of on-screen messages
    std::uint8_t pad_050[0xe8 - 0x50];
    FactionManager* factionManager;           // 0x0e8
    std::uint8_t pad_0f0[0x198 - 0xf0];
    std::uint8_t defaultSkillProfileStart;    // 0x198: stands in for a skill without a profile
    std::uint8_t pad_199[0x1028 - 0x199];
    SoundPak* mutatorSound;                   // 0x1028
    GameString mutatorSoundRecord;            // 0x1030
    std::uint8_t pad_1050[0x1058 - 0x1050];
    GameString mutatorEffectRecord;           // 0x1058
    std::uint8_t pad_1078[0x1080 - 0x1078];
    GameString eventBeginRecord;              // 0x1080
    GameString eventEndRecord;                // 0x10a0
    GameString eventFailRecord;               // 0x10c0
    std::uint8_t pad_10e0[0x1100 - 0x10e0];
    GameString waveEndRecord;                 // 0x1100
    GameString tauntsRecord;                  // 0x1120
    GameString complimentsRecord;             // 0x1140
    SoundPak* eventBeginSound;                // 0x1160
    SoundPak* eventEndSound;                  // 0x1168
    SoundPak* eventFailSound;                 // 0x1170
    std::uint8_t pad_1178[0x1180 - 0x1178];
    SoundPak* waveEndSound;                   // 0x1180
    SoundPak* tauntsSound;                    // 0x1188
    SoundPak* complimentsSound;               // 0x1190
    std::uint8_t pad_1198[0x1258 - 0x1198];
    std::uint8_t cameraStart;                 // 0x1258: the world camera is embedded here
    std::uint8_t pad_1259[0x34f78 - 0x1259];
    std::uint8_t collectedLooksStart;         // 0x34f78: map of collected looks: slot to a list of 40-byte entries
    std::uint8_t pad_34f79[0x34f90 - 0x34f79];
    GameString saveName;                      // 0x34f90: shown after the save messages

    SkillProfile* defaultSkillProfile() noexcept { return reinterpret_cast<SkillProfile*>(&defaultSkillProfileStart); }
    WorldCamera* camera() noexcept { return reinterpret_cast<WorldCamera*>(&cameraStart); }
    const TransmuteMap& collectedLooks() const noexcept {
        return *reinterpret_cast<const TransmuteMap*>(&collectedLooksStart);
    }
};
KV_GAME_FIELD(GameEngine, screenMessages, 0x38);
KV_GAME_FIELD(GameEngine, factionManager, 0xe8);
KV_GAME_FIELD(GameEngine, defaultSkillProfileStart, 0x198);
KV_GAME_FIELD(GameEngine, mutatorSound, 0x1028);
KV_GAME_FIELD(GameEngine, mutatorSoundRecord, 0x1030);
KV_GAME_FIELD(GameEngine, mutatorEffectRecord, 0x1058);
KV_GAME_FIELD(GameEngine, eventBeginRecord, 0x1080);
KV_GAME_FIELD(GameEngine, eventEndRecord, 0x10a0);
KV_GAME_FIELD(GameEngine, eventFailRecord, 0x10c0);
KV_GAME_FIELD(GameEngine, waveEndRecord, 0x1100);
KV_GAME_FIELD(GameEngine, tauntsRecord, 0x1120);
KV_GAME_FIELD(GameEngine, complimentsRecord, 0x1140);
KV_GAME_FIELD(GameEngine, eventBeginSound, 0x1160);
KV_GAME_FIELD(GameEngine, eventEndSound, 0x1168);
KV_GAME_FIELD(GameEngine, eventFailSound, 0x1170);
KV_GAME_FIELD(GameEngine, waveEndSound, 0x1180);
KV_GAME_FIELD(GameEngine, tauntsSound, 0x1188);
KV_GAME_FIELD(GameEngine, complimentsSound, 0x1190);
KV_GAME_FIELD(GameEngine, cameraStart, 0x1258);
KV_GAME_FIELD(GameEngine, collectedLooksStart, 0x34f78);
KV_GAME_FIELD(GameEngine, saveName, 0x34f90);

}  // namespace GAME
