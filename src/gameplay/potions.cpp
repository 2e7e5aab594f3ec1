/*
 * Four hooks on the game's own functions feed the overlay's counters and alerts, and each one
 * still calls the game's function. The potion cooldown hook copies what the game reports for
 * health and energy potions into relaxed atomics that code elsewhere reads. The dispel hook raises
 * the nullification alert when the projectile targets the main player. The transmute hook counts
 * the collected looks before and after the game adds an item, and raises the new-illusion alert
 * only when the count grew. The attach and detach hooks clear the damage figures for the main
 * player before the game changes the gear.
 */
#include "gameplay/potions.h"

#include "gameplay/item_markers.h"
#include "hostapi/game/controller_player.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/hot_slot_option_potion.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "startup/cross_thread_flags.h"

// Health and energy each keep three values: the completion fraction, the number available and the
// remaining whole seconds. A value is overwritten each time the game asks an option of that potion
// type for its cooldown.
RelaxedAtomic<float> HealthPotionCooldownFraction;
RelaxedAtomic<std::int32_t> HealthPotionCount;
RelaxedAtomic<std::int32_t> HealthPotionCooldownSeconds;
RelaxedAtomic<float> EnergyPotionCooldownFraction;
RelaxedAtomic<std::int32_t> EnergyPotionCount;
RelaxedAtomic<std::int32_t> EnergyPotionCooldownSeconds;

namespace {

// These are the potion type numbers checked against both the option and the cooldown nodes;
// options of any other type are not recorded.
constexpr std::int32_t kHealthPotion = 2;
constexpr std::int32_t kEnergyPotion = 3;

// The struct bundles references to one potion's three atomics, so the hook can write either set
// through a single pointer.
struct PotionValues {
    RelaxedAtomic<float>& fraction;
    RelaxedAtomic<std::int32_t>& count;
    RelaxedAtomic<std::int32_t>& seconds;
};

const GAME::Object* AsObject(const void* object) noexcept { return static_cast<const GAME::Object*>(object); }

// The remaining time of the last cooldown of `potionType` in the player controller's map, in whole seconds;
// `seconds` is left alone when the map holds none.
void ReadCooldownSeconds(const GAME::ControllerPlayer& controller, std::int32_t potionType,
                         RelaxedAtomic<std::int32_t>& seconds) noexcept {
    const GAME::TreeNodeHeader* head = controller.potionCooldowns;
    // This is an in-order walk of the game's tree map, from the header's left node back to the
    // header; an empty map has left equal to the header, so the loop never runs.
    for (const GAME::TreeNodeHeader* at = head->left; at != head; at = mem::NextInOrder(at)) {
        const auto* node = reinterpret_cast<const GAME::PotionCooldownNode*>(at);
        // Every match overwrites `seconds`, so the last match in order wins; integer division
        // truncates, so 2999 ms gives 2 seconds.
        if (node->potionType == potionType) seconds = node->remainingMs / 1000;
    }
}

bool IsMainPlayer(const GAME::Character* character) noexcept {
    if (character == nullptr) return false;
    const GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    // The two are compared by object id, not by pointer.
    return player != nullptr &&
           host::Object::GetObjectId(AsObject(character)) == host::Object::GetObjectId(AsObject(player));
}

// The damage figures belong to the gear worn: a change on the main player starts them afresh.
void ResetOnEquipmentChange(const GAME::Character* character) noexcept {
    if (!IsMainPlayer(character)) return;
    SetRelaxed(ResetDamageStatsFlag, true);
    ResetDamageStats();
}

}  // namespace

float Hook_HotSlotOptionPotion_GetCooldownCompletion(GAME::HotSlotOptionPotion* option) noexcept {
    // The game's own fraction is fetched first and is returned unchanged on every path; the hook
    // only observes it.
    const float fraction = host::HotSlotOptionPotion::GetCooldownCompletion(option);
    PotionValues health{HealthPotionCooldownFraction, HealthPotionCount, HealthPotionCooldownSeconds};
    PotionValues energy{EnergyPotionCooldownFraction, EnergyPotionCount, EnergyPotionCooldownSeconds};
    // For example, type 2 selects the health set, 3 selects energy, and any other type returns at
    // once without recording anything.
    PotionValues* values = option->potionType == kHealthPotion   ? &health
                           : option->potionType == kEnergyPotion ? &energy
                                                                 : nullptr;
    if (values == nullptr) return fraction;
    values->fraction = fraction;
    // An option that belongs to no character has neither a count nor a controller to read.
    if (option->character == nullptr) return fraction;
    values->count = host::HotSlotOptionPotion::GetNumberAvailable(option);
    // When no player controller has this id, the seconds keep their previous value.
    const std::uint32_t controllerId = host::Character::GetControllerId(option->character);
    if (const GAME::ControllerPlayer* controller =
            GetControllerPlayerById(host::Singleton_ObjectManager::Get(), controllerId))
        ReadCooldownSeconds(*controller, option->potionType, values->seconds);
    return fraction;
}

namespace {

// The dispel's target is its fourth argument, an object id in R9; the game's function gets every argument after.
void AlertOnDispelAtPlayer(const PassThroughCall& call) noexcept {
    // Only the low 32 bits of the register are kept as the id.
    const auto targetId = static_cast<std::uint32_t>(call.r9);
    const GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    if (player != nullptr && targetId == host::Object::GetObjectId(AsObject(player))) {
        // The sound plays only when the lookup function exists and returns a pak, but the alert
        // below is raised either way.
        if (host::GetSoundPak != nullptr) {
            if (GAME::SoundPak* sound = host::GetSoundPak(nullptr, kNullificationSoundRecord))
                host::SoundPak::Play2D(sound, true, false);
        }
        // Resetting the timer to zero restarts the alert on every dispel aimed at the player.
        NullificationAlertTimer = 0;
        SetRelaxed(NullificationAlertActive, true);
    }
}

}  // namespace

// The alert is the hook's only callback, and the other slot is passed as nullptr.
KV_PASS_THROUGH_HOOK(Hook_Skill_DispelMagic_CreateProjectile, host::Skill_DispelMagic::CreateProjectile,
                     &AlertOnDispelAtPlayer, nullptr);

// The count adds up the entries of every slot, so slots holding 3 and 2 looks give 5.
std::size_t CountCollectedLooks(const GAME::GameEngine* gameEngine) noexcept {
    std::size_t count = 0;
    for (const auto& slot : gameEngine->collectedLooks()) count += slot.second.size();
    return count;
}

void Hook_GameEngine_AddItemToTransmutes(GAME::GameEngine* gameEngine, std::uint32_t itemId, const GameString& record,
                                         bool& added, bool flag) noexcept {
    // Growth of the total, not the game's `added` flag, decides the alert; an equal or smaller
    // count returns right after the game's call.
    const std::size_t before = CountCollectedLooks(gameEngine);
    host::GameEngine::AddItemToTransmutes(gameEngine, itemId, record, added, flag);
    if (CountCollectedLooks(gameEngine) <= before) return;
    GAME::ItemEquipment* item = GetItemEquipmentById(host::Singleton_ObjectManager::Get(), itemId);
    // Before the session's first frame the game is loading the collection, not growing it.
    if (item == nullptr || Relaxed(SessionFirstFrameFlag)) return;
    GameWString description;
    host::Item::GetFullItemDescription(reinterpret_cast<const GAME::Item*>(item), description);
    // An item with an empty full description raises no alert.
    if (description.empty()) return;
    NewIllusionAlertTimer = 0;
    NewIllusionAlertItemId.store(itemId, std::memory_order_relaxed);
    EmptyItemLabelMarkerCache();
}

void Hook_Item_DetachItem(GAME::Item* item, GAME::Character* character) noexcept {
    // The reset runs before the game detaches the item, and it applies only to the main player.
    ResetOnEquipmentChange(character);
    host::Item::DetachItem(item, character);
}

void Hook_Item_AttachItem(GAME::Item* item, GAME::Character* character, const GameString& slotName) noexcept {
    ResetOnEquipmentChange(character);
    host::Item::AttachItem(item, character, slotName);
}
