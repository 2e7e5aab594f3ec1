// Kills against a small scripted game: who counts and how (killer, endless dungeon, the monster's flag, game mode,
// the bosses and nemeses with rules of their own), the log's rows and file name, the folder chain, the main
// player's death (the hardcore token, the death held back), and what leaving play resets.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../../standin/import_patch.h"
#include "../startup/game_folder_fixture.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/drops.h"
#include "gameplay/kills.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/game_console.h"
#include "hostapi/game/monster.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

namespace fs = std::filesystem;

// ---- the scripted game

GAME::RTTI_ClassInfo g_characterRecord{nullptr, "Character", nullptr};
// Monster and Player both name Character as their parent, so either record sits on a two-level
// class chain below Character.
GAME::RTTI_ClassInfo g_monsterRecord{nullptr, "Monster", &g_characterRecord};
GAME::RTTI_ClassInfo g_playerRecord{nullptr, "Player", &g_characterRecord};
// Each instantiation is a separate function that ignores the object and returns its one fixed
// record.
template <GAME::RTTI_ClassInfo* Record>
const GAME::RTTI_ClassInfo& ClassOf(const void*) {
    return *Record;
}
// A two-slot table whose first slot returns the record. AddObject copies this table's address into
// an object's first bytes, so the object appears to carry that class.
template <GAME::RTTI_ClassInfo* Record>
void* const g_vtable[] = {reinterpret_cast<void*>(&ClassOf<Record>), nullptr};

// A game object as the kills read it: the game's fields at their offsets (record name, the monster's flag), the
// rest kept beside it.
struct Object {
    // Sized and aligned like GAME::Monster, so the record name and the monster's flag can be read
    // at the game's own offsets. The fields below are what the Fake functions hand back for this
    // object.
    alignas(16) unsigned char bytes[sizeof(GAME::Monster)];
    // The object's index in g.objects, which FakeLookup maps back to the same object.
    std::uint32_t id = 0;
    // Cast straight to GAME::MonsterClassification by FakeClassification. Values the game does not
    // name, such as 7 or 9 below, pass through unchanged.
    std::int32_t classification = 0;
    std::uint32_t level = 0;
    // The id that FakeAttacker reports as the last attacker. Kill sets it to the player, a pet, or
    // an unrelated object.
    std::uint32_t attackerId = 0;
    GameString descriptionTag;

    GAME::Monster* monster() { return reinterpret_cast<GAME::Monster*>(bytes); }
};

// How Kill picks the attacker. kByGonePet puts the pet in the pen, but FakeLookup no longer finds
// it.
enum Killer { kByPlayer, kByPet, kByGonePet, kByStranger };

// All the state the Fake functions read or record. SetUp replaces it whole with Game{}, so no case
// sees another's objects, pets or calls.
struct Game {
    // A deque, so the references AddObject returns stay valid as more objects arrive. Slot 0 is a
    // placeholder, so an id of 0 finds nothing.
    std::deque<Object> objects;  // stable addresses; index 0 is no object
    Object* player = nullptr;
    bool hasPlayer = true;
    // When false, FakeGenerator returns null, and the kill is taken as outside the dungeon.
    bool hasGenerator = true;
    // Region ids that FakeInDungeon reports as dungeon. Tests put g.regionId here to stand the
    // player inside.
    std::set<std::uint32_t> dungeonRegions;
    std::uint32_t regionId = 7;
    std::uint32_t gameMode = 0;
    bool hasAreaTag = true;
    GameString areaTag;
    std::map<std::string, std::wstring> texts;
    // The pen's list is circular with penHead as its sentinel. penNodes is a deque, so linked
    // nodes keep their addresses.
    GAME::PetPen pen{};
    std::deque<GAME::ListNode<GAME::PetPenEntry>> penNodes;
    GAME::ListNode<GAME::PetPenEntry> penHead{};
    // Tests compare this list whole, so both the order and the number of the game's calls are
    // checked.
    std::vector<std::string> calls;  // the game's own functions, in order
    // Ids that FakeLookup returns null for, although the objects still sit in the deque.
    std::set<std::uint32_t> gone;    // ids the object manager no longer finds
    bool hardcore = false;
    std::set<std::string> tokens;
} g;

// One buffer gives distinct non-null addresses at offsets 0, 16, 32, 40 and 48. The Fake functions
// compare the pointers they receive against these addresses.
alignas(16) unsigned char g_engineBytes[64];
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_engineBytes);
GAME::GameEngine* g_gameEngine = reinterpret_cast<GAME::GameEngine*>(g_engineBytes + 16);
auto* const g_generator = reinterpret_cast<GAME::EndlessDungeon_Generator*>(g_engineBytes + 32);
auto* const g_region = reinterpret_cast<GAME::Region*>(g_engineBytes + 40);
auto* const g_localization = reinterpret_cast<GAME::LocalizationManager*>(g_engineBytes + 48);
// Holds the last localized text, so the pointer FakeLocalize returns stays valid until its next
// call.
std::wstring g_localized;

// Zeroes the bytes, writes the player's table for the Player record and the monster's table for
// any other, then constructs recordName in place. The id is the deque index: after SetUp the
// placeholder is 0, the player is 1, and a first Kill's monster is 2.
Object& AddObject(GAME::RTTI_ClassInfo* record, std::string_view name = {}) {
    Object& o = g.objects.emplace_back();
    std::memset(o.bytes, 0, sizeof o.bytes);
    void* const* vtable = record == &g_playerRecord ? g_vtable<&g_playerRecord> : g_vtable<&g_monsterRecord>;
    std::memcpy(o.bytes, &vtable, sizeof vtable);
    new (&o.monster()->recordName) GameString(name);
    o.id = static_cast<std::uint32_t>(g.objects.size() - 1);
    return o;
}

// Finds the Object whose bytes begin at the given address by linear search. An unknown pointer
// fails the test but returns the placeholder, so the run can go on.
Object& Of(const void* object) {
    for (Object& o : g.objects)
        if (o.bytes == object) return o;
    ADD_FAILURE() << "not an object of the game";
    return g.objects.front();
}

std::uint32_t FakeObjectId(const GAME::Object* object) { return Of(object).id; }
GAME::ObjectManager* FakeManager() { return reinterpret_cast<GAME::ObjectManager*>(&g); }
// Returns null for id 0, for ids past the end, and for ids in g.gone. Otherwise it returns the
// object at that index.
GAME::Object* FakeLookup(GAME::ObjectManager* manager, std::uint32_t id) {
    EXPECT_EQ(manager, FakeManager());
    if (id == 0 || id >= g.objects.size() || g.gone.count(id) != 0) return nullptr;
    return reinterpret_cast<GAME::Object*>(g.objects[id].bytes);
}
const GAME::RTTI_ClassInfo& FakeMonsterRecord(const GAME::Monster*) { return g_monsterRecord; }
// Returns null when hasPlayer is false, which is how a test removes the main player.
GAME::Player* FakeMainPlayer(const GAME::GameEngine* gameEngine) {
    EXPECT_EQ(gameEngine, g_gameEngine);
    return g.hasPlayer ? reinterpret_cast<GAME::Player*>(g.player->bytes) : nullptr;
}
GAME::EndlessDungeon_Generator* FakeGenerator(const GAME::GameEngine*) {
    return g.hasGenerator ? g_generator : nullptr;
}
// Only the player's region is asked for, so any other entity fails the test.
GAME::Region* FakeRegion(const GAME::Entity* entity) {
    EXPECT_EQ(static_cast<const void*>(entity), g.player->bytes);
    return g_region;
}
std::uint32_t FakeRegionId(GAME::Region* region) {
    EXPECT_EQ(region, g_region);
    return g.regionId;
}
// The level passed must be 0. The answer depends only on whether the region id is in
// dungeonRegions.
bool FakeInDungeon(const GAME::EndlessDungeon_Generator* generator, std::uint32_t regionId, std::uint32_t level) {
    EXPECT_EQ(generator, g_generator);
    EXPECT_EQ(level, 0u);
    return g.dungeonRegions.count(regionId) != 0;
}
std::uint32_t FakeGameMode(GAME::GameEngine*) { return g.gameMode; }
std::uint32_t FakeAttacker(const GAME::Character* c) { return Of(c).attackerId; }
GAME::PetPen* FakePetPen(const GAME::Character* c) {
    EXPECT_EQ(static_cast<const void*>(c), g.player->bytes);
    return &g.pen;
}
std::uint32_t FakeLevel(const GAME::Character* c) { return Of(c).level; }
GAME::MonsterClassification FakeClassification(GAME::Monster* m) {
    return GAME::MonsterClassification(Of(m).classification);
}
const GameString& FakeDescriptionTag(const GAME::Actor* actor) { return Of(actor).descriptionTag; }
GAME::LocalizationManager* FakeInstance() { return g_localization; }
// An unknown tag yields "Tag not found: " followed by the tag widened byte by byte, so the result
// is never null.
const wchar_t* FakeLocalize(GAME::LocalizationManager* manager, const char* tag) {
    EXPECT_EQ(manager, g_localization);
    const auto found = g.texts.find(tag);
    g_localized =
        found != g.texts.end() ? found->second : L"Tag not found: " + std::wstring(tag, tag + std::strlen(tag));
    return g_localized.c_str();
}
// The game returns its area tag by reference; this fake can also return none.
const GameString* FakeAreaTag(const GAME::Engine* engine) {
    EXPECT_EQ(engine, g_engine);
    return g.hasAreaTag ? &g.areaTag : nullptr;
}
// "dying" and "death" entries keep the two game functions apart in g.calls, each with the object's
// id.
void FakeCharacterIsDying(GAME::Character* c) { g.calls.push_back("dying " + std::to_string(Of(c).id)); }
void FakeImDying(GAME::Character* c) { g.calls.push_back("death " + std::to_string(Of(c).id)); }
// Checks that LeavingPlayingModeFlag is already set while the game's own exit runs, then records
// the call.
void FakeExitPlayingMode(GAME::GameEngine* gameEngine) {
    EXPECT_EQ(gameEngine, g_gameEngine);
    EXPECT_TRUE(Relaxed(LeavingPlayingModeFlag));
    g.calls.push_back("exit");
}
void FakeRefresh(void*) { g.calls.push_back("refresh"); }
bool FakeHardcore(const GAME::Player*) { return g.hardcore; }
bool FakeHasToken(GAME::Player*, const GameString& token) { return g.tokens.count(std::string(token.view())) != 0; }

// The console's slot that runs a typed line.
void FakeRunLine(GAME::GameConsole*, const GameString& line) {
    g.calls.push_back("console " + std::string(line.view()));
}
// Slot 8 is the only filled entry. The static_assert ties it to the byte offset the code uses for
// kRunLineSlot.
void* const g_consoleVtable[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 reinterpret_cast<void*>(&FakeRunLine)};
static_assert(GAME::GameConsole::kRunLineSlot == 8 * sizeof(void*));
// Backing bytes for the console, app object and frame. SetUp zeroes the first two and links all
// three into MainAppObject.
alignas(16) unsigned char g_consoleBytes[sizeof(GAME::GameConsole)];
alignas(16) unsigned char g_appBytes[sizeof(GAME::AppObject)];
alignas(16) unsigned char g_frameBytes[64];

int g_keysRead = 0;
// Counts the reads and reports no key held. Leaving play is expected to make exactly six reads.
SHORT WINAPI CountKeyState(int) {
    ++g_keysRead;
    return 0;
}

// Appends before the sentinel, so pets stay in the order they were added, and raises the pen's
// count to match.
void AddPet(std::uint32_t id) {
    GAME::ListNode<GAME::PetPenEntry>& node = g.penNodes.emplace_back();
    node.value.petId = id;
    node.prev = g.penHead.prev;
    node.next = &g.penHead;
    g.penHead.prev->next = &node;
    g.penHead.prev = &node;
    ++g.pen.count;
}

class Kills : public ::testing::Test {
protected:
    void SetUp() override {
        // The import stays patched for the rest of the process, so it is patched once across all
        // tests.
        static bool patched = false;
        if (!patched) {
            patched = true;
            // Redirects this executable's own import of GetAsyncKeyState. A null result means the
            // import was not found, and the fixture stops.
            ASSERT_NE(PatchImport(GetModuleHandleW(nullptr), "user32.dll", "GetAsyncKeyState",
                                  reinterpret_cast<void*>(&CountKeyState)),
                      nullptr);
        }
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        // The host holds the address of each engine pointer, not the pointer itself, so one more
        // indirection is needed.
        host::gEngine = &g_engine;
        host::gGameEngine = &g_gameEngine;
        host::Object::GetObjectId = &FakeObjectId;
        host::Singleton_ObjectManager::Get = &FakeManager;
        host::LookupObjectById = &FakeLookup;
        host::Monster::GetRTTIClassInfo = &FakeMonsterRecord;
        host::GameEngine::GetMainPlayer = &FakeMainPlayer;
        host::GameEngine::GetDungeonGenerator = &FakeGenerator;
        host::Entity::GetRegion = &FakeRegion;
        host::Region::GetId = &FakeRegionId;
        host::EndlessDungeon_Generator::IsRegionInDungeon = &FakeInDungeon;
        host::GameEngine::GetGameMode = &FakeGameMode;
        host::Character::GetAttackerId = &FakeAttacker;
        host::Character::GetPetPen = &FakePetPen;
        host::Character::GetCharLevel = &FakeLevel;
        host::Monster::GetMonsterClassification = &FakeClassification;
        host::Actor::GetDescriptionTag = &FakeDescriptionTag;
        host::LocalizationManager::Instance = &FakeInstance;
        host::LocalizationManager::LocalizeWithoutParams = &FakeLocalize;
        // The cast lets a function returning a pointer fill a slot declared to return a reference,
        // so it can also hand back null.
        host::Engine::GetAreaNameTag = reinterpret_cast<decltype(host::Engine::GetAreaNameTag)>(&FakeAreaTag);
        host::Character::CharacterIsDying = &FakeCharacterIsDying;
        host::Character::ImDying = &FakeImDying;
        host::GameEngine::ExitPlayingMode = &FakeExitPlayingMode;
        host::RefreshFrameObject = &FakeRefresh;
        host::Player::IsHardcore = &FakeHardcore;
        host::Player::HasToken = &FakeHasToken;

        // The placeholder is added before the player, so the player is always id 1.
        g = Game{};
        AddObject(&g_monsterRecord);  // id 0: no object
        g.player = &AddObject(&g_playerRecord);
        // An empty pen: the sentinel links to itself on both sides.
        g.pen.pets = &g.penHead;
        g.penHead.next = g.penHead.prev = &g.penHead;
        // By default the player stands in an area whose tag localizes to "Valley".
        g.areaTag.assign("tagValley");
        g.texts = {{"tagValley", L"Valley"}};

        std::memset(g_appBytes, 0, sizeof g_appBytes);
        std::memset(g_consoleBytes, 0, sizeof g_consoleBytes);
        // Each test has a console whose run-line slot records into g.calls, and a frame object.
        App()->console = reinterpret_cast<GAME::GameConsole*>(g_consoleBytes);
        App()->console->vtable = g_consoleVtable;
        App()->frame = reinterpret_cast<GAME::FrameObject*>(g_frameBytes);
        MainAppObject = App();

        // Kill state is global, so it is reset before each case. SaveCSV is turned on so
        // hero-class kills are logged unless a test says otherwise.
        for (auto& c : KillCounters) c = 0;
        HeroKillLog.clear();
        MonsterClassWord = {};
        NemesisCountdown = kNemesisCountdownStart;
        SaveCSV = true;
        PlayerDeathScreenShot = false;
        DeathScreenshotPendingFlag = false;
    }
    void TearDown() override {
        MainAppObject = nullptr;
        // SaveCSV is turned off again, so a later test starts with logging off.
        SaveCSV = false;
    }

    static GAME::AppObject* App() { return reinterpret_cast<GAME::AppObject*>(g_appBytes); }

    // A monster of `classification` dies, killed by `killer`.
    static void Kill(std::int32_t classification, Killer killer, std::string_view record = "records/m.dbr",
                     std::uint8_t countsOutside = 1) {
        // Each call adds a fresh monster, so repeated kills never share an object.
        Object& m = AddObject(&g_monsterRecord, record);
        m.classification = classification;
        m.monster()->countsOutsideDungeon = countsOutside;
        switch (killer) {
            case kByPlayer: m.attackerId = g.player->id; break;
            case kByStranger: m.attackerId = AddObject(&g_monsterRecord).id; break;
            case kByPet:
            case kByGonePet:
                m.attackerId = AddObject(&g_monsterRecord).id;
                // Another pet is placed ahead in the pen, so the attacker is found only by walking
                // past the first entry.
                AddPet(AddObject(&g_monsterRecord).id);  // another pet before it in the pen
                AddPet(m.attackerId);
                if (killer == kByGonePet) g.gone.insert(m.attackerId);
                break;
        }
        // Calls the hook the game would call. The monster's bytes are passed as the dying
        // character.
        Hook_Character_CharacterIsDying(reinterpret_cast<GAME::Character*>(m.bytes));
    }

    // Copies the counters in the order Common, Champion, Hero, Nemesis, Boss, for whole-vector
    // comparison.
    static std::vector<std::uint32_t> Counters() {
        std::vector<std::uint32_t> counts;
        for (const auto& c : KillCounters) counts.push_back(c);
        return counts;
    }
    static std::vector<std::string_view> LoggedClasses() {
        std::vector<std::string_view> words;
        for (const HeroKill& kill : HeroKillLog) words.push_back(kill.classWord);
        return words;
    }
};

// Records with rules of their own. kBeast has no ".dbr", and the beast test also kills it with the
// extension.
constexpr const char* kWarden = "records/creatures/enemies/boss&quest/warden01.dbr";
constexpr const char* kObelisk = "records/creatures/enemies/boss&quest/chthonian_chthonicroguelike_01_mirror.dbr";
constexpr const char* kUndead = "records/creatures/enemies/nemesis/nemesis_undead_02a.dbr";
constexpr const char* kBeast = "records/creatures/enemies/nemesis/nemesis_beast_01_p3";

}  // namespace

TEST_F(Kills, EachClassCountsWhenThePlayerOrAPetKills) {
    struct Case {
        const char* what;
        std::int32_t classification;
        Killer killer;
        bool inDungeon = false;
        std::uint8_t countsOutside = 1;
        std::uint32_t gameMode = 0;
        const char* record = "records/m.dbr";
        std::vector<std::uint32_t> counters;  // Common, Champion, Hero, Nemesis, Boss
        std::vector<std::string_view> logged;
        std::string_view word;
    };
    const Case cases[] = {
        {"common by the player", 0, kByPlayer, false, 1, 0, "records/m.dbr", {1, 0, 0, 0, 0}, {}, "Common"},
        {"champion by a pet", 1, kByPet, false, 1, 0, "records/m.dbr", {0, 1, 0, 0, 0}, {}, "Champion"},
        {"hero", 2, kByPlayer, false, 1, 0, "records/m.dbr", {0, 0, 1, 0, 0}, {"Hero"}, "Hero"},
        {"nemesis by a pet", 3, kByPet, false, 1, 0, "records/m.dbr", {0, 0, 0, 1, 0}, {"Nemesis"}, "Nemesis"},
        {"boss", 4, kByPlayer, false, 1, 0, "records/m.dbr", {0, 0, 0, 0, 1}, {"Boss"}, "Boss"},
        {"a class the game added", 7, kByPlayer, false, 1, 0, "records/m.dbr", {0, 0, 0, 0, 0}, {"???"}, "???"},
        {"killed by someone else", 2, kByStranger, false, 1, 0, "records/m.dbr", {0, 0, 0, 0, 0}, {}, ""},
        {"by a pet the game no longer has", 2, kByGonePet, false, 1, 0, "records/m.dbr", {0, 0, 0, 0, 0}, {}, ""},
        {"outside the dungeon, unflagged", 2, kByPlayer, false, 0, 0, "records/m.dbr", {0, 0, 0, 0, 0}, {}, ""},
        {"outside, unflagged, mode 1", 2, kByPlayer, false, 0, 1, "records/m.dbr", {0, 0, 1, 0, 0}, {"Hero"}, "Hero"},
        {"inside, unflagged", 0, kByPlayer, true, 0, 0, "records/m.dbr", {1, 0, 0, 0, 0}, {}, "Common"},
        {"the warden outside", 4, kByPlayer, false, 1, 0, kWarden, {0, 0, 0, 0, 0}, {}, "Boss"},
        {"the warden inside", 4, kByPlayer, true, 1, 0, kWarden, {0, 0, 0, 0, 1}, {"Boss"}, "Boss"},
        {"the mirror outside", 4, kByPlayer, false, 1, 0, kObelisk, {0, 0, 0, 0, 0}, {}, "Boss"},
        {"the undead nemesis outside", 3, kByPlayer, false, 1, 0, kUndead, {0, 0, 0, 0, 0}, {}, "Nemesis"},
        {"the undead nemesis inside", 3, kByPlayer, true, 1, 0, kUndead, {0, 0, 0, 1, 0}, {"Nemesis"}, "Nemesis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again for each case, since the cases share one fixture and must not see each
        // other's kills.
        SetUp();
        // Making the player's own region a dungeon region puts the kill inside the dungeon.
        if (c.inDungeon) g.dungeonRegions = {g.regionId};
        g.gameMode = c.gameMode;
        Kill(c.classification, c.killer, c.record, c.countsOutside);
        EXPECT_EQ(Counters(), c.counters);
        EXPECT_EQ(LoggedClasses(), c.logged);
        EXPECT_EQ(MonsterClassWord, c.word);
        ASSERT_FALSE(g.calls.empty());
        // Whether a kill counts or not, the game's own CharacterIsDying runs before anything else.
        EXPECT_EQ(g.calls.front().substr(0, 6), "dying ");  // the game's own function first, always
    }
}

// Each of the three hook calls reaches the game exactly once. Only the last kill counts: the first
// has no main player, and the second is the player, not a monster. The third has no generator, so
// it is outside the dungeon, but it is flagged and counts as Common.
TEST_F(Kills, NothingCountsWithoutAMainPlayerOrForOtherCharacters) {
    g.hasPlayer = false;
    Kill(2, kByPlayer);
    g.hasPlayer = true;
    Hook_Character_CharacterIsDying(reinterpret_cast<GAME::Character*>(g.player->bytes));  // not a monster
    g.hasGenerator = false;  // no dungeon: outside
    Kill(0, kByPlayer);
    EXPECT_EQ(Counters(), (std::vector<std::uint32_t>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(HeroKillLog.empty());
    EXPECT_EQ(g.calls.size(), 3u);
}

TEST_F(Kills, WithoutSaveCsvKillsCountButAreNotLogged) {
    SaveCSV = false;
    // Classes 2, 3 and 4 each add one to their counter. Class 9 adds to none, and nothing is
    // logged.
    for (std::int32_t c : {2, 3, 4, 9}) Kill(c, kByPlayer);
    EXPECT_EQ(Counters(), (std::vector<std::uint32_t>{0, 0, 1, 1, 1}));
    EXPECT_TRUE(HeroKillLog.empty());
}

// Outside the dungeon the first three beast nemesis kills do not count, and the fourth and fifth
// do, leaving the countdown at 4. The sixth kill lowers it to 3 without counting.
TEST_F(Kills, TheBeastNemesisCountsOnceInFourOutsideTheDungeon) {
    std::vector<bool> counted;
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t before = KillCounters[kMonsterNemesis];
        Kill(3, kByPlayer, kBeast);
        counted.push_back(KillCounters[kMonsterNemesis] > before);
    }
    EXPECT_EQ(counted, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(NemesisCountdown, 4);
    // Its record as the game names it, with the extension, keeps the same count.
    Kill(3, kByPlayer, std::string(kBeast) + ".dbr");
    EXPECT_EQ(NemesisCountdown, 3);
    EXPECT_EQ(KillCounters[kMonsterNemesis], 2u);
    // Any nemesis killed in the dungeon starts the count again, and counts.
    g.dungeonRegions = {g.regionId};
    Kill(3, kByPlayer, "records/creatures/enemies/nemesis/other.dbr");
    EXPECT_EQ(NemesisCountdown, 4);
    EXPECT_EQ(KillCounters[kMonsterNemesis], 3u);
}

// Three hero kills by the player, with tricky names, then a boss with no area tag. All four rows
// must come through whole.
TEST_F(Kills, TheLogKeepsNameLevelAndRegionWhole) {
    const std::wstring longName(300, L'\u00e9');
    g.texts["tagTusk"] = L"Old \"Tusk\" Boar";
    g.texts["tagLong"] = longName;
    g.texts["tagBar"] = L"^eBar, the \u00c4lteste";
    g.texts["tagValley"] = L"Arkovia, \"Old\" Road";
    for (const char* tag : {"tagTusk", "tagLong", "tagBar"}) {
        Object& m = AddObject(&g_monsterRecord, "records/hero.dbr");
        m.classification = 2;
        m.level = 47;
        m.attackerId = g.player->id;
        m.descriptionTag.assign(tag);
        m.monster()->countsOutsideDungeon = 1;
        Hook_Character_CharacterIsDying(reinterpret_cast<GAME::Character*>(m.bytes));
    }
    g.hasAreaTag = false;
    Kill(4, kByPlayer);
    ASSERT_EQ(HeroKillLog.size(), 4u);
    // The time field must be a clock reading, HH:MM:SS.
    const std::regex clock("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]");
    for (const HeroKill& kill : HeroKillLog) EXPECT_TRUE(std::regex_match(kill.time, clock)) << kill.time;
    // The localized names arrive in UTF-8. The 300 two-byte letters are all kept, so the name is
    // 600 bytes with nothing cut, and the leading "^e" is dropped.
    EXPECT_EQ(HeroKillLog[0].name, "Old  'Tusk' Boar");
    std::string longUtf8;
    for (int i = 0; i < 300; ++i) longUtf8 += "\xC3\xA9";
    EXPECT_EQ(HeroKillLog[1].name, longUtf8);
    EXPECT_EQ(HeroKillLog[2].name, "Bar, the \xC3\x84lteste");
    EXPECT_EQ(HeroKillLog[0].level, 47);
    EXPECT_EQ(HeroKillLog[0].region, "Arkovia, \"Old\" Road");
    EXPECT_EQ(HeroKillLog[3].region, "");  // no area tag: no region
    // The name is always quoted. The region is quoted here because of its comma, and its inner
    // quotes are doubled.
    EXPECT_EQ(FormatHeroKillRow(HeroKillLog[0]),
              HeroKillLog[0].time + ",Hero,\"Old  'Tusk' Boar\",47,\"Arkovia, \"\"Old\"\" Road\"\r\n");
}

TEST(HeroKillLogFile, RowsNamesAndPaths) {
    struct NameCase {
        std::string in, out;
    };
    // Double quotes in a name are replaced as shown. A leading "^e" is removed once, and a "^e"
    // elsewhere is kept.
    const NameCase names[] = {
        {"Boar", "Boar"},
        {"Old \"Tusk\" Boar", "Old  'Tusk' Boar"},
        {"\"Quoted\"", " 'Quoted'"},
        {"^eBar", "Bar"},
        {"^e^eBar", "^eBar"},
        {"x^eBar", "x^eBar"},
        {"", ""},
    };
    for (const NameCase& c : names) EXPECT_EQ(CleanMonsterName(c.in), c.out) << c.in;

    struct RowCase {
        HeroKill kill;
        std::string row;
    };
    // The region is quoted only when it holds a comma, a quote or a line break, and an empty
    // region stays bare. Every row ends in CR LF, and the level is written as given, including -1.
    const RowCase rows[] = {
        {{"01:02:03", "Hero", "Boar", 12, "Valley"}, "01:02:03,Hero,\"Boar\",12,Valley\r\n"},
        {{"01:02:03", "Boss", "A, B", -1, "Port, Town"}, "01:02:03,Boss,\"A, B\",-1,\"Port, Town\"\r\n"},
        {{"01:02:03", "???", "", 0, "Say \"hi\""}, "01:02:03,???,\"\",0,\"Say \"\"hi\"\"\"\r\n"},
        {{"01:02:03", "Nemesis", "N", 100, "Two\r\nLines"}, "01:02:03,Nemesis,\"N\",100,\"Two\r\nLines\"\r\n"},
        {{"01:02:03", "Hero", "\xC3\x84", 1, ""}, "01:02:03,Hero,\"\xC3\x84\",1,\r\n"},
    };
    for (const RowCase& c : rows) EXPECT_EQ(FormatHeroKillRow(c.kill), c.row);

    // Every character Windows refuses becomes '_'; letters beyond ASCII stay.
    EXPECT_EQ(HeroKillLogPath(L"C:\\Logs", L"A:B*C?\"<>|/\\\x01\u00c4\u4e2d", "2026-12-12_23_40_01"),
              L"C:\\Logs\\A_B_C________\u00c4\u4e2d_2026-12-12_23_40_01_HeroKillslog.csv");
    // A trailing separator of either kind is not doubled. The file name is the hero, the time and
    // the fixed suffix, joined by '_'.
    EXPECT_EQ(HeroKillLogPath(L"C:\\Logs\\", L"Hero", "s"), L"C:\\Logs\\Hero_s_HeroKillslog.csv");
    EXPECT_EQ(HeroKillLogPath(L"C:/Logs/", L"Hero", "s"), L"C:/Logs/Hero_s_HeroKillslog.csv");
}

// GameFolderTest supplies dir_ under a prefix of "kv-kills-". Relative paths below land inside it,
// which the tests rely on.
class FolderChain : public GameFolderTest {
protected:
    FolderChain() : GameFolderTest("kv-kills-") {}
};

TEST_F(FolderChain, EveryMissingFolderIsCreated) {
    const std::wstring root = dir_.wstring();
    // Each missing folder along the chain is made. A chain already standing, doubled separators
    // and a trailing separator of either kind all succeed.
    EXPECT_TRUE(CreateFolderChain(root + L"\\a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
    EXPECT_TRUE(CreateFolderChain(root + L"\\a\\b\\c\\"));  // standing already; a trailing separator
    EXPECT_TRUE(CreateFolderChain(root + L"/d//e/"));
    EXPECT_TRUE(fs::is_directory(dir_ / "d" / "e"));
    EXPECT_TRUE(CreateFolderChain(L"rel\\ative"));  // under the working folder
    EXPECT_TRUE(fs::is_directory(dir_ / "rel" / "ative"));

    std::ofstream(dir_ / "file") << "x";
    // GetLastError is read right after the call, before the EXPECT macros can make other calls.
    const bool made = CreateFolderChain(root + L"\\file");
    const DWORD error = GetLastError();
    EXPECT_FALSE(made);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DIRECTORY));
    // A file in the way fails the chain, and so does an empty path.
    EXPECT_FALSE(CreateFolderChain(root + L"\\file\\below"));
    EXPECT_FALSE(CreateFolderChain(L""));
}

TEST_F(Kills, LeavingPlayEndsTheSessionForEverySubsystem) {
    // Every subsystem's session state is set to non-default values first, so each reset is
    // visible.
    for (auto& c : KillCounters) c = 3;
    for (auto& c : ItemDropCounters) c = 4;
    SessionSeconds = 125;
    SessionMinutes = 125.0f / 60;
    NemesisCountdown = 1;
    LineRebuildCountdown = 20;
    {
        // Damage statistics are written under their guard. The guard is released before the hook
        // runs, so the hook can take it.
        DamageStatsGuard guard;
        DamageStatistics.Dealt.MaxHit[5] = 100;
        DamageStatistics.Incoming.TotalThisSecond = 50;
    }
    SessionFirstFrameFlag = false;
    PlayingModeFlag = true;
    NewIllusionAlertItemId = 77;
    ScriptsCrucibleLoaded = true;
    SaveCSV = false;
    HeroKillLog.push_back({"01:02:03", "Hero", "Boar", 1, ""});
    g_keysRead = 0;

    Hook_GameEngine_ExitPlayingMode(g_gameEngine);

    // The frame is refreshed before the game's own exit, and nothing else of the game's is called.
    EXPECT_EQ(g.calls, (std::vector<std::string>{"refresh", "exit"}));
    EXPECT_EQ(g_keysRead, 6);
    EXPECT_EQ(Counters(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
    for (const auto& c : ItemDropCounters) EXPECT_EQ(c.load(), 0u);
    EXPECT_EQ(SessionSeconds, 0.0f);
    EXPECT_EQ(SessionMinutes, 0.0f);
    // The nemesis countdown goes back to 4 and the line rebuild countdown to 75.
    EXPECT_EQ(NemesisCountdown, 4);
    EXPECT_EQ(LineRebuildCountdown, 75);
    EXPECT_EQ(DamageStatistics.Dealt.MaxHit[5], 0.0f);
    EXPECT_EQ(DamageStatistics.Incoming.TotalThisSecond, 0.0f);
    EXPECT_TRUE(SessionFirstFrameFlag.load());
    EXPECT_FALSE(PlayingModeFlag.load());
    EXPECT_EQ(NewIllusionAlertItemId.load(), 0u);
    EXPECT_FALSE(ScriptsCrucibleLoaded.load());
    // The log is emptied, and LeavingPlayingModeFlag is cleared again once the game's exit has
    // returned.
    EXPECT_TRUE(HeroKillLog.empty());  // not to be written: SaveCSV was turned off
    EXPECT_FALSE(LeavingPlayingModeFlag.load());
}

// A main player's death held back for the screenshot is passed to the game first, then the usual
// refresh and exit follow.
TEST_F(Kills, ADeathStillHeldBackProceedsBeforePlayEnds) {
    DeathScreenshotPendingFlag = true;
    Hook_GameEngine_ExitPlayingMode(g_gameEngine);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"death " + std::to_string(g.player->id), "refresh", "exit"}));
    EXPECT_FALSE(DeathScreenshotPendingFlag.load());
}

TEST_F(Kills, TheMainPlayersDeathGrantsTheTokenAndIsHeldBackForTheKillShot) {
    struct Case {
        const char* what;
        bool mainPlayer;
        bool hardcore;
        bool hasToken;
        bool shot;     // PlayerDeathScreenShot
        bool pending;  // a death is held back already
        bool hasConsole;
        std::vector<std::string> calls;
        bool pendingAfter;
    };
    const std::string grant = "console character.GrantPlayerToken HC_DEATH";
    // A hardcore player without the HC_DEATH token gets it through the console before anything
    // else. With a kill shot wanted, the main player's death is held back, leaving the flag set. A
    // death that comes while one is already held goes to the game, and so does any other
    // character's death. Without a console, no token is granted.
    const Case cases[] = {
        {"softcore, no shot", true, false, false, false, false, true, {"death P"}, false},
        {"softcore, shot", true, false, false, true, false, true, {}, true},
        {"hardcore, no shot", true, true, false, false, false, true, {grant, "death P"}, false},
        {"hardcore, shot", true, true, false, true, false, true, {grant}, true},
        {"hardcore with the token", true, true, true, true, false, true, {}, true},
        {"hardcore, no console", true, true, false, false, false, false, {"death P"}, false},
        {"a second death while one is held back", true, false, false, true, true, true, {"death P"}, true},
        {"a monster", false, true, false, true, false, true, {"death M"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g.hardcore = c.hardcore;
        if (c.hasToken) g.tokens.insert("HC_DEATH");
        PlayerDeathScreenShot = c.shot;
        DeathScreenshotPendingFlag = c.pending;
        if (!c.hasConsole) App()->console = nullptr;
        Object& monster = AddObject(&g_monsterRecord);
        Object& dying = c.mainPlayer ? *g.player : monster;
        Hook_Character_ImDying(reinterpret_cast<GAME::Character*>(dying.bytes));
        std::vector<std::string> expected;
        for (const std::string& call : c.calls)
            expected.push_back(call == "death P"   ? "death " + std::to_string(g.player->id)
                               : call == "death M" ? "death " + std::to_string(monster.id)
                                                   : call);
        EXPECT_EQ(g.calls, expected);
        EXPECT_EQ(DeathScreenshotPendingFlag.load(), c.pendingAfter);
    }
    // A null character goes to the game as it came.
    SetUp();
    // The lambda records whether it got null, so the hook is shown to pass null on unchanged.
    host::Character::ImDying = [](GAME::Character* c) { g.calls.push_back(c == nullptr ? "death null" : "death"); };
    Hook_Character_ImDying(nullptr);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"death null"}));
}
