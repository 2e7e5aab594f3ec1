// The stack-size replacement, which the game asks for every stack it shows or fills, against the game's own
// answer alone, in the same run: for a potion and for another item. Prints nanoseconds per call and the ratio.
#include <cstdio>
#include <cstdlib>

#include "bench_clock.h"
#include "gameplay/loot_rules.h"
#include "hostapi/game/item.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

namespace {

volatile std::int32_t g_sink;

__attribute__((noipa)) std::int32_t GameStackSize(const GAME::Item*) { return 20; }
__attribute__((noipa)) const GameString& GameObjectName(const GAME::Object* object) {
    return reinterpret_cast<const GAME::Item*>(object)->recordName;
}

}  // namespace

int main() {
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    host::Item::GetMaxStackSize = &GameStackSize;
    host::Object::GetObjectName = &GameObjectName;
    PotionMaxStackSize = 1000;
    static GAME::Item potion{};
    static GAME::Item sword{};
    potion.recordName.assign("records/items/misc/potions/potion_health01.dbr");
    sword.recordName.assign("records/items/gearweapons/swords1h/a01_sword001.dbr");
    if (Hook_Item_GetMaxStackSize(&potion) != 1000 || Hook_Item_GetMaxStackSize(&sword) != 20) return 1;

    const int n = 5000000;
    const double game = NanosecondsPerCall([] { g_sink = GameStackSize(&potion); }, n);
    const double ofPotion = NanosecondsPerCall([] { g_sink = Hook_Item_GetMaxStackSize(&potion); }, n);
    const double ofSword = NanosecondsPerCall([] { g_sink = Hook_Item_GetMaxStackSize(&sword); }, n);
    std::printf("GetMaxStackSize: the game's alone %.2f ns; replaced, potion %.2f ns (x%.2f), other item %.2f ns (x%.2f)\n",
                game, ofPotion, ofPotion / game, ofSword, ofSword / game);
    return 0;
}
