/*
 * Hooks the game's combat-manager calls to feed the damage statistics. ApplyDamage counts a hit
 * into the dealt, incoming or pet list, each only while its setting is on. TakeAttack records life
 * lost to attacks by the player or his pets. TrackHomesteadArea keeps InHomesteadArea current from
 * the engine's area tag, and IsTrainingDummy depends on it. StartDamageRollClock seeds the roll
 * clock once with the frame count, and IsDamageRollTick asks whether stats are due while game time
 * runs.
 */
#include "overlay/damage_hooks.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "hostapi/game/combat_manager.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/object.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/damage_stats.h"
#include "startup/settings.h"

// Written by TrackHomesteadArea and read inside the damage hook; a relaxed load is enough for this
// single flag.
constinit std::atomic<bool> InHomesteadArea{false};

namespace {

constexpr std::string_view kHomesteadTag = "tagMapHomestead";
constexpr std::string_view kTrainingDummyRecord = "records/creatures/enemies/special/trainingdummy.dbr";
// The life state a target must report for a hit to be recorded.
constexpr std::uint32_t kAliveState = 2;

const GAME::Object* AsObject(const void* object) noexcept { return static_cast<const GAME::Object*>(object); }
GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

std::uint32_t ObjectId(const void* object) noexcept { return host::Object::GetObjectId(AsObject(object)); }

// The combat manager's owner, when the object of its id is a character.
struct Target {
    GAME::Character* character = nullptr;
    std::uint32_t id = 0;
};
Target FindTarget(const GAME::CombatManager* manager) noexcept {
    // Without an owner the target is empty: a null character and id 0.
    if (manager->owner == nullptr) return {};
    const std::uint32_t id = ObjectId(manager->owner);
    // The character is null when the id names no character.
    return {GetCharacterById(host::Singleton_ObjectManager::Get(), id), id};
}

bool IsAlive(const Target& target) noexcept {
    return target.character != nullptr && host::Character::GetLifeState(target.character) == kAliveState;
}

// One of the player's pets: an id in his pen that names a monster.
bool IsPetOf(GAME::Player* player, std::uint32_t id) noexcept {
    const GAME::PetPen* pen = host::Character::GetPetPen(AsCharacter(player));
    if (pen == nullptr || pen->pets == nullptr) return false;
    // The pen's list is circular around the pets node, so the walk ends back at that node.
    for (const GAME::ListNode<GAME::PetPenEntry>* node = pen->pets->next; node != pen->pets; node = node->next)
        if (node->value.petId == id) return GetMonsterById(host::Singleton_ObjectManager::Get(), id) != nullptr;
    return false;
}

bool IsTrainingDummy(const Target& target) noexcept {
    // A hit counts as on the dummy only inside the homestead and when the record name matches.
    return target.character != nullptr && InHomesteadArea.load(std::memory_order_relaxed) &&
           host::Object::GetObjectName(AsObject(target.character)).view() == kTrainingDummyRecord;
}

double LifeOf(const GAME::Character* character) noexcept {
    // A negative life reads as 0, so the before and after values never go below zero.
    return std::max(0.0, host::Character::GetCurrentLife(character));
}

}  // namespace

bool Hook_CombatManager_ApplyDamage(GAME::CombatManager* self, float damage, const GAME::PlayStatsDamageType& kind,
                                    GAME::CombatAttributeType type, const mem::vector<std::uint32_t>& ids) noexcept {
    if (self == nullptr) return false;
    // The settings are read once, so the checks below agree even if a setting changes during the
    // call.
    const bool dealtOn = ShowDetailedDPS, incomingOn = ShowDetailedIncomingDamage, petsOn = ShowDetailedDPSPets;
    // With every list off a hit costs these reads and the game's own call.
    if (!dealtOn && !incomingOn && !petsOn) return host::CombatManager::ApplyDamage(self, damage, kind, type, ids);

    const Target target = FindTarget(self);
    // IsAlive is checked after this call, so a hit that leaves its target out of kAliveState is
    // not recorded.
    const bool applied = host::CombatManager::ApplyDamage(self, damage, kind, type, ids);
    // !(damage > 0) also rejects a NaN.
    if (!(damage > 0.0f) || !applied) return applied;
    // Set on each positive hit that is applied, whichever list it goes to.
    TrainingDummyFlag.store(IsTrainingDummy(target), std::memory_order_relaxed);

    GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    if (player == nullptr) return applied;  // menus and loading: nobody to count for
    const std::uint32_t playerId = ObjectId(player);
    const std::uint32_t attackerId = host::CombatManager::GetAttackerId(self);
    const float counted = CountedDamage(damage, self->damageReduction);
    const auto typeIndex = static_cast<std::int32_t>(type);
    // At most one list takes a hit, in this order; a hit by the player on himself counts as dealt.
    if (dealtOn && attackerId == playerId) {
        if (IsAlive(target)) RecordHit(DamageGroupKind::Dealt, target.id, typeIndex, counted);
    } else if (incomingOn && target.character != nullptr && target.id == playerId) {
        if (IsAlive(target)) RecordHit(DamageGroupKind::Incoming, target.id, typeIndex, counted);
    } else if (petsOn && IsPetOf(player, attackerId)) {
        if (IsAlive(target)) RecordHit(DamageGroupKind::Pet, target.id, typeIndex, counted);
    }
    return applied;
}

bool Hook_CombatManager_TakeAttack(GAME::CombatManager* self, GAME::ParametersCombat& params,
                                   GAME::SkillManager& skills, GAME::CharacterBio& bio) noexcept {
    const GAME::Character* owner = self != nullptr ? self->owner : nullptr;
    // Life is read before and after the game's call; the drop between them is what gets recorded.
    const double before = owner != nullptr ? LifeOf(owner) : 0.0;
    const bool taken = host::CombatManager::TakeAttack(self, params, skills, bio);
    if (owner == nullptr) return taken;
    const double after = LifeOf(owner);
    const float lossPercent = self->lifeLossPercent;
    // A NaN in either comparison also ends here.
    if (!(before > after) || !(lossPercent > 0.0f)) return taken;  // nothing to count: no need to find the attacker

    GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    if (player == nullptr) return taken;
    const std::uint32_t attackerId = host::CombatManager::GetAttackerId(self);
    // The pet test comes first; true marks pet damage, false marks the player's own.
    if (IsPetOf(player, attackerId))
        RecordHealthDamage(true, before, after, lossPercent);
    else if (attackerId == ObjectId(player))
        RecordHealthDamage(false, before, after, lossPercent);
    return taken;
}

void TrackHomesteadArea() noexcept {
    // The game returns its tag by reference; called as returning the pointer underneath, a missing tag shows.
    const auto areaTag = reinterpret_cast<const GameString* (*)(const GAME::Engine*)>(host::Engine::GetAreaNameTag);
    const GAME::Engine* engine = GetEngine();
    const GameString* tag = engine != nullptr ? areaTag(engine) : nullptr;
    const bool home = tag != nullptr && tag->view() == kHomesteadTag;
    InHomesteadArea.store(home, std::memory_order_relaxed);
    // Any nonzero key state counts, which includes the bit for a press since the last check.
    if (home && GetAsyncKeyState(VK_SHIFT) != 0) ClearDummyBests();
}

void StartDamageRollClock() noexcept {
    // Only the first call seeds the clock.
    static bool started = false;
    if (started) return;
    started = true;
    StartRollClock(host::Engine::GetFrameCount(GetEngine()));
}

// Whether any list is shown, under the same three settings the damage hook reads.
bool DamageListsOn() noexcept { return ShowDetailedDPS || ShowDetailedDPSPets || ShowDetailedIncomingDamage; }

bool IsDamageRollTick(std::uint32_t& frameCount) noexcept {
    // While game time is paused, frameCount is left unwritten.
    if (host::IsGameTimePaused()) return false;
    const GAME::Engine* engine = GetEngine();
    frameCount = host::Engine::GetFrameCount(engine);
    const GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(engine);
    // A missing graphics engine passes 0 frames per second.
    return IsRollDue(frameCount, graphics != nullptr ? graphics->framesPerSecond : 0.0f);
}
