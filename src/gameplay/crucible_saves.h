// Crucible with a mod keeps the player's characters, formulas, transmutes and transfer stash where the game keeps
// them for a mod: the character folder "save\main\" becomes "save\user\", the shared saves go one folder down into
// "save\<mod>\", and the six loads and saves of the collections run as if a mod game were on. The reader of
// character-file headers records whether the last header asks for the stash token.
//
// Settings read: CrucibleMod.active, ModName.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"

// Whether saves go to the mod's places now. Until the first session starts it follows `CrucibleMod.active`; each
// session start fixes it for that session (`FixSaveRedirectionForSession`), so that the mod switched off during
// play never sends a mod character or the mod stash to the main places. Any thread may ask.
bool SavesRedirected() noexcept;
// Called when the game starts a session: the current `CrucibleMod.active` holds until the next session starts.
void FixSaveRedirectionForSession() noexcept;

// `path` with "<mod>\" after its last folder named "save" ("save\" at the start or after a separator); false, and
// nothing changed, when there is none or the game's heap has no room.
bool InsertModFolderAfterSave(GameString& path, std::string_view modName) noexcept;
// `path` with its last "save\main\" (or "save\Main/") folder pair, at the start or after a separator, read as
// "save\user\" ("save\user/"). False when there is none.
bool MainToUserFolder(GameString& path) noexcept;

GameString* Hook_GameEngine_GetPlayerFolder(const GAME::GameEngine* self, GameString* result, const GameString& name,
                                            bool a, bool b) noexcept;
void Hook_GameEngine_GetSharedSavePath(const GAME::GameEngine* self, GAME::SharedSave kind, GameString& path, bool a,
                                       bool b, bool c) noexcept;
void Hook_GameEngine_LoadPlayerFormulas(GAME::GameEngine* self) noexcept;
void Hook_GameEngine_LoadPlayerTransmutes(GAME::GameEngine* self) noexcept;
void Hook_GameEngine_LoadPlayerTransfer(GAME::GameEngine* self) noexcept;
void Hook_GameEngine_SaveFormulas(GAME::GameEngine* self) noexcept;
void Hook_GameEngine_SaveTransmutes(GAME::GameEngine* self) noexcept;
void Hook_GameEngine_SaveTransferStash(GAME::GameEngine* self) noexcept;
bool Hook_Player_ReadNewFormatHeader(GAME::CheckedReader& reader, GameWString& name, bool& a, GameString& className,
                                     std::uint32_t& level, bool& b, std::uint8_t& c) noexcept;
