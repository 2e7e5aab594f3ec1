// Game objects by id, and type tests on the game's class records.
//
// Every game object's first virtual function returns its class record; a record names its class and points to
// its base class's record. A type test walks that chain. The lookups give null for an id without an object, the
// typed ones also for an object of another class, so callers only test for null. Without an object manager nothing
// is found: the game is not asked.
#pragma once

#include <cstdint>

#include "hostapi/game/rtti_class_info.h"

// Whether `actual` is `wanted` or derives from it. Records count as the same class when they are the same
// record or carry the same name. A null `actual` is no class.
bool IsKindOf(const GAME::RTTI_ClassInfo* actual, const GAME::RTTI_ClassInfo* wanted) noexcept;

// The class record of a game object (null for null).
const GAME::RTTI_ClassInfo* GetClassInfo(const void* object);

// `object` when it is a Monster (or derives from it), else null.
GAME::Monster* AsMonster(void* object);

GAME::Object* GetObjectById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::Item* GetItemById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ItemRelic* GetItemRelicById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::OneShot* GetOneShotById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ItemEnchantment* GetItemEnchantmentById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ItemEquipment* GetItemEquipmentById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ItemArtifact* GetItemArtifactById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ItemArtifactFormula* GetItemArtifactFormulaById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ControllerCharacter* GetControllerCharacterById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ControllerPlayer* GetControllerPlayerById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::ControllerMonster* GetControllerMonsterById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::Character* GetCharacterById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::Player* GetPlayerById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::Monster* GetMonsterById(GAME::ObjectManager* manager, std::uint32_t id);
GAME::Skill* GetSkillById(GAME::ObjectManager* manager, std::uint32_t id);
