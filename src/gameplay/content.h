// Kelvane's own content in the game: its database archive and resources from "./_KelvaneData", the texts of its
// text tags, the hero records the game draws from, and the boss and nemesis announcements.
//
// Settings read: CrucibleMod.active, ModName, NemesisAlert, AutoPickupOnly, DroppedLegendarySfxVolume.
#pragma once

#include "startup/relaxed_atomic.h"

// Set once the own database archive has been found (never cleared): Kelvane's own records exist in the game.
// Features that use those records test it; any thread may read it.
extern RelaxedAtomic<bool> OwnDatabaseLoaded;

// While set, loading the main database leaves the Crucible mod's database out. The console's start-up clears it
// before it mounts the own content, so the mod's database is loaded then and never during the game's first load.
extern RelaxedAtomic<bool> ModDatabaseDeferred;

// A quest file failed to load; the session start reads and clears it.
extern RelaxedAtomic<bool> QuestLoadFailed;
