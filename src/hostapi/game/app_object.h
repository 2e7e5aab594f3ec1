// The game's application object (`MainAppObject`, found by pattern at start-up).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GameConsole;
class GameState;
class FrameObject;

class AppObject {
public:
    std::uint8_t pad_000[0x20];
    std::uint8_t fileSystemStart;  // 0x020: the game's file system is embedded here
    std::uint8_t pad_021[0x70 - 0x21];
    WinWindow* window;             // 0x070: the main window
    std::uint8_t pad_078[0x80 - 0x78];
    GameConsole* console;          // 0x080: may be null
    GameState* gameState;          // 0x088: may be null
    FrameObject* frame;            // 0x090: the object the per-frame function runs on; may be null
    std::uint8_t pad_098[0xc0 - 0x98];
    Player* player;                // 0x0c0: the current player; may be null
    std::uint8_t pad_0c8[0xbd0 - 0xc8];
    std::uint8_t showcaseTextFlag;  // 0xbd0: selects one of the main-menu showcase texts

    FileSystem* fileSystem() noexcept { return reinterpret_cast<FileSystem*>(&fileSystemStart); }
};
KV_GAME_FIELD(AppObject, fileSystemStart, 0x20);
KV_GAME_FIELD(AppObject, window, 0x70);
KV_GAME_FIELD(AppObject, console, 0x80);
KV_GAME_FIELD(AppObject, gameState, 0x88);
KV_GAME_FIELD(AppObject, frame, 0x90);
KV_GAME_FIELD(AppObject, player, 0xc0);
KV_GAME_FIELD(AppObject, showcaseTextFlag, 0xbd0);

}  // namespace GAME
