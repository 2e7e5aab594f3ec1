// A kill, which the game reports for every character that dies (hundreds a second in a large fight), against the
// game's own CharacterIsDying alone, in the same run: a common monster killed by the player, one killed by the
// last of ten pets, and a hero logged for the CSV file; with the heap blocks each takes. Then the log written when
// play ends, 1000 rows, against one WriteFile of the same bytes. Prints nanoseconds and ratios.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "gameplay/kills.h"
#include "hostapi/game/monster.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/time_util.h"
#include "startup/settings.h"

namespace {

// Both the vtable's class lookup and MonsterRecord return this one record named Monster, so every
// object made by Add reads as a monster.
GAME::RTTI_ClassInfo g_monsterRecord{nullptr, "Monster", nullptr};
const GAME::RTTI_ClassInfo& ClassOf(const void*) { return g_monsterRecord; }
// Add copies this table's address into each object's first bytes, where a call through the
// object's vtable looks for it. Its first slot is ClassOf.
void* const g_vtable[] = {reinterpret_cast<void*>(&ClassOf), nullptr};

// Objects as the kill reads them: the game's fields, then what the fake game answers for each.
struct Object {
    // Sized as a Monster, so the same address can be passed as a Monster, Character or Object. The
    // fields after it hold what the fakes answer for that object.
    alignas(16) unsigned char bytes[sizeof(GAME::Monster)];
    std::uint32_t id;
    std::int32_t classification;
    std::uint32_t attackerId;
    GameString tag;

    GAME::Monster* monster() { return reinterpret_cast<GAME::Monster*>(bytes); }
};
// An object's id is its index here, which is what Lookup relies on.
std::vector<Object*> g_objects;  // by id
Object* g_player = nullptr;
GAME::PetPen g_pen{};
// The head of the pen's circular list. Main points its next and prev at itself before appending
// pets.
GAME::ListNode<GAME::PetPenEntry> g_penHead{};
std::vector<GAME::ListNode<GAME::PetPenEntry>> g_penNodes;
GameString g_area;
volatile int g_sink;

// Every game pointer handed out is the address of bytes, the first member of Object, so casting
// back recovers the whole record.
Object* Of(const void* o) { return const_cast<Object*>(reinterpret_cast<const Object*>(o)); }
Object* Add(std::int32_t classification) {
    auto* o = new Object{};
    void* const* vtable = g_vtable;
    std::memcpy(o->bytes, &vtable, sizeof vtable);
    // Object{} only zero-fills the bytes, so the monster's record-name string is constructed in
    // place before anything reads it.
    new (&o->monster()->recordName) GameString();
    // Taking the current size as the id keeps ids equal to positions in g_objects.
    o->id = static_cast<std::uint32_t>(g_objects.size());
    o->classification = classification;
    o->monster()->countsOutsideDungeon = 1;
    g_objects.push_back(o);
    return o;
}

// ---- the game, its calls not inlined into ours
__attribute__((noipa)) void GameIsDying(GAME::Character* c) { g_sink = g_sink + static_cast<int>(Of(c)->id); }
std::uint32_t ObjectId(const GAME::Object* o) { return Of(o)->id; }
alignas(16) unsigned char g_objectManager[16];  // never read: the lookup below answers for it
GAME::ObjectManager* Manager() { return reinterpret_cast<GAME::ObjectManager*>(g_objectManager); }
// An id past the end yields null rather than indexing out of range.
GAME::Object* Lookup(GAME::ObjectManager*, std::uint32_t id) {
    return id < g_objects.size() ? reinterpret_cast<GAME::Object*>(g_objects[id]) : nullptr;
}
const GAME::RTTI_ClassInfo& MonsterRecord(const GAME::Monster*) { return g_monsterRecord; }
GAME::Player* MainPlayer(const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(g_player); }
GAME::EndlessDungeon_Generator* NoGenerator(const GAME::GameEngine*) { return nullptr; }
std::uint32_t Mode(GAME::GameEngine*) { return 0; }
std::uint32_t Attacker(const GAME::Character* c) { return Of(c)->attackerId; }
GAME::PetPen* Pen(const GAME::Character*) { return &g_pen; }
std::uint32_t Level(const GAME::Character*) { return 50; }
GAME::MonsterClassification Classification(GAME::Monster* m) { return GAME::MonsterClassification(Of(m)->classification); }
const GameString& Tag(const GAME::Actor* a) { return Of(a)->tag; }
// Localize ignores the manager pointer, so any address serves here.
GAME::LocalizationManager* Localization() { return reinterpret_cast<GAME::LocalizationManager*>(&g_pen); }
const wchar_t* Localize(GAME::LocalizationManager*, const char*) { return L"Old \"Tusk\" Boar, the Gr\u00e4y"; }
const GameString* AreaTag(const GAME::Engine*) { return &g_area; }

// nth_element places the middle element in order without a full sort. The 21 or 201 rounds make
// the count odd, so this is the exact middle. The vector is taken by value, so the caller's copy
// keeps its order.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// CREATE_ALWAYS creates or truncates the file, so every round writes the whole text afresh.
void WriteBytes(const std::wstring& path, std::string_view bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // Blocks that the kill code takes through the game allocator are counted in AllocationCount,
    // which is how the heap blocks per kill are measured.
    hostapi::SetGameAllocator(&CountingMalloc, &std::free);
    // These are static so their addresses, stored in the host globals, stay valid for every call
    // that follows.
    static GAME::Engine* engine = reinterpret_cast<GAME::Engine*>(&g_area);
    static GAME::GameEngine* gameEngine = reinterpret_cast<GAME::GameEngine*>(&g_pen);
    host::gEngine = &engine;
    host::gGameEngine = &gameEngine;
    host::Character::CharacterIsDying = &GameIsDying;
    host::Object::GetObjectId = &ObjectId;
    host::Singleton_ObjectManager::Get = &Manager;
    host::LookupObjectById = &Lookup;
    host::Monster::GetRTTIClassInfo = &MonsterRecord;
    host::GameEngine::GetMainPlayer = &MainPlayer;
    host::GameEngine::GetDungeonGenerator = &NoGenerator;
    host::GameEngine::GetGameMode = &Mode;
    host::Character::GetAttackerId = &Attacker;
    host::Character::GetPetPen = &Pen;
    host::Character::GetCharLevel = &Level;
    host::Monster::GetMonsterClassification = &Classification;
    host::Actor::GetDescriptionTag = &Tag;
    host::LocalizationManager::Instance = &Localization;
    host::LocalizationManager::LocalizeWithoutParams = &Localize;
    host::Engine::GetAreaNameTag = reinterpret_cast<decltype(host::Engine::GetAreaNameTag)>(&AreaTag);
    g_area.assign("tagArkovia");

    // Id 0 is taken by a plain object, so the first real object gets id 1.
    Add(0);  // id 0: no object
    g_player = Add(0);
    g_pen.pets = &g_penHead;
    g_penHead.next = g_penHead.prev = &g_penHead;
    g_penNodes.resize(10);
    // Each pet is linked in before the head, in order, so the last node in g_penNodes is the last
    // pet in the pen's list and count ends at 10.
    for (GAME::ListNode<GAME::PetPenEntry>& node : g_penNodes) {
        node.value.petId = Add(0)->id;
        node.prev = g_penHead.prev;
        node.next = &g_penHead;
        g_penHead.prev->next = &node;
        g_penHead.prev = &node;
        ++g_pen.count;
    }
    Object* common = Add(0);
    common->attackerId = g_player->id;
    Object* byPet = Add(1);
    // This victim's attacker is the last of the ten pets.
    byPet->attackerId = g_penNodes.back().value.petId;
    Object* hero = Add(2);
    hero->attackerId = g_player->id;
    // Only the hero's victim has a description tag set.
    hero->tag.assign("tagBoar");
    const auto dying = [](Object* o) { return reinterpret_cast<GAME::Character*>(o->bytes); };

    // With SaveCSV on, each hero kill adds a row to HeroKillLog.
    SaveCSV = true;
    const int n = quick ? 200000 : 2000000;
    const double game = NanosecondsPerCall([&] { GameIsDying(dying(common)); }, n);
    const long long before = AllocationCount.load();
    const double ofCommon = NanosecondsPerCall([&] { Hook_Character_CharacterIsDying(dying(common)); }, n);
    const double ofPet = NanosecondsPerCall([&] { Hook_Character_CharacterIsDying(dying(byPet)); }, n);
    const long long unlogged = AllocationCount.load() - before;
    // Hero kills run fewer times, since each appends a log row.
    const int heroes = quick ? 10000 : 50000;
    const long long beforeHeroes = AllocationCount.load();
    const double ofHero = NanosecondsPerCall([&] { Hook_Character_CharacterIsDying(dying(hero)); }, heroes);
    const double heroBlocks = static_cast<double>(AllocationCount.load() - beforeHeroes) / heroes;
    // Times TimeOfDayString alone, the part of a logged row spent reading the clock.
    const double clock = NanosecondsPerCall([] { g_sink = static_cast<int>(TimeOfDayString().size()); }, heroes);
    // Every kill above counted, and each hero's a row of the log: else the figures measured a kill that went nowhere.
    const std::uint64_t counted = KillCounters[kMonsterCommon] + KillCounters[kMonsterChampion];
    // The check is also that the hero log holds exactly one row per hero counted.
    if (counted == 0 || KillCounters[kMonsterHero] == 0 || HeroKillLog.size() != KillCounters[kMonsterHero]) {
        std::fprintf(stderr, "the kills were not counted (%llu commons and champions, %u heroes, %zu rows logged)\n",
                     static_cast<unsigned long long>(counted), static_cast<unsigned>(KillCounters[kMonsterHero]),
                     HeroKillLog.size());
        return 1;
    }
    std::printf("CharacterIsDying: the game's alone %.2f ns; replaced, a common by the player %.2f ns (x%.1f), a "
                "champion by the last of 10 pets %.2f ns (x%.1f), both with %lld heap blocks; a hero logged %.0f ns "
                "(x%.0f, %.1f blocks each), of which the row's clock time %.0f ns\n",
                game, ofCommon, ofCommon / game, ofPet, ofPet / game, unlogged, ofHero, ofHero / game, heroBlocks,
                clock);
    if (unlogged != 0) return 1;

    // The log of 1000 kills, as play ends, against the same bytes written in one call.
    const HeroKill kill{"12:34:56", "Hero", "Old  'Tusk' Boar, the Gr\xC3\xA4y", 50, "Arkovia, Old Road"};
    constexpr int kRows = 1000;
    std::string text = kHeroKillLogHeader;
    for (int i = 0; i < kRows; ++i) text += FormatHeroKillRow(kill);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv-kills-bench";
    std::filesystem::create_directories(folder);
    const std::wstring plain = (folder / L"plain.csv").wstring();
    const std::wstring ours = HeroKillLogPath(folder.wstring(), L"Hero", "2026-12-12_23_59_59");
    // The disk's pace varies: the two take turns, and the medians are compared.
    std::vector<double> bare, built;
    // The plain write and the full build alternate within each round, so changes in disk speed
    // fall on both series alike.
    for (int round = 0; round < (quick ? 21 : 201); ++round) {
        double start = Now();
        WriteBytes(plain, text);
        bare.push_back(Now() - start);
        // The built side pays for formatting every row, checking the folder chain, and writing the
        // file.
        start = Now();
        std::string rows = kHeroKillLogHeader;
        for (int i = 0; i < kRows; ++i) rows += FormatHeroKillRow(kill);
        CreateFolderChain(folder.wstring());
        WriteBytes(ours, rows);
        built.push_back(Now() - start);
    }
    const double bareUs = Median(bare) * 1e6;
    const double builtUs = Median(built) * 1e6;
    std::printf("Hero-kill log of 1000 rows (%zu bytes), medians: one WriteFile of its bytes %.0f us; rows built, "
                "folder chain checked and written %.0f us (x%.2f)\n",
                text.size(), bareUs, builtUs, builtUs / bareUs);
    // The error_code overload lets cleanup fail without throwing after the results are printed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
