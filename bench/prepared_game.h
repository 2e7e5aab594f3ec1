// A game whose answers are all prepared: every game function that the overlay's frame calls is a fake that returns
// at once what the scene set up, so that a frame driven through Kelvane's hooks times Kelvane's own code. The
// drawing fakes only count. Every other function of the binding table becomes a trap that ends the program, so a
// frame never reaches past the prepared answers unnoticed. Include in one file of the program only.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "hostapi/game/app_object.h"
#include "hostapi/game/character.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/font_style.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_camera.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/monster.h"
#include "hostapi/game/player_manager_client.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game/ui_renderer.h"
#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "test_state.h"

namespace prepared {

// What the drawing fakes were asked to draw.
struct DrawCounts {
    // Each drawing fake adds one to its own counter and does nothing else.
    long long texts = 0, rects = 0, icons = 0, boxLines = 0;
};
inline DrawCounts g_drawn;

// A character as the game's functions describe it. The game's fields that Kelvane reads in place stand at the
// game's offsets; the answers of its functions follow.
struct Character {
    // Its address is one of the one-entry class tables, set in NewCharacter.
    GAME::VTable vtable = nullptr;
    // Each padding's size is the gap between two game offsets, so the next field lands at the
    // offset written beside it. The static_asserts below check these against the game's
    // structures.
    std::uint8_t pad_008[0x408 - 0x8]{};
    GameString descriptionTag;                 // 0x408
    std::uint8_t pad_428[0x1b5c - 0x428]{};
    std::int32_t spawnState = 0;               // 0x1b5c
    std::uint8_t pad_1b60[0x46b8 - 0x1b60]{};

    // Find and the object-id fake use this id.
    std::uint32_t id = 0;
    // Returned as a monster's leader.
    std::uint32_t leader = 0;
    // A monster's classification. It also picks the colour text, modulo 5.
    std::int32_t classification = 0;
    // ClearWorld clears this flag and Place sets it. The in-world query reads it.
    bool inWorld = false;
    // The foe query answers with this flag of the second character it is given.
    bool foe = true;
    // Read and written by the god-mode fakes.
    bool god = false;
    // Read through the skill manager, which for a prepared character is the character itself.
    bool debuffs = false;
    double life = 0;
    float lifeLimit = 0;
    GAME::Vec3 position{};
    // Returned by the party's name query for this character's id.
    GameWString playerName;
};
// Only these two fields are read in place; each must sit at the same offset as in the game's
// class.
static_assert(offsetof(Character, descriptionTag) == offsetof(GAME::Character, descriptionTag));
static_assert(offsetof(Character, spawnState) == offsetof(GAME::Monster, spawnState));

// The fakes read their answers through these casts. The objects they hand out as characters,
// entities, actors and skill managers are all Characters.
inline const Character& Of(const void* object) { return *static_cast<const Character*>(object); }
inline Character& Of(void* object) { return *static_cast<Character*>(object); }

// ---- the classes, as the first virtual function of an object gives them
inline const GAME::RTTI_ClassInfo kCharacterClass{nullptr, "Character", nullptr};
// The third member points to the parent record, so Monster and Player both lead back to Character.
inline const GAME::RTTI_ClassInfo kMonsterClass{nullptr, "Monster", &kCharacterClass};
inline const GAME::RTTI_ClassInfo kPlayerClass{nullptr, "Player", &kCharacterClass};
inline const GAME::RTTI_ClassInfo& MonsterClass(const void*) { return kMonsterClass; }
inline const GAME::RTTI_ClassInfo& PlayerClass(const void*) { return kPlayerClass; }
// One-entry tables. A Character's table pointer is one of these, so its first virtual function
// gives its class record.
inline void* const kMonsterTable[] = {reinterpret_cast<void*>(&MonsterClass)};
inline void* const kPlayerTable[] = {reinterpret_cast<void*>(&PlayerClass)};

// ---- the game's objects that Kelvane reaches, zeroed, at the game's sizes
struct Objects {
    GAME::AppObject app{};
    GAME::FrameObject frame{};
    GAME::GameUI ui{};
    GAME::Engine engine{};
    GAME::GameEngine gameEngine{};
    GAME::GraphicsEngine graphics{};
    GAME::GameCamera camera{};
    GAME::PlayerManagerClient players{};
    GAME::FontStyle style{};
    GAME::UiRenderer renderer{};
    // Raw bytes. Create constructs only the iconPath string inside them.
    alignas(16) std::uint8_t skillProfile[sizeof(GAME::SkillProfile)]{};
    // Objects Kelvane only hands back to the game: any distinct address will do.
    std::uint8_t canvas[64]{}, engineCanvas[64]{}, world[64]{}, region[64]{}, factions[64]{}, objectManager[64]{},
        styleManager[64]{}, localization[64]{}, gameInfo[64]{}, playStats[256]{}, texture[64]{}, picture[64]{},
        mesh[64]{}, meshInstance[64]{}, attachPoint[64]{}, skills[2][64]{};
    // host::gEngine points at this pointer, not at the engine, so a read goes through two steps to
    // reach g->engine.
    GAME::Engine* enginePointer = nullptr;
    GAME::GameEngine* gameEnginePointer = nullptr;
    // Two entries, one for each skills buffer, so a debuffed character lists two buffs.
    mem::vector<GAME::Skill*> debuffSkills;
    // Left empty, so the active-skill list is always empty.
    mem::vector<std::uint32_t> noSkills;
    // The buffer that the party's playerIds range points into. SetParty keeps the two in step.
    std::vector<std::uint32_t> playerIds;
    // Place appends to it, and the sphere query returns all of it, whatever the positions.
    std::vector<GAME::Entity*> around;  // what a sphere around the camera holds
    // Only slot 3 is filled, with CameraPosition. The camera's first bytes hold this array's
    // address.
    void* cameraTable[4]{};
    GameString areaTag;
    // Each frame fake raises it, and the engine's frame count returns it.
    std::uint32_t frameCount = 0;
};
// Create sets it. Install and every fake dereference it, so Create must run first.
inline Objects* g = nullptr;

// ---- the characters: ids are dense from the first one added; the main player may lie anywhere
inline std::vector<Character*> g_byId;
// The id of the first non-main character added. Indexes into g_byId are counted from it.
inline std::uint32_t g_firstId = 0;
// The first player created. It stays outside g_byId and is found by its id alone.
inline Character* g_player = nullptr;

// The subtraction is unsigned, so an id below the first wraps to a huge index and fails the bound.
// For example, with g_firstId 100, id 99 gives 4294967295 and falls through to the main-player
// check.
inline Character* Find(std::uint32_t id) {
    const std::uint32_t index = id - g_firstId;
    if (index < g_byId.size()) return g_byId[index];
    return g_player != nullptr && id == g_player->id ? g_player : nullptr;
}

// The first player becomes the main player and is not indexed. Any other character goes into
// g_byId at id − g_firstId. If the first ones added are 100 and then 103, the vector grows to four
// entries and slots 1 and 2 stay null.
inline Character* NewCharacter(bool player, std::uint32_t id, const char* tag, double life, float lifeLimit) {
    auto* c = new Character;
    c->vtable = player ? kPlayerTable : kMonsterTable;
    c->descriptionTag.assign(tag);
    c->id = id;
    c->life = life;
    c->lifeLimit = lifeLimit;
    if (player) {
        if (g_player == nullptr) g_player = c;
        if (c == g_player) return c;
    }
    if (g_byId.empty()) g_firstId = id;
    const std::uint32_t index = id - g_firstId;
    if (index >= g_byId.size()) g_byId.resize(index + 1, nullptr);
    g_byId[index] = c;
    return c;
}

// Empties the world; the scene then places its characters.
inline void ClearWorld() {
    // Only indexed characters are marked out of the world. The main player keeps its flag.
    for (Character* c : g_byId)
        if (c != nullptr) c->inWorld = false;
    g->around.clear();
    g->playerIds.clear();
}

// Every placed character is in the camera's sphere, because the sphere query returns `around`
// unfiltered.
inline void Place(Character* c, float x, float y, float z) {
    c->inWorld = true;
    c->position = GAME::Vec3{x, y, z};
    g->around.push_back(reinterpret_cast<GAME::Entity*>(c));
}

// Call after every change to the party. Pushing may reallocate g->playerIds, and the game's
// first/last/end pointers must be reset to the new buffer.
inline void SetParty(Character* const* party, std::size_t count) {
    g->playerIds.clear();
    for (std::size_t i = 0; i < count; ++i) g->playerIds.push_back(party[i]->id);
    g->players.playerIds.first = g->playerIds.data();
    g->players.playerIds.last = g->playerIds.data() + g->playerIds.size();
    g->players.playerIds.storageEnd = g->players.playerIds.last;
}

// ---- the game's heap: what Kelvane takes is counted; what the fake game itself takes for Kelvane is not
inline std::atomic<long long>* g_allocationCount = nullptr;
// While this is set, allocations the fake game makes on its own behalf are left out of the count.
inline bool g_gameAllocates = false;
// Counts only when a counter has been given and the fake game is not the caller. The memory comes
// from malloc either way.
inline void* HeapAllocate(std::size_t n) {
    if (!g_gameAllocates && g_allocationCount != nullptr) g_allocationCount->fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
inline void HeapFree(void* p) { std::free(p); }

// ---- traps: one per slot of the tables, each names its slot
inline constexpr std::size_t kMaxSlots = 512;
// Install fills in entry I, the name of the slot whose trap is Trap<I>.
inline const char* g_trapNames[kMaxSlots];
// ExitProcess with code 3 stops the program at once, so a frame never runs on past a call with no
// prepared answer.
template <std::size_t I>
void Trap() {
    std::printf("\nA frame called the game's %s, which has no prepared answer.\n", g_trapNames[I]);
    std::fflush(stdout);
    ExitProcess(3);
}
// Gives 512 distinct trap functions, one per index, so each slot can report its own name.
template <std::size_t... I>
constexpr std::array<void*, kMaxSlots> TrapTable(std::index_sequence<I...>) {
    return {reinterpret_cast<void*>(&Trap<I>)...};
}

// The game's functions and globals as they stood before Install, and its heap.
inline std::unique_ptr<TestStateSnapshot> g_saved;

// The table's one static data member is read, never called: it keeps the game's value.
inline bool IsData(const void* target) {
    // Asks the OS how the page that the slot points to is protected. A pointer into a page with no
    // execute right counts as data.
    MEMORY_BASIC_INFORMATION page{};
    // A null target, or a failed query, counts as code, so that slot is trapped.
    if (target == nullptr || VirtualQuery(target, &page, sizeof page) == 0) return false;
    constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (page.Protect & kExecutable) == 0;
}

void InstallFakes();

// Lays the prepared game over the game's functions and globals; Restore puts the game back. False, and nothing
// changed, when the tables hold more functions than there are traps.
inline bool Install() {
    // Static, so the table of traps is built only once however often Install runs.
    static const std::array<void*, kMaxSlots> traps = TrapTable(std::make_index_sequence<kMaxSlots>{});
    std::vector<std::pair<void**, const char*>> slots;
    // A host function slot is trapped only when its current target is code. A data member keeps
    // its value.
    for (const host::HostBinding& b : host::HostFunctionTable())
        if (!IsData(*b.slot)) slots.emplace_back(b.slot, b.pointerName);
    // Every pattern-found pointer is trapped, with no data test.
    for (const host::HostPatternPointer& p : host::HostPatternTable()) slots.emplace_back(p.slot, p.pointerName);
    // Checked before the snapshot and before any slot is written, so a false return leaves
    // everything as it was.
    if (slots.size() > kMaxSlots) return false;
    // The snapshot must come before the loop below, or it would save traps instead of the game's
    // own pointers.
    g_saved = std::make_unique<TestStateSnapshot>();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        g_trapNames[i] = slots[i].second;
        *slots[i].first = traps[i];
    }
    // The game's globals are pointed at the prepared objects. Each one refers to g, which Create
    // must already have made.
    host::gEngine = &g->enginePointer;
    host::gGameEngine = &g->gameEnginePointer;
    MainAppObject = &g->app;
    hostapi::SetGameAllocator(&HeapAllocate, &HeapFree);
    // Runs last, so each function the fakes answer overwrites its trap, and only the unanswered
    // slots still trap.
    InstallFakes();
    return true;
}

inline void Restore() { g_saved.reset(); }

// The camera's world position (its virtual function in slot 3).
inline GAME::WorldVec3* CameraPosition(GAME::GameCamera*, GAME::WorldVec3* out) {
    out->region = reinterpret_cast<GAME::Region*>(g->region);
    out->position = GAME::Vec3{0, 18, -14};
    return out;
}

// Sets up the objects once.
inline void Create() {
    // Allocated once and never replaced. Everything else in this file reaches the objects through
    // g.
    g = new Objects;
    g->enginePointer = &g->engine;
    g->gameEnginePointer = &g->gameEngine;
    g->app.frame = &g->frame;
    g->frame.ui = &g->ui;
    g->engine.world = reinterpret_cast<GAME::World*>(g->world);
    g->engine.graphics = &g->graphics;
    g->graphics.canvas = reinterpret_cast<GAME::GraphicsCanvas*>(g->engineCanvas);
    g->graphics.framesPerSecond = 60;
    g->gameEngine.factionManager = reinterpret_cast<GAME::FactionManager*>(g->factions);
    // Writing the table's address into the camera's first bytes makes CameraPosition the camera's
    // fourth virtual function.
    g->cameraTable[3] = reinterpret_cast<void*>(&CameraPosition);
    const void* table = g->cameraTable;
    std::memcpy(&g->camera, &table, sizeof table);
    g->camera.distance = 14;
    g->style.size = 16;
    g->style.colour = GAME::Color{1, 1, 1, 1};
    // Constructs only the icon path inside the raw profile bytes, so the one field read from it
    // holds a valid string.
    new (g->skillProfile + offsetof(GAME::SkillProfile, iconPath)) GameString(std::string_view("ui/skills/debuff.tex"));
    for (auto& skill : g->skills) g->debuffSkills.push_back(reinterpret_cast<GAME::Skill*>(skill));
    g->areaTag.assign("tagAreaFields");
}

inline GAME::Region* Region() { return reinterpret_cast<GAME::Region*>(g->region); }

inline GameWString* Construct(GameWString* out, std::wstring_view text) { return new (out) GameWString(text); }

// Only these three tags have names. Any other tag localizes to an empty string.
inline const wchar_t* Localized(const char* tag) {
    const std::string_view t(tag);
    if (t == "tagEnemyGhoul") return L"Ghoul";
    if (t == "tagHeroBoss") return L"Bonecrusher";
    if (t == "tagPetWolf") return L"Wolf";
    return L"";
}

inline void InstallFakes() {
    using namespace GAME;
    // The frame's own functions, the player updates and the UI pass of the game.
    host::GameFrame = [](void*, std::uint64_t) { ++g->frameCount; };
    host::HudUpdate = [](void*, std::int32_t) {};
    host::RenderUI = [](void*, GraphicsCanvas*) {};
    host::Player::UpdateSelf = [](GAME::Player*, std::int32_t) {};
    // Every frame lasts 16 ms.
    host::Timer::GetElapsedTime = [](const Timer*) { return 16; };
    host::Engine::GetFrameCount = [](const Engine*) { return g->frameCount; };
    host::Engine::GetAreaNameTag = [](const Engine*) -> const GameString& { return g->areaTag; };
    host::Engine::GetGraphicsEngine = [](const Engine*) { return &g->graphics; };
    host::Engine::IsExpansion1Enabled = [](const Engine*) { return true; };
    host::IsGameTimePaused = [] { return false; };
    host::Engine::GetGameInfo = [](Engine*) { return reinterpret_cast<GameInfo*>(g->gameInfo); };
    host::GameInfo::GetIsSinglePlayer = [](const GameInfo*) { return true; };
    host::GameEngine::GetGameMode = [](GameEngine*) { return 0u; };

    // The info boxes' lines: the player's money, experience, last hits and abilities.
    host::GetTimeScale = [] { return 1.0f; };
    host::Character::GetCurrentMoney = [](const GAME::Character*) { return 1234567; };
    host::Character::IsMaxLevel = [](const GAME::Character*) { return false; };
    host::Character::GetExperiencePoints = [](const GAME::Character*) { return 3385000u; };
    host::Character::GetNextLevelExperience = [](const GAME::Character*) { return 3900000u; };
    host::Character::GetPlayStats = [](const GAME::Character*) { return reinterpret_cast<PlayStats*>(g->playStats); };
    host::PlayStats::GetLastMonsterHit = [](PlayStats*, float& v) { v = 500.0f; };
    host::PlayStats::GetLastMonsterHitBy = [](PlayStats*, float& v) { v = 420.0f; };
    host::Character::DesignerCalculateOffensiveAbility = [](GAME::Character*, float) { return 2104.6f; };
    host::Character::DesignerCalculateDefensiveAbility = [](GAME::Character*, float) { return 1890.2f; };
    // With an offensive 2104.6 against a defensive 1890.2, this gives (2104.6 − 1890.2) / 20 =
    // 10.72.
    host::Character::DesignerCalculateProbabilityToHit = [](const GAME::Character*, float a, float b) {
        return (a - b) / 20.0f;
    };
    // For example, 900 gives 1.
    host::Character::DesignerCalculateCriticalChance = [](const GAME::Character*, float p) { return p / 900.0f; };
    host::Character::GetPetPen = [](const GAME::Character*) -> PetPen* { return nullptr; };
    // The main player is whichever player NewCharacter made first, or null before any exists.
    host::GameEngine::GetMainPlayer = [](const GameEngine*) { return reinterpret_cast<GAME::Player*>(g_player); };
    host::GameEngine::GetCamera = [](GameEngine*) { return &g->camera; };
    host::GameEngine::GetPlayerManagerClient = [](const GameEngine*) { return &g->players; };
    host::GameEngine::GetMonsterColorText = [](GameEngine*, GameWString* out, MonsterClassification c) {
        // Chosen by classification modulo 5, so classification 7 gets index 2.
        static constexpr const wchar_t* kColours[] = {L"{^w}", L"{^y}", L"{^o}", L"{^r}", L"{^p}"};
        return Construct(out, kColours[static_cast<std::uint32_t>(c) % 5]);
    };
    host::PlayerManagerClient::IsPlayerInList = [](const PlayerManagerClient*, std::uint32_t) { return true; };
    // An id that Find does not know gets an empty name rather than a failure.
    host::PlayerManagerClient::GetPlayerName = [](PlayerManagerClient*, GameWString* out, std::uint32_t id) {
        const Character* c = Find(id);
        return Construct(out, c != nullptr ? c->playerName.view() : std::wstring_view());
    };
    host::Player::HasToken = [](GAME::Player*, const GameString&) { return false; };
    host::Singleton_ObjectManager::Get = [] { return reinterpret_cast<ObjectManager*>(g->objectManager); };
    // Resolves through Find, so only the main player and indexed characters are found; anything
    // else is null.
    host::LookupObjectById = [](ObjectManager*, std::uint32_t id) { return reinterpret_cast<Object*>(Find(id)); };
    host::Character::GetRTTIClassInfo = [](const GAME::Character*) -> const RTTI_ClassInfo& { return kCharacterClass; };
    host::Monster::GetRTTIClassInfo = [](const Monster*) -> const RTTI_ClassInfo& { return kMonsterClass; };
    host::Player::GetRTTIClassInfo = [](const GAME::Player*) -> const RTTI_ClassInfo& { return kPlayerClass; };
    host::Object::GetObjectId = [](const Object* o) { return Of(o).id; };

    // The characters.
    host::Entity::IsInWorld = [](const Entity* e) { return Of(e).inWorld; };
    host::Entity::GetRegion = [](const Entity*) { return Region(); };
    host::Actor::GetDescriptionTag = [](const Actor* a) -> const GameString& { return Of(a).descriptionTag; };
    host::Character::IsHiding = [](const GAME::Character*) { return false; };
    host::Character::IsTeleporting = [](const GAME::Character*) { return false; };
    host::Character::GetControllerId = [](const GAME::Character*) { return 0u; };  // no items to pick up
    host::Character::GetDurationDamageMgr = [](GAME::Character*) -> DurationDamageManager* { return nullptr; };
    host::Character::GetLifeState = [](const GAME::Character*) { return 2u; };
    host::Character::GetActionState = [](const GAME::Character*) { return 0u; };
    host::Character::IsTargetable = [](const GAME::Character*) { return true; };
    host::Character::IsInvincible = [](const GAME::Character*) { return false; };
    host::Character::IsGod = [](const GAME::Character* c) { return Of(c).god; };
    host::Character::SetGod = [](GAME::Character* c, bool god) { Of(c).god = god; };
    host::Character::GetCurrentLife = [](const GAME::Character* c) { return Of(c).life; };
    host::Character::GetLifeLimit = [](const GAME::Character* c) { return Of(c).lifeLimit; };
    // Hands back the character as its own skill manager, so the skill fakes read its debuffs flag.
    host::Character::GetSkillManager = [](const GAME::Character* c) {
        return reinterpret_cast<SkillManager*>(const_cast<Character*>(&Of(c)));
    };
    host::Monster::GetMonsterClassification = [](Monster* m) { return MonsterClassification{Of(m).classification}; };
    host::Monster::GetLeader = [](const Monster* m) { return Of(m).leader; };
    // Only the second character's flag decides; the first character and the last argument are
    // ignored.
    host::FactionManager::IsFoe = [](FactionManager*, GAME::Character*, GAME::Character* b, std::int32_t) {
        return Of(b).foe;
    };
    // Returns the whole of `around`, ignoring region, sphere and list type.
    host::World::GetEntitiesInSphere = [](const World*, mem::vector<Entity*>& out, GAME::Region*, const Sphere&, bool,
                                          EntityListType) {
        // The game fills the vector from its heap, at the size it needs.
        struct Raw {
            Entity** first;
            Entity** last;
            Entity** end;
        };
        static_assert(sizeof(Raw) == sizeof(mem::vector<Entity*>));
        const std::size_t n = g->around.size();
        // Allocated as the game itself would, with g_gameAllocates set so the count leaves it out.
        g_gameAllocates = true;
        auto* items = static_cast<Entity**>(hostapi::GameAllocate(n * sizeof(Entity*)));
        g_gameAllocates = false;
        // If the allocation fails, `out` is left untouched.
        if (items == nullptr) return;
        std::memcpy(items, g->around.data(), n * sizeof(Entity*));
        // The vector's three pointers are written directly. Its size and capacity both become n.
        reinterpret_cast<Raw&>(out) = Raw{items, items + n, items + n};
    };
    host::WorldVec3::GetRegion = [](const WorldVec3* p) { return p->region; };
    host::WorldVec3::GetRegionPosition = [](const WorldVec3* p) -> const Vec3& { return p->position; };

    // Where a character stands on the screen: over its head, seen by a camera that looks down the z axis.
    host::Actor::GetMeshInstance = [](const Actor*) { return reinterpret_cast<GraphicsMeshInstance*>(g->meshInstance); };
    host::GraphicsMeshInstance::GetMesh = [](const GraphicsMeshInstance*) {
        return reinterpret_cast<GraphicsMesh*>(g->mesh);
    };
    host::GraphicsMesh::GetAttachPoint = [](const GraphicsMesh*, const Name&) {
        return reinterpret_cast<const AttachPoint*>(g->attachPoint);
    };
    host::Entity::GetCoords = [](Entity* e, WorldCoords* out) {
        *out = WorldCoords{Region(), Of(e).position, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        return out;
    };
    // Each character's attach point sits 2 units above where it stands.
    host::Actor::GetAttachedCoords = [](Actor* a, Coords* out, const Name&) {
        const Vec3 p = Of(a).position;
        *out = Coords{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Vec3{p.x, p.y + 2.0f, p.z}};
        return out;
    };
    host::WorldVec3::WorldVec3 = [](WorldVec3* self, GAME::Region* region, const Vec3& position) {
        self->region = region;
        self->position = position;
        return self;
    };
    // Screen x is 960 + 40·x and screen y is 700 − 20·z − 10·y. An attach point at (5, 2, 10)
    // projects to (1160, 480).
    host::WorldCamera::Project = [](WorldCamera*, Vec2* out, const WorldVec3& p, const Viewport&) {
        *out = Vec2{960.0f + p.position.x * 40.0f, 700.0f - p.position.z * 20.0f - p.position.y * 10.0f};
        return out;
    };

    // Skills: every eighth monster, a hero, carries two debuffs.
    host::SkillManager::HasActiveDebuffs = [](const SkillManager* s) { return Of(s).debuffs; };
    host::SkillManager::GetBuffSkill = [](const SkillManager*) -> const mem::vector<Skill*>& { return g->debuffSkills; };
    host::SkillManager::GetActiveSkillList = [](const SkillManager*) -> const mem::vector<std::uint32_t>& {
        return g->noSkills;
    };
    host::Skill::IsSkillEnabled = [](const Skill*) { return true; };
    // Every skill is named the same.
    host::Skill::CreateUISkillName = [](Skill*, GameWString& name, bool) { name.assign(L"Frailty"); };
    host::Skill::GetSkillProfile = [](const Skill*) { return reinterpret_cast<SkillProfile*>(g->skillProfile); };

    // Texts, styles and drawing.
    host::LocalizationManager::Instance = [] { return reinterpret_cast<LocalizationManager*>(g->localization); };
    host::LocalizationManager::LocalizeWithoutParams = [](LocalizationManager*, const char* tag) {
        return Localized(tag);
    };
    host::Singleton_StyleManager::Get = [] { return reinterpret_cast<StyleManager*>(g->styleManager); };
    host::StyleManager::GetStyle = [](StyleManager*, const GameString&) { return &g->style; };
    host::GraphicsEngine::LoadTexture = [](GraphicsEngine*, const GameString&) {
        return reinterpret_cast<GraphicsTexture*>(g->texture);
    };
    host::GraphicsTexture::GetTexture = [](const GraphicsTexture*) { return reinterpret_cast<RenderTexture*>(g->picture); };
    host::GraphicsTexture::GetRect = [](GraphicsTexture*, Rect* out) {
        *out = Rect{0, 0, 32, 32};
        return out;
    };
    host::GraphicsTexture::GetWidth = [](const GraphicsTexture*) { return 32u; };
    host::GraphicsTexture::GetHeight = [](const GraphicsTexture*) { return 32u; };
    // Every text measures 120 wide and its size plus 2 tall, so the style's size of 16 gives 18.
    host::MeasureText = [](GraphicsFont2*, const wchar_t*, std::int32_t size, FontStyleFlag, std::uint32_t* w,
                           std::uint32_t* h, std::int32_t, GraphicsCanvas*) {
        *w = 120;
        *h = static_cast<std::uint32_t>(size + 2);
    };
    // The text and box-line fakes only count, so timing includes none of the game's drawing.
    host::GraphicsCanvas::RenderText2d = [](GraphicsCanvas*, const Rect&, const Color&, const wchar_t*, GraphicsFont2*,
                                            std::int32_t, GraphicsXAlign, GraphicsYAlign, FontStyleFlag,
                                            std::int32_t) { ++g_drawn.texts; };
    host::GraphicsCanvas::RenderText2dBox = [](GraphicsCanvas*, std::int32_t, std::int32_t, const Color&,
                                               const wchar_t*, GraphicsFont2*, std::int32_t, bool, const Color*,
                                               FontStyleFlag, std::int32_t) { ++g_drawn.boxLines; };
    host::GraphicsCanvas::RenderRect = [](GraphicsCanvas*, const Rect&, const Color&) { ++g_drawn.rects; };
    host::GraphicsCanvas::RenderRectTextured = [](GraphicsCanvas*, const Rect&, const Rect&, const RenderTexture*,
                                                  const Color&) { ++g_drawn.icons; };
}

}  // namespace prepared
