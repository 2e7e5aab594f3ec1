// The skill tracker's cost: the skill lines of a rebuild tick against the bare formatting of the same texts; the
// proc icons and texts of a frame against the same game calls made directly; a proc hook on a skill already logged
// and on a new one against the game's function alone; and the heap allocations of the per-frame work in steady
// state (none expected). The game's functions are small fakes.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/bar_entry.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/play_stats.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game/skill_active_state.h"
#include "hostapi/game/skill_modifier_data.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game/skill_services_character.h"
#include "hostapi/game/skill_state.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/info_box_lines.h"
#include "overlay/skill_tracker.h"
#include "startup/constants.h"
#include "startup/settings.h"

namespace {

// Each fake and bare loop adds into this volatile value, so the compiler must keep the calls and
// formatting it would otherwise drop as unused work.
volatile std::uint64_t g_sink = 0;

// ---- a small game: skills with class records, a bar of buffs and debuffs, textures

const GAME::RTTI_ClassInfo kSkillRecord{nullptr, "Skill", nullptr};
// Fixed class records handed out by the fake class-info functions, whatever object pointer they
// are given.
const GAME::RTTI_ClassInfo kCharacterRecord{nullptr, "Character", nullptr};
const GAME::RTTI_ClassInfo kOtherRecord{nullptr, "Other", nullptr};
const GAME::RTTI_ClassInfo& SkillClass(const void*) { return kSkillRecord; }
const GAME::RTTI_ClassInfo& CharacterClass(const void*) { return kCharacterRecord; }
const GAME::RTTI_ClassInfo& OtherClass(const void*) { return kOtherRecord; }
using ClassFn = const GAME::RTTI_ClassInfo& (*)(const void*);
// One-entry tables of class functions; the first word of each fake object points at one, in the
// place a game object keeps its table pointer.
const ClassFn kSkillTable[] = {&SkillClass};
const ClassFn kCharacterTable[] = {&CharacterClass};

// A game skill in the layout the tracker reads, with the fake's own fields after the zeroed room;
// only the fake getters below read id, tag, remaining, total, active and state, by casting the
// game pointer back through Of.
struct FakeSkill {
    const ClassFn* vtable = kSkillTable;
    std::uint8_t room[0x3e0] = {};  // the game's fields at + 0xb6 and + 0x3d8
    std::uint32_t id = 0;
    GameString tag;
    int remaining = 0;
    int total = 0;
    GAME::SkillActiveState active{};
    GAME::SkillState state{};
};
// The player, and the owner of every skill; only its table pointer is set, and its room stays
// zero.
struct FakeCharacter {
    const ClassFn* vtable = kCharacterTable;
    std::uint8_t room[0x800] = {};
};

// Twelve skills, given ids 100 to 111 by SetUpGame.
constexpr int kSkills = 12;
FakeSkill g_skills[kSkills];
FakeCharacter g_player;
// The active list holds every skill id; the item list stays empty, so no item skills reach the
// tracker.
mem::vector<std::uint32_t> g_active;
mem::vector<std::uint32_t> g_items;
std::vector<GAME::BarEntry*> g_buffs;
std::vector<GAME::BarEntry*> g_debuffs;
// Aligned byte blocks reinterpreted as game objects; the fakes hand out their addresses but never
// read their contents, apart from the icon path set in the profile.
alignas(16) std::uint8_t g_stats[sizeof(GAME::PlayStats)];
alignas(16) std::uint8_t g_profile[sizeof(GAME::SkillProfile)];
alignas(16) std::uint8_t g_texture[64];
alignas(16) std::uint8_t g_picture[64];
alignas(16) std::uint8_t g_canvas[64];
alignas(16) std::uint8_t g_manager[64];
GAME::GraphicsEngine g_graphics{};
// g_manager serves at once as engine, object manager and skill manager; host::gEngine holds the
// address of this pointer.
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_manager);
// Every object gets this one record name from ObjectName.
GameString g_record("records/skills/playerclass01/fireball.dbr");
// Its ui is filled in by SetUpGame with the buff and debuff bars.
GAME::FrameObject g_frame{};

// Linear search over the twelve skills; an unknown id gives null, which Lookup passes on.
FakeSkill* SkillWithId(std::uint32_t id) {
    for (FakeSkill& s : g_skills)
        if (s.id == id) return &s;
    return nullptr;
}
// Valid only for pointers into g_skills.
const FakeSkill& Of(const GAME::Skill* skill) { return *reinterpret_cast<const FakeSkill*>(skill); }

// Id 1 is the player, as ObjectId answers for it; any other id is looked up among the skills.
GAME::Object* Lookup(GAME::ObjectManager*, std::uint32_t id) {
    if (id == 1) return reinterpret_cast<GAME::Object*>(&g_player);
    return reinterpret_cast<GAME::Object*>(SkillWithId(id));
}
GAME::ObjectManager* Objects() { return reinterpret_cast<GAME::ObjectManager*>(g_manager); }
// Any object other than the player is read as a FakeSkill.
std::uint32_t ObjectId(const GAME::Object* o) {
    return o == reinterpret_cast<const GAME::Object*>(&g_player) ? 1 : reinterpret_cast<const FakeSkill*>(o)->id;
}
const GameString& ObjectName(const GAME::Object*) { return g_record; }
const GameString& Tag(const GAME::Skill* s) { return Of(s).tag; }
bool Enabled(const GAME::Skill*) { return true; }
const GAME::SkillActiveState& Active(const GAME::Skill* s) { return Of(s).active; }
const GAME::SkillState& State(const GAME::Skill* s) { return Of(s).state; }
std::int32_t Remaining(const GAME::Skill* s) { return Of(s).remaining; }
std::int32_t Total(const GAME::Skill* s) { return Of(s).total; }
// Both follow the cooldown: skill 0, with 5000 left, gives reason 1 and completion 0.5; skill 1,
// with 0 left, gives 0 and 1.0.
std::int32_t Reason(const GAME::Skill* s) { return Of(s).remaining > 0 ? 1 : 0; }
float Completion(const GAME::Skill* s) { return Of(s).remaining > 0 ? 0.5f : 1.0f; }
bool No(const GAME::Skill*) { return false; }
bool NoMutable(GAME::Skill*) { return false; }
std::uint32_t Level(const GAME::Skill*) { return 3; }
std::int32_t Type(GAME::Skill*) { return 0; }
GAME::SkillProfile* Profile(const GAME::Skill*) { return reinterpret_cast<GAME::SkillProfile*>(g_profile); }
GAME::Skill* NoParent(const GAME::Skill*) { return nullptr; }
// Only the duration is written; the other fields stay as the caller passed them.
void ModifierData(const GAME::Skill*, GAME::SkillModifierData& data, bool) { data.duration = 1e9f; }
GAME::LocalizationManager* Localization() { return nullptr; }
// Ignores the null manager and the tag, so every skill shows the same name.
const wchar_t* Localize(GAME::LocalizationManager*, const char*) { return L"Storm Totem"; }
GAME::SkillManager* Manager(const GAME::Character*) { return reinterpret_cast<GAME::SkillManager*>(g_manager); }
const mem::vector<std::uint32_t>& ActiveList(const GAME::SkillManager*) { return g_active; }
const mem::vector<std::uint32_t>& ItemList(const GAME::Character*) { return g_items; }
GAME::PetPen* Pen(const GAME::Character*) { return nullptr; }
GAME::DurationDamageManager* DamageOverTime(GAME::Character*) { return nullptr; }
// Identity mappings, so a skill's reference number equals its id and converts back to it
// unchanged.
std::uint32_t Reference(const GAME::SkillManager*, std::uint32_t id) { return id; }
std::uint32_t FromReference(const GAME::SkillManager*, std::uint32_t reference) { return reference; }
GAME::PlayStats* Stats(const GAME::Character*) { return reinterpret_cast<GAME::PlayStats*>(g_stats); }
bool NotTeleporting(const GAME::Character*) { return false; }
GAME::Player* MainPlayer(const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(&g_player); }
GAME::GraphicsEngine* Graphics(const GAME::Engine*) { return &g_graphics; }
// Any path gives the same texture; its length goes into the sink so the call has an effect.
GAME::GraphicsTexture* LoadTexture(GAME::GraphicsEngine*, const GameString& path) {
    g_sink = g_sink + path.size();
    return reinterpret_cast<GAME::GraphicsTexture*>(g_texture);
}
GAME::RenderTexture* Picture(const GAME::GraphicsTexture*) { return reinterpret_cast<GAME::RenderTexture*>(g_picture); }
// Every texture reports a 32 by 32 rect at the origin.
GAME::Rect* TextureRect(GAME::GraphicsTexture*, GAME::Rect* out) {
    *out = GAME::Rect{0, 0, 32, 32};
    return out;
}
// Folds the destination x and source width into the sink, so drawing costs a little real work.
void DrawTexture(GAME::GraphicsCanvas*, const GAME::Rect& d, const GAME::Rect& s, const GAME::RenderTexture*,
                 const GAME::Color&) {
    g_sink = g_sink + static_cast<std::uint64_t>(d.x + s.width);
}
// The game's own function as the hook would call it; it only records the skill id.
void GameActiveUpdate(GAME::SkillServices_Character*, const GAME::Skill* skill, const GAME::SkillActiveState&) {
    g_sink = g_sink + Of(skill).id;
}

// calloc zero-fills, so fields not named here stay zero; every entry gets a damage per second of
// 120.
GAME::BarEntry* NewEntry(std::int32_t kind, std::uint32_t skillId, std::int32_t type, std::int32_t c, std::int32_t m) {
    auto* entry = static_cast<GAME::BarEntry*>(std::calloc(1, sizeof(GAME::BarEntry)));
    entry->kind = kind;
    entry->skillId = skillId;
    entry->attributeType = type;
    entry->damagePerSecond = 120;
    entry->current = c;
    entry->maximum = m;
    return entry;
}

// Must run before any tracker call: it routes every host function the tracker uses to a fake and
// builds the game state they read.
void SetUpGame() {
    // The game allocator points at the C heap before any of the strings and lists below are
    // filled.
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    host::LookupObjectById = &Lookup;
    host::Singleton_ObjectManager::Get = &Objects;
    host::Object::GetObjectId = &ObjectId;
    host::Object::GetObjectName = &ObjectName;
    // The class-info fakes take a plain pointer, so they are cast to each hooked signature; only
    // Skill answers "Skill", while spawn-pet, passive and monster checks all answer "Other".
    host::Skill::GetRTTIClassInfo = reinterpret_cast<decltype(host::Skill::GetRTTIClassInfo)>(&SkillClass);
    host::Skill_SpawnPet::GetRTTIClassInfo = reinterpret_cast<decltype(host::Skill_SpawnPet::GetRTTIClassInfo)>(&OtherClass);
    host::Skill_Passive::GetRTTIClassInfo = reinterpret_cast<decltype(host::Skill_Passive::GetRTTIClassInfo)>(&OtherClass);
    host::Monster::GetRTTIClassInfo = reinterpret_cast<decltype(host::Monster::GetRTTIClassInfo)>(&OtherClass);
    host::Skill::GetDisplayNameTag = &Tag;
    host::Skill::IsSkillEnabled = &Enabled;
    host::Skill::GetActiveState = &Active;
    host::Skill::GetSkillState = &State;
    host::Skill::GetCooldownRemaining = &Remaining;
    host::Skill::GetCooldownTotal = &Total;
    host::Skill::GetReason = &Reason;
    host::Skill::GetCooldownCompletion = &Completion;
    host::Skill::IsItemSkill = &No;
    host::Skill::IsGrantedEffect = &No;
    host::Skill::IsItemSkillAuto = &NoMutable;
    host::Skill::GetSkillLevel = &Level;
    host::Skill::GetSkillType = &Type;
    host::Skill::GetSkillProfile = &Profile;
    host::Skill::GetDevotionParent = &NoParent;
    host::Skill::GetSkillModifierData = &ModifierData;
    host::LocalizationManager::Instance = &Localization;
    host::LocalizationManager::LocalizeWithoutParams = &Localize;
    host::Character::GetSkillManager = &Manager;
    host::Character::GetItemSkillList = &ItemList;
    host::Character::GetPetPen = &Pen;
    host::Character::GetDurationDamageMgr = &DamageOverTime;
    host::Character::GetPlayStats = &Stats;
    host::Character::IsTeleporting = &NotTeleporting;
    host::SkillManager::GetActiveSkillList = &ActiveList;
    host::SkillManager::GetSkillReferenceNumber = &Reference;
    host::SkillManager::GetSkillIdFromReference = &FromReference;
    host::GameEngine::GetMainPlayer = &MainPlayer;
    host::gEngine = &g_engine;
    host::Engine::GetGraphicsEngine = &Graphics;
    host::GraphicsEngine::LoadTexture = &LoadTexture;
    host::GraphicsTexture::GetTexture = &Picture;
    host::GraphicsTexture::GetRect = &TextureRect;
    host::GraphicsCanvas::RenderRectTextured = &DrawTexture;
    host::SkillServices_Character::SendSkillActiveUpdate = &GameActiveUpdate;
    // DrawTexture receives g_canvas as its canvas.
    g_graphics.canvas = reinterpret_cast<GAME::GraphicsCanvas*>(g_canvas);
    // Profile returns this one block for every skill, so all skills share this icon path.
    reinterpret_cast<GAME::SkillProfile*>(g_profile)->iconPath.assign("ui/skills/icons/totem.tex");

    // Every skill is put on the active list; i % 4 == 0 picks skills 0, 4 and 8 (ids 100, 104,
    // 108) as the ones with 5000 of 8000 left.
    for (int i = 0; i < kSkills; ++i) {
        g_skills[i].id = 100 + static_cast<std::uint32_t>(i);
        g_skills[i].tag.assign("tagSkill");
        g_skills[i].total = 8000;
        g_skills[i].remaining = i % 4 == 0 ? 5000 : 0;  // three cooling down
        g_active.push_back(std::uint32_t{g_skills[i].id});
    }

    // Six buffs tied to skills 100 to 105 with 20000 to 25000 of 60000, then two buffs tied to no
    // skill, the second with all values zero.
    for (int i = 0; i < 6; ++i) g_buffs.push_back(NewEntry(0, g_skills[i].id, 0, 20000 + 1000 * i, 60000));
    g_buffs.push_back(NewEntry(1, 0, 9, 2000, 5000));
    g_buffs.push_back(NewEntry(0, 0, 9, 0, 0));
    // Four debuffs of attribute types 9, 17, 22 and 26, each at 600 of 4000.
    for (int t : {9, 17, 22, 26}) g_debuffs.push_back(NewEntry(1, 0, t, 600, 4000));
    auto* ui = static_cast<GAME::GameUI*>(std::calloc(1, sizeof(GAME::GameUI)));
    // The bars point into the vectors' storage, so the vectors must not grow after this or the
    // bars would dangle.
    ui->buffBar.first = g_buffs.data();
    ui->buffBar.last = g_buffs.data() + g_buffs.size();
    ui->debuffBar.first = g_debuffs.data();
    ui->debuffBar.last = g_debuffs.data() + g_debuffs.size();
    g_frame.ui = ui;

    // Settings set so that every kind of line is built, with a cooldown threshold of 5 seconds.
    ShowBuffs = ShowDebuffs = ShowSkillsCooldown = true;
    ShowOnlyTempBuffs = false;
    SkillsCooldownThreshold = 5.0f;
    SkillDebug = true;
    BuffsColorCodeW = L"{^g}";
    DeBuffsColorCodeW = L"{^y}";
    SkillsCooldownColorCodeW = L"{^g}!";
    // Every attribute type gets the same name, and info texts 15 to 18 get one label.
    for (std::size_t i = 0; i < CombatAttributeTypeCount; ++i) CombatAttributeTypeNames[i] = CombatAttributeTypePlainNames[i] = L"Vitality";
    for (std::size_t i = 15; i <= 18; ++i) InfoBoxTexts[i] = L"Label";
}

// The same texts as the skill lines, formatted bare into one buffer, nothing kept.
void BareLines() {
    // One static buffer overwritten by every format; only its first character reaches the sink.
    static wchar_t b[kInfoLineCapacity];
    constexpr std::size_t n = kInfoLineCapacity;
    // Fifteen formats, in the counts of the setup's entries: six for skill buffs, two for buffs
    // without a skill, three for skills cooling down and four for debuffs.
    for (int i = 0; i < 6; ++i) std::swprintf(b, n, L"%ls %ls (%02d:%02d)", L"{^g}", L"Storm Totem", 0, 41);
    std::swprintf(b, n, L"%ls %ls (%d)", L"{^g}", L"Vitality", 3);
    std::swprintf(b, n, L"%ls %ls", L"{^g}", L"Vitality");
    for (int i = 0; i < 3; ++i) std::swprintf(b, n, L"%ls %ls CD: %d", L"{^g}!", L"Storm Totem", 5);
    std::swprintf(b, n, L"%ls %ls (%.0f) {^r}%u %ls", L"{^y}", L"Vitality", 3.4, 120u, L"Label");
    for (int i = 0; i < 3; ++i) std::swprintf(b, n, L"%ls %ls (%.0f)", L"{^y}", L"Vitality", 3.4);
    g_sink = g_sink + b[0];
}

}  // namespace

int main(int argc, char** argv) {
    // --quick cuts the timed calls from 100000 to 5000 per measurement.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int ticks = quick ? 5000 : 100000;
    SetUpGame();
    auto* player = reinterpret_cast<GAME::Player*>(&g_player);
    GAME::FrameObject* frame = &g_frame;

    // Rebuild ticks: the skill lines after the box is emptied.
    const auto rebuild = [&] {
        // The box is emptied first so each tick builds the lines from nothing instead of appending
        // to the last tick's.
        InfoBoxLines[kInfoBox1].clear();
        BuildSkillStatusLines(frame, player);
    };
    // Warm-up calls, so first-time growth of the box is not counted among the steady allocations.
    for (int i = 0; i < 10; ++i) rebuild();
    long long before = AllocationCount.load();
    const double rebuilt = NanosecondsPerCall(rebuild, ticks);
    const long long rebuildAllocations = AllocationCount.load() - before;
    const double bare = NanosecondsPerCall(&BareLines, ticks);
    // The line count is read after timing, so it is the last rebuild's.
    std::printf("per rebuild tick (%zu skill lines): %.1f ns, the same texts formatted bare %.1f ns (x%.2f)\n",
                InfoBoxLines[kInfoBox1].size(), rebuilt, bare, rebuilt / bare);

    // Procs: a new skill each time (the log emptied between), then one already logged, against the game's function.
    GAME::SkillServices_Character services{};
    // The proc's owner is the player, the object Lookup returns for id 1.
    services.owner = reinterpret_cast<GAME::Character*>(&g_player);
    GAME::SkillActiveState activation{};
    activation.active = 1;
    const auto* skill = reinterpret_cast<const GAME::Skill*>(&g_skills[0]);
    // The baseline: only the fake game function, with no logging.
    const double game = NanosecondsPerCall([&] { GameActiveUpdate(&services, skill, activation); }, ticks);
    const double fresh = NanosecondsPerCall(
        [&] {
            // Emptying the log makes every call add a new entry; the cost of the clear is part of
            // the figure.
            ClearProcLog();
            Hook_SkillServices_Character_SendSkillActiveUpdate(&services, skill, activation);
        },
        ticks);
    // After the last fresh call the log holds skill 0, so every call here finds it already logged.
    const double again =
        NanosecondsPerCall([&] { Hook_SkillServices_Character_SendSkillActiveUpdate(&services, skill, activation); }, ticks);
    std::printf("per proc: a new entry %.1f ns, a skill already logged %.1f ns; the game's function alone %.1f ns\n",
                fresh, again, game);

    // Frames: eight live entries drawn, against the calls any drawing of them must make.
    ClearProcLog();
    // Eight distinct skills, ids 100 to 107, give the eight live entries drawn below.
    for (int i = 0; i < 8; ++i)
        Hook_SkillServices_Character_SendSkillActiveUpdate(&services, reinterpret_cast<GAME::Skill*>(&g_skills[i]),
                                                           activation);
    // Warm-up draws before counting allocations, as for the rebuilds.
    for (int i = 0; i < 10; ++i) DrawProcIconList(frame, player);
    before = AllocationCount.load();
    const double drawn = NanosecondsPerCall([&] { DrawProcIconList(frame, player); }, ticks);
    const long long frameAllocations = AllocationCount.load() - before;
    const GameString& icon = reinterpret_cast<GAME::SkillProfile*>(g_profile)->iconPath;
    // The calls any drawing of eight entries must make: a texture load, rect and draw per entry,
    // stepping 20 pixels right, and one text format each.
    const double direct = NanosecondsPerCall(
        [&] {
            static wchar_t text[kInfoLineCapacity];
            GAME::Rect square{200, 10, 16, 16};
            for (int i = 0; i < 8; ++i) {
                GAME::GraphicsTexture* texture = LoadTexture(&g_graphics, icon);
                GAME::Rect source{};
                TextureRect(texture, &source);
                DrawTexture(g_graphics.canvas, square, source, Picture(texture), GAME::Color{1, 1, 1, 1});
                square.x += 20;
                std::swprintf(text, kInfoLineCapacity, L"%ls", L"{^g} * Storm Totem");
            }
            g_sink = g_sink + text[0];
        },
        ticks);
    std::printf("per frame: %zu proc icons and texts %.1f ns, the same calls made directly %.1f ns (x%.2f)\n",
                ProcTextLines.size(), drawn, direct, drawn / direct);
    std::printf("heap allocations: %lld in %d steady rebuilds, %lld in %d steady frames\n", rebuildAllocations, ticks,
                frameAllocations, ticks);
    // The exit code fails the run when any steady rebuild or frame allocated on the heap.
    return rebuildAllocations == 0 && frameAllocations == 0 ? 0 : 1;
}
