/*
 * Looks up game objects by id through the host's lookup and narrows them to a class by walking
 * class records. GetObjectById turns a missing manager into null before asking the game.
 * GetClassInfo calls an object's first virtual function to get its record. IsKindOf climbs parent
 * links, comparing each record with the wanted one. LookupAs and the macro-made Get…ById functions
 * join these steps, so a typed lookup gives null for no manager, no object or an object of another
 * class.
 */
#include "hostapi/object_lookup.h"

#include <cstring>

#include "hostapi/game/layout.h"
#include "hostapi/host_functions.h"

namespace {

using ClassInfoFn = const GAME::RTTI_ClassInfo& (*)(const void* object);

// Two distinct records carrying one name count as one class, so the name is compared when the
// pointers differ.
bool SameClass(const GAME::RTTI_ClassInfo* a, const GAME::RTTI_ClassInfo* b) noexcept {
    return a == b || std::strcmp(a->name, b->name) == 0;
}

// The object `LookupObjectById` finds for `id` when its class is T's or derives from it; `classOf` is T's
// exported `GetRTTIClassInfo`, which the game answers without looking at its object.
template <class T>
T* LookupAs(GAME::ObjectManager* manager, std::uint32_t id, const GAME::RTTI_ClassInfo& (*classOf)(const T*)) {
    GAME::Object* object = GetObjectById(manager, id);
    if (object == nullptr) return nullptr;
    return IsKindOf(GetClassInfo(object), &classOf(nullptr)) ? reinterpret_cast<T*>(object) : nullptr;
}

}  // namespace

GAME::Object* GetObjectById(GAME::ObjectManager* manager, std::uint32_t id) {
    return manager != nullptr ? host::LookupObjectById(manager, id) : nullptr;
}

bool IsKindOf(const GAME::RTTI_ClassInfo* actual, const GAME::RTTI_ClassInfo* wanted) noexcept {
    // The walk goes from `actual` up through `parent` links until null; a null `actual` ends it at
    // once with false.
    for (const GAME::RTTI_ClassInfo* record = actual; record != nullptr; record = record->parent) {
        if (SameClass(record, wanted)) return true;
    }
    return false;
}

const GAME::RTTI_ClassInfo* GetClassInfo(const void* object) {
    if (object == nullptr) return nullptr;
    // Slot 0 of the object's virtual table returns the record by reference; taking its address
    // yields the pointer callers test.
    return &GAME::VirtualAt<ClassInfoFn>(object, 0)(object);
}

GAME::Monster* AsMonster(void* object) {
    if (object == nullptr) return nullptr;
    // The same test as LookupAs, but on an object already in hand, with Monster's record taken
    // from its exported function.
    return IsKindOf(GetClassInfo(object), &host::Monster::GetRTTIClassInfo(nullptr))
               ? static_cast<GAME::Monster*>(object)
               : nullptr;
}

// Each use defines one typed lookup; for example, GetItemById calls LookupAs<GAME::Item> with
// host::Item::GetRTTIClassInfo.
#define KV_TYPED_LOOKUP(Function, Class)                                            \
    GAME::Class* Function(GAME::ObjectManager* manager, std::uint32_t id) {       \
        return LookupAs<GAME::Class>(manager, id, host::Class::GetRTTIClassInfo); \
    }
KV_TYPED_LOOKUP(GetItemById, Item)
KV_TYPED_LOOKUP(GetItemRelicById, ItemRelic)
KV_TYPED_LOOKUP(GetOneShotById, OneShot)
KV_TYPED_LOOKUP(GetItemEnchantmentById, ItemEnchantment)
KV_TYPED_LOOKUP(GetItemEquipmentById, ItemEquipment)
KV_TYPED_LOOKUP(GetItemArtifactById, ItemArtifact)
KV_TYPED_LOOKUP(GetItemArtifactFormulaById, ItemArtifactFormula)
KV_TYPED_LOOKUP(GetControllerCharacterById, ControllerCharacter)
KV_TYPED_LOOKUP(GetControllerPlayerById, ControllerPlayer)
KV_TYPED_LOOKUP(GetControllerMonsterById, ControllerMonster)
KV_TYPED_LOOKUP(GetCharacterById, Character)
KV_TYPED_LOOKUP(GetPlayerById, Player)
KV_TYPED_LOOKUP(GetMonsterById, Monster)
KV_TYPED_LOOKUP(GetSkillById, Skill)
#undef KV_TYPED_LOOKUP
