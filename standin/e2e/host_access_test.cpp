// The DLL's accessors, lookups and type tests against the stand-in's objects: both sides lay the game's objects
// out from their own headers, so every field read here checks one offset of the DLL against the stand-in's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostapi/game/engine.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_console.h"
#include "hostapi/game/game_state.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/lua_manager.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/settings.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);
// Replaces the engine pointer the game holds; the DLL's accessors read it on each call.
extern "C" __declspec(dllimport) void Standin_SetEngine(void* engine);

namespace {

template <class T>
T& At(void* object, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(object) + offset);
}

// Index of the first journal entry at or after `from` whose name contains `key`; -1 when none.
int JournalFind(const char* key, uint64_t from = 0, StandinEntry* out = nullptr) {
    StandinEntry e;
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        // Only game calls count, and a key that names just the class, such as
        // "@GraphicsCanvas@GAME@@", matches any of its members.
        if (e.kind == kStandinGameCall && std::strstr(e.name, key)) {
            if (out) *out = e;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The journal keeps each argument as 64 bits; a double argument is stored as its bit pattern, and
// memcpy turns it back without breaking aliasing rules.
double ArgDouble(const StandinEntry& e, int i) {
    double d;
    std::memcpy(&d, &e.args[i], sizeof d);
    return d;
}

class HostAccess : public testing::Test {
protected:
    // Setting MainAppObject here gives the DLL's accessors their root for every test in the suite.
    static void SetUpTestSuite() { MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr)); }
    void SetUp() override {
        o = Standin_HostObjects();
        ASSERT_EQ(o->app, MainAppObject);
        // Clearing the journal lets each test search from entry 0 and still see only its own
        // calls.
        Standin_JournalClear();
    }
    const StandinHostObjects* o = nullptr;
};

TEST_F(HostAccess, EngineRootsAreWhatTheGameHoldsAtTheTimeOfTheCall) {
    EXPECT_EQ(GetEngine(), o->engine);
    EXPECT_EQ(GetGameEngine(), o->gameEngine);
    // A zeroed static buffer that is large enough to stand as an engine; GetEngine has to return
    // it as soon as the game holds it.
    alignas(16) static unsigned char otherEngine[0x1000];
    Standin_SetEngine(otherEngine);
    EXPECT_EQ(GetEngine(), static_cast<void*>(otherEngine));
    Standin_SetEngine(o->engine);
    EXPECT_EQ(GetEngine(), o->engine);
}

TEST_F(HostAccess, FieldsOfTheAppObjectAndEngineReachTheStandinsObjects) {
    GAME::AppObject* app = MainAppObject;
    GAME::Engine* engine = GetEngine();
    struct Case {
        const char* field;
        const void* read;
        const void* expected;
    } cases[] = {
        {"app window", app->window, o->window},
        {"app console", app->console, o->console},
        {"app game state", app->gameState, o->gameState},
        {"app frame", app->frame, o->frame},
        {"app player", app->player, o->player},
        {"game state main menu", app->gameState->mainMenu, o->mainMenu},
        {"frame UI", app->frame->ui, o->ui},
        {"frame timer", app->frame->timer(), static_cast<char*>(o->frame) + standin::kFrameTimer},
        {"engine ambiance", engine->ambianceManager, o->ambiance},
        {"engine world", engine->world, o->world},
        {"engine sound manager", engine->soundManager, o->soundManager},
        {"engine Lua manager", engine->luaManager, o->luaManager},
        {"Lua manager's state", engine->luaManager->state, *static_cast<void**>(o->luaManager)},
        {"engine graphics", engine->graphics, o->graphics},
        {"graphics engine of GetGraphicsEngine", host::Engine::GetGraphicsEngine(engine), engine->graphics},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read, c.expected) << c.field;

    EXPECT_EQ(app->console->open, 1);
    EXPECT_EQ(app->gameState->phase, 1u);
    EXPECT_EQ(app->gameState->state, 8u);
    EXPECT_EQ(app->frame->hudVisible, 1);
    EXPECT_EQ(app->showcaseTextFlag, 1);
    EXPECT_EQ(engine->graphics->framesPerSecond, 60.0f);

    // What the DLL writes is what the game reads.
    app->frame->hudVisible = 0;
    EXPECT_EQ(At<uint8_t>(o->frame, standin::kFrameHud), 0);
    app->frame->hudVisible = 1;
    // Does the same for the engine's mod database flag, and leaves it at 0 afterwards.
    engine->modDatabaseLoaded = 1;
    EXPECT_EQ(At<uint8_t>(o->engine, standin::kEngineModDatabase), 1);
    engine->modDatabaseLoaded = 0;
}

TEST_F(HostAccess, ObjectsTheGameMayLackReadAsNull) {
    struct Case {
        const char* field;
        void* object;
        size_t offset;
        const void* (*read)();
    } cases[] = {
        {"console", o->app, standin::kAppConsole, [] { return static_cast<const void*>(MainAppObject->console); }},
        {"game state", o->app, standin::kAppGameState,
         [] { return static_cast<const void*>(MainAppObject->gameState); }},
        {"player", o->app, standin::kAppPlayer, [] { return static_cast<const void*>(MainAppObject->player); }},
        {"world", o->engine, standin::kEngineWorld, [] { return static_cast<const void*>(GetEngine()->world); }},
        {"Lua manager", o->engine, standin::kEngineLuaManager,
         [] { return static_cast<const void*>(GetEngine()->luaManager); }},
        {"canvas", o->graphics, standin::kGraphicsCanvas,
         [] { return static_cast<const void*>(host::Engine::GetGraphicsEngine(GetEngine())->canvas); }},
    };
    // A canvas has to exist so its slot holds a pointer to clear; with size 0 the slot would be
    // null and the ASSERT_NE would stop the test.
    Standin_SetCanvas(800, 600);
    for (const Case& c : cases) {
        void*& slot = At<void*>(c.object, c.offset);
        void* const kept = slot;
        ASSERT_NE(kept, nullptr) << c.field;
        EXPECT_EQ(c.read(), kept) << c.field;
        slot = nullptr;
        EXPECT_EQ(c.read(), nullptr) << c.field;
        slot = kept;
    }
    // Leaves no canvas behind, so the screen size defaults hold for later tests.
    Standin_SetCanvas(0, 0);
}

TEST_F(HostAccess, ScreenSizeIsTheCanvasesOr1920By1080WithoutOne) {
    // Without a canvas both sizes fall back to 1920 by 1080, and no canvas member is called.
    Standin_SetCanvas(0, 0);
    EXPECT_EQ(GetScreenWidth(), 1920);
    EXPECT_EQ(GetScreenHeight(), 1080);
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "@GraphicsCanvas@GAME@@"), 0u);

    Standin_SetCanvas(1280, 720);
    EXPECT_EQ(GetScreenWidth(), 1280);
    EXPECT_EQ(GetScreenHeight(), 720);
    StandinEntry width, height;
    ASSERT_GE(JournalFind("?GetWidth@GraphicsCanvas@GAME@@", 0, &width), 0);
    ASSERT_GE(JournalFind("?GetHeight@GraphicsCanvas@GAME@@", 0, &height), 0);
    EXPECT_EQ(width.self, o->canvas);
    EXPECT_EQ(height.self, o->canvas);
    Standin_SetCanvas(0, 0);
}

TEST_F(HostAccess, AmbianceTimeIsSetToTimeOfDayBeforeTheCycleIsSwitched) {
    // TimeOfDay is a global the accessor reads; it is saved here and restored after the loop.
    const float savedHour = TimeOfDay;
    TimeOfDay = 14.0f;
    for (bool enabled : {true, false}) {
        Standin_JournalClear();
        SetAmbianceTimeEnabled(enabled);
        StandinEntry setTime, setEnabled;
        const int t = JournalFind("?SetTime@AmbianceManager@GAME@@", 0, &setTime);
        const int e = JournalFind("?SetTimeEnabled@AmbianceManager@GAME@@", 0, &setEnabled);
        ASSERT_GE(t, 0);
        ASSERT_GE(e, 0);
        // The journal indices give the order: SetTime must come before SetTimeEnabled for both
        // values of the flag.
        EXPECT_LT(t, e) << "the hour is set first";
        EXPECT_EQ(setTime.self, o->ambiance);
        // The float hour 14.0f reaches the game widened to the double 14.0.
        EXPECT_EQ(ArgDouble(setTime, 0), 14.0);
        EXPECT_EQ(setEnabled.self, o->ambiance);
        EXPECT_EQ(setEnabled.args[0], enabled ? 1u : 0u);
    }
    TimeOfDay = savedHour;

    double hour = 6.5;
    uint64_t bits;
    std::memcpy(&bits, &hour, sizeof bits);
    // GetTime answers with a double given as its bits; the accessor hands it back as a float, and
    // 6.5 is exact in both types.
    Standin_SetResult("?GetTime@AmbianceManager@GAME@@", bits);
    EXPECT_EQ(GetAmbianceTime(), 6.5f);
    StandinEntry get;
    ASSERT_GE(JournalFind("?GetTime@AmbianceManager@GAME@@", 0, &get), 0);
    EXPECT_EQ(get.self, o->ambiance);
}

TEST_F(HostAccess, SinglePlayerIsAskedOfTheEnginesGameInfo) {
    // Answers 1 and then 0; each run has to go through the engine's GetGameInfo and then ask that
    // object.
    for (uint64_t answer : {1u, 0u}) {
        Standin_JournalClear();
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", answer);
        EXPECT_EQ(IsSinglePlayer(), answer == 1);
        StandinEntry info, single;
        ASSERT_GE(JournalFind("?GetGameInfo@Engine@GAME@@", 0, &info), 0);
        ASSERT_GE(JournalFind("?GetIsSinglePlayer@GameInfo@GAME@@", 0, &single), 0);
        EXPECT_EQ(info.self, o->engine);
        EXPECT_EQ(single.self, o->gameInfo);
    }
}

// Whether SetAmbianceTime reached the game's ambiance manager; GetAmbianceTime reads its hour, 6.5, or 0 without it.
bool AmbianceTimeSet() {
    // Searching from the journal's current size ignores earlier calls, so only this
    // SetAmbianceTime is judged.
    const uint64_t from = Standin_JournalSize();
    SetAmbianceTime(5.0f, false);
    const bool set = JournalFind("?SetTimeEnabled@AmbianceManager@GAME@@", from) >= 0;
    // With the manager, the hour is the primed 6.5; without it, the accessor gives 0.
    EXPECT_EQ(GetAmbianceTime(), set ? 6.5f : 0.0f);
    return set;
}

// What the game may lack reads as the accessor's default, and no game member is called on a null object.
TEST_F(HostAccess, AccessorsGiveTheirDefaultsForWhatTheGameLacks) {
    struct Case {
        const char* what;
        void (*lack)(bool lacking);
        bool (*hasIt)();  // what the accessors give: the object's answers, or their defaults
    };
    const Case cases[] = {
        {"the graphics engine",
         [](bool lacking) {
             Standin_SetResult("?GetGraphicsEngine@Engine@GAME@@",
                               lacking ? 0 : reinterpret_cast<uint64_t>(Standin_HostObjects()->graphics));
         },
         [] {
             // 1280 by 720 means the canvas answered; 1920 by 1080 is the default; any other size
             // fails the expectation.
             const bool canvas = GetScreenWidth() == 1280 && GetScreenHeight() == 720;
             EXPECT_TRUE(canvas || (GetScreenWidth() == 1920 && GetScreenHeight() == 1080));
             return canvas;
         }},
        {"the game's information",
         [](bool lacking) {
             Standin_SetResult("?GetGameInfo@Engine@GAME@@",
                               lacking ? 0 : reinterpret_cast<uint64_t>(Standin_HostObjects()->gameInfo));
         },
         [] { return IsSinglePlayer(); }},
        {"the ambiance manager",
         [](bool lacking) {
             // This object is a field of the engine, not a call result, so its slot is cleared
             // directly.
             At<void*>(Standin_HostObjects()->engine, standin::kEngineAmbiance) =
                 lacking ? nullptr : Standin_HostObjects()->ambiance;
         },
         AmbianceTimeSet},
        {"the engine itself", [](bool lacking) { Standin_SetEngine(lacking ? nullptr : Standin_HostObjects()->engine); },
         AmbianceTimeSet},
        {"the localization manager",
         [](bool lacking) {
             // With the manager, an unknown tag gives the text "Tag not found: tagNoSuchTag"; any
             // other text means the manager was missing.
             Standin_SetResult("?Instance@LocalizationManager@GAME@@",
                               lacking ? 0 : reinterpret_cast<uint64_t>(Standin_LocalizationManager()));
         },
         [] { return std::wstring(LocalizedText("tagNoSuchTag")) == L"Tag not found: tagNoSuchTag"; }},
    };
    // Primes every answer that the checks rely on, so each case reports true before its object is
    // taken away.
    Standin_SetCanvas(1280, 720);
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    double hour = 6.5;
    uint64_t bits;
    std::memcpy(&bits, &hour, sizeof bits);
    Standin_SetResult("?GetTime@AmbianceManager@GAME@@", bits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.hasIt());
        const uint64_t from = Standin_JournalSize();
        // Every case must turn false while its object is missing, and true again once it is
        // restored.
        c.lack(true);
        EXPECT_FALSE(c.hasIt());
        c.lack(false);
        // Every game call made since `from` while the object was missing must have had a non-null
        // object.
        EXPECT_EQ(JournalCallsOnNull(from), std::vector<std::string>{});
    }
    Standin_SetCanvas(0, 0);
}

TEST_F(HostAccess, PetLimitIsTakenAtTheSkillsCurrentLevel) {
    auto* skill = static_cast<GAME::Skill*>(Standin_ObjectOfClass("Skill"));
    // GetSkillPetLimit asks for the current level first, then passes it to GetPetLimit: here level
    // 7 goes in and 3 comes out.
    Standin_SetResult("?GetCurrentLevel@Skill@GAME@@", 7);
    Standin_SetResult("?GetPetLimit@Skill@GAME@@", 3);
    EXPECT_EQ(GetSkillPetLimit(skill), 3u);
    StandinEntry level, limit;
    ASSERT_GE(JournalFind("?GetCurrentLevel@Skill@GAME@@", 0, &level), 0);
    ASSERT_GE(JournalFind("?GetPetLimit@Skill@GAME@@", 0, &limit), 0);
    EXPECT_EQ(level.self, skill);
    EXPECT_EQ(limit.self, skill);
    EXPECT_EQ(limit.args[0], 7u);
}

class ObjectLookup : public HostAccess {
protected:
    void SetUp() override {
        HostAccess::SetUp();
        saved_ = host::LookupObjectById;
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        manager_ = host::Singleton_ObjectManager::Get();
        ASSERT_EQ(manager_, o->objectManager);
    }
    void TearDown() override { host::LookupObjectById = saved_; }

    decltype(host::LookupObjectById) saved_ = nullptr;
    GAME::ObjectManager* manager_ = nullptr;
};

TEST_F(ObjectLookup, EveryTypedLookupFindsItsKindOfObjectById) {
    using Lookup = void* (*)(GAME::ObjectManager*, std::uint32_t);
    struct Case {
        const char* lookupName;
        Lookup lookup;
        const char* found[4];    // classes whose object the lookup returns
        const char* refused[3];  // classes whose object it refuses
    } cases[] = {
#define KV_LOOKUP(f) #f, [](GAME::ObjectManager* m, std::uint32_t id) -> void* { return f(m, id); }
        {KV_LOOKUP(GetItemById), {"Item", "Weapon", "QuestItem", "ItemArtifactFormula"}, {"Player", "Decoration", "Skill"}},
        {KV_LOOKUP(GetItemRelicById), {"ItemRelic"}, {"Item", "ItemEnchantment"}},
        {KV_LOOKUP(GetOneShotById), {"OneShot"}, {"Item", "ItemRelic"}},
        {KV_LOOKUP(GetItemEnchantmentById), {"ItemEnchantment"}, {"Item", "ItemRelic"}},
        {KV_LOOKUP(GetItemEquipmentById), {"ItemEquipment", "Weapon", "Armor"}, {"Item", "ItemArtifact"}},
        {KV_LOOKUP(GetItemArtifactById), {"ItemArtifact"}, {"Item", "ItemArtifactFormula"}},
        {KV_LOOKUP(GetItemArtifactFormulaById), {"ItemArtifactFormula"}, {"Item", "ItemArtifact"}},
        {KV_LOOKUP(GetControllerCharacterById), {"ControllerCharacter", "ControllerPlayer", "ControllerMonster"}, {"Character"}},
        {KV_LOOKUP(GetControllerPlayerById), {"ControllerPlayer"}, {"ControllerCharacter", "ControllerMonster", "Player"}},
        {KV_LOOKUP(GetControllerMonsterById), {"ControllerMonster"}, {"ControllerCharacter", "ControllerPlayer", "Monster"}},
        {KV_LOOKUP(GetCharacterById), {"Character", "Player", "Monster"}, {"ControllerCharacter", "Item", "MonsterTwin"}},
        {KV_LOOKUP(GetPlayerById), {"Player"}, {"Character", "Monster"}},
        {KV_LOOKUP(GetMonsterById), {"Monster", "MonsterTwin"}, {"Character", "Player", "Decoration"}},
        {KV_LOOKUP(GetSkillById), {"Skill", "Skill_Passive", "Skill_SpawnPet"}, {"Item", "Character"}},
#undef KV_LOOKUP
    };
    // A lookup must return the object for its own class and its subclasses, and null for others
    // and for the id 0xdead, which has no object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookupName);
        for (const char* cls : c.found) {
            // The fixed-size arrays pad shorter lists with null, so the loop stops at the first
            // gap.
            if (!cls) break;
            const uint32_t id = Standin_ObjectIdOfClass(cls);
            ASSERT_NE(id, 0u) << cls;
            EXPECT_EQ(c.lookup(manager_, id), Standin_ObjectOfClass(cls)) << cls;
        }
        for (const char* cls : c.refused) {
            if (!cls) break;
            EXPECT_EQ(c.lookup(manager_, Standin_ObjectIdOfClass(cls)), nullptr) << cls;
        }
        EXPECT_EQ(c.lookup(manager_, 0xdead), nullptr) << "an id without an object";
    }
    // The lookup goes to the manager it is given.
    alignas(16) static unsigned char otherManager[0x400];
    // The same player id given to a zeroed manager finds nothing, which shows the lookup searches
    // the manager it is passed.
    EXPECT_EQ(GetPlayerById(reinterpret_cast<GAME::ObjectManager*>(otherManager), Standin_ObjectIdOfClass("Player")),
              nullptr);
}

// Without an object manager nothing is found, and the game's lookup is not asked.
TEST_F(ObjectLookup, WithoutAnObjectManagerNothingIsFound) {
    // Static, because a lambda that converts to a function pointer cannot capture.
    static int asked = 0;
    host::LookupObjectById = [](GAME::ObjectManager*, std::uint32_t) -> GAME::Object* {
        ++asked;
        return nullptr;
    };
    const uint32_t player = Standin_ObjectIdOfClass("Player");
    // A null manager gives null before the game's lookup is reached.
    EXPECT_EQ(GetObjectById(nullptr, player), nullptr);
    EXPECT_EQ(GetPlayerById(nullptr, player), nullptr);
    EXPECT_EQ(GetCharacterById(nullptr, player), nullptr);
    EXPECT_EQ(asked, 0);
    // The replacement always returns null, so this only shows that a real manager reaches the
    // game.
    EXPECT_EQ(GetObjectById(manager_, player), nullptr);  // with one, the game is asked
    EXPECT_EQ(asked, 1);
}

TEST_F(ObjectLookup, TypeTestsAnswerThroughInheritance) {
    using Getter = const GAME::RTTI_ClassInfo& (*)();
    struct Case {
        const char* objectClass;
        const char* wantedName;
        Getter wanted;
        bool kind;
    } cases[] = {
#define KV_CLASS(C) #C, [] () -> const GAME::RTTI_ClassInfo& { return host::C::GetRTTIClassInfo(nullptr); }
        {"Weapon", KV_CLASS(Item), true},
        {"Weapon", KV_CLASS(ItemEquipment), true},
        {"Weapon", KV_CLASS(Weapon), true},
        {"Armor", "Armor", [] () -> const GAME::RTTI_ClassInfo& { return host::Armor::GetStaticClassInfo(); }, true},
        {"Weapon", "Armor", [] () -> const GAME::RTTI_ClassInfo& { return host::Armor::GetStaticClassInfo(); }, false},
        {"Armor", KV_CLASS(Weapon), false},
        {"QuestItem", KV_CLASS(QuestItem), true},
        {"QuestItem", KV_CLASS(Item), true},
        {"Decoration", KV_CLASS(Decoration), true},
        {"Decoration", KV_CLASS(Character), false},
        {"EffectEntity", KV_CLASS(EffectEntity), true},
        {"EffectEntity", KV_CLASS(Decoration), false},
        {"Skill_Passive", KV_CLASS(Skill), true},
        {"Skill_Passive", KV_CLASS(Skill_SpawnPet), false},
        {"Skill_SpawnPet", KV_CLASS(Skill_SpawnPet), true},
        {"Player", KV_CLASS(Character), true},
        {"Character", KV_CLASS(Player), false},
        {"MonsterTwin", KV_CLASS(Monster), true},
        {"MonsterTwin", KV_CLASS(Character), false},
#undef KV_CLASS
    };
    for (const Case& c : cases) {
        void* object = Standin_ObjectOfClass(c.objectClass);
        ASSERT_NE(object, nullptr) << c.objectClass;
        const GAME::RTTI_ClassInfo* record = GetClassInfo(object);
        EXPECT_EQ(static_cast<const void*>(record), Standin_ClassRecord(c.objectClass)) << c.objectClass;
        EXPECT_EQ(IsKindOf(record, &c.wanted()), c.kind) << c.objectClass << " as " << c.wantedName;
    }
    // AsMonster returns the pointer itself for Monster and its subclass MonsterTwin, and null for
    // Player and for a null object.
    EXPECT_EQ(AsMonster(Standin_ObjectOfClass("Monster")), Standin_ObjectOfClass("Monster"));
    EXPECT_EQ(AsMonster(Standin_ObjectOfClass("MonsterTwin")), Standin_ObjectOfClass("MonsterTwin"));
    EXPECT_EQ(AsMonster(Standin_ObjectOfClass("Player")), nullptr);
    EXPECT_EQ(AsMonster(nullptr), nullptr);
    // A null object gives a null class record instead of a read through null.
    EXPECT_EQ(GetClassInfo(nullptr), nullptr);
}

}  // namespace
