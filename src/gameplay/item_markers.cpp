// Settings read: BPItems_Marker, MI++_Marker, MI+_Marker, DoubleRare_Marker, NewIllusionMarker, BgColorMI++Active,
// BgColorDRActive, BgColorMI++, BgColorDR, PatchFrustumDistance, UseHoverlookDll.
#include "gameplay/item_markers.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "hostapi/game/engine.h"
#include "hostapi/game/entity.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/ground_label.h"
#include "hostapi/game/item.h"
#include "hostapi/game/item_artifact_formula.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/label_builder.h"
#include "hostapi/game/world_frustum.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/name_tables.h"
#include "overlay/session_setup.h"
#include "startup/settings.h"

namespace {

// The value compared as rare for prefix, suffix, base and whole-item classifications, both in the
// bracket tests and in the colour hook.
constexpr std::int32_t kRare = 2;
// A tooltip whose first line has this text class gets no markers at all.
constexpr std::int32_t kUnmarkedFirstLineClass = 12;
// The bounds that GroundLabelFarDistance keeps the label view's reach within.
constexpr float kNearLabelDistance = 60.0f;
constexpr float kFarLabelDistance = 250.0f;
// The entity list type passed to the frustum query for ground labels.
constexpr GAME::EntityListType kItemEntities{2};
// The label's widths grow by these many units per unit of interface scale for each marker.
constexpr float kSmallMarkerWidth = 7.5f;

// The single-character markers each widen a label by kSmallMarkerWidth per unit of scale.
constexpr std::wstring_view kCraftableMarker = L"!";
constexpr std::wstring_view kNewIllusionMarker = L"*";

// A bracket marker's text, and how much it widens a ground label per unit of scale.
struct BracketMarker {
    std::wstring_view text;
    float width;
};
// At a UI scale of 0.5 the scale is 1.5, so "[MI++]" widens each of the three label widths by
// 67.5.
constexpr BracketMarker kMIPlusPlus{L"[MI++]", 45.0f};
constexpr BracketMarker kMIPlus{L"[MI+]", 37.5f};
constexpr BracketMarker kDoubleRare{L"[DR]", 30.0f};

// What the labels learnt of an item, by its object id; kept sorted by id.
struct LabelMarkerEntry {
    // The two known flags are kept apart from their answers, so a false answer is cached as well
    // and is not asked again.
    std::uint32_t id;
    bool craftable;
    bool craftableKnown;
    bool newIllusion;
    bool illusionKnown;
};
// Binary searches by FindEntry and EntryFor rely on this order. The cache is emptied when a pass
// makes no labels or when EmptyItemLabelMarkerCache is called.
std::vector<LabelMarkerEntry> ItemLabelMarkerCache;

// The item whose label colour the game is about to ask for, by id: the item may be gone by then.
std::atomic<std::uint32_t> RememberedColorItemId{0};

// Any one of these five settings makes the ground-label pass and the tooltip add markers.
bool AnyMarkerOn() noexcept {
    return BPItems_Marker || MIPlusPlus_Marker || MIPlus_Marker || DoubleRare_Marker || NewIllusionMarker;
}

GAME::Item* AsItem(GAME::ItemEquipment* item) noexcept { return reinterpret_cast<GAME::Item*>(item); }
const GAME::Object* AsObject(const void* object) noexcept { return static_cast<const GAME::Object*>(object); }

GAME::ItemEquipment* EquipmentById(std::uint32_t id) noexcept {
    return GetItemEquipmentById(host::Singleton_ObjectManager::Get(), id);
}

// With wholeItem false the base classification is returned, and with true the whole item's.
std::int32_t Classification(GAME::Item* item, bool wholeItem) noexcept {
    return host::Item::GetItemClassification(item, wholeItem);
}

// Items of these whole-item classifications take markers.
bool Markable(std::int32_t whole) noexcept { return (whole >= 0 && whole <= 4) || whole == 8 || whole == 9; }

// The first bracket marker whose setting is on and whose test holds; null for none.
const BracketMarker* BracketMarkerOf(GAME::Item* item) noexcept {
    // With all three bracket settings off, the three affix and base queries are skipped.
    if (!MIPlusPlus_Marker && !MIPlus_Marker && !DoubleRare_Marker) return nullptr;
    const bool rarePrefix = host::Item::GetPrefixClassification(item) == kRare;
    const bool rareSuffix = host::Item::GetSuffixClassification(item) == kRare;
    const bool rareBase = Classification(item, false) == kRare;
    // The order decides ties. A rare base with both affixes rare also passes the MI+ test, so it
    // gets "[MI+]" only when MI++ is off.
    if (MIPlusPlus_Marker && rareBase && rarePrefix && rareSuffix) return &kMIPlusPlus;
    if (MIPlus_Marker && rareBase && (rarePrefix || rareSuffix)) return &kMIPlus;
    // The double-rare test asks the whole item's classification and does not require a rare base.
    if (DoubleRare_Marker && Classification(item, true) == kRare && rarePrefix && rareSuffix) return &kDoubleRare;
    return nullptr;
}

// A blueprint the main player knows makes an item of this record.
bool IsCraftable(const GAME::Item* item) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (gameEngine == nullptr) return false;
    GAME::ObjectManager* manager = host::Singleton_ObjectManager::Get();
    const std::string_view record = item->recordName.view();
    // Each known entry's second member is looked up as a blueprint id; an id that resolves to
    // nothing is skipped.
    for (const auto& known : host::GameEngine::GetPlayerFormulas(gameEngine)) {
        const GAME::ItemArtifactFormula* blueprint = GetItemArtifactFormulaById(manager, known.second);
        if (blueprint == nullptr) continue;
        // A match on either of the blueprint's two results counts.
        if (blueprint->resultRecord.view() == record || blueprint->secondResultRecord.view() == record) return true;
    }
    return false;
}

// The slot of an item whose look may be collected: transmutable, not transmuted yet, of a class with a slot;
// 0 otherwise.
std::int32_t IllusionSlot(GAME::ItemEquipment* item) noexcept {
    // Zero covers both an item that cannot take an illusion and a class without a slot. Callers
    // treat zero as "no illusion marker".
    if (!host::Item::IsTransmuteCompatible(AsItem(item)) || host::ItemEquipment::HasTransmute(item)) return 0;
    return ItemClassToEquipSlot(item);
}

// No illusion the main player collected for the slot is this item's record or has its appearance.
bool IsNewIllusion(GAME::ItemEquipment* item, std::int32_t slot) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (gameEngine == nullptr) return false;
    const GAME::TransmuteMap& collected = host::GameEngine::GetPlayerTransmutes(gameEngine);
    const auto ofSlot = collected.find(static_cast<GAME::Item_Type>(slot));
    // With nothing collected for the slot, any item of that slot is new.
    if (ofSlot == collected.end()) return true;
    const std::string_view name = host::Object::GetObjectName(AsObject(item)).view();
    for (const GAME::TransmuteEntry& illusion : ofSlot->second) {
        if (illusion.recordName.view() == name) return false;
        // An illusion with a matching appearance counts as collected even when its record differs.
        if (host::ItemEquipment::HasMatchingAppearance(item, illusion.appearanceId, true)) return false;
    }
    return true;
}

LabelMarkerEntry* FindEntry(std::uint32_t id) noexcept {
    const auto at = std::lower_bound(ItemLabelMarkerCache.begin(), ItemLabelMarkerCache.end(), id,
                                     [](const LabelMarkerEntry& e, std::uint32_t key) { return e.id < key; });
    return at != ItemLabelMarkerCache.end() && at->id == id ? &*at : nullptr;
}

// The entry of `id`, made empty when there is none; null when no room could be had for it.
LabelMarkerEntry* EntryFor(std::uint32_t id) noexcept {
    if (LabelMarkerEntry* found = FindEntry(id)) return found;
    // Inserting at the lower bound keeps the vector sorted. The insert can move entries, so a
    // pointer from an earlier FindEntry must not be used after this call.
    try {
        const auto at = std::lower_bound(ItemLabelMarkerCache.begin(), ItemLabelMarkerCache.end(), id,
                                         [](const LabelMarkerEntry& e, std::uint32_t key) { return e.id < key; });
        return &*ItemLabelMarkerCache.insert(at, LabelMarkerEntry{id, false, false, false, false});
    } catch (...) {
        // On a failed allocation nothing is cached, and the next pass asks again.
        return nullptr;
    }
}

// The frame's view, the entities in it appended to the builder's list. Nothing without a camera or a world.
void QueryEntitiesInView(GAME::GroundLabelBuilder* builder) noexcept {
    GAME::Engine* engine = GetEngine();
    GAME::GameEngine* gameEngine = GetGameEngine();
    // An early return leaves the entity list empty, so the pass adds no labels and empties the
    // cache.
    if (engine == nullptr || engine->world == nullptr || gameEngine == nullptr || builder->view == nullptr) return;
    // The game's camera is its world camera.
    auto* camera = reinterpret_cast<GAME::WorldCamera*>(host::GameEngine::GetCamera(gameEngine));
    if (camera == nullptr) return;
    GAME::WorldFrustum frustum;
    // The frustum's far distance comes from GroundLabelFarDistance, so the reach of the labels
    // follows those settings.
    host::WorldCamera::GetFrustum(camera, &frustum, *builder->view->viewport(), GroundLabelFarDistance());
    host::World::GetEntitiesInFrustum(engine->world, builder->entities, frustum, true, kItemEntities, false, true);
}

// All three widths grow alike, so the label's measures stay consistent with each other.
void Widen(GAME::GroundLabel& label, float by) noexcept {
    label.width1 += by;
    label.width2 += by;
    label.width3 += by;
}

std::uint32_t MainPlayerId() noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    const GAME::Player* player = gameEngine != nullptr ? host::GameEngine::GetMainPlayer(gameEngine) : nullptr;
    // Without a main player the id is 0, and then only items with no owner pass OwnedByNobodyElse.
    return player != nullptr ? host::Object::GetObjectId(AsObject(player)) : 0;
}

// Items owned by nobody or by the main player.
bool OwnedByNobodyElse(const GAME::Item* item, std::uint32_t playerId) noexcept {
    GAME::ItemReplicaInfo replica{};
    host::Item::GetItemReplicaInfo(item, replica);
    return replica.ownerIdA == 0 || replica.ownerIdA == playerId;
}

// The bracket marker, and what the cache lacks of the item, for one label.
void LearnAndMarkBracket(GAME::GroundLabel& label, float scale, std::uint32_t playerId) noexcept {
    // The label's item may no longer exist; such a label is left as it is.
    GAME::ItemEquipment* equipment = EquipmentById(label.itemId);
    if (equipment == nullptr) return;
    GAME::Item* item = AsItem(equipment);
    if (!Markable(Classification(item, true))) return;
    if (!OwnedByNobodyElse(item, playerId)) return;

    // Whether an item is craftable is asked once per id and kept until the cache is emptied.
    if (BPItems_Marker) {
        const LabelMarkerEntry* known = FindEntry(label.itemId);
        if (known == nullptr || !known->craftableKnown) {
            const bool craftable = IsCraftable(item);
            if (LabelMarkerEntry* entry = EntryFor(label.itemId)) {
                entry->craftable = craftable;
                entry->craftableKnown = true;
            }
        }
    }
    // The bracket marker is worked out again on each pass and is not cached. It goes in before
    // MarkFromCache adds "!" and then "*", so the label reads "*", "!", bracket, name.
    if (const BracketMarker* marker = BracketMarkerOf(item)) {
        label.text.insert(0, marker->text);
        Widen(label, scale * marker->width);
    }
    if (NewIllusionMarker) {
        const LabelMarkerEntry* known = FindEntry(label.itemId);
        if (known == nullptr || !known->illusionKnown) {
            // Items without a slot get no illusion entry, so they are tested again on every pass.
            if (const std::int32_t slot = IllusionSlot(equipment); slot != 0) {
                const bool isNew = IsNewIllusion(equipment, slot);
                if (LabelMarkerEntry* entry = EntryFor(label.itemId)) {
                    entry->newIllusion = isNew;
                    entry->illusionKnown = true;
                }
            }
        }
    }
}

// "!" and "*" from what the cache knows; a marker whose setting is off now is left off.
void MarkFromCache(GAME::GroundLabel& label, float scale) noexcept {
    // Only items that LearnAndMarkBracket recorded have an entry.
    const LabelMarkerEntry* entry = FindEntry(label.itemId);
    if (entry == nullptr) return;
    // The setting is checked again here, so switching it off hides a cached answer without
    // emptying the cache.
    if (entry->craftable && BPItems_Marker) {
        label.text.insert(0, kCraftableMarker);
        Widen(label, scale * kSmallMarkerWidth);
    }
    if (entry->newIllusion && NewIllusionMarker) {
        label.text.insert(0, kNewIllusionMarker);
        Widen(label, scale * kSmallMarkerWidth);
    }
}

}  // namespace

void PrependItemMarkers(const GAME::Item* item, mem::vector<GAME::GameTextLine>& lines) noexcept {
    // The test order lets an empty list or an unmarked first line return before any item lookup.
    if (!AnyMarkerOn() || lines.empty() || lines[0].textClass == kUnmarkedFirstLineClass) return;
    GAME::ItemEquipment* equipment = EquipmentById(host::Object::GetObjectId(AsObject(item)));
    if (equipment == nullptr) return;
    GAME::Item* marked = AsItem(equipment);
    if (!Markable(Classification(marked, true))) return;
    GameWString& name = lines[0].text;
    if (name.empty()) return;
    // Each insert goes to the front, so the name reads "*", bracket, "!", name, which is not the
    // order used on ground labels.
    if (BPItems_Marker && IsCraftable(marked)) name.insert(0, kCraftableMarker);
    if (const BracketMarker* marker = BracketMarkerOf(marked)) name.insert(0, marker->text);
    if (NewIllusionMarker)
        if (const std::int32_t slot = IllusionSlot(equipment); slot != 0 && IsNewIllusion(equipment, slot))
            name.insert(0, kNewIllusionMarker);
}

float GroundLabelFarDistance() noexcept {
    // Both settings must be on; otherwise the reach is 60.
    if (!PatchFrustumDistance || !UseHoverlookDll) return kNearLabelDistance;
    const float farClip = CameraFarClip;
    // A far clip of 400 gives 250, a far clip of 30 gives 60, and a far clip of 120 stays 120.
    if (farClip > kFarLabelDistance) return kFarLabelDistance;
    return std::max(kNearLabelDistance, farClip);
}

void Hook_ItemLabelMarkers(void* builderObject) noexcept {
    auto* builder = static_cast<GAME::GroundLabelBuilder*>(builderObject);
    // The list is emptied first, so only entities found in this frame's view get labels.
    builder->entities.clear();
    QueryEntitiesInView(builder);
    // The labels are added in ascending sort-key order.
    std::sort(builder->entities.begin(), builder->entities.end(),
              [](const GAME::Entity* a, const GAME::Entity* b) { return a->sortKey < b->sortKey; });
    // Only the labels of this pass are marked, whether or not the game emptied the list since the last one.
    const std::size_t first = builder->labels.size();
    // A label is not necessarily added for every entity, which is why the count is compared below.
    for (GAME::Entity* entity : builder->entities) host::AddGroundItemLabel(builder, entity);
    const bool none = builder->labels.size() == first;
    // A frame with no labels forgets everything learnt about items.
    if (none) ItemLabelMarkerCache.clear();
    if (none || !AnyMarkerOn()) {
        builder->entities.clear();
        return;
    }

    // A UI scale of 0.5 gives 1.5, so "[MI+]" widens by 56.25.
    const float scale = GetUiScale() + 1.0f;
    const std::uint32_t playerId = MainPlayerId();
    // The first loop adds bracket markers and fills the cache; the second reads the entries it
    // made.
    for (std::size_t i = first; i < builder->labels.size(); ++i)
        LearnAndMarkBracket(builder->labels[i], scale, playerId);
    for (std::size_t i = first; i < builder->labels.size(); ++i) MarkFromCache(builder->labels[i], scale);
    // The entities are not kept past the pass.
    builder->entities.clear();
}

GAME::ItemClassification Hook_Item_GetItemClassification(GAME::Item* item, bool wholeItem) noexcept {
    std::uint32_t remembered = 0;
    // With both colour settings off, 0 is stored, which also drops any id left from earlier.
    if (item != nullptr && (BgColorMIPlusPlusActive || BgColorDRActive))
        remembered = host::Object::GetObjectId(AsObject(item));
    // Each call overwrites the id, so the colour hook sees the item whose classification was asked
    // last.
    RememberedColorItemId.store(remembered, std::memory_order_relaxed);
    return host::Item::GetItemClassification(item, wholeItem);
}

GAME::Color* Hook_GameEngine_GetItemColor(GAME::GameEngine* gameEngine, GAME::Color* result,
                                          GAME::ItemClassification classification) noexcept {
    host::GameEngine::GetItemColor(gameEngine, result, classification);
    // The exchange clears the id, so it recolours at most one colour request.
    const std::uint32_t id = RememberedColorItemId.exchange(0, std::memory_order_relaxed);
    const bool mipp = BgColorMIPlusPlusActive;
    const bool dr = BgColorDRActive;
    if (id == 0 || (!mipp && !dr)) return result;
    GAME::ItemEquipment* equipment = EquipmentById(id);
    if (equipment == nullptr) return result;
    GAME::Item* item = AsItem(equipment);
    // Both affixes must be rare for either colour to apply.
    if (host::Item::GetPrefixClassification(item) != kRare || host::Item::GetSuffixClassification(item) != kRare)
        return result;
    const std::int32_t base = Classification(item, false);
    const ColorRGBA* colour = nullptr;
    // A rare base takes the MI++ colour and a base below rare takes the DR colour; a base above
    // rare keeps the game's colour.
    if (mipp && base == kRare)
        colour = &BgColorMIPlusPlus;
    else if (dr && base < kRare)
        colour = &BgColorDR;
    // The setting's colour replaces the game's colour in the caller's result.
    if (colour != nullptr) *result = GAME::Color{colour->R, colour->G, colour->B, colour->A};
    return result;
}

void EmptyItemLabelMarkerCache() noexcept { ItemLabelMarkerCache.clear(); }

// Storing 0 makes the next colour request keep the game's colour.
void ForgetRememberedColorItem() noexcept { RememberedColorItemId.store(0, std::memory_order_relaxed); }
