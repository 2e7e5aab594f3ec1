// Settings read: ColoredItemStats, ExtendedItemInfo, ShowIngredientsAsImage.
#include "gameplay/item_tooltips.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "gameplay/item_markers.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/item.h"
#include "hostapi/game/item_artifact_formula.h"
#include "hostapi/game/item_equipment.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/quest_item.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/startup.h"

#undef GetClassInfo  // windows.h's name for a window-class query, not the game's class record

namespace {

// The sizes of the game's own buffers for the name line and the extended information.
constexpr std::size_t kNameLineUnits = 1000;
constexpr std::size_t kExtendedInfoUnits = 1024;
using NameText = FixedWideText<kNameLineUnits>;

constexpr std::int32_t kStatLineClasses[] = {17, 18, 25, 31, 39, 40, 42, 66, 69};
constexpr GAME::ItemClassification kRare{2};
constexpr std::int32_t kHighestClassification = 4;
constexpr std::uint32_t kSmallIconHeight = 32;
constexpr std::uint32_t kMediumIconHeight = 64;
constexpr std::size_t kLastIngredient = 6;

struct NewLine {
    std::int32_t textClass;
    std::wstring_view text;
};
// The seasonal hat's lines at night on 31 October, from index 14 in this order; in 2021 one more at index 7.
constexpr std::size_t kHalloweenIndex = 14;
constexpr NewLine kHalloweenLines[] = {
    {0, L" "},
    {34, L"Granted Skills"},
    {35, L"Deadly Halloween (Passive Curse)"},
    {37, L"\"Look Out! It's an Ambush!\""},
};
constexpr std::size_t kYear2021Index = 7;
constexpr NewLine kYear2021Line = {18, L"+21% Chance to Scare the Living"};

// Ingredient icons too high for a line, and the small twin the game has of each.
struct IconTwin {
    std::string_view large;
    std::string_view small;
};
#define KV_MATERIAL(name) \
    { "items/craftingparts/materials/" name ".tex", "items/craftingparts/materials/" name "_32x32.tex" }
constexpr IconTwin kIconTwins[] = {
    {"items/misc/bitmaps/scrap01.tex", "items/misc/bitmaps/scrap01_32x32.tex"},
    KV_MATERIAL("material_a001_royaljelly"),
    KV_MATERIAL("material_a003_aethershard_a"),
    KV_MATERIAL("material_a004_aethercluster"),
    KV_MATERIAL("material_a005_bloodofchthon"),
    KV_MATERIAL("material_a006_taintedbrain"),
    KV_MATERIAL("material_a007_ancientheart"),
    KV_MATERIAL("material_a009_totem"),
    KV_MATERIAL("material_a010_cultistsigil"),
    KV_MATERIAL("quest_ugdenbloom"),
    KV_MATERIAL("craft_wendigospirit"),
    KV_MATERIAL("craft_heartdarkness"),
    KV_MATERIAL("craft_aetherialmutagen"),
    KV_MATERIAL("craft_aetherialmissive"),
    KV_MATERIAL("craft_eldritchessence"),
    KV_MATERIAL("craft_celestiallotus"),
};
#undef KV_MATERIAL
static_assert(std::size(kIconTwins) == 16);

template <class T>
const GAME::Item* AsItem(const T* object) noexcept {
    return reinterpret_cast<const GAME::Item*>(object);
}
// The game's item getters are not const; they change nothing we rely on.
GAME::Item* Mutable(const GAME::Item* item) noexcept { return const_cast<GAME::Item*>(item); }
const GAME::Object* AsObject(const void* object) noexcept { return static_cast<const GAME::Object*>(object); }

bool IsA(const void* object, const GAME::RTTI_ClassInfo& wanted) noexcept {
    return IsKindOf(GetClassInfo(object), &wanted);
}

bool IsStatLine(std::int32_t textClass) noexcept {
    return std::find(std::begin(kStatLineClasses), std::end(kStatLineClasses), textClass) != std::end(kStatLineClasses);
}

// A new line as the game makes its own: the text on the game's heap, flag 0.
void InsertLine(TooltipLines& lines, std::size_t index, std::int32_t textClass, std::wstring_view text,
                GAME::GraphicsTexture* image = nullptr) noexcept {
    lines.insert(index, GAME::GameTextLine{textClass, GameWString(text), 0, image});
}

// The game's text of a tag, copied out of the game's buffer at once; nothing for an empty tag.
void AppendLocalized(NameText& out, const GameString& tag) noexcept {
    if (tag.empty()) return;
    GAME::LocalizationManager* manager = host::LocalizationManager::Instance();
    if (manager == nullptr) return;
    if (const wchar_t* text = host::LocalizationManager::LocalizeWithoutParams(manager, tag.c_str())) out.Append(text);
}

void AppendItemColor(NameText& out, GAME::ItemClassification classification) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (gameEngine == nullptr) return;
    GameWString color;  // the game constructs its result over this empty string, which owns nothing
    host::GameEngine::GetItemColorText(gameEngine, &color, classification);
    out.Append(color.view());
}

// A rare base item has a colour of its own.
void AppendBaseColor(NameText& out, const GAME::Item* item) noexcept {
    const GAME::ItemClassification base = host::Item::GetItemClassification(Mutable(item), false);
    if (base == kRare)
        out.Append(L"{^L}");
    else
        AppendItemColor(out, base);
}

// The style tag's colour code. The name line leaves three quality words uncoloured; the description does not.
std::wstring_view StyleCode(std::string_view styleTag, bool nameLine) noexcept {
    if (styleTag == "tagStyleUniqueTier2") return L"{^A}";
    if (styleTag == "tagStyleUniqueTier3") return L"{^P}";
    if (nameLine && (styleTag == "tagQualityShieldA02" || styleTag == "tagQualityShieldA11" ||
                     styleTag == "tagQualityWeaponMetal05"))
        return {};
    return L"{^S}";
}

// The localized words of an item's name. The style word is the style tag's, or without one the quality tag's.
struct NameParts {
    NameText prefix;
    NameText style;
    NameText base;
    NameText suffix;

    explicit NameParts(const GAME::Item* item) noexcept {
        AppendLocalized(prefix, item->prefixTag);
        AppendLocalized(style, item->styleTag.empty() ? item->qualityTag : item->styleTag);
        AppendLocalized(base, item->baseTag);
        AppendLocalized(suffix, item->suffixTag);
    }
};

// The prefix and the style word that open both variants of the name, each behind its colour and followed by a
// blank.
void AppendPrefixAndStyle(NameText& name, const GAME::Item* item, const NameParts& parts, bool nameLine) noexcept {
    if (!parts.prefix.empty()) {
        AppendItemColor(name, host::Item::GetPrefixClassification(Mutable(item)));
        name.Append(parts.prefix.view()).Append(L" ");
    }
    if (!parts.style.empty())
        name.Append(StyleCode(item->styleTag.view(), nameLine)).Append(parts.style.view()).Append(L" ");
}

// The name written over the name line: prefix, style, base and suffix, each behind its colour, blank between.
void RebuildNameLine(const GAME::Item* item, TooltipLines& lines) noexcept {
    const GAME::ItemClassification whole = host::Item::GetItemClassification(Mutable(item), true);
    if (whole < 0 || whole > kHighestClassification) return;
    const std::int32_t nameClass = text_class::kNameLine + whole;
    if (std::none_of(lines.begin(), lines.end(), [&](const GAME::GameTextLine& l) { return l.textClass == nameClass; }))
        return;
    const NameParts parts(item);
    NameText name;
    AppendPrefixAndStyle(name, item, parts, true);
    AppendBaseColor(name, item);
    name.Append(parts.base.view());
    if (!parts.suffix.empty()) {
        name.Append(L" ");
        AppendItemColor(name, host::Item::GetSuffixClassification(Mutable(item)));
        name.Append(parts.suffix.view());
    }
    for (GAME::GameTextLine& line : lines)
        if (line.textClass == nameClass) line.text.assign(name.view());
}

// The description's variant of the name: each word that is there, behind its colour, followed by a blank but the
// suffix.
void RebuildDescription(const GAME::Item* item, GameWString& description) noexcept {
    const NameParts parts(item);
    NameText name;
    AppendPrefixAndStyle(name, item, parts, false);
    if (!parts.base.empty()) {
        AppendBaseColor(name, item);
        name.Append(parts.base.view()).Append(L" ");
    }
    if (!parts.suffix.empty()) {
        AppendItemColor(name, host::Item::GetSuffixClassification(Mutable(item)));
        name.Append(parts.suffix.view());
    }
    description.assign(name.view());
}

// The image and the cost the extended line shows for an item.
struct ItemIcon {
    GAME::GraphicsTexture* image = nullptr;
    std::int32_t cost = 0;
};

// A blueprint shows what it makes.
ItemIcon BlueprintIcon(const GAME::Item* item) noexcept {
    const auto* blueprint = reinterpret_cast<const GAME::ItemArtifactFormula*>(item);
    const std::uint32_t id = host::ItemArtifactFormula::GetArtifact(blueprint);
    if (id == 0) return {};
    GAME::ObjectManager* manager = host::Singleton_ObjectManager::Get();
    if (const GAME::ItemArtifact* artifact = GetItemArtifactById(manager, id))
        return {host::ItemArtifact::GetBitmap(artifact), host::Item::GetItemCost(item, false)};
    const GAME::Object* made = GetObjectById(manager, id);
    if (made == nullptr) return {};
    const GAME::Item* madeItem = AsItem(made);
    if (IsA(made, host::ItemRelic::GetRTTIClassInfo(nullptr)))
        return {host::ItemRelic::GetBitmap(reinterpret_cast<const GAME::ItemRelic*>(made)),
                host::Item::GetItemCost(madeItem, false)};
    if (IsA(made, host::OneShot::GetRTTIClassInfo(nullptr)))
        return {host::ItemArtifact::GetBitmap(reinterpret_cast<const GAME::ItemArtifact*>(made)),
                host::Item::GetItemCost(madeItem, false)};
    if (IsA(made, host::ItemEnchantment::GetRTTIClassInfo(nullptr))) {
        const auto* enchantment = reinterpret_cast<const GAME::ItemEnchantment*>(made);
        return {host::ItemEnchantment::GetBitmap(enchantment), host::ItemEnchantment::GetItemCost(enchantment, false)};
    }
    if (IsA(made, host::ItemArtifactFormula::GetRTTIClassInfo(nullptr))) {
        const auto* other = reinterpret_cast<const GAME::ItemArtifactFormula*>(made);
        return {host::ItemArtifactFormula::GetBitmap(other),
                host::ItemArtifactFormula::GetCreationCost(other, host::GameEngine::GetMainPlayer(GetGameEngine()))};
    }
    if (IsA(made, host::QuestItem::GetRTTIClassInfo(nullptr)))
        return {host::QuestItem::GetBitmap(reinterpret_cast<const GAME::QuestItem*>(made)),
                host::Item::GetItemCost(madeItem, false)};
    return {};
}

ItemIcon IconOf(const GAME::Item* item, ExtendedItemKind kind) noexcept {
    switch (kind) {
        case ExtendedItemKind::Artifact: {
            const auto* artifact = reinterpret_cast<const GAME::ItemArtifact*>(item);
            return {host::ItemArtifact::GetBitmap(artifact), host::ItemArtifact::GetItemCost(artifact, true)};
        }
        case ExtendedItemKind::Blueprint:
            return BlueprintIcon(item);
        case ExtendedItemKind::Equipment:
            if (!IsA(item, host::ItemEquipment::GetRTTIClassInfo(nullptr))) return {};
            const auto* equipment = reinterpret_cast<const GAME::ItemEquipment*>(item);
            return {host::ItemEquipment::GetBitmap(equipment), host::ItemEquipment::GetItemCost(equipment, true)};
    }
    return {};
}

// "Id: $<id>\nSeed: $<seed>\nFile: <record>\nSell Value: <value>" after the first line, with the item's image.
void AddInfoLine(const GAME::Item* item, TooltipLines& lines, ExtendedItemKind kind) noexcept {
    const ItemIcon icon = IconOf(item, kind);
    if (icon.image == nullptr) return;
    GAME::ItemReplicaInfo replica{};
    host::Item::GetItemReplicaInfo(item, replica);
    const GameString& file = host::Object::GetObjectName(AsObject(item));
    FixedWideText<kExtendedInfoUnits> text;
    text.Append(L"Id: $").AppendHex(host::Object::GetObjectId(AsObject(item)));
    text.Append(L"\nSeed: $").AppendHex(replica.seed);
    text.Append(L"\nFile: ").AppendBytes(file.view());
    text.Append(L"\nSell Value: ").AppendDecimal(SellValue(icon.cost));
    InsertLine(lines, 1, text_class::kExtendedInfo, text.view(), icon.image);
}

// A quest item's icon, or the small twin of one too high for the line.
void ShowQuestItemIcon(const GAME::QuestItem* quest, GAME::GameTextLine& line) noexcept {
    GAME::GraphicsTexture* bitmap = host::QuestItem::GetBitmap(quest);
    if (bitmap == nullptr || host::GraphicsTexture::GetHeight(bitmap) <= kSmallIconHeight) {
        line.image = bitmap;
        return;
    }
    const std::string_view path = quest->bitmapPath.view();
    const auto twin =
        std::find_if(std::begin(kIconTwins), std::end(kIconTwins), [&](const IconTwin& t) { return t.large == path; });
    if (twin == std::end(kIconTwins)) {
        line.image = bitmap;
        return;
    }
    GAME::Engine* engine = GetEngine();
    GAME::GraphicsEngine* graphics = engine != nullptr ? host::Engine::GetGraphicsEngine(engine) : nullptr;
    if (graphics == nullptr) return;
    const GameString small(twin->small);
    if (GAME::GraphicsTexture* texture = host::GraphicsEngine::LoadTexture(graphics, small)) line.image = texture;
}

// Equipment shows its icon and, above the line's text, the first line of its quality description.
void ShowEquipmentIcon(const GAME::ItemEquipment* equipment, GAME::GameTextLine& line) noexcept {
    GAME::GraphicsTexture* bitmap = host::ItemEquipment::GetBitmap(equipment);
    if (bitmap == nullptr) return;
    line.image = bitmap;
    const std::uint32_t height = host::GraphicsTexture::GetHeight(bitmap);
    const bool leadingBreak = height > kSmallIconHeight && !(height <= kMediumIconHeight && GetUiScale() > 0.5f);
    TooltipLines quality;
    if (IsA(equipment, host::Armor::GetStaticClassInfo()) || equipment->usesArmorQuality != 0)
        host::Armor::GetUIQualityDescription(reinterpret_cast<const GAME::Armor*>(equipment), quality);
    else
        host::Weapon::GetUIQualityDescription(reinterpret_cast<const GAME::Weapon*>(equipment), quality);
    if (quality.empty()) return;  // no quality line: the text stays as it is
    line.text.insert(0, L"\n");
    line.text.insert(0, quality[0].text.view());
    if (leadingBreak) line.text.insert(0, L"\n");
}

// The k-th ingredient line shows the blueprint's k-th ingredient (the seventh again beyond the seventh line).
void ShowIngredientIcons(const GAME::ItemArtifactFormula* blueprint, TooltipLines& lines) noexcept {
    GAME::ObjectManager* manager = host::Singleton_ObjectManager::Get();
    std::size_t k = 0;
    for (GAME::GameTextLine& line : lines) {
        if (line.textClass != text_class::kIngredientA && line.textClass != text_class::kIngredientB) continue;
        const std::uint32_t id = blueprint->ingredientIds[std::min(k++, kLastIngredient)];
        if (id == 0) continue;
        const GAME::Object* ingredient = GetObjectById(manager, id);
        if (ingredient == nullptr) continue;
        if (IsA(ingredient, host::QuestItem::GetRTTIClassInfo(nullptr)))
            ShowQuestItemIcon(reinterpret_cast<const GAME::QuestItem*>(ingredient), line);
        else if (IsA(ingredient, host::ItemRelic::GetRTTIClassInfo(nullptr)))
            line.image = host::ItemRelic::GetBitmap(reinterpret_cast<const GAME::ItemRelic*>(ingredient));
        else if (IsA(ingredient, host::ItemArtifact::GetRTTIClassInfo(nullptr)))
            line.image = host::ItemArtifact::GetBitmap(reinterpret_cast<const GAME::ItemArtifact*>(ingredient));
        else if (IsA(ingredient, host::ItemEquipment::GetRTTIClassInfo(nullptr)))
            ShowEquipmentIcon(reinterpret_cast<const GAME::ItemEquipment*>(ingredient), line);
    }
}

// The seasonal hat's lines, at night on 31 October. A shorter list gets them at its end.
void AddSeasonalLines(const GAME::Item* item, TooltipLines& lines) noexcept {
    if (!IsHalloween || !EqualsIgnoreCase(item->recordName.view(), HalloweenHatRecord)) return;
    GAME::Engine* engine = GetEngine();
    // Without the engine's ambiance manager the night cannot be told.
    if (engine == nullptr || engine->ambianceManager == nullptr) return;
    if (host::AmbianceManager::GetIsDay(engine->ambianceManager)) return;
    const std::size_t count = lines.size();
    const std::size_t at = std::min(kHalloweenIndex, count);
    for (auto line = std::rbegin(kHalloweenLines); line != std::rend(kHalloweenLines); ++line)
        InsertLine(lines, at, line->textClass, line->text);
    if (IsYear2021) InsertLine(lines, std::min(kYear2021Index, count), kYear2021Line.textClass, kYear2021Line.text);
}

// The outermost of our builders of an item's tooltip adds its extended information. A builder that runs inside
// another for the same item (a blueprint's tooltip is built on the equipment's) leaves it to the outer one, so
// that the information and the ingredient icons are added once.
thread_local const GAME::Item* ItemBeingBuilt = nullptr;

// Runs the game's builder; true when it ran inside another of ours for the same item.
template <class Build>
bool BuildInside(const GAME::Item* item, Build&& build) noexcept {
    const GAME::Item* outer = ItemBeingBuilt;
    ItemBeingBuilt = item;
    build();
    ItemBeingBuilt = outer;
    return outer == item;
}

// With the stat colours on, the equipment's builder adds the markers once it has rebuilt the name line; the
// item's builder that runs inside it for the same item leaves them to it, so that they are added once.
thread_local const GAME::Item* MarkedByEquipmentBuilder = nullptr;

}  // namespace

void ColorizeItemStatLines(TooltipLines& lines) noexcept {
    for (GAME::GameTextLine& line : lines) {
        if (!IsStatLine(line.textClass)) continue;
        GameWString& text = line.text;
        for (const DamageTypeColor& pair : DamageTypeColorCodes) {
            const std::size_t p = text.view().find(pair.text);
            if (p == std::wstring_view::npos) continue;
            if (p >= 2 && text.data()[p - 2] == L'^') {
                text.data()[p - 2] = pair.code[0];
                text.data()[p - 1] = pair.code[1];
            } else {
                text.insert(p, pair.code);
            }
        }
    }
}

void ColorizeItemStatLinesWhenOn(TooltipLines& lines) noexcept {
    if (ColoredItemStats) ColorizeItemStatLines(lines);
}

std::int32_t SellValue(std::int32_t cost) noexcept {
    // Twice a cost near the 32-bit limit would wrap: doubled in 64 bits, then shown in single precision.
    const float doubled = static_cast<float>(2 * static_cast<std::int64_t>(cost));
    return static_cast<std::int32_t>(std::roundf(doubled * 0.01f));
}

void AddExtendedItemInfo(const GAME::Item* item, TooltipLines& lines, ExtendedItemKind kind) noexcept {
    if (item == nullptr || lines.size() <= 2) return;
    if (ExtendedItemInfo) AddInfoLine(item, lines, kind);
    if (ShowIngredientsAsImage && IsA(item, host::ItemArtifactFormula::GetRTTIClassInfo(nullptr)))
        ShowIngredientIcons(reinterpret_cast<const GAME::ItemArtifactFormula*>(item), lines);
}

void Hook_GameEngine_GenerateUISkillText(TooltipLines& lines) noexcept {
    host::GameEngine::GenerateUISkillText(lines);
    ColorizeItemStatLinesWhenOn(lines);
}

void Hook_ItemEquipment_GetUIDisplayText(const GAME::ItemEquipment* self, TooltipLines& lines) noexcept {
    const GAME::Item* item = AsItem(self);
    const bool colored = ColoredItemStats;
    const GAME::Item* outerMarked = MarkedByEquipmentBuilder;
    if (colored) MarkedByEquipmentBuilder = item;
    const bool inside = BuildInside(item, [&] { host::ItemEquipment::GetUIDisplayText(self, lines); });
    MarkedByEquipmentBuilder = outerMarked;
    if (!inside) {
        if (IsA(item, host::ItemArtifactFormula::GetRTTIClassInfo(nullptr)))
            AddExtendedItemInfo(item, lines, ExtendedItemKind::Blueprint);
        else if (IsA(item, host::ItemEquipment::GetRTTIClassInfo(nullptr)))
            AddExtendedItemInfo(item, lines, ExtendedItemKind::Equipment);
    }
    AddSeasonalLines(item, lines);
    if (!colored) return;
    ColorizeItemStatLines(lines);
    RebuildNameLine(item, lines);
    PrependItemMarkers(item, lines);
}

void Hook_ItemArtifact_GetUIDisplayText(const GAME::ItemArtifact* self, TooltipLines& lines) noexcept {
    const GAME::Item* item = AsItem(self);
    if (!BuildInside(item, [&] { host::ItemArtifact::GetUIDisplayText(self, lines); }))
        AddExtendedItemInfo(item, lines, ExtendedItemKind::Artifact);
    ColorizeItemStatLinesWhenOn(lines);
}

void Hook_ItemArtifactFormula_GetUIDisplayText(const GAME::ItemArtifactFormula* self, TooltipLines& lines) noexcept {
    const GAME::Item* item = AsItem(self);
    if (!BuildInside(item, [&] { host::ItemArtifactFormula::GetUIDisplayText(self, lines); }))
        AddExtendedItemInfo(item, lines, ExtendedItemKind::Blueprint);
    ColorizeItemStatLinesWhenOn(lines);
}

void Hook_Item_GetUIDisplayText(const GAME::Item* self, TooltipLines& lines) noexcept {
    host::Item::GetUIDisplayText(self, lines);
    if (MarkedByEquipmentBuilder != self) PrependItemMarkers(self, lines);
}

void Hook_Weapon_CreateUIAttributeText(const GAME::Weapon* self, TooltipLines& lines) noexcept {
    host::Weapon::CreateUIAttributeText(self, lines);
    if (self == nullptr || !host::Weapon::IsRanged(self)) return;
    const float chance = host::Weapon::GetProjectilePiercingChance(self);
    if (!(chance > 0.0f)) return;
    const auto attack = std::find_if(lines.begin(), lines.end(), [](const GAME::GameTextLine& line) {
        return line.textClass == text_class::kAttackLine;
    });
    if (attack == lines.end()) return;
    GAME::LocalizationManager* manager = host::LocalizationManager::Instance();
    if (manager == nullptr) return;
    const wchar_t* text =
        host::LocalizationManager::Localize(manager, "ProjectilePiercingChance", static_cast<double>(chance));
    if (text != nullptr)
        InsertLine(lines, static_cast<std::size_t>(attack - lines.begin()) + 1, text_class::kPiercing, text);
}

GameWString* Hook_Weapon_GetGameDescription(GAME::Weapon* self, GameWString* result, bool a, bool b) noexcept {
    host::Weapon::GetGameDescription(self, result, a, b);
    if (ColoredItemStats) RebuildDescription(AsItem(self), *result);
    return result;
}

GameWString* Hook_Armor_GetGameDescription(GAME::Armor* self, GameWString* result, bool a, bool b) noexcept {
    host::Armor::GetGameDescription(self, result, a, b);
    if (ColoredItemStats) RebuildDescription(AsItem(self), *result);
    return result;
}
