/*
 * Builds the info-box lines for buffs, debuffs, devotion and item skills and cooldowns, and keeps
 * a proc log of recent skill activations that is drawn as a row of icons with text. The two
 * SkillServices_Character hooks feed LogProc, which writes ProcLog under g_procLogLock through
 * ProcLogGuard and then passes the call on to the game. DrawProcIconList copies the live entries
 * out under the lock in TakeLiveEntries, dropping expired ones, and does its skill lookups and
 * drawing without the lock. BuildSkillStatusLines reads the frame UI's buff and debuff bars and
 * the player's skill manager. AutoCastPets activates ready summoning hot slots whose pets are
 * below the skill's limit.
 */
#include "overlay/skill_tracker.h"

#include <windows.h>
// windows.h names a function of its own GetClassInfo; ours is object_lookup.h's.
#undef GetClassInfo

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <new>
#include <vector>

#include "hostapi/game/bar_entry.h"
#include "hostapi/game/character.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game/play_stats.h"
#include "hostapi/game/player_hot_slot_ctrl.h"
#include "hostapi/game/skill.h"
#include "hostapi/game/skill_active_state.h"
#include "hostapi/game/skill_modifier_data.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game/skill_services_character.h"
#include "hostapi/game/skill_state.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/damage_stats.h"
#include "overlay/info_box_lines.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/settings.h"

// One entry per skill, keyed by the skill's object id as a signed value; in this file every access
// holds ProcLogGuard.
std::map<std::int32_t, ProcLogEntry> ProcLog;

namespace {

// Taken exclusively by ProcLogGuard; the hooks may log from a different thread than the one that
// draws.
RwLock g_procLogLock;

// Bar entries and skills.
constexpr std::int32_t kTimerKind = 1;         // an attribute timer on the buff bar; the debuffs that get a line
constexpr std::int32_t kUnusedSkillState = 2;  // the entry's skill is not used
constexpr std::int32_t kPetSkillType = 2;
constexpr std::int32_t kDevotionSkill = 3;
constexpr std::int32_t kCooldownReason = 1;
constexpr std::int32_t kShortestCooldownShown = 90;  // ms
constexpr std::int32_t kStrongMonster = 2;           // the classification from which a monster's skills are logged
// OwnClassIs compares the object's own class name to these exactly, so classes derived from them
// do not match.
constexpr std::string_view kShieldClasses[] = {"Skill_PassiveOnHitBuffShield", "Skill_BuffSelfShield"};
constexpr std::string_view kSummoningClasses[] = {"Skill_TargetedSpawnPet", "Skill_SpawnPet"};

// The proc icons: a row of squares from (200, 10).
constexpr GAME::Rect kFirstIcon{200.0f, 10.0f, 16.0f, 16.0f};
// Each drawn icon moves the next square right by its width plus this gap: 16 + 4 = 20, so the
// second icon sits at x = 220.
constexpr float kIconGap = 4.0f;
constexpr std::string_view kFallbackIcon = "ui/skills/icons/skillicon_devotionstar01_up.tex";
constexpr GAME::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// What a debuff's damage is shown as.
enum class DebuffLabel : std::uint8_t { None, Dps, PercentReduction, Reduction, ChanceToMiss };
// Types not listed stay None, since the array is value-initialised; an index past
// CombatAttributeTypeCount would fail at compile time, because the table is built in a constant
// expression.
constexpr std::array<DebuffLabel, CombatAttributeTypeCount> DebuffLabels() {
    std::array<DebuffLabel, CombatAttributeTypeCount> labels{};
    for (int t : {2, 5, 6, 7, 8, 9, 10, 11, 15, 20, 21}) labels[t] = DebuffLabel::Dps;
    for (int t : {17, 18, 19, 28, 30, 31, 32, 34, 36}) labels[t] = DebuffLabel::PercentReduction;
    for (int t : {22, 23, 24, 25, 33, 35, 37}) labels[t] = DebuffLabel::Reduction;
    for (int t : {26, 27}) labels[t] = DebuffLabel::ChanceToMiss;
    return labels;
}
constexpr std::array<DebuffLabel, CombatAttributeTypeCount> kDebuffLabels = DebuffLabels();

// Room for a skill's name where it is kept before its line is written.
constexpr std::size_t kNameCapacity = 256;

GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }
const GAME::Object* AsObject(const void* object) noexcept { return static_cast<const GAME::Object*>(object); }
std::uint32_t ObjectId(const void* object) noexcept { return host::Object::GetObjectId(AsObject(object)); }
GAME::ObjectManager* Objects() noexcept { return host::Singleton_ObjectManager::Get(); }
// An id of 0 gives null without a lookup.
GAME::Skill* SkillOf(std::uint32_t id) noexcept { return id != 0 ? GetSkillById(Objects(), id) : nullptr; }

// False when the object has no class record or the record has no name.
bool OwnClassIs(const void* object, std::span<const std::string_view> names) noexcept {
    const GAME::RTTI_ClassInfo* record = GetClassInfo(object);
    if (record == nullptr || record->name == nullptr) return false;
    return std::find(names.begin(), names.end(), std::string_view(record->name)) != names.end();
}

const wchar_t* Localized(const GameString& tag) noexcept { return LocalizedText(tag.c_str()); }

void Format(std::span<wchar_t> out, const wchar_t* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    std::vswprintf(out.data(), out.size(), format, args);
    va_end(args);
    // The last element is set to zero after formatting, so the buffer always ends in a terminator
    // whatever vswprintf left on an overlong result; out must not be empty.
    out.back() = L'\0';
}

// The localized display name, or without one the record's file name.
void SkillName(const GAME::Skill* skill, std::span<wchar_t> out) noexcept {
    // With no display tag the name comes from the record path: "records/skills/fire_nova.dbr"
    // gives "fire_nova".
    const GameString& tag = host::Skill::GetDisplayNameTag(skill);
    if (tag.empty())
        SkillNameFromRecord(host::Object::GetObjectName(AsObject(skill)).view(), out);
    else
        Format(out, L"%ls", Localized(tag));
}

const GAME::PlayStats* PlayStatsOf(GAME::Player* player) noexcept {
    return player != nullptr ? host::Character::GetPlayStats(AsCharacter(player)) : nullptr;
}

// One of the player's pets: an id in his pen that names a monster.
bool IsPetOf(GAME::Player* player, std::uint32_t id) noexcept {
    // The pen's list is circular, with pen->pets as its sentinel; an id counts only while it still
    // resolves to a monster.
    const GAME::PetPen* pen = host::Character::GetPetPen(AsCharacter(player));
    if (pen == nullptr || pen->pets == nullptr) return false;
    for (const GAME::ListNode<GAME::PetPenEntry>* node = pen->pets->next; node != pen->pets; node = node->next)
        if (node->value.petId == id && GetMonsterById(Objects(), id) != nullptr) return true;
    return false;
}

bool IsStrongMonster(GAME::Character* character) noexcept {
    // AsMonster gives null for a character that is not a monster; only classification 2 and above
    // counts as strong.
    GAME::Monster* monster = AsMonster(character);
    return monster != nullptr && host::Monster::GetMonsterClassification(monster) >= kStrongMonster;
}

// ---- the proc log

// The entry a skill's activation or hit makes: for the main player and his pets, and for strong monsters' own
// skills. Timed by the main player's play-time counter.
void LogProc(GAME::SkillServices_Character* self, const GAME::Skill* skill) noexcept {
    // A skill without an owner, or a session without a main player's play statistics, makes no
    // entry.
    GAME::Character* owner = self != nullptr ? self->owner : nullptr;
    if (owner == nullptr) return;
    GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    const GAME::PlayStats* stats = PlayStatsOf(player);
    if (stats == nullptr) return;  // no main player: no clock to time the entry by
    // A skill that fires again while its entry lives changes nothing: nothing to make.
    const std::uint32_t skillId = ObjectId(skill);
    {
        // The first check holds the lock only briefly; the name and modifier lookups run without
        // it, and the insertion below retakes it, where try_emplace catches an entry another
        // thread made in between.
        ProcLogGuard guard;
        if (ProcLog.contains(static_cast<std::int32_t>(skillId))) return;
    }

    wchar_t name[kNameCapacity];
    SkillName(skill, name);
    GAME::SkillModifierData modifiers{};
    host::Skill::GetSkillModifierData(skill, modifiers, true);
    // Clamped by ProcDuration to 0..kLongestProcDuration.
    const std::int32_t duration = ProcDuration(modifiers.duration);
    const bool isPet = IsPetOf(player, ObjectId(owner));

    // A modifier's activation is shown under the skill it modifies.
    const GAME::SkillManager* manager = owner->skillManager();
    // The skill's reference number leads to the skill it belongs to; when that skill exists, its
    // name replaces the modifier's.
    const std::uint32_t reference = host::SkillManager::GetSkillReferenceNumber(manager, skillId);
    const GAME::Skill* base = SkillOf(host::SkillManager::GetSkillIdFromReference(manager, reference));
    if (base != nullptr) SkillName(base, name);

    wchar_t text[kInfoLineCapacity];
    // The player's own skills and his pets' skills get the buff colour, with "(P)" for pets; a
    // strong monster's skill is logged in yellow only when no base skill was found; every other
    // owner's skill is not logged.
    if (owner == AsCharacter(player) || isPet)
        Format(text, isPet ? L"%ls * %ls (P)" : L"%ls * %ls", BuffsColorCodeW.c_str(), name);
    else if (base == nullptr && IsStrongMonster(owner))
        Format(text, L"{^y} ** %ls", name);
    else
        return;

    // The start time is read before the lock is taken.
    const std::uint32_t start = stats->playTime;
    ProcLogGuard guard;
    // try_emplace may throw on allocation; the outer catch drops the entry silently.
    try {
        const auto [entry, added] = ProcLog.try_emplace(static_cast<std::int32_t>(skillId));
        if (!added) return;  // an entry stays until it expires
        entry->second.start = start;
        entry->second.duration = duration;
        try {
            entry->second.text.assign(text);
        } catch (...) {
            // An entry whose text could not be stored is removed, so no entry with an empty text
            // stays in the log.
            ProcLog.erase(entry);
        }
    } catch (...) {
    }
}

// The live entries of one frame, copied out of the log so that the game is never called under its lock. Their
// storage is kept from frame to frame.
struct ShownProc {
    std::int32_t skillId;
    std::wstring text;
};
// Grows as needed and never shrinks; only the first g_shownCount entries are valid this frame, and
// the rest keep their strings so their storage is reused.
std::vector<ShownProc> g_shown;
std::size_t g_shownCount = 0;

void TakeLiveEntries(std::uint32_t now) noexcept {
    ProcLogGuard guard;
    g_shownCount = 0;
    for (auto it = ProcLog.begin(); it != ProcLog.end();) {
        // Expired entries are erased during the walk, and erase returns the next position, so no
        // iterator is used after erasing.
        if (ProcEntryExpired(it->second, now)) {
            it = ProcLog.erase(it);
            continue;
        }
        try {
            // When an allocation fails the entry is simply not shown this frame; it stays in the
            // log.
            if (g_shownCount == g_shown.size()) g_shown.emplace_back();
            g_shown[g_shownCount].skillId = it->first;
            g_shown[g_shownCount].text.assign(it->second.text);
            ++g_shownCount;
        } catch (...) {
        }
        ++it;
    }
}

// The fallback icon's path, made on first use and kept for the process.
GameString* g_fallbackIconPath = nullptr;

// The icons of one frame: each texture looked up once.
class IconLoader {
public:
    // Made for one frame; the fallback texture is looked up at most once per loader.
    explicit IconLoader(GAME::GraphicsEngine* graphics) noexcept : graphics_(graphics) {}

    // Uses the skill's profile, else the game engine's default profile; a missing profile, empty
    // icon path or failed load gives the fallback, which may itself be null.
    GAME::GraphicsTexture* IconOf(const GAME::Skill* skill) noexcept {
        const GAME::SkillProfile* profile = host::Skill::GetSkillProfile(skill);
        if (profile == nullptr) {
            GAME::GameEngine* gameEngine = GetGameEngine();
            if (gameEngine != nullptr) profile = gameEngine->defaultSkillProfile();
        }
        GAME::GraphicsTexture* texture = nullptr;
        if (profile != nullptr && !profile->iconPath.empty())
            texture = host::GraphicsEngine::LoadTexture(graphics_, profile->iconPath);
        return texture != nullptr ? texture : Fallback();
    }

private:
    GAME::GraphicsTexture* Fallback() noexcept {
        // The flag is set before loading, so a failed load is not retried within the same frame.
        if (fallbackLoaded_) return fallback_;
        fallbackLoaded_ = true;
        // Allocated with nothrow and kept for the process; if the allocation fails, the next
        // loader tries again.
        if (g_fallbackIconPath == nullptr) g_fallbackIconPath = new (std::nothrow) GameString(kFallbackIcon);
        if (g_fallbackIconPath != nullptr)
            fallback_ = host::GraphicsEngine::LoadTexture(graphics_, *g_fallbackIconPath);
        return fallback_;
    }

    GAME::GraphicsEngine* graphics_;
    GAME::GraphicsTexture* fallback_ = nullptr;
    bool fallbackLoaded_ = false;
};

// ---- the skill lines

const wchar_t* BuffColour() noexcept { return BuffsColorCodeW.c_str(); }

// What the buff rules look at of a bar entry with a skill.
struct SkillBuff {
    GAME::Skill* skill;
    const GameString* tag;
    // c and m are the bar entry's current and maximum values as given.
    std::int32_t c;
    std::int32_t m;
    bool enabled;   // E
    bool active;    // A
    bool ownRules;  // F
};

void WriteNameLine(const InfoLineWriter& out, const SkillBuff& b) noexcept {
    WriteInfoLine(out, L"%ls %ls", BuffColour(), Localized(*b.tag));
}

// c in red below m; the name alone once c reaches m.
void WriteRatioLine(const InfoLineWriter& out, const SkillBuff& b) noexcept {
    // With c = 2 and m = 5 the line reads "Name (2/5)" with the 2 in red; once c is 5 or more only
    // the name is written.
    if (b.c >= b.m)
        WriteNameLine(out, b);
    else
        WriteInfoLine(out, L"%ls %ls (%ls%d%ls/%d)", BuffColour(), Localized(*b.tag), L"{^r}", b.c, BuffColour(), b.m);
}

// The time left while the buff runs, else its name unless only temporary buffs are shown.
void WriteTimeLine(const InfoLineWriter& out, const SkillBuff& b) noexcept {
    // c is taken as milliseconds, rounded up by +1: c = 3,725,000 gives s = 3726, h = 1, mm = 2,
    // ss = 6, so "(01:02:06)"; c = 95,000 gives "(01:36)"; c = 4,500 gives "(5)".
    if (b.m > 1000 && b.m != b.c) {
        const std::int32_t s = b.c / 1000 + 1;
        const std::int32_t h = s / 3600;
        const std::int32_t mm = s / 60 - 60 * h;
        const std::int32_t ss = s - 60 * (s / 60);
        if (h != 0)
            WriteInfoLine(out, L"%ls %ls (%02d:%02d:%02d)", BuffColour(), Localized(*b.tag), h, mm, ss);
        else if (s / 60 != 0)
            WriteInfoLine(out, L"%ls %ls (%02d:%02d)", BuffColour(), Localized(*b.tag), mm, ss);
        else
            WriteInfoLine(out, L"%ls %ls (%d)", BuffColour(), Localized(*b.tag), ss);
        return;
    }
    if (ShowOnlyTempBuffs) return;
    // When only temporary buffs are shown, nothing is written here; otherwise a small maximum (99
    // or less) on an enabled, inactive skill without its own rules and not yet full gets a ratio
    // line, and every other entry its name.
    if (b.m <= 99 && b.enabled && !b.active && !b.ownRules && b.m != b.c)
        WriteRatioLine(out, b);
    else
        WriteNameLine(out, b);
}

void WriteCountLine(const InfoLineWriter& out, const SkillBuff& b) noexcept {
    // Only a positive count with a positive maximum writes "(c/m)"; anything else is handled as a
    // timed buff.
    if (b.c > 0 && b.m > 0)
        WriteInfoLine(out, L"%ls %ls (%d/%d)", BuffColour(), Localized(*b.tag), b.c, b.m);
    else
        WriteTimeLine(out, b);
}

void WriteCooldownCountLine(const InfoLineWriter& out, const SkillBuff& b) noexcept {
    // The cooldown suffix appears only when the skill waits for its cooldown, has more than 90 ms
    // left, is enabled or inactive, and its completion is not 1; the seconds round up, so 4,200 ms
    // shows 5.
    const std::int32_t r = host::Skill::GetCooldownRemaining(b.skill);
    if (host::Skill::GetReason(b.skill) == kCooldownReason && r > kShortestCooldownShown && (b.enabled || !b.active) &&
        host::Skill::GetCooldownCompletion(b.skill) != 1.0f)
        WriteInfoLine(out, L"%ls %ls (%d/%d) CD: %d", BuffColour(), Localized(*b.tag), b.c, b.m, r / 1000 + 1);
    else
        WriteInfoLine(out, L"%ls %ls (%d/%d)", BuffColour(), Localized(*b.tag), b.c, b.m);
}

void AppendSkillBuffLine(const InfoLineWriter& out, const GAME::BarEntry& entry) noexcept {
    GAME::Skill* skill = SkillOf(entry.skillId);
    if (skill == nullptr) return;
    const GameString& tag = host::Skill::GetDisplayNameTag(skill);
    if (tag.empty()) return;
    const SkillBuff b{skill,
                      &tag,
                      entry.current,
                      entry.maximum,
                      host::Skill::IsSkillEnabled(skill),
                      host::Skill::GetActiveState(skill).active != 0,
                      skill->ownBuffRules != 0};
    // Own-rule skills never take the shield path.
    const bool shield = !b.ownRules && OwnClassIs(skill, kShieldClasses);
    const bool summonsAreTemporary = SummonSkillsAreTempBuffs;
    // The first matching branch wins: an own-rule skill that is inactive with m = 5000 writes
    // nothing, while one with m = 500 that is also disabled may get the cooldown count line.
    if (!b.ownRules && (shield || !b.enabled))
        WriteCountLine(out, b);
    else if (!b.ownRules && !b.active && summonsAreTemporary && b.m > 0)
        WriteRatioLine(out, b);
    else if (b.ownRules && !b.active && b.m > 1000)
        return;
    else if (b.ownRules && !b.enabled && !b.active && b.m > 0 && b.m <= 1000) {
        if (!ShowOnlyTempBuffs || summonsAreTemporary) WriteCooldownCountLine(out, b);
    } else
        WriteTimeLine(out, b);
}

// An entry without a usable skill: an attribute timer, or an attribute by its name.
void AppendAttributeLine(const InfoLineWriter& out, const GAME::BarEntry& entry) noexcept {
    // Both name tables are indexed by this type, so it is checked first.
    const std::int32_t type = entry.attributeType;
    // The names cover the game's types only; any other index would read past them.
    if (type < 0 || type >= static_cast<std::int32_t>(CombatAttributeTypeCount)) return;
    const wchar_t* name = CombatAttributeTypeNames[type].c_str();
    const std::int32_t c = entry.current;
    const std::int32_t m = entry.maximum;
    // n is the whole seconds left, counted per second: m = 10,000 and c = 3,500 give 10 − 3 = 7.
    if (entry.kind == kTimerKind && entry.skillId == 0 && entry.state != kUnusedSkillState) {
        const std::int32_t n = m / 1000 - c / 1000;
        if (ShowOnlyTempBuffs) {
            if (m > 1000 && m != c) WriteInfoLine(out, L"%ls %ls (%d)", BuffColour(), name, n);
        } else if (m <= 99) {
            WriteInfoLine(out, L"%ls %ls", BuffColour(), name);
        } else {
            WriteInfoLine(out, L"%ls %ls (%d)", BuffColour(), name, n);
        }
        return;
    }
    // A non-timer entry of type 0 writes no line.
    if (type != 0) WriteInfoLine(out, L"%ls %ls", BuffColour(), name);
}

void AppendBuffLines(const InfoLineWriter& out, const GAME::GameUI& ui) noexcept {
    for (const GAME::BarEntry* entry : ui.buffBar) {
        if (entry == nullptr) continue;
        // Entries with no skill id, or whose skill is marked unused, go the attribute way.
        if (entry->skillId == 0 || entry->state == kUnusedSkillState)
            AppendAttributeLine(out, *entry);
        else
            AppendSkillBuffLine(out, *entry);
    }
}

// The first living pet the skill summoned, with the time it has left.
void AppendPetLine(const InfoLineWriter& out, GAME::Character* player, const GAME::SkillManager* manager,
                   GAME::Skill* skill, std::uint32_t skillId, const GameString& tag) noexcept {
    // Only a pet-type skill of the spawn-pet class, with a level above 0, can have a pet line.
    if (host::Skill::GetSkillType(skill) != kPetSkillType) return;
    if (!IsKindOf(GetClassInfo(skill), &host::Skill_SpawnPet::GetRTTIClassInfo(nullptr))) return;
    if (host::Skill::GetSkillLevel(skill) == 0) return;
    const GAME::PetPen* pen = host::Character::GetPetPen(player);
    if (pen == nullptr || pen->count == 0 || pen->pets == nullptr) return;
    // The first pet that still exists, was summoned by this skill's reference, has a controller
    // and a positive lifetime gets the line; 12,400 ms shows 13.
    for (const GAME::ListNode<GAME::PetPenEntry>* node = pen->pets->next; node != pen->pets; node = node->next) {
        GAME::Monster* pet = GetMonsterById(Objects(), node->value.petId);
        if (pet == nullptr) continue;
        if (host::SkillManager::GetSkillIdFromReference(manager, node->value.skillReference) != skillId) continue;
        const std::uint32_t controllerId = host::Character::GetControllerId(reinterpret_cast<GAME::Character*>(pet));
        GAME::ControllerMonster* controller = GetControllerMonsterById(Objects(), controllerId);
        if (controller == nullptr) continue;
        const std::int32_t lifetime = host::ControllerMonster::GetLifeTime(controller);
        if (lifetime <= 0) continue;
        WriteInfoLine(out, L"{^i} %ls %ls (%d)", BuffColour(), Localized(tag), lifetime / 1000 + 1);
        return;
    }
}

bool IsPassive(const GAME::Skill* skill) noexcept {
    return IsKindOf(GetClassInfo(skill), &host::Skill_Passive::GetRTTIClassInfo(nullptr));
}

void AppendDevotionAndItemLines(const InfoLineWriter& out, GAME::Character* player) noexcept {
    const bool items = ShowItemSkills;
    const bool inactiveItems = ShowInactiveItemSkills;
    const bool devotions = ShowDevotionSkills;
    const bool inactiveDevotions = ShowInactiveDevotionSkills;
    // With all four settings off, or no player, no skill is looked at.
    if (!(items || inactiveItems || devotions || inactiveDevotions) || player == nullptr) return;
    const GAME::SkillManager* manager = host::Character::GetSkillManager(player);
    if (manager == nullptr) return;
    for (const std::uint32_t id : host::SkillManager::GetActiveSkillList(manager)) {
        GAME::Skill* skill = SkillOf(id);
        if (skill == nullptr) continue;
        // A skill is taken when it is an item skill and an item setting is on, or a granted effect
        // and a devotion setting is on.
        const bool taken = ((items || inactiveItems) && host::Skill::IsItemSkill(skill)) ||
                           ((devotions || inactiveDevotions) && host::Skill::IsGrantedEffect(skill));
        if (!taken) continue;
        const GameString& tag = host::Skill::GetDisplayNameTag(skill);
        // The pet line is written before the own-rules test, so a summon with its own buff rules
        // still gets its pet line.
        if (!tag.empty()) AppendPetLine(out, player, manager, skill, id, tag);
        if (tag.empty() || skill->ownBuffRules != 0) continue;

        const bool enabled = host::Skill::IsSkillEnabled(skill);
        // Level 1 or lower, not auto-cast and not passive: only devotion skills of kind 3 with a
        // profile go on; an enabled one with a parent and points shows "(points/max)", one without
        // a parent shows the "(!)" line.
        if (host::Skill::GetSkillLevel(skill) <= 1 && !host::Skill::IsItemSkillAuto(skill) && !IsPassive(skill)) {
            if (!(devotions || inactiveDevotions) || skill->devotionKind != kDevotionSkill) continue;
            const GAME::SkillProfile* profile = host::Skill::GetSkillProfile(skill);
            if (profile == nullptr) continue;
            const std::uint32_t points = host::Skill::GetSkillState(skill).points;
            const bool hasParent = host::Skill::GetDevotionParent(skill) != nullptr;
            if (devotions && enabled && hasParent && points != 0)
                WriteInfoLine(out, L"{^i} %ls %ls (%d/%d)", BuffColour(), Localized(tag), static_cast<int>(points),
                              profile->maxPoints);
            else if (inactiveDevotions && enabled && !hasParent && points != 0)
                WriteInfoLine(out, L"{^-} (!)%ls %ls", BuffColour(), Localized(tag));
            continue;
        }
        // Every other taken skill: an enabled one gets a plain line, a disabled one that is not
        // active gets the "(!)" line when inactive item skills are shown.
        if (items && enabled)
            WriteInfoLine(out, L"{^i} %ls %ls", BuffColour(), Localized(tag));
        else if (inactiveItems && !enabled && host::Skill::GetActiveState(skill).active == 0)
            WriteInfoLine(out, L"{^i} (!)%ls %ls", BuffColour(), Localized(tag));
    }
}

// A cooldown worth showing: long enough in all, more than 90 ms still to run, and the reason the skill waits.
// Item skills need the reason only while they are enabled.
bool CooldownShown(const GAME::Skill* skill, bool itemSkill, std::int32_t threshold, std::int32_t& remaining) noexcept {
    // remaining receives the cooldown left even when the answer is false.
    const std::int32_t r = host::Skill::GetCooldownRemaining(skill);
    remaining = r;
    const bool enabled = host::Skill::IsSkillEnabled(skill);
    const bool reason = host::Skill::GetReason(skill) == kCooldownReason;
    // For item skills the cooldown reason is needed only while the skill is enabled; disabled ones
    // need only more than 90 ms left.
    if (itemSkill) {
        if (enabled ? !(reason && r > kShortestCooldownShown) : !(r > kShortestCooldownShown)) return false;
    } else {
        if (!reason) return false;
        if (!enabled && host::Skill::GetActiveState(skill).active != 0) return false;
        if (!(r > kShortestCooldownShown)) return false;
    }
    // Then the whole cooldown must reach the threshold, some time must be left and completion must
    // not be 1.
    if (host::Skill::GetCooldownTotal(skill) < threshold) return false;
    return r > 0 && host::Skill::GetCooldownCompletion(skill) != 1.0f;
}

void AppendCooldownLine(const InfoLineWriter& out, const GAME::Skill* skill, bool itemSkill, std::int32_t threshold,
                        const std::wstring& colour) noexcept {
    std::int32_t r = 0;
    if (!CooldownShown(skill, itemSkill, threshold, r)) return;
    wchar_t name[kNameCapacity];
    SkillName(skill, name);
    WriteInfoLine(out, L"%ls %ls CD: %d", colour.c_str(), name, r / 1000 + 1);
}

void AppendCooldownLines(const InfoLineWriter& out, GAME::Character* player) noexcept {
    const bool skills = ShowSkillsCooldown;
    const bool itemSkills = ShowItemSkillsCooldown;
    if (!skills && !itemSkills) return;
    // The threshold setting is in seconds: 2.5 becomes 2,500 ms, saturated to the int32 range.
    const std::int32_t threshold = SaturatedInt32(SkillsCooldownThreshold * 1000.0f);
    if (skills) {
        if (const GAME::SkillManager* manager = host::Character::GetSkillManager(player); manager != nullptr) {
            for (const std::uint32_t id : host::SkillManager::GetActiveSkillList(manager)) {
                const GAME::Skill* skill = SkillOf(id);
                if (skill != nullptr && !host::Skill::IsItemSkill(skill))
                    AppendCooldownLine(out, skill, false, threshold, SkillsCooldownColorCodeW);
            }
        }
    }
    if (itemSkills) {
        // Item skills come from the character's own item skill list, not from the active skill
        // list.
        for (const std::uint32_t id : host::Character::GetItemSkillList(player)) {
            const GAME::Skill* skill = SkillOf(id);
            if (skill != nullptr && host::Skill::IsItemSkill(skill))
                AppendCooldownLine(out, skill, true, threshold, ItemSkillsCooldownColorCodeW);
        }
    }
}

// The time a debuff line shows, in tenths below a second, whole seconds from there on.
const wchar_t* Pick(float seconds, const wchar_t* tenths, const wchar_t* whole) noexcept {
    // Below one second a tenth is shown, e.g. "(0.4)"; from one second on whole seconds, e.g.
    // "(3)".
    return seconds < 1.0f ? tenths : whole;
}

void AppendDebuffLine(const InfoLineWriter& out, const GAME::BarEntry& entry,
                      GAME::DurationDamageManager* damage) noexcept {
    const std::int32_t type = entry.attributeType;
    // Bar values are milliseconds: maximum 8,000 and current 2,500 give 5.5 seconds left.
    const float remaining =
        static_cast<float>(entry.maximum) / 1000.0f - static_cast<float>(entry.current) / 1000.0f;
    const auto gameType = static_cast<GAME::CombatAttributeType>(type);
    // Without the duration damage manager both fixed damage and duration count as 0, leaving only
    // the bar-based lines.
    const float fixed = damage != nullptr ? std::floor(host::DurationDamageManager::GetFixedDamage(damage, gameType)) : 0;
    const float duration =
        damage != nullptr ? static_cast<float>(host::DurationDamageManager::GetFixedDamageDuration(damage, gameType)) / 1000.0f
                          : 0;
    const wchar_t* colour = DeBuffsColorCodeW.c_str();

    // An entry with a usable skill writes the skill's name; if it is also a timer, an attribute
    // line follows.
    if (entry.skillId != 0 && entry.state != kUnusedSkillState) {
        if (const GAME::Skill* skill = SkillOf(entry.skillId); skill != nullptr)
            WriteInfoLine(out, L"%ls %ls", colour, Localized(host::Skill::GetDisplayNameTag(skill)));
    }
    // Entries that are not timers stop after the skill's name.
    if (entry.kind != kTimerKind) return;

    // The type was range-checked in AppendDebuffLines, so both table lookups stay within bounds.
    const DebuffLabel label = kDebuffLabels[type];
    const wchar_t* name = CombatAttributeTypePlainNames[type].c_str();
    // Fixed damage of at least 1 with a duration shows that damage with its label; 12.7 over 0.4 s
    // shows "(0.4) 12 …", and the percent labels drop the space before their text. Otherwise a Dps
    // type with a bar DPS and time left shows that DPS, no time at all shows the name alone, and
    // else the duration or the time left is shown.
    if (fixed >= 1.0f && duration > 0.0f) {
        const bool percent = label == DebuffLabel::PercentReduction || label == DebuffLabel::ChanceToMiss;
        const InfoBoxTextId text = label == DebuffLabel::PercentReduction ? kTextDebuffReductionPercent
                                   : label == DebuffLabel::Reduction     ? kTextDebuffReduction
                                   : label == DebuffLabel::ChanceToMiss  ? kTextDebuffChanceToMiss
                                                                         : kTextDebuffDps;
        const wchar_t* format = percent ? Pick(duration, L"%ls %ls (%.1f) {^r}%.0f%ls", L"%ls %ls (%.0f) {^r}%.0f%ls")
                                        : Pick(duration, L"%ls %ls (%.1f) {^r}%.0f %ls", L"%ls %ls (%.0f) {^r}%.0f %ls");
        WriteInfoLine(out, format, colour, name, static_cast<double>(duration), static_cast<double>(fixed),
                      InfoBoxTexts[text].c_str());
    } else if (label == DebuffLabel::Dps && entry.damagePerSecond != 0 && remaining > 0.0f) {
        WriteInfoLine(out, Pick(remaining, L"%ls %ls (%.1f) {^r}%u %ls", L"%ls %ls (%.0f) {^r}%u %ls"), colour, name,
                      static_cast<double>(remaining), entry.damagePerSecond, InfoBoxTexts[kTextDebuffDps].c_str());
    } else if (duration == 0.0f && remaining == 0.0f) {
        WriteInfoLine(out, L"%ls %ls", colour, name);
    } else if (duration > 0.0f) {
        WriteInfoLine(out, Pick(duration, L"%ls %ls (%.1f)", L"%ls %ls (%.0f)"), colour, name,
                      static_cast<double>(duration));
    } else if (remaining > 0.0f) {
        WriteInfoLine(out, Pick(remaining, L"%ls %ls (%.1f)", L"%ls %ls (%.0f)"), colour, name,
                      static_cast<double>(remaining));
    }
}

void AppendDebuffLines(const InfoLineWriter& out, GAME::Character* player, const GAME::GameUI& ui) noexcept {
    GAME::DurationDamageManager* damage = player != nullptr ? host::Character::GetDurationDamageMgr(player) : nullptr;
    for (const GAME::BarEntry* entry : ui.debuffBar) {
        if (entry == nullptr) continue;
        // Types outside the known range are skipped, since the label and name tables are indexed
        // by them.
        if (entry->attributeType < 0 || entry->attributeType >= static_cast<std::int32_t>(CombatAttributeTypeCount))
            continue;
        AppendDebuffLine(out, *entry, damage);
    }
}

}  // namespace

// Holds the log's lock exclusively for the guard's lifetime.
ProcLogGuard::ProcLogGuard() noexcept : ExclusiveHold(g_procLogLock) {}

// Saturated to int32, then clamped: a negative duration gives 0 and anything above
// kLongestProcDuration gives that limit.
std::int32_t ProcDuration(float modifierDuration) noexcept {
    return std::clamp(SaturatedInt32(modifierDuration), 0, kLongestProcDuration);
}

// now = 5 with start = 0xFFFFFFFB (before a wrap) gives an age of 10; now = 100 with start = 105
// gives −5 and an age of 5. A duration of 0 counts as 1.
bool ProcEntryExpired(const ProcLogEntry& entry, std::uint32_t now) noexcept {
    // The distance on the counter's circle: a wrap of the counter keeps the true age, and an entry made a moment
    // after `now` was read (on another thread) is a moment young.
    const auto difference = static_cast<std::int32_t>(now - entry.start);
    // The negation is done in 64 bits, since negating the smallest int32 would overflow.
    const std::int64_t age = difference < 0 ? -static_cast<std::int64_t>(difference) : difference;
    return age > std::max(1, entry.duration);
}

// "records/skills/a/fire_nova.dbr" gives "fire_nova"; the name is cut at out.size() − 1 characters
// and each byte is widened as it is, without decoding. An empty buffer gets nothing and 0 is
// returned.
std::size_t SkillNameFromRecord(std::string_view record, std::span<wchar_t> out) noexcept {
    if (out.empty()) return 0;
    if (const std::size_t slash = record.rfind('/'); slash != std::string_view::npos) record.remove_prefix(slash + 1);
    record = record.substr(0, record.find('.'));
    const std::size_t n = std::min(record.size(), out.size() - 1);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(record[i]));
    out[n] = L'\0';
    return n;
}

// Only an activation, not a deactivation, is logged, and the game's own handler always runs
// afterwards.
void Hook_SkillServices_Character_SendSkillActiveUpdate(GAME::SkillServices_Character* self, const GAME::Skill* skill,
                                                        const GAME::SkillActiveState& state) noexcept {
    if (skill != nullptr && state.active != 0) LogProc(self, skill);
    host::SkillServices_Character::SendSkillActiveUpdate(self, skill, state);
}

void Hook_SkillServices_Character_SendTargetResult(GAME::SkillServices_Character* self, const GAME::Skill* skill,
                                                   const mem::vector<std::uint32_t>& targets,
                                                   const GAME::AttackInfo& info) noexcept {
    // Every result with a skill is logged; LogProc ignores skills that already have an entry.
    if (skill != nullptr) LogProc(self, skill);
    host::SkillServices_Character::SendTargetResult(self, skill, targets, info);
}

void ClearProcLog() noexcept {
    ProcLogGuard guard;
    ProcLog.clear();
}

// Counts the owner's pets that are not flagged uncounted and were made through this skill's
// reference number; any missing piece gives 0.
std::int32_t CountPetsOfSkill(GAME::Skill* skill, std::uint32_t ownerId) noexcept {
    if (skill == nullptr) return 0;
    GAME::Player* owner = GetPlayerById(Objects(), ownerId);
    if (owner == nullptr) return 0;
    const GAME::SkillManager* manager = host::Character::GetSkillManager(AsCharacter(owner));
    const GAME::PetPen* pen = host::Character::GetPetPen(AsCharacter(owner));
    if (manager == nullptr || pen == nullptr || pen->pets == nullptr) return 0;
    const std::uint32_t reference = host::SkillManager::GetSkillReferenceNumber(manager, ObjectId(skill));
    std::int32_t count = 0;
    for (const GAME::ListNode<GAME::PetPenEntry>* node = pen->pets->next; node != pen->pets; node = node->next)
        if (node->value.uncounted == 0 && node->value.skillReference == reference) ++count;
    return count;
}

// Nothing happens unless AutoSpawnPets is on and the player has a hot-slot controller.
void AutoCastPets(GAME::Player* player) noexcept {
    if (!AutoSpawnPets) return;
    GAME::PlayerHotSlotCtrl* controller = host::Player::GetPlayerHotSlotCtrl(player);
    if (controller == nullptr) return;
    using SkillIdFn = std::uint32_t (*)(void* slot);
    using StateFn = std::int32_t (*)(void* slot);
    const std::uint32_t playerId = ObjectId(player);
    void** const first = controller->slots.first;
    // A null array counts as empty.
    const std::size_t count = first != nullptr ? controller->slots.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        void* slot = first[i];
        if (slot == nullptr) continue;
        // The slot's skill id and state come from the slot's own virtual functions at the
        // controller's fixed indexes.
        const std::uint32_t skillId =
            GAME::VirtualAt<SkillIdFn>(slot, GAME::PlayerHotSlotCtrl::kSlotSkillIdSlot)(slot);
        GAME::Skill* skill = SkillOf(skillId);
        if (skill == nullptr || !OwnClassIs(skill, kSummoningClasses)) continue;
        const std::int64_t pets = CountPetsOfSkill(skill, playerId);
        const std::int64_t limit = GetSkillPetLimit(skill);
        const std::int32_t state = GAME::VirtualAt<StateFn>(slot, GAME::PlayerHotSlotCtrl::kSlotStateSlot)(slot);
        // A ready slot casts when the limit is positive and not reached: limit 3 with 2 pets
        // casts, a limit of 0 never does.
        if (state == GAME::PlayerHotSlotCtrl::kSlotReady && limit > 0 && pets < limit)
            host::PlayerHotSlotCtrl::ActivateHotSlot(controller, static_cast<std::uint32_t>(i), 0, 0);
    }
}

void BuildSkillStatusLines(void* frame, GAME::Player* player) noexcept {
    // Without a UI the bar lines are skipped, but devotion, item and cooldown lines are still
    // written.
    const GAME::GameUI* ui = frame != nullptr ? static_cast<GAME::FrameObject*>(frame)->ui : nullptr;
    GAME::Character* character = player != nullptr ? AsCharacter(player) : nullptr;
    const InfoLineWriter box1 = InfoLineWriterFor(InfoBoxLines[kInfoBox1]);
    if (ShowBuffs) {
        if (ui != nullptr) AppendBuffLines(box1, *ui);
        AppendDevotionAndItemLines(box1, character);
    }
    if (character != nullptr) AppendCooldownLines(box1, character);
    // Debuffs go to the second box when Use2InfoBoxes is set, otherwise to the first with the
    // buffs.
    if (ShowDebuffs && ui != nullptr)
        AppendDebuffLines(InfoLineWriterFor(InfoBoxLines[Use2InfoBoxes ? kInfoBox2 : kInfoBox1]), character, *ui);
}

void DrawProcIconList(void* /*frame*/, GAME::Player* player) noexcept {
    // Rebuilt every frame, whether or not a render pass drew and emptied the last frame's.
    ProcTextLines.clear();
    // Nothing is drawn while skill debugging is off, without a player, or while the player
    // teleports.
    if (!SkillDebug || player == nullptr || host::Character::IsTeleporting(AsCharacter(player))) return;
    const GAME::PlayStats* stats = PlayStatsOf(player);
    if (stats == nullptr) return;
    TakeLiveEntries(stats->playTime);
    if (g_shownCount == 0) return;

    GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    GAME::GraphicsCanvas* canvas = graphics != nullptr ? graphics->canvas : nullptr;
    IconLoader icons(graphics);
    // The squares start at kFirstIcon and move right as icons are drawn.
    GAME::Rect square = kFirstIcon;
    const InfoLineWriter lines = InfoLineWriterFor(ProcTextLines);
    for (std::size_t i = 0; i < g_shownCount; ++i) {
        const GAME::Skill* skill = SkillOf(static_cast<std::uint32_t>(g_shown[i].skillId));
        if (skill == nullptr) continue;
        if (canvas != nullptr) {
            GAME::GraphicsTexture* texture = icons.IconOf(skill);
            const GAME::RenderTexture* picture =
                texture != nullptr ? host::GraphicsTexture::GetTexture(texture) : nullptr;
            if (picture != nullptr) {
                GAME::Rect source{};
                host::GraphicsTexture::GetRect(texture, &source);
                host::GraphicsCanvas::RenderRectTextured(canvas, square, source, picture, kWhite);
                // The square moves only after an icon is drawn, so skills without a texture leave
                // no gap.
                square.x += square.width + kIconGap;
            }
        }
        // Each entry whose skill still exists gets its text line, with or without an icon or
        // canvas.
        WriteInfoLine(lines, L"%ls", g_shown[i].text.c_str());
    }
}
