// What a game session gives the overlay besides the texts by tag (localization/): gendered affix names, the game's
// mod name and log folder (Engine.dll: session_engine.cpp), and the main player's name, items, tokens, illusions
// and known blueprints and the camera (Game.dll: session_game.cpp).
//
// Plain C types only: the exported stubs (clang, MSVC target) call the first block; scenarios and tests set the
// session up through the second.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// ---- behind the exported stubs
// Engine.dll
// The first part of `text` with text in it that the gender marker ("[ms]", "[fs]", "[mp]", "[fp]") for `male` and
// `plural` introduces; empty when there is none; the text as it stands when it has no marker at all. Handed out
// in storage that the next call overwrites, as the game's localisation hands out its texts.
const unsigned short* Standin_GenderizeText(bool male, const unsigned short* text, bool plural);
unsigned long long Standin_ModName(unsigned short* out, unsigned long long cap);
unsigned long long Standin_LogPath(char* out, unsigned long long cap);
// Game.dll
const unsigned short* Standin_PlayerName(void);
bool Standin_PlayerHasItem(const char* record, unsigned long long length);
bool Standin_PlayerHasToken(const char* token, unsigned long long length);
const void* Standin_PlayerTransmutes(void);
// The game's adding of a look to the collection, under `slot` with `id`: false, and nothing added, when a look of
// that record is there already.
bool Standin_CollectIllusion(int slot, const char* record, unsigned long long length, unsigned int id);
const void* Standin_PlayerFormulas(void);

// ---- for scenarios and tests
#if defined(STANDIN_ENGINE_BUILD) || defined(STANDIN_MODULE_ENGINE)
#define STANDIN_SESSION_ENGINE_API __declspec(dllexport)
#else
#define STANDIN_SESSION_ENGINE_API __declspec(dllimport)
#endif
#if defined(STANDIN_GAME_BUILD) || defined(STANDIN_MODULE_GAME)
#define STANDIN_SESSION_GAME_API __declspec(dllexport)
#else
#define STANDIN_SESSION_GAME_API __declspec(dllimport)
#endif

// The mod the game runs (GameInfo::GetModName); empty for none.
STANDIN_SESSION_ENGINE_API void Standin_SetGameModName(const wchar_t* name);
// The game's log folder (Engine::GetLogPath), under the game's folder; "Logs\\" unless a scenario says otherwise.
STANDIN_SESSION_ENGINE_API void Standin_SetLogFolder(const char* folder);

// The main player: name, the records of the items they carry, their tokens, and their collected illusions (slot,
// record) in any order. A reset gives "Hero" with nothing. Money and experience are configured results.
struct StandinIllusion {
    int slot;
    const char* record;
};
STANDIN_SESSION_GAME_API void Standin_ResetPlayer(void);
STANDIN_SESSION_GAME_API void Standin_SetPlayerName(const wchar_t* name);
STANDIN_SESSION_GAME_API void Standin_AddPlayerItem(const char* record);
STANDIN_SESSION_GAME_API void Standin_AddPlayerToken(const char* token);
STANDIN_SESSION_GAME_API void Standin_SetIllusions(const struct StandinIllusion* illusions, unsigned long long count);
// The main player's known blueprints (GameEngine::GetPlayerFormulas): each blueprint's record name and its object
// id, in the game's map of the one to the other. A reset knows none.
struct StandinFormula {
    const char* record;
    unsigned int blueprintId;
};
STANDIN_SESSION_GAME_API void Standin_SetPlayerFormulas(const struct StandinFormula* formulas, unsigned long long count);
// The game camera (GameEngine::GetCamera), or none.
STANDIN_SESSION_GAME_API void* Standin_Camera(void);
STANDIN_SESSION_GAME_API void Standin_SetCameraPresent(bool present);

#ifdef __cplusplus
}
#endif

// The game camera's fields (game offsets).
#define STANDIN_CAMERA_HALF_FOV 0x14
#define STANDIN_CAMERA_FAR_CLIP 0x18
#define STANDIN_CAMERA_MIN_DISTANCE 0x570
#define STANDIN_CAMERA_MAX_DISTANCE 0x574
#define STANDIN_CAMERA_SIZE 0x600
// The game engine's collection of looks: a map of slot to a vector of (record, id) pairs (game offset).
#define STANDIN_GAME_ENGINE_LOOKS 0x34f78
