// Kelvane's own content in the game: its database archive and resources from "./_KelvaneData", the texts of its
// text tags, the hero records the game draws from, and the boss and nemesis announcements.
//
// Settings read: CrucibleMod.active, ModName, NemesisAlert, AutoPickupOnly, DroppedLegendarySfxVolume.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "hooking/pass_through.h"
#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "hostapi/game_vector.h"
#include "startup/relaxed_atomic.h"

// Set once the own database archive has been found (never cleared): Kelvane's own records exist in the game.
// Features that use those records test it; any thread may read it.
extern RelaxedAtomic<bool> OwnDatabaseLoaded;

// While set, loading the main database leaves the Crucible mod's database out. The console's start-up clears it
// before it mounts the own content, so the mod's database is loaded then and never during the game's first load.
extern RelaxedAtomic<bool> ModDatabaseDeferred;

// A quest file failed to load; the session start reads and clears it.
extern RelaxedAtomic<bool> QuestLoadFailed;

// The own data, relative to the game's working folder.
inline constexpr const char* OwnDatabasePath = "./_KelvaneData/database/_KelvaneData.arz";
inline constexpr const char* OwnResourcesPath = ".\\_KelvaneData\\resources";

// A text tag and its built-in English text.
struct TagText {
    std::string_view tag;  // zero-terminated
    std::wstring_view text;
};
// Kelvane's own tags, given their built-in text where the game's texts lack them.
extern const std::array<TagText, 7> OwnTagTexts;
// The tags of the own database's records: 1-12 when the game lacks the first, 13-16 when it lacks the 13th, 17
// whenever it is missing.
extern const std::array<TagText, 17> CustomTagTexts;
// The game's hero monsters as the hero-record list gives them, and the nemesis monsters that are announced.
extern const std::array<std::string_view, 26> HeroRecords;
extern const std::array<std::string_view, 11> NemesisRecords;

// "<base>mods/<mod>/database/<mod>.arz" (and the same with backslashes for the resources folder, "<base>
// mods\<mod>\resources"), with the mod's name as the game's list spells it (`CrucibleModName`), or false while
// ModName is not a plain folder name: a mod whose files are not there.
bool ModArchivePath(std::string_view base, std::string& out);
bool ModResourcesPath(std::string_view base, std::string& out);

// The game's load of its main database, replaced: the own archive after it and, once the console is up, the
// Crucible mod's archive (which switches the mod off for this run when it is missing). Also called directly with
// the game's engine, by the console's start-up and by the Crucible mod's set-up.
void Hook_Engine_LoadMainDatabase(GAME::Engine* engine) noexcept;

// Mounts the own resources and the mod's, loads the databases again and reloads the language. Called once, by the
// console's start-up.
void MountOwnResources() noexcept;

// The game's load of a tag table, replaced: our built-in texts go into the table it filled for the tags the game
// reports missing. The pairs go in through the table's own insertion (InsertTagText, hostapi/tag_map.h).
void Hook_LocalizationManager_LoadTags(GAME::LocalizationManager* manager, bool secondTable) noexcept;

// The game's list of hero records, replaced: every argument passes on, and the first elements of the vector it
// returns become HeroRecords (no more than there are).
KV_DECLARE_PASS_THROUGH(Hook_HeroRecordList);

bool Hook_Quest2_Load(GAME::Quest2* quest, GAME::CheckedReader& reader, const char* language) noexcept;

// A character entering the world, replaced: bosses are named on the console and nemesis monsters announced.
void Hook_Character_OnAddToWorld(GAME::Character* character) noexcept;
