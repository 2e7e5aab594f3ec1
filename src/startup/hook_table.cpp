/*
 * Decides which game functions are replaced, and attaches the replacements. A fixed table of 101
 * numbered rows pairs each host pointer with its replacement and a gate. CurrentHookSettings takes
 * one snapshot of the settings, GateHolds turns a gate and that snapshot into yes or no, and
 * AttachHooks attaches every row that RowAttaches accepts in a single Detours transaction. When
 * the commit fails, FindRefusedHooks tries each accepted row alone in a transaction it aborts, to
 * learn which rows refused. ReportRefusedHooks then writes every refusal to the debug output and
 * shows a box naming the first one and the count.
 */
#include "startup/hook_table.h"

#include <array>
#include <cstdio>
#include <string>

#include "gameplay/auto_pickup.h"
#include "gameplay/console.h"
#include "gameplay/camera.h"
#include "gameplay/content.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/crucible_saves.h"
#include "gameplay/drops.h"
#include "gameplay/item_markers.h"
#include "gameplay/item_tooltips.h"
#include "gameplay/kills.h"
#include "gameplay/loot_rules.h"
#include "gameplay/main_menu.h"
#include "gameplay/potions.h"
#include "gameplay/rule_tweaks.h"
#include "gameplay/scripts.h"
#include "gameplay/seasonal_content.h"
#include "hooking/detours.h"
#include "hooking/pass_through.h"
#include "hostapi/host_functions.h"
#include "hostapi/text_util.h"
#include "overlay/damage_hooks.h"
#include "overlay/frame_driver.h"
#include "overlay/hud_hooks.h"
#include "overlay/skill_tracker.h"
#include "overlay/ui_render.h"
#include "startup/neutral_replacements.h"
#include "startup/pause_hook.h"
#include "startup/report.h"
#include "startup/settings.h"
#include "startup/startup.h"

// Copies the settings into one value, so the attach, the search for refusals and the count in
// AttachHooks all decide on the same settings, even if the globals change between them.
HookSettings CurrentHookSettings() {
    HookSettings s;
    s.PowerOff = PowerOff;
    s.AutoPickupOnly = AutoPickupOnly;
    s.SkillDebug = SkillDebug;
    s.CrucibleModActive = CrucibleMod.active;
    s.ModName = ModName;
    s.NullificationNotify = NullificationNotify;
    s.MainMenuZoom = MainMenuZoom;
    s.CorpsePersist = CorpsePersist;
    s.SetCPUAffinity = SetCPUAffinity;
    s.MaxRollItemStats = MaxRollItemStats;
    s.ColoredItemStats = ColoredItemStats;
    s.BgColorMIPlusPlusActive = BgColorMIPlusPlusActive;
    s.BgColorDRActive = BgColorDRActive;
    s.DisableKilledHeroExpNotification = DisableKilledHeroExpNotification;
    s.DisableFactionRepNotification = DisableFactionRepNotification;
    s.NewIllusionAlert = NewIllusionAlert;
    s.RemoveAttackSpeedCap = RemoveAttackSpeedCap;
    s.RemoveRunSpeedCap = RemoveRunSpeedCap;
    s.RemoveSpellCastSpeedCap = RemoveSpellCastSpeedCap;
    s.UseHoverlookDll = UseHoverlookDll;
    s.CritStyleScaleFactor = CritStyleScaleFactor;
    return s;
}

// Gates in the first switch ignore PowerOff, except AutoPickupOnly, which needs it set; every
// other gate reaches the second switch and fails while PowerOff is set. So the gates of row 6
// (AutoPickupOnly) and row 56 (NotPowerOff), which both replace Player::UpdateSelf, never both
// hold: with PowerOff set only row 6's can, and without it only row 56's.
bool GateHolds(HookGate gate, const HookSettings& s) noexcept {
    switch (gate) {
        case HookGate::Always: return true;
        case HookGate::SkillDebug: return s.SkillDebug;
        case HookGate::AutoPickupOnly: return s.AutoPickupOnly && s.PowerOff;
        case HookGate::CrucibleMod: return s.CrucibleModActive;
        case HookGate::NullificationNotify: return s.NullificationNotify;
        default: break;
    }
    // The rest is one block that PowerOff skips as a whole.
    if (s.PowerOff) return false;
    switch (gate) {
        case HookGate::NotPowerOff: return true;
        case HookGate::MainMenuZoom: return s.MainMenuZoom;
        case HookGate::CorpsePersist: return s.CorpsePersist;
        case HookGate::SetCPUAffinity: return s.SetCPUAffinity;
        case HookGate::MaxRollItemStats: return s.MaxRollItemStats;
        case HookGate::ColoredItemStats: return s.ColoredItemStats;
        case HookGate::BgColor: return s.BgColorMIPlusPlusActive || s.BgColorDRActive;
        case HookGate::DisableKilledHeroExpNotification: return s.DisableKilledHeroExpNotification;
        case HookGate::DisableFactionRepNotification: return s.DisableFactionRepNotification;
        case HookGate::NewIllusionAlert: return s.NewIllusionAlert;
        case HookGate::RemoveAttackSpeedCap: return s.RemoveAttackSpeedCap;
        case HookGate::RemoveRunSpeedCap: return s.RemoveRunSpeedCap;
        case HookGate::RemoveSpellCastSpeedCap: return s.RemoveSpellCastSpeedCap;
        // Holds only with the Crucible mod active and a mod name of b19 in any case, so "B19"
        // counts too.
        case HookGate::CrucibleB19: return s.CrucibleModActive && EqualsIgnoreCase(s.ModName, "b19");
        case HookGate::UseHoverlookDll: return s.UseHoverlookDll;
        // Strictly above one: a factor of exactly 1.0 or less keeps row 99 out, and 1.5 lets it
        // in.
        case HookGate::CritStyleScale: return s.CritStyleScaleFactor > 1.0f;
        // A gate value that neither switch names never holds.
        default: return false;
    }
}

namespace {

// The replacement must have the game function's exact type.
template <class R, class... A>
HookRow Row(int number, const char* name, R (**target)(A...), HookGate gate, R (*replacement)(A...) noexcept) {
    // R and A are deduced from both pointers at once. A replacement whose return or parameter
    // types differ from the game function's does not compile, and only a noexcept replacement fits
    // the parameter. The types are then erased to the void pointers the attach call takes.
    return {number, name, reinterpret_cast<void**>(target), gate, reinterpret_cast<void*>(replacement)};
}

// A pass-through replacement takes any arguments; the row hooks the pointer that its thunk calls on through.
HookRow Row(int number, const char* name, const PassThroughHook& hook, HookGate gate) {
    // hook.original is the pointer the thunk calls through, and hook.entry is the thunk itself.
    // Detours patches the code that pointer points at and then sets the pointer to a trampoline
    // running the game's original code, so the thunk's onward call reaches the game, not itself.
    return {number, name, static_cast<void**>(hook.original), gate, reinterpret_cast<void*>(hook.entry)};
}

using G = HookGate;
namespace h = host;

// clang-format off
std::array<HookRow, 101> BuildTable() {
    // Row numbers run from 1 to 101 in table order and appear in refusal reports. One game
    // function can appear in more than one row, as Player::UpdateSelf does in rows 6 and 56. One
    // replacement can serve several rows, as Hook_Player_KeepSpeed does in rows 89 to 91, which
    // requires the three cap functions to share one type. After an attach, each host pointer leads
    // to a trampoline to the game's own code, so a replacement that calls through h:: reaches the
    // game rather than itself.
    return {{
        Row(1, "Engine::LoadMainDatabase", &h::Engine::LoadMainDatabase, G::Always, &Hook_Engine_LoadMainDatabase),
        Row(2, "ConsoleInit", &h::ConsoleInit, G::Always, &Hook_ConsoleInit),
        Row(3, "LocalizationManager::LoadTags", &h::LocalizationManager::LoadTags, G::Always, &Hook_LocalizationManager_LoadTags),
        Row(4, "SkillServices_Character::SendTargetResult", &h::SkillServices_Character::SendTargetResult, G::SkillDebug, &Hook_SkillServices_Character_SendTargetResult),
        Row(5, "SkillServices_Character::SendSkillActiveUpdate", &h::SkillServices_Character::SendSkillActiveUpdate, G::SkillDebug, &Hook_SkillServices_Character_SendSkillActiveUpdate),
        Row(6, "Player::UpdateSelf", &h::Player::UpdateSelf, G::AutoPickupOnly, &Hook_Player_UpdateSelf),
        Row(7, "SessionStart", &h::SessionStart, G::Always, &Hook_SessionStart),
        Row(8, "CrucibleForceMode", &h::CrucibleForceMode, G::CrucibleMod, &Hook_CrucibleForceMode),
        Row(9, "CrucibleQuery", &h::CrucibleQuery, G::CrucibleMod, &Hook_ModListRefresh),
        Row(10, "CrucibleQuestReset", &h::CrucibleQuestReset, G::CrucibleMod, &Hook_CrucibleQuestReset),
        Row(11, "LuaManager::Load", &h::LuaManager::Load, G::CrucibleMod, &Hook_LuaManager_Load),
        Row(12, "GameEngine::GetPlayerFolder", &h::GameEngine::GetPlayerFolder, G::CrucibleMod, &Hook_GameEngine_GetPlayerFolder),
        Row(13, "Engine::InitializeMod", &h::Engine::InitializeMod, G::CrucibleMod, &Hook_Engine_InitializeMod),
        Row(14, "GameEngine::PostLuaInitialize", &h::GameEngine::PostLuaInitialize, G::CrucibleMod, &Hook_GameEngine_PostLuaInitialize),
        Row(15, "GameEngine::GetSharedSavePath", &h::GameEngine::GetSharedSavePath, G::CrucibleMod, &Hook_GameEngine_GetSharedSavePath),
        Row(16, "GameEngine::LoadPlayerTransfer", &h::GameEngine::LoadPlayerTransfer, G::CrucibleMod, &Hook_GameEngine_LoadPlayerTransfer),
        Row(17, "GameEngine::SaveTransferStash", &h::GameEngine::SaveTransferStash, G::CrucibleMod, &Hook_GameEngine_SaveTransferStash),
        Row(18, "GameEngine::LoadPlayerFormulas", &h::GameEngine::LoadPlayerFormulas, G::CrucibleMod, &Hook_GameEngine_LoadPlayerFormulas),
        Row(19, "GameEngine::SaveFormulas", &h::GameEngine::SaveFormulas, G::CrucibleMod, &Hook_GameEngine_SaveFormulas),
        Row(20, "GameEngine::LoadPlayerTransmutes", &h::GameEngine::LoadPlayerTransmutes, G::CrucibleMod, &Hook_GameEngine_LoadPlayerTransmutes),
        Row(21, "GameEngine::SaveTransmutes", &h::GameEngine::SaveTransmutes, G::CrucibleMod, &Hook_GameEngine_SaveTransmutes),
        Row(22, "Player::ReadNewFormatHeader", &h::Player::ReadNewFormatHeader, G::Always, &Hook_Player_ReadNewFormatHeader),
        Row(23, "GameEngine::ExitPlayingMode", &h::GameEngine::ExitPlayingMode, G::Always, &Hook_GameEngine_ExitPlayingMode),
        Row(24, "Region::Update", &h::Region::Update, G::Always, &Hook_Region_Update),
        Row(25, "Skill_DispelMagic::CreateProjectile", Hook_Skill_DispelMagic_CreateProjectile_PassThrough, G::NullificationNotify),
        Row(26, "GraphicsMTRenderer::BuildScene", &h::GraphicsMTRenderer::BuildScene, G::MainMenuZoom, &Hook_GraphicsMTRenderer_BuildScene),
        Row(27, "HeroRecordList", Hook_HeroRecordList_PassThrough, G::NotPowerOff),
        Row(28, "GameCamera::UpdateTarget", &h::GameCamera::UpdateTarget, G::NotPowerOff, &Hook_GameCamera_UpdateTarget),
        Row(29, "Character::InitialUpdate", &h::Character::InitialUpdate, G::CorpsePersist, &Hook_Character_InitialUpdate),
        Row(30, "Engine::Initialize", Hook_Engine_Initialize_PassThrough, G::SetCPUAffinity),
        Row(31, "CharAttribute::Jitter", &h::CharAttribute::Jitter, G::MaxRollItemStats, &Hook_CharAttribute_Jitter),
        Row(32, "SkillAttribute::Jitter", &h::SkillAttribute::Jitter, G::MaxRollItemStats, &Hook_SkillAttribute_Jitter),
        Row(33, "DamageAttributeAbs::Jitter", &h::DamageAttributeAbs::Jitter, G::MaxRollItemStats, &Hook_DamageAttributeAbs_Jitter),
        Row(34, "AttributeJitter", &h::AttributeJitter, G::MaxRollItemStats, &Hook_Jitter),
        Row(35, "ItemRelic::GetUIDisplayText", &h::ItemRelic::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemRelic, h::ItemRelic::GetUIDisplayText>),
        Row(36, "ItemEnchantment::GetUIDisplayText", &h::ItemEnchantment::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemEnchantment, h::ItemEnchantment::GetUIDisplayText>),
        Row(37, "ItemSet::GetUIDisplayText", &h::ItemSet::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemSet, h::ItemSet::GetUIDisplayText>),
        Row(38, "ItemTransmuter::GetUIDisplayText", &h::ItemTransmuter::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemTransmuter, h::ItemTransmuter::GetUIDisplayText>),
        Row(39, "OneShot_Potion::GetUIDisplayText", &h::OneShot_Potion::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::OneShot_Potion, h::OneShot_Potion::GetUIDisplayText>),
        Row(40, "OneShot_Scroll::GetUIDisplayText", &h::OneShot_Scroll::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::OneShot_Scroll, h::OneShot_Scroll::GetUIDisplayText>),
        Row(41, "GameEngine::GenerateUISkillText", &h::GameEngine::GenerateUISkillText, G::ColoredItemStats, &Hook_GameEngine_GenerateUISkillText),
        Row(42, "Weapon::GetGameDescription", &h::Weapon::GetGameDescription, G::ColoredItemStats, &Hook_Weapon_GetGameDescription),
        Row(43, "Armor::GetGameDescription", &h::Armor::GetGameDescription, G::ColoredItemStats, &Hook_Armor_GetGameDescription),
        Row(44, "AttributePak::GetUIDisplayText", &h::AttributePak::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::AttributePak, h::AttributePak::GetUIDisplayText>),
        Row(45, "ItemAttributeReset::GetUIDisplayText", &h::ItemAttributeReset::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemAttributeReset, h::ItemAttributeReset::GetUIDisplayText>),
        Row(46, "ItemDevotionReset::GetUIDisplayText", &h::ItemDevotionReset::GetUIDisplayText, G::ColoredItemStats, &Hook_ColorStatLines<GAME::ItemDevotionReset, h::ItemDevotionReset::GetUIDisplayText>),
        Row(47, "ItemEquipment::GetUIDisplayText", &h::ItemEquipment::GetUIDisplayText, G::NotPowerOff, &Hook_ItemEquipment_GetUIDisplayText),
        Row(48, "ItemArtifact::GetUIDisplayText", &h::ItemArtifact::GetUIDisplayText, G::NotPowerOff, &Hook_ItemArtifact_GetUIDisplayText),
        Row(49, "ItemArtifactFormula::GetUIDisplayText", &h::ItemArtifactFormula::GetUIDisplayText, G::NotPowerOff, &Hook_ItemArtifactFormula_GetUIDisplayText),
        Row(50, "Item::GetUIDisplayText", &h::Item::GetUIDisplayText, G::NotPowerOff, &Hook_Item_GetUIDisplayText),
        Row(51, "Weapon::CreateUIAttributeText", &h::Weapon::CreateUIAttributeText, G::NotPowerOff, &Hook_Weapon_CreateUIAttributeText),
        Row(52, "Item::GetMaxStackSize", &h::Item::GetMaxStackSize, G::NotPowerOff, &Hook_Item_GetMaxStackSize),
        Row(53, "ControllerBaseCharacter::DebugRender", &h::ControllerBaseCharacter::DebugRender, G::NotPowerOff, &Hook_ControllerBaseCharacter_DebugRender),
        Row(54, "GroundItemLabels", &h::GroundItemLabels, G::NotPowerOff, &Hook_ItemLabelMarkers),
        Row(55, "HudUpdate", &h::HudUpdate, G::NotPowerOff, &Hook_HudUpdate),
        Row(56, "Player::UpdateSelf", &h::Player::UpdateSelf, G::NotPowerOff, &Hook_Player_UpdateSelf),
        Row(57, "BuildLifeDisplayLine", &h::BuildLifeDisplayLine, G::NotPowerOff, &Hook_BuildLifeDisplayLine),
        Row(58, "LifeManaValueText", &h::LifeManaValueText, G::NotPowerOff, &Hook_LifeManaValueText),
        Row(59, "GameFrame", &h::GameFrame, G::NotPowerOff, &Hook_GameFrame),
        Row(60, "RenderUI", &h::RenderUI, G::NotPowerOff, &Hook_RenderUI),
        Row(61, "Character::OnAddToWorld", &h::Character::OnAddToWorld, G::NotPowerOff, &Hook_Character_OnAddToWorld),
        Row(62, "Quest2::Load", &h::Quest2::Load, G::NotPowerOff, &Hook_Quest2_Load),
        Row(63, "Character::ImDying", &h::Character::ImDying, G::NotPowerOff, &Hook_Character_ImDying),
        Row(64, "Character::CharacterIsDying", &h::Character::CharacterIsDying, G::NotPowerOff, &Hook_Character_CharacterIsDying),
        Row(65, "MarketMiniMart::Refresh", &h::MarketMiniMart::Refresh, G::NotPowerOff, &Hook_MarketMiniMart_Refresh),
        Row(66, "GameEngine::GetItemColor", &h::GameEngine::GetItemColor, G::BgColor, &Hook_GameEngine_GetItemColor),
        Row(67, "Item::GetItemClassification", &h::Item::GetItemClassification, G::BgColor, &Hook_Item_GetItemClassification),
        Row(68, "GameEngine::GetItemSparkleName", &h::GameEngine::GetItemSparkleName, G::NotPowerOff, &Hook_GameEngine_GetItemSparkleName),
        Row(69, "Item::Sparkle", &h::Item::Sparkle, G::NotPowerOff, &Hook_Item_Sparkle),
        Row(70, "GameEngine::HandleExperienceNotification", &h::GameEngine::HandleExperienceNotification, G::DisableKilledHeroExpNotification, &Hook_GameEngine_HandleExperienceNotification),
        Row(71, "FactionPack::AdjustValue", &h::FactionPack::AdjustValue, G::DisableFactionRepNotification, &Hook_FactionPack_AdjustValue),
        Row(72, "HotSlotOptionPotion::GetCooldownCompletion", &h::HotSlotOptionPotion::GetCooldownCompletion, G::NotPowerOff, &Hook_HotSlotOptionPotion_GetCooldownCompletion),
        Row(73, "Monster::DropIfNotBroken", &h::Monster::DropIfNotBroken, G::NotPowerOff, &Hook_Monster_DropIfNotBroken),
        Row(74, "GameEngine::CreateItemCopy", &h::GameEngine::CreateItemCopy, G::NotPowerOff, &Hook_GameEngine_CreateItemCopy),
        Row(75, "GameEngineInboundInterface::CreateItem", &h::GameEngineInboundInterface::CreateItem, G::NotPowerOff, &Hook_GameEngineInboundInterface_CreateItem),
        Row(76, "ControllerCharacter::SendDropItemRandom", &h::ControllerCharacter::SendDropItemRandom, G::NotPowerOff, &Hook_ControllerCharacter_SendDropItemRandom),
        Row(77, "Item::DetachItem", &h::Item::DetachItem, G::NotPowerOff, &Hook_Item_DetachItem),
        Row(78, "Item::AttachItem", &h::Item::AttachItem, G::NotPowerOff, &Hook_Item_AttachItem),
        Row(79, "LootItemTableRandomizer_Dyn::LoadFromDatabase", &h::LootItemTableRandomizer_Dyn::LoadFromDatabase, G::NotPowerOff, &Hook_LootItemTableRandomizer_Dyn_LoadFromDatabase),
        Row(80, "GameEngineInboundInterface::GameBalanceUpdate", &h::GameEngineInboundInterface::GameBalanceUpdate, G::NotPowerOff, &Hook_GameEngineInboundInterface_GameBalanceUpdate),
        Row(81, "ReadMaxLevel", &h::ReadMaxLevel, G::NotPowerOff, &Hook_ReadMaxLevel),
        Row(82, "LootItemTable_DynWeight::ResolveEquationVariable", &h::LootItemTable_DynWeight::ResolveEquationVariable, G::NotPowerOff, &Hook_LootItemTable_DynWeight_ResolveEquationVariable),
        Row(83, "Proxy::SetDesignerLimits", &h::Proxy::SetDesignerLimits, G::NotPowerOff, &Hook_Proxy_SetDesignerLimits),
        Row(84, "GameEngine::GetLevelLimits", &h::GameEngine::GetLevelLimits, G::NotPowerOff, &Hook_GameEngine_GetLevelLimits),
        Row(85, "LootLoader::Load (by name)", &h::LootLoader::LoadByName, G::NotPowerOff, &Hook_LootLoader_LoadByName),
        Row(86, "LootLoader::Load (by location)", &h::LootLoader::LoadByLocation, G::NotPowerOff, &Hook_LootLoader_LoadByLocation),
        Row(87, "NpcMerchant::Load", &h::NpcMerchant::Load, G::NotPowerOff, &Hook_NpcMerchant_Load),
        Row(88, "GameEngine::AddItemToTransmutes", &h::GameEngine::AddItemToTransmutes, G::NewIllusionAlert, &Hook_GameEngine_AddItemToTransmutes),
        Row(89, "Player::CapAttackSpeed", &h::Player::CapAttackSpeed, G::RemoveAttackSpeedCap, &Hook_Player_KeepSpeed),
        Row(90, "Player::CapRunSpeed", &h::Player::CapRunSpeed, G::RemoveRunSpeedCap, &Hook_Player_KeepSpeed),
        Row(91, "Player::CapSpellCastSpeed", &h::Player::CapSpellCastSpeed, G::RemoveSpellCastSpeedCap, &Hook_Player_KeepSpeed),
        Row(92, "TickManager::Tick", &h::TickManager::Tick, G::NotPowerOff, &Hook_TickManager_Tick),
        Row(93, "DayNightCycle::GetLightDirection", &h::DayNightCycle::GetLightDirection, G::CrucibleB19, &Hook_DayNightCycle_GetLightDirection),
        Row(94, "CombatManager::ApplyDamage", &h::CombatManager::ApplyDamage, G::NotPowerOff, &Hook_CombatManager_ApplyDamage),
        Row(95, "WorldCamera::SetCameraYaw", &h::WorldCamera::SetCameraYaw, G::UseHoverlookDll, &Hook_WorldCamera_IgnoreSetting),
        Row(96, "WorldCamera::SetCameraPitch", &h::WorldCamera::SetCameraPitch, G::UseHoverlookDll, &Hook_WorldCamera_IgnoreSetting),
        Row(97, "WorldCamera::SetCameraFarPlane", &h::WorldCamera::SetCameraFarPlane, G::UseHoverlookDll, &Hook_WorldCamera_IgnoreSetting),
        Row(98, "CombatManager::TakeAttack", &h::CombatManager::TakeAttack, G::NotPowerOff, &Hook_CombatManager_TakeAttack),
        Row(99, "Player::RegisterCombatTextCrit", &h::Player::RegisterCombatTextCrit, G::CritStyleScale, &Hook_Player_RegisterCombatTextCrit),
        Row(100, "IsGameTimePaused", &h::IsGameTimePaused, G::Always, &Hook_IsGameTimePaused),
        Row(101, "LuaStateSetup", &h::LuaStateSetup, G::Always, &Hook_LuaStateSetup),
    }};
}
// clang-format on

}  // namespace

std::span<const HookRow> HookTable() {
    // Built on the first call only. The language makes that first initialisation thread-safe, and
    // the array lives to the end of the program, so the row pointers that FindRefusedHooks keeps
    // stay valid.
    static const std::array<HookRow, 101> table = BuildTable();
    return table;
}

// pauseMs is waited twice inside the open transaction, before and after the calling thread is
// enlisted. AttachHooks passes 100, so about 200 ms pass before the first attach.
LONG AttachHookRows(std::span<const HookRow> rows, const HookSettings& settings, DWORD pauseMs) {
    DetourTransactionBegin();
    Sleep(pauseMs);
    DetourUpdateThread(GetCurrentThread());
    Sleep(pauseMs);
    // An attach that fails is remembered by the transaction and fails the commit.
    for (const HookRow& row : rows)
        if (RowAttaches(row, settings)) DetourAttach(row.target, row.replacement);
    // Returns zero on success. On a failure the commit returns that error and attaches no row,
    // which is what ReportRefusedHooks tells the player.
    return DetourTransactionCommit();
}

std::vector<HookRefusal> FindRefusedHooks(std::span<const HookRow> rows, const HookSettings& settings) {
    std::vector<HookRefusal> refused;
    for (const HookRow& row : rows) {
        if (!RowAttaches(row, settings)) continue;
        // Read before the attach, so the report shows the game's own code address; a null
        // pointer-to-pointer gives a null target.
        const void* target = row.target == nullptr ? nullptr : *row.target;
        // A transaction that cannot begin ends the search with the rows found so far; if none were
        // found, the report falls back to the commit's error alone.
        if (DetourTransactionBegin() != 0) break;
        const LONG error = DetourAttach(row.target, row.replacement);
        // Every trial is aborted, so the search only asks and leaves no row attached.
        DetourTransactionAbort();
        if (error != 0) refused.push_back({&row, target, error});
    }
    return refused;
}

namespace {

// The hooking layer's errors as a player reading the box can pass them on.
const char* RefusalReason(LONG error) noexcept {
    // Maps the Win32 codes the hooking layer returns to words. Any other code gets the generic
    // text, and DescribeRefusal still prints its number.
    switch (error) {
        case ERROR_INVALID_HANDLE: return "the game function was not found";
        case ERROR_INVALID_PARAMETER: return "no replacement";
        case ERROR_INVALID_BLOCK: return "its code cannot be moved aside";
        case ERROR_NOT_ENOUGH_MEMORY: return "no memory within reach of it";
        default: return "the hooking layer's error";
    }
}

// "engine.dll+0x1a40": the module that holds `code` and the offset in it, which stay the same from run to run.
void DescribeCode(const void* code, char* out, size_t size) noexcept {
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    // There are three outcomes. A null address prints no address. An address inside a loaded
    // module prints the module's file name and the offset from its base, which the HMODULE equals.
    // Any other address prints as a raw pointer. The lookup with UNCHANGED_REFCOUNT takes no
    // reference, so there is nothing to free.
    if (code == nullptr) {
        std::snprintf(out, size, "no address");
    } else if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  static_cast<const char*>(code), &module) &&
               GetModuleFileNameA(module, path, sizeof path) != 0) {
        const char* name = path;
        // Keeps the text after the last slash or backslash, so x\y\engine.dll becomes engine.dll.
        for (const char* c = path; *c != '\0'; ++c)
            if (*c == '\\' || *c == '/') name = c + 1;
        const auto offset = static_cast<const char*>(code) - reinterpret_cast<const char*>(module);
        std::snprintf(out, size, "%s+0x%llx", name, static_cast<unsigned long long>(offset));
    } else {
        std::snprintf(out, size, "%p", code);
    }
}

// "hook 100 IsGameTimePaused at engine.dll+0x1a40: error 9, its code cannot be moved aside"
void DescribeRefusal(const HookRefusal& r, char* out, size_t size) noexcept {
    // Room for a full path plus the +0x and up to sixteen hex digits of the offset; snprintf cuts
    // anything longer.
    char where[MAX_PATH + 32];
    DescribeCode(r.target, where, sizeof where);
    std::snprintf(out, size, "hook %d %s at %s: error %ld, %s", r.row->number, r.row->name, where,
                  static_cast<long>(r.error), RefusalReason(r.error));
}

// Every refused row on the debug output; the box keeps to the first and the count.
void ReportRefusedHooks(LONG commitError, const std::vector<HookRefusal>& refused) {
    // One buffer serves first as each debug line and then as the tail of the box text.
    char line[2 * MAX_PATH];
    for (const HookRefusal& r : refused) {
        DescribeRefusal(r, line, sizeof line);
        ReportProblem("refused %s", line);
    }
    std::string text = "can't DetourAttach functions!";
    // An empty list means the commit failed but no row refused on its own, so the box gives the
    // commit's error instead of a row.
    if (refused.empty()) {
        ReportProblem("the hook transaction failed with error %ld; no hook is attached",
                      static_cast<long>(commitError));
        std::snprintf(line, sizeof line, "\n\nThe hook transaction failed with error %ld.",
                      static_cast<long>(commitError));
    } else {
        const int count = static_cast<int>(refused.size());
        ReportProblem("%d hook(s) refused; no hook is attached", count);
        // The first refusal goes into its own buffer because it is an argument to the snprintf
        // that writes line, and a source that overlaps the destination is not allowed.
        char first[sizeof line];
        DescribeRefusal(refused.front(), first, sizeof first);
        // A single refusal is named in full. With three refusals, for example, the box reads "3
        // hooks refused, the first:" followed by that row, and it points to the debug output for
        // the rest.
        if (count == 1)
            std::snprintf(line, sizeof line, "\n\nRefused: %s.", first);
        else
            std::snprintf(line, sizeof line, "\n\n%d hooks refused, the first: %s.\nThe debug output names them all.",
                          count, first);
    }
    text += line;
    std::wstring wide;
    // The error box takes wide text, so the narrow message is widened first.
    ToWideString(wide, text);
    ShowStartupError(wide.c_str());
}

}  // namespace

bool AttachHooks(HMODULE ownModule) {
    // Stops the loader from calling DllMain for each thread the game starts or ends; DllMain does
    // nothing for those calls.
    DisableThreadLibraryCalls(ownModule);
    const HookSettings settings = CurrentHookSettings();
    // The search runs only after a failed commit, and with the same snapshot, so it tries exactly
    // the rows the commit did.
    const LONG result = AttachHookRows(HookTable(), settings, 100);
    if (result != 0) {
        ReportRefusedHooks(result, FindRefusedHooks(HookTable(), settings));
        return false;
    }
    // Counts the rows whose RowAttaches holds under the snapshot, which after a successful commit
    // are the rows attached.
    int attached = 0;
    for (const HookRow& row : HookTable()) attached += RowAttaches(row, settings) ? 1 : 0;
    // 64 bytes hold the fixed text with any int count.
    char line[64];
    std::snprintf(line, sizeof line, "Kelvane: %d hooks attached\n", attached);
    OutputDebugStringA(line);
    return true;
}
