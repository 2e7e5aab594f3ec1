// What a hit costs the game with the damage statistics in it: ns per ApplyDamage as the distinct targets of a
// second grow from 1 to 1,000 and the player's pets from 0 to 20, with the boxes shown (a roll each second) and
// hidden (the second dropped), against the game's own function called directly. For comparison, the same
// distinct-target count kept in a list searched on every hit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <vector>

#include "../tests/overlay/fake_combat.h"
#include "hostapi/game_allocator.h"
#include "overlay/damage_hooks.h"
#include "overlay/damage_stats.h"
#include "startup/settings.h"

namespace {

using fake::g_world;

constexpr int kHitsPerSecond = 1000;

const GAME::PlayStatsDamageType& NoKind() {
    static const unsigned char bytes[64] = {};
    return *reinterpret_cast<const GAME::PlayStatsDamageType*>(bytes);
}
const mem::vector<std::uint32_t> kNoIds;

template <class F>
double NanosecondsPerHit(int hits, F&& hit) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < hits; ++i) hit(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / hits;
}

struct Scene {
    std::vector<fake::Character*> targets;
    std::uint32_t lastPet = 0;  // the pet found last in the pen
};

Scene Build(int targets, int pets) {
    g_world.Reset();
    Scene scene;
    for (int p = 0; p < pets; ++p) scene.lastPet = g_world.AddPet().id;
    for (int t = 0; t < targets; ++t) scene.targets.push_back(&g_world.Add());
    return scene;
}

// Hits on the targets in turn by `attacker`; every second's worth the boxes roll, or drop the second when hidden.
double Hits(const Scene& scene, std::uint32_t attacker, bool shown, int hits) {
    std::uint32_t frame = 0;
    return NanosecondsPerHit(hits, [&](int i) {
        fake::Character& target = *scene.targets[static_cast<std::size_t>(i) % scene.targets.size()];
        target.manager.attackerId = attacker;
        Hook_CombatManager_ApplyDamage(g_world.ManagerOf(target), 10.0f, NoKind(), GAME::CombatAttributeType{5}, kNoIds);
        if (i % kHitsPerSecond == kHitsPerSecond - 1) shown ? RollDamageStatistics(frame += 61) : DropUnshownSecond(frame += 61);
    });
}

// The distinct targets of a second kept in a list searched on every hit.
double ListedHits(int targets, int hits) {
    std::list<std::uint32_t> ids;
    volatile std::size_t counted = 0;
    return NanosecondsPerHit(hits, [&](int i) {
        const auto id = static_cast<std::uint32_t>(i % targets);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        if (i % kHitsPerSecond == kHitsPerSecond - 1) {
            counted = ids.size();
            ids.clear();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int hits = quick ? 20000 : 400000;
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    fake::Bind();

    Scene scene = Build(1, 0);
    const double game = NanosecondsPerHit(hits, [&](int) {
        host::CombatManager::ApplyDamage(g_world.ManagerOf(*scene.targets[0]), 10.0f, NoKind(),
                                         GAME::CombatAttributeType{5}, kNoIds);
    });
    ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = false;
    const double off = Hits(scene, g_world.player->id, true, hits);
    std::printf("the game's ApplyDamage alone: %.1f ns; with every damage list off: %.1f ns (x%.2f)\n", game, off,
                off / game);

    ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = true;
    std::printf("ns per hit, as multiples of the game's own call (boxes shown | hidden):\n");
    std::printf("%8s %5s %22s %22s %18s\n", "targets", "pets", "by the player", "by his last pet", "list search alone");
    for (const int pets : {0, 5, 20}) {
        for (const int targets : {1, 10, 100, 1000}) {
            scene = Build(targets, pets);
            double player[2], pet[2] = {0, 0};
            for (const bool shown : {true, false}) {
                player[shown ? 0 : 1] = Hits(scene, g_world.player->id, shown, hits);
                if (pets > 0) pet[shown ? 0 : 1] = Hits(scene, scene.lastPet, shown, hits);
            }
            const double listed = ListedHits(targets, quick ? hits / 4 : hits);
            char byPet[32] = "-";
            if (pets > 0) std::snprintf(byPet, sizeof byPet, "%.1f | %5.1f (x%.1f)", pet[0], pet[1], pet[0] / game);
            std::printf("%8d %5d %9.1f | %5.1f (x%.1f) %22s %9.1f (x%.1f)\n", targets, pets, player[0], player[1],
                        player[0] / game, byPet, listed, listed / game);
        }
    }
    return 0;
}
