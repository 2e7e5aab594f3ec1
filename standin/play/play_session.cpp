/*
 * Plays a scripted game session against the loaded module and gathers what each step saw. Most
 * steps set what the game's functions return (Standin_SetResult, tag texts), run one or more
 * frames through Frame, and then read the shared journal from an index taken before they acted,
 * counting game calls, notes and canvas calls. The file-level World keeps the region, the
 * characters and the clock that every step reuses, so the steps rely on the order the demo plays
 * them in: the menu and EnterPlay before the fight, LeavePlay before EnterPlayAgain.
 * WatchKelvaneHeap sends the module's C runtime allocations through counting wrappers whose totals
 * PlaySteadily compares.
 */
#include "play/play_session.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "configurator/game_options.h"
#include "configurator/window_driver.h"
#include "crucible/crucible.h"
#include "drops/drop_fixtures.h"
#include "drops/drops.h"
#include "frames/game_frames.h"
#include "hostapi/png_writer.h"
#include "import_patch.h"
#include "items/item_fixtures.h"
#include "items/items.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "menu/menu.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/session_standin.h"
#include "overlay/skills.h"
#include "overlay/world.h"
#include "pickup/pickup.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "teleport/teleport.h"

// The executable's ground-label builder (drops/exe_labels.cpp), found by pattern and hooked.
extern "C" uint64_t Standin_GroundItemLabels(void*, uint64_t, uint64_t, uint64_t);

namespace play {
namespace {

namespace fs = std::filesystem;

// What the session plays with: kills logged, the kill shot, both info boxes with the damage lists and abilities
// (box 2 on the right of a 1280 x 720 screen), the skills' cooldowns and procs, the extended item information,
// the first prefix and suffix of the game's lists searched for, rare items marked.
constexpr const char* kSettings[][3] = {
    {"Settings", "SearchPrefixIndex", "1"},
    {"Settings", "SearchSuffixIndex", "1"},
    {"Settings", "MI++_Marker", "True"},
    {"Settings", "ShowSkillsCooldown", "True"},
    {"Experimental", "SkillDebug", "True"},
    {"Settings", "SaveCSV", "True"},
    {"Settings", "PlayerDeathScreenShot", "True"},
    {"Settings", "ShowDetailedDPS", "True"},
    {"Settings", "ShowDetailedDPSPets", "True"},
    {"Settings", "ShowOADA", "True"},
    {"Settings", "Use2InfoBoxes", "True"},
    {"Settings", "InfoBox2AlignRight", "True"},
    {"Settings", "InfoBox2PosX", "1270"},
    {"Settings", "InfoBox2PosY", "90"},
    {"Settings", "ExtendedItemInfo", "True"},
};
// Must match InfoBox2PosX in kSettings: InBox2 tells box 2's right-aligned texts and backgrounds
// apart by their right edge landing on this x.
constexpr int kInfoBox2Right = 1270;
// Box texts left of this x belong to info box 1 and the others are proc lines; Box1 and
// FightMonsters both split the canvas calls by it.
constexpr float kProcsX = 200;  // where the proc line is drawn

// Among the game's affix tags, the first prefix and the first suffix: the ones searched for.
constexpr const char* kPrefixTag = "tagPrefixAA002";
constexpr const char* kSuffixTag = "tagSuffixA001";

// The game's functions as the journal names them; the steps count calls to them to learn whether
// the game's own death, teleport and speed change took place.
constexpr const char* kPlayerDies = "?ImDying@Character@GAME@@";
constexpr const char* kMonsterDies = "?CharacterIsDying@Character@GAME@@";
constexpr const char* kTeleport = "?InitiatePlayerTeleport@GameEngine@GAME@@";
constexpr const char* kSetTimeScale = "?SetTimeScale@GAME@@";
constexpr const char* kGameStart = "\"Hello\" from Lua! QZ";  // each session's first frame greets the game's Lua

// ---- Kelvane's own heap: its imports of the C runtime's allocator, counted.
using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);
using StrdupFn = char* (*)(const char*);
// The C runtime's real functions, fetched once by WatchKelvaneHeap; the wrappers forward to them,
// and a non-null g_malloc marks the redirection as done.
MallocFn g_malloc;
CallocFn g_calloc;
ReallocFn g_realloc;
FreeFn g_free;
StrdupFn g_strdup;
// Blocks the module holds now, up on each allocation and down on each free, so its change across
// many frames shows blocks that were never given back.
std::atomic<int64_t> g_kelvaneLive{0};
// Every allocation ever made, realloc moves included; it never goes down.
std::atomic<uint64_t> g_kelvaneTaken{0};

// A failed allocation returns null and counts for nothing; relaxed order is enough because only
// totals read after the frames matter.
void Took(const void* p) {
    if (p == nullptr) return;
    g_kelvaneLive.fetch_add(1, std::memory_order_relaxed);
    g_kelvaneTaken.fetch_add(1, std::memory_order_relaxed);
}
void* CountedMalloc(size_t n) {
    void* p = g_malloc(n);
    Took(p);
    return p;
}
void* CountedCalloc(size_t n, size_t size) {
    void* p = g_calloc(n, size);
    Took(p);
    return p;
}
// Follows realloc's cases: a null block is a fresh allocation; size 0 with a block frees it; a
// block moved elsewhere counts as one more allocation but leaves the live count alone, since one
// block replaced another. A failed grow returns null, keeps the old block live and changes
// nothing.
void* CountedRealloc(void* block, size_t n) {
    void* p = g_realloc(block, n);
    if (block == nullptr) {
        Took(p);
    } else if (n == 0) {
        g_kelvaneLive.fetch_sub(1, std::memory_order_relaxed);  // the C runtime freed it
    } else if (p != nullptr && p != block) {
        g_kelvaneTaken.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}
void CountedFree(void* block) {
    // free(nullptr) is passed on but not counted.
    if (block != nullptr) g_kelvaneLive.fetch_sub(1, std::memory_order_relaxed);
    g_free(block);
}
char* CountedStrdup(const char* text) {
    char* p = g_strdup(text);
    Took(p);
    return p;
}

// ---- the world the session plays in
alignas(16) unsigned char g_options[0x100];

// The game library's string, as the engine hands out its area tag (inline: below 16 characters).
struct AreaTag {
    // At most 15 characters are kept, so a terminating zero always fits in the 16 bytes.
    char text[16];
    uint64_t size;
    uint64_t capacity;
};
// One global, so the pointer handed to the game as the area tag stays valid; each EnterArea
// overwrites it in place.
AreaTag g_area{};

struct World {
    // Made on first use and kept across sessions.
    void* region = nullptr;
    void* player = nullptr;
    void* wolf = nullptr;
    // The wolf, the dummy and the mesh are created once and only placed again in later sessions.
    void* dummy = nullptr;
    void* mesh = nullptr;
    uint32_t playerId = 0;
    uint32_t wolfId = 0;
    // Milliseconds since the first frame, never reset, so the frame count the game reads keeps
    // rising across sessions.
    uint64_t clockMs = 0;
    uint64_t sessionFrom = 0;  // the journal's size when the session began
};
World g_world;

// Reads the id at kObjectId through memcpy, so the object's address need not be aligned for a
// uint32_t.
uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

// Results travel as 64-bit integers, so a double goes in as its raw bits, e.g. 1.0 as
// 0x3FF0000000000000.
void SetFloat(const char* key, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Standin_SetResult(key, bits);
}

void EnterArea(const char* tag, const wchar_t* name) {
    // Zeroing first leaves the byte after the copied text as its terminator; a tag longer than 15
    // characters is cut in the copy, while its text is still set under the full tag.
    g_area = AreaTag{};
    g_area.size = std::min<size_t>(std::strlen(tag), 15);
    std::memcpy(g_area.text, tag, g_area.size);
    g_area.capacity = 15;
    Standin_SetTagText(tag, name);
    Standin_SetResult("?GetAreaNameTag@Engine@GAME@@", reinterpret_cast<uint64_t>(&g_area));
}

// One frame of `ms`; the engine counts 60 frames a second, which paces the damage figures' seconds.
// The game's skills' clocks run and it updates its player before the frame.
void Frame(int ms) {
    g_world.clockMs += static_cast<uint64_t>(ms);
    // Frame count = clock × 60 / 1000, rounded down: after 16 ms it reads 0, after 32 ms 1, after
    // 1000 ms 60.
    Standin_SetResult("?GetFrameCount@Engine@GAME@@", g_world.clockMs * 60 / 1000);
    Standin_SkillTime(ms);
    Standin_UpdatePlayers(&g_world.player, 1, ms);
    Standin_RunFrame(ms);
}

// One mesh shared by every character, made on the first call with a single HeadFXUP attach point 2
// units up.
void* HeadMesh() {
    if (g_world.mesh == nullptr) {
        const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
        const float box[6] = {0, 0, 0, 1, 2, 1};
        g_world.mesh = Standin_NewMesh(&head, 1, box);
    }
    return g_world.mesh;
}

// A character standing in the world at (x, 0, z), drawn with a head.
StandinCharacterState* Stand(void* character, float life, float x, float z) {
    // Returns the character's world state so callers can set its mana, leader or classification
    // after placing it.
    StandinCharacterState* state = Standin_MakeWorldCharacter(character, life);
    Standin_SetMeshInstance(character, true, HeadMesh());
    Standin_PlaceEntity(character, g_world.region, x, 0, z);
    return state;
}

// The name text is registered under its tag before the monster is made, and its world state is
// given the same classification as the monster.
void* Monster(const char* record, int classification, unsigned level, const char* tag, const wchar_t* name,
              float life, float x, float z) {
    Standin_SetTagText(tag, name);
    void* monster = Standin_NewMonster(record, classification, level, tag, true);
    Stand(monster, life, x, z)->classification = classification;
    return monster;
}

// The game's main player and his wolf in the region, the camera over them, a 1280 x 720 screen.
void SetUpWorld() {
    // Runs at the start of each session: menu hidden, frames set up, the game's getters answered,
    // the camera placed over a 1280 x 720 canvas, then the player at the origin with 12000 life
    // and the wolf at (-5, 2).
    Standin_ShowMenu(false);
    Standin_SetupFrames();
    // The region is made once; a second session plays in the same one.
    if (g_world.region == nullptr) g_world.region = Standin_NewRegion(0, 0, 0);
    g_world.player = Standin_HostObjects()->player;
    g_world.playerId = IdOf(g_world.player);
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_world.region));
    Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(g_options));
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);
    Standin_SetCanvas(1280, 720);
    Standin_SetViewport(Standin_HostObjects()->frame, 1280, 720);
    Standin_SetCameraPresent(true);
    const float eye[3] = {0, 18, -14};
    const float target[3] = {0, 0, 2};
    Standin_PlaceCamera(Standin_Camera(), g_world.region, eye, target, 0.5f);
    Standin_ClearWorld();
    Stand(g_world.player, 12000, 0, 0)->manaLimit = 2400;
    Standin_SetDescriptionTag(g_world.player, "tagPlayer");
    void* party[] = {g_world.player};
    const wchar_t* names[] = {L"Rowan"};
    Standin_SetParty(party, names, 1);
    Standin_SetupSkills();

    // The wolf and its id are made once; each session only stands it in the world again.
    if (g_world.wolf == nullptr) {
        g_world.wolf = Standin_NewCombatant("Monster", "records/creatures/pets/wolf.dbr", 900);
        g_world.wolfId = IdOf(g_world.wolf);
    }
    StandinCharacterState* wolf = Stand(g_world.wolf, 900, -5, 2);
    // Its leader is the player's id and it is no foe; Standin_SetPets then lists its id on the
    // player.
    wolf->leader = g_world.playerId;
    wolf->foe = false;
    Standin_SetDescriptionTag(g_world.wolf, "tagPetWolf");
    Standin_SetTagText("tagPetWolf", L"Wolf");
    Standin_SetPets(g_world.player, &g_world.wolfId, 1);
}

// Keeps only the canvas calls this one frame made, by reading the journal from its size before the
// frame; measure calls are dropped, leaving what was drawn.
std::vector<CanvasCall> FrameDrawn(int ms) {
    const uint64_t from = Standin_JournalSize();
    Frame(ms);
    std::vector<CanvasCall> calls = Standin_CanvasCalls(from);
    std::erase_if(calls, [](const CanvasCall& c) { return c.kind == "measure"; });
    return calls;
}

// Box 2 is aligned right: its texts and their backgrounds end at its x.
bool InBox2(const CanvasCall& c) {
    // The right edge is rounded to the nearest pixel: x 1100.2 plus width 169.5 is 1269.7, plus
    // 0.5 gives 1270, a match.
    return (c.kind == "text" || c.kind == "rect") && static_cast<int>(c.x + c.width + 0.5f) == kInfoBox2Right;
}

// Box texts left of kProcsX, in the order they were drawn.
std::vector<std::string> Box1(const std::vector<CanvasCall>& calls) {
    std::vector<std::string> lines;
    for (const CanvasCall& c : calls)
        if (c.kind == "box" && c.x < kProcsX) lines.push_back(c.text);
    return lines;
}

// The lines of info box 1 as the next rebuild tick makes them.
std::vector<std::string> BoxLines() { return Box1(FrameDrawn(80)); }

// A missing file gives no lines; a trailing '\r' is dropped so CRLF and LF files read alike.
std::vector<std::string> FileLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Counts greetings over the whole journal; callers compare the count before and after a frame.
size_t SessionStarts() {
    size_t n = 0;
    for (const std::string& line : JournalNotes("lua print")) n += line == kGameStart;
    return n;
}

// The session's first frame; whether it ran the session's setup, once.
bool RunFirstFrame() {
    // Taken before the frame, so every later query of the session starts at its first frame.
    g_world.sessionFrom = Standin_JournalSize();
    const size_t starts = SessionStarts();
    Frame(16);
    // Exactly one new greeting: none means set-up didn't run, two would mean it ran twice.
    return SessionStarts() == starts + 1;
}

// Each cinematic note holds title|text|...; both parts go through Readable and are joined with ":
// " only when both are there, e.g. "Legendary|Blade|x" gives "Legendary: Blade", while a note with
// both parts empty is dropped.
std::vector<std::string> NoticesSince(uint64_t from) {
    std::vector<std::string> out;
    for (const std::string& note : JournalNotes("cinematic", from)) {
        const size_t bar = note.find('|');
        const size_t end = note.find('|', bar + 1);
        const std::string title = Readable(note.substr(0, bar));
        const std::string text = Readable(note.substr(bar + 1, end - bar - 1));
        if (!title.empty() || !text.empty()) out.push_back(title + (title.empty() || text.empty() ? "" : ": ") + text);
    }
    return out;
}

// Runs frames until the window is gone and the hotkey thread has finished a pass after it.
bool FramesUntilClosed(HWND form) {
    // Frames keep running while waiting, so the game goes on answering the window; a window still
    // open after 5000 ms gives false at once.
    if (!WaitUntilClosed(form, 5000, [] { Frame(16); })) return false;
    const uint64_t passes = Standin_HotkeyPasses();
    // Up to 500 more frames, 5 ms apart, wait for the hotkey thread to finish one pass after the
    // close; false if it never does.
    for (int i = 0; i < 500 && Standin_HotkeyPasses() < passes + 1; ++i) {
        Frame(16);
        Sleep(5);
    }
    return Standin_HotkeyPasses() > passes;
}

// Reads the [Settings] section of the ini file in the working folder; a missing key gives an empty
// string and longer values are cut to 63 characters.
std::string IniValue(const char* key) {
    char value[64] = {};
    GetPrivateProfileStringA("Settings", key, "", value, sizeof value, "./Kelvane.ini");
    return value;
}

// True when every game call since `from` ran on this thread; IsActive calls are left out of the
// check.
bool GameCallsOnThisThread(uint64_t from) {
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strstr(e.name, "?IsActive@WinWindow@GAME@@") == nullptr &&
            e.thread != GetCurrentThreadId())
            return false;
    return true;
}

// Made on the first PlaySteadily and reused, so a later call fights the same twelve.
std::vector<void*> g_foes;  // the monsters of the steady frames

}  // namespace

// Removes each four-character "{^x}" code, then the leading spaces: "  {^y}Avg 120" becomes "Avg
// 120", and text of only codes and spaces becomes empty.
std::string Readable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{^") == 0 && i + 3 < text.size() && text[i + 3] == '}') {
            i += 3;
            continue;
        }
        out += text[i];
    }
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

// Keeps ASCII characters and turns every other one into '?', so L"Rowan" stays "Rowan" and an
// accented letter becomes "?".
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Writes the session's settings only when --play-session or --demo is among the arguments; any
// other run leaves the ini file as it is.
void PrepareSettings(int argc, char** argv) {
    bool wanted = false;
    for (int i = 1; i < argc; ++i)
        wanted = wanted || std::strcmp(argv[i], "--play-session") == 0 || std::strcmp(argv[i], "--demo") == 0;
    if (!wanted) return;
    for (const auto& s : kSettings) WritePrivateProfileStringA(s[0], s[1], s[2], "./Kelvane.ini");
    // The game's folder as the game keeps it: where it saves its pictures.
    CreateDirectoryW(L"Screenshots", nullptr);
}

void WatchKelvaneHeap(HMODULE kelvane) {
    // Runs once: a null module, or a call after g_malloc is set, returns at once.
    if (kelvane == nullptr || g_malloc != nullptr) return;
    // The real functions come from the same msvcrt.dll whose imports are redirected, so each
    // wrapper forwards to what the module would have called; they are fetched before patching so
    // the first redirected call has somewhere to go.
    g_malloc = reinterpret_cast<MallocFn>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "malloc"));
    g_calloc = reinterpret_cast<CallocFn>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "calloc"));
    g_realloc = reinterpret_cast<ReallocFn>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "realloc"));
    g_free = reinterpret_cast<FreeFn>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "free"));
    g_strdup = reinterpret_cast<StrdupFn>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_strdup"));
    PatchImport(kelvane, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountedMalloc));
    PatchImport(kelvane, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountedCalloc));
    PatchImport(kelvane, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountedRealloc));
    PatchImport(kelvane, "msvcrt.dll", "_strdup", reinterpret_cast<void*>(&CountedStrdup));
    PatchImport(kelvane, "msvcrt.dll", "free", reinterpret_cast<void*>(&CountedFree));
}

// Scans the journal from entry 0: each message box counted, each debug string kept with the
// module's own prefix, when present, and trailing line ends removed.
Startup ReadStartup() {
    Startup s;
    constexpr char kOwn[] = "Kelvane: ";
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind == kStandinMessageBox) ++s.messageBoxes;
        if (e.kind != kStandinDebugString) continue;
        std::string line = std::strncmp(e.text, kOwn, sizeof kOwn - 1) == 0 ? e.text + sizeof kOwn - 1 : e.text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::sscanf(line.c_str(), "%d hooks attached", &s.hooksAttached);
        s.reported.push_back(line);
    }
    return s;
}

MainMenu ShowTheMainMenu() {
    MainMenu m;
    // g_world.player is only set by SetUpWorld, so null means no session has been played yet and
    // the menu is laid out for the first time.
    if (g_world.player == nullptr) {  // the game's first visit: its menu laid out, its version shown
        Standin_SetupCrucible();
        Standin_SetupMenu();
        Standin_SetMenuVersionText("1.2.0.6");
    }
    Standin_ShowMenu(true);
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?IsExpansion2Enabled@Engine@GAME@@", 1);  // the player has both expansions
    Standin_SetResult("?IsExpansion2Loaded@Engine@GAME@@", 1);
    const uint64_t from = Standin_JournalSize();
    Standin_CrucibleUpdateMenu(2 * 5);  // five menu steps: the regions update twice a step
    char text[128];
    text[Standin_MenuVersionText(text, sizeof text)] = '\0';
    m.version = text;
    StandinEntry e{};
    // Only created and placed notes since the update count, each kept as "name text" for the
    // demo's Records to read.
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote && (!std::strcmp(e.name, "created") || !std::strcmp(e.name, "placed")))
            m.showcase.push_back(std::string(e.name) + " " + e.text);
    m.musicLoads = JournalCallCount("?Load@SoundManager@GAME@@", from);
    return m;
}

// Sets every text and value the first frame reads (places, monster classes, difficulty, money,
// experience, abilities) before SetUpWorld and the first frame, then reads back the two files that
// frame writes.
SessionStart EnterPlay() {
    Standin_SetPlayerName(L"Rowan");
    Standin_SetGameInfoPlayerName(L"Rowan");
    // The game's texts that the first frame's lists are made of: places and monster classes.
    for (const auto& [tag, name] : {std::pair{"tagUGBrokenHills02", L"Broken Hills"},
                                    std::pair{"tagUGVoidlands01", L"Voidlands"},
                                    std::pair{"tagMapPortValbury", L"Port Valbury"},
                                    std::pair{"tagFactionKillCommon", L"Common"},
                                    std::pair{"tagFactionKillChampion", L"Champion"},
                                    std::pair{"tagFactionKillHero", L"Hero"},
                                    std::pair{"tagFactionKillBoss", L"Boss"}})
        Standin_SetTagText(tag, name);
    Standin_SetTagText("tagRDifficultyTitle01", L"Normal");
    Standin_SetTagText("tagPlayGameModeCampaign", L"Campaign");
    // Normal speed until the settings window changes it.
    SetFloat("?GetTimeScale@GAME@@", 1.0);
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 24650);
    Standin_SetResult("?GetExperiencePoints@Character@GAME@@", 185000);
    Standin_SetResult("?GetNextLevelExperience@Character@GAME@@", 700000);
    SetFloat("?DesignerCalculateOffensiveAbility@Character@GAME@@", 2104.6);
    SetFloat("?DesignerCalculateDefensiveAbility@Character@GAME@@", 1874.2);
    SetFloat("?DesignerCalculateProbabilityToHit@Character@GAME@@", 96.4);
    SetFloat("?DesignerCalculateCriticalChance@Character@GAME@@", 0.112);
    Standin_SetTagText("GenderFormat", L"%s%t");
    Standin_SetTagText(kPrefixTag, L"[ms]{^y}Fiery[fs]Fierce");
    Standin_SetTagText(kSuffixTag, L"^bof Frost");
    EnterArea("tagMapHomestead", L"Homestead");
    SetUpWorld();

    SessionStart s;
    s.setupRan = RunFirstFrame();
    s.teleportList = FileLines("Kelvane_TeleportList.txt");
    s.characterInfo = FileLines("KelvaneLocations_Char.txt");
    s.boxLines = BoxLines();
    return s;
}

// Five rounds of one hit then 13 frames of 80 ms, 1040 ms a round, about 5.2 seconds in all,
// before the box is read.
TrainingDummy HitTheDummy() {
    if (g_world.dummy == nullptr) {
        // A billion life, so no number of hits kills it.
        g_world.dummy = Standin_NewCombatant("Monster", "records/creatures/enemies/special/trainingdummy.dbr", 1e9);
        Standin_SetTagText("tagMiscTargetDummy", L"Training Dummy");
    }
    Stand(g_world.dummy, 1e9f, 1, 4);
    Standin_SetDescriptionTag(g_world.dummy, "tagMiscTargetDummy");
    for (int second = 0; second < 5; ++second) {
        Standin_Hit(g_world.dummy, g_world.playerId, 500, 5);
        for (int i = 0; i < 13; ++i) Frame(80);
    }
    TrainingDummy d;
    d.boxLines = BoxLines();
    Standin_ClearWorld();  // the dummy stays at home
    // After the clear, the player and the wolf are placed again at their starting spots.
    Standin_PlaceEntity(g_world.player, g_world.region, 0, 0, 0);
    Standin_PlaceEntity(g_world.wolf, g_world.region, -5, 0, 2);
    return d;
}

// Five monsters of classifications 0 to 4 with growing life; hits are traded for four seconds, two
// monsters die, the last frame's canvas calls are sorted into box 1, procs, proc icons, box 2,
// overhead texts and bars, and then the other three die.
Fight FightMonsters(const wchar_t* picture) {
    EnterArea("tagStonebridge", L"Stonebridge");
    const uint32_t me = g_world.playerId;
    const uint32_t wolf = g_world.wolfId;
    void* common = Monster("records/creatures/enemies/ghoul.dbr", 0, 30, "tagGhoul", L"Ghoul", 1800, 4, 3);
    void* champion = Monster("records/creatures/enemies/ghoul_champion.dbr", 1, 31, "tagGhoulChief", L"Ghoul Chief",
                             4000, -4, 4);
    void* hero = Monster("records/creatures/enemies/hero_boar.dbr", 2, 35, "tagBoar", L"Old Tusk", 9000, 4, 6);
    void* nemesis = Monster("records/creatures/enemies/nemesis_draugr.dbr", 3, 50, "tagDraugr", L"Draugr Lord",
                            30000, -5, 9);
    void* boss = Monster("records/creatures/enemies/boss_queen.dbr", 4, 60, "tagQueen", L"Bone Queen", 60000, 1, 12);
    const uint32_t ghoulId = IdOf(common);

    // He raises his totem: a buff of two minutes, its cooldown of eight seconds.
    Standin_SetTagText("tagTotem", L"Storm Totem");
    void* totem = Standin_NewSkill("Skill", "records/skills/storm_totem.dbr", "tagTotem");
    Standin_GiveSkill(g_world.player, totem, 0);
    StandinSkill* state = Standin_SkillOf(totem);
    state->activeState[4] = 1;
    state->cooldownTotal = 8000;
    state->modifierDuration = 3000;
    state->profile = Standin_NewSkillProfile("ui/skills/icons/totem.tex", 0);
    Standin_NewTexture("ui/skills/icons/totem.tex", 32, 32, 0xFF3070FF);
    const StandinBarEntry buffs[] = {{0, 0, Standin_SkillId(totem), 0, 0, 118000, 120000}};
    Standin_SetBuffBar(buffs, 1);
    Standin_CastSkill(g_world.player, totem);

    // Four seconds of fighting: the player's hits, the wolf's, and the monsters' on both.
    Fight f;
    std::vector<CanvasCall> last;
    for (int second = 0; second < 4; ++second) {
        // Some hits grow each second: the player's lightning on the hero is 1840, 1910, 1980 and
        // 2050.
        Standin_Hit(hero, me, 1840.0f + 70.0f * second, 8);  // lightning
        Standin_Hit(boss, me, 1325.0f, 5);                   // cold
        Standin_Hit(nemesis, me, 612.0f, 6);                 // fire
        Standin_Hit(common, wolf, 488.0f + 20.0f * second, 4);
        Standin_Hit(g_world.player, IdOf(hero), 236.0f, 9);  // vitality
        Standin_Hit(g_world.player, IdOf(boss), 158.0f + 10.0f * second, 5);
        Standin_Hit(g_world.wolf, ghoulId, 120.0f, 4);
        // 13 frames of 80 ms a round; only the drawing of the last frame is kept.
        for (int i = 0; i < 13; ++i) last = FrameDrawn(80);
        if (second == 1) Standin_CastSkill(g_world.player, totem);  // its proc shows for three seconds
    }
    Standin_Hit(g_world.player, IdOf(boss), 170.0f, 5);  // the cold hurts now: its row stands out
    Standin_KillMonster(common, wolf);
    Standin_KillMonster(champion, me);
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 26120);  // what they dropped, picked up
    Standin_SetResult("?GetExperiencePoints@Character@GAME@@", 203400);
    Frame(80);
    // The 16 ms frame after the two kills is the one examined.
    last = FrameDrawn(16);
    for (const CanvasCall& c : last) {
        if (c.kind == "box") {
            (c.x < kProcsX ? f.boxLines : f.procs).push_back(c.text);
        } else if (c.kind == "texture") {
            ++f.procIcons;
        } else if (InBox2(c)) {
            if (c.kind == "text") f.box2Lines.push_back(c.text);
        } else if (c.kind == "text") {
            f.healthTexts.push_back(c.text);
        } else if (c.kind == "rect") {
            ++f.healthBars;  // three rectangles a bar: background, border, the life left
        }
    }
    // Three rectangles a bar: 21 rectangles give 7 bars.
    f.healthBars /= 3;
    // The game's note of each globe text it had built: "second argument|value|fourth argument|text".
    for (const StandinEntry& e : JournalCalls("LifeManaValueText", g_world.sessionFrom)) {
        std::string text = e.text;
        // Drops the text up to and including each of the first three '|', leaving the text itself:
        // "a|b|c|1200 / 12000" gives "1200 / 12000".
        for (int bar = 0; bar < 3; ++bar) text.erase(0, text.find('|') + 1);
        f.globeTexts.push_back(text);
    }
    // Only the last two globe texts are kept.
    if (f.globeTexts.size() > 2) f.globeTexts.erase(f.globeTexts.begin(), f.globeTexts.end() - 2);
    // Counts pure-white pixels in a band 96 wide and 20 high centred 56 pixels above the bottom of
    // the 720-pixel canvas: rows 654 to 673, columns from the globe's x − 48 to x + 47.
    for (int g = 0; g < 2; ++g) {
        const int cx = static_cast<int>(Standin_GlobeX(g));
        for (int y = 720 - 56 - 10; y < 720 - 56 + 10; ++y)
            for (int x = cx - 48; x < cx + 48; ++x) f.globeTextPixels[g] += Standin_CanvasPixel(x, y) == 0xFFFFFF;
    }
    if (Standin_SaveCanvas(picture)) f.picture = picture;

    Standin_KillMonster(hero, me);
    Standin_KillMonster(nemesis, wolf);
    Standin_KillMonster(boss, me);
    // Counted since the session began, so the two earlier kills and these three make five.
    f.gameDeaths = JournalCallCount(kMonsterDies, g_world.sessionFrom);
    f.boxAfterKills = BoxLines();
    return f;
}

Loot PickUpTheLoot() {
    Loot l;
    const uint64_t from = Standin_JournalSize();
    const StandinItem blade = NewDropItem({.className = "Weapon", .whole = 4, .base = 4,
                                           .description = L"Fiery Blade of Frost", .prefixTag = kPrefixTag,
                                           .suffixTag = kSuffixTag});
    const StandinItem helm = NewDropItem({.className = "ArmorProtective_Head", .whole = 2, .base = 2, .prefix = 2,
                                          .suffix = 2, .description = L"Stormguard Helm"});
    SetLines(helm.object, "Item::GetUIDisplayText", {{11, L"Stormguard Helm"}, {20, L"+10 Health"}});
    const StandinItem bone = NewDropItem({.description = L"Bone Charm"});
    for (const StandinItem& item : {blade, helm, bone}) Standin_DropFromMonster(item.id);
    l.notices = NoticesSince(from);
    l.sounds = SoundsPlayed(from);
    // The last box line containing "M:" wins; with none it stays empty.
    for (const std::string& line : BoxLines())
        if (line.find("M:") != std::string::npos) l.itemsLine = line;
    PutInView({blade, helm, bone}, {1, 2, 3});
    for (const ShownLabel& label : ShowGroundLabels(&Standin_GroundItemLabels)) l.labels.push_back(label.text);
    for (const TooltipLine& line : ShowTooltip(helm.object)) l.helmTooltip.push_back(line.text);
    return l;
}

TooltipSeen LookAtAHelm() {
    StandinItem helm = NewItem("Armor", "records/items/gear/a01_helm.dbr");
    SetObjectResult(helm.object, "?GetBitmap@ItemEquipment@GAME@@", NewTexture(64));
    SetObjectResult(helm.object, "?GetItemCost@ItemEquipment@GAME@@", static_cast<uint64_t>(149));
    Standin_SetItemSeed(helm.object, 0x6A3F91C2);
    SetLines(helm.object, "Item::GetUIDisplayText", {{11, L"Mythical Helm"}, {10, L"Armor 120"}, {10, L"Level 20"}});
    TooltipSeen t;
    wchar_t id[16];
    std::swprintf(id, 16, L"%x", helm.id);
    // %x writes the id in lowercase hex without leading zeros, the same form as the seed
    // 0x6A3F91C2 written as "6a3f91c2"; the demo compares this with the tooltip's second line.
    t.expectedInfo =
        std::wstring(L"Id: $") + id + L"\nSeed: $6a3f91c2\nFile: records/items/gear/a01_helm.dbr\nSell Value: 3";
    // Live blocks of the game's heap before and after showing the tooltip; a positive difference
    // means blocks were left allocated.
    const uint64_t live = Standin_HeapLiveBlocks();
    for (const TooltipLine& line : ShowTooltip(helm.object)) t.lines.push_back(line.text);
    t.heapBlocksLeft = static_cast<int64_t>(Standin_HeapLiveBlocks()) - static_cast<int64_t>(live);
    return t;
}

Death PlayerDies() {
    Death d;
    const uint64_t from = Standin_JournalSize();
    Standin_MainPlayerDies();
    // heldBack is true when the game's own death call hadn't happened right after the death; 16 ms
    // frames then run until it does, or until about 3000 ms, and msHeld counts that time.
    d.heldBack = JournalCallCount(kPlayerDies, from) == 0;
    Standin_WorldCharacter(g_world.player)->actionState = 18;  // the game shows him dead
    while (d.msHeld < 3000 && JournalCallCount(kPlayerDies, from) == 0) {
        Frame(16);
        d.msHeld += 16;
    }
    Frame(16);
    Standin_WorldCharacter(g_world.player)->actionState = 0;  // and he rises again
    Frame(16);
    const uint64_t shot = JournalIndexOf(kStandinNote, "screenshot", from);
    const uint64_t death = JournalIndexOf(kStandinGameCall, kPlayerDies, from);
    // True when the screenshot note comes before the death call and the death call lies inside the
    // journal.
    d.shotBeforeDeath = shot < death && death < Standin_JournalSize();
    d.gameDeaths = JournalCallCount(kPlayerDies, from);
    d.shots = JournalNotes("screenshot", from);
    d.shotFile = fs::exists("Screenshots/_KillShot_SC.jpg");
    d.notices = NoticesSince(from);
    return d;
}

// Each press is followed by a frame so the module sees it: Ctrl+F1 twice turns the HUD byte off
// and back on, Shift+F1 twice hides and shows the box lines.
Hotkeys PressHotkeys() {
    Hotkeys h;
    Standin_PressKeys({VK_CONTROL, VK_F1});
    Frame(16);
    h.hudHidden = Standin_HudByte() == 0;
    Standin_PressKeys({VK_CONTROL, VK_F1});
    Frame(16);
    h.hudBack = Standin_HudByte() != 0;

    uint64_t from = Standin_JournalSize();
    Standin_PressKeys({VK_SHIFT, VK_F1});
    h.boxLinesHidden = Box1(FrameDrawn(80)).size();
    Standin_PressKeys({VK_SHIFT, VK_F1});
    h.boxLinesBack = Box1(FrameDrawn(80)).size();
    h.notices = NoticesSince(from);

    from = Standin_JournalSize();
    // IsActive reads 0 for one 1000 ms frame, then 1 again: the window going to the background and
    // returning.
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 0);
    Frame(1000);
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
    Frame(1000);
    h.refreshes = JournalCallCount("RefreshFrameObject", from);
    h.keysSent = JournalNotes("input", from);
    return h;
}

SettingsWindow UseTheSettingsWindow(const wchar_t* picture) {
    SettingsWindow w;
    const uint64_t from = Standin_JournalSize();
    // Ctrl+F5 is held while frames run until the window appears; if it never does, the result
    // returns with opened false and everything else empty.
    Standin_HoldKeys({VK_CONTROL, VK_F5});
    HWND form = WaitForConfigurator(5000, [] { Frame(16); });
    if (form == nullptr) return w;
    w.opened = true;
    for (int i = 0; i < 3; ++i) Frame(16);
    w.heldOption = Standin_OptionFloat(kStandinHeldOption);

    Click(Find(form, IsCheckBox, L"Kill Counter"));
    w.showKills = IniValue("ShowKills");
    // Counts SetTimeScale calls before moving the slider, so the one new call can be picked out;
    // its first argument is the speed set.
    const size_t scales = JournalCalls(kSetTimeScale).size();
    MoveSlider(Sliders(form).back(), 100);
    for (int i = 0; i < 2; ++i) Frame(16);
    const std::vector<StandinEntry> set = JournalCalls(kSetTimeScale);
    if (set.size() == scales + 1) {
        w.speedSet = JournalDouble(set.back(), 0);
        w.speedOnMainThread = set.back().thread == GetCurrentThreadId();
    }
    w.gameSpeed = IniValue("GameSpeed");
    if (w.speedSet != 0) SetFloat("?GetTimeScale@GAME@@", w.speedSet);  // the game runs at its new speed

    Sleep(200);  // the window paints what changed
    const std::vector<uint32_t> pixels = WindowPicture(form, w.width, w.height);
    if (!pixels.empty() && WritePngFile(picture, pixels.data(), static_cast<uint32_t>(w.width),
                                        static_cast<uint32_t>(w.height), static_cast<size_t>(w.width)))
        w.picture = picture;
    // How many distinct colours the window's picture holds.
    w.colours = std::set<uint32_t>(pixels.begin(), pixels.end()).size();

    HWND places = ListAfter(form, L"Teleport List");
    w.places = ComboItems(places);
    // The place is chosen and teleported to when the list has it; without it, Escape is sent to
    // close the window instead.
    const auto port = std::find(w.places.begin(), w.places.end(), L"Port Valbury");
    if (port != w.places.end()) {
        w.chosen = *port;
        Choose(places, static_cast<int>(port - w.places.begin()));
        Click(Find(form, IsPushButton, L"Teleport to"));
    } else {
        PostMessageW(Find(form, IsCheckBox, L"Kill Counter"), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    w.closed = FramesUntilClosed(form);
    // Five arguments kept per teleport call, so one call gives five values and two give ten.
    for (const StandinEntry& jump : JournalCalls(kTeleport, from))
        for (int i = 0; i < 5; ++i) w.teleport.push_back(static_cast<int32_t>(jump.args[i]));
    w.optionsSaved = JournalNotes("options saved", from).size();
    w.gameCallsOnMainThread = GameCallsOnThisThread(from);
    return w;
}

// Looks in Logs for files ending "_HeroKillslog.csv"; a missing folder gives none. With several,
// logs counts them all and the last one listed gives the name and rows.
Leaving LeavePlay() {
    Leaving l;
    Standin_LeavePlay();
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator("Logs", ignored)) {
        if (!e.path().wstring().ends_with(L"_HeroKillslog.csv")) continue;
        ++l.logs;
        l.logName = e.path().filename().wstring();
        l.logRows = FileLines(e.path());
    }
    return l;
}

// Sets up the area and the world again without EnterPlay's texts and results, runs the first
// frame, and collects every speed set from that frame on.
SecondSession EnterPlayAgain() {
    EnterArea("tagStonebridge", L"Stonebridge");
    SetUpWorld();
    SecondSession s;
    s.setupRan = RunFirstFrame();
    for (const StandinEntry& e : JournalCalls(kSetTimeScale, g_world.sessionFrom))
        s.speedsSet.push_back(JournalDouble(e, 0));
    s.characterInfo = FileLines("KelvaneLocations_Char.txt");
    s.boxLines = BoxLines();
    return s;
}

SteadyFrames PlaySteadily(int frames) {
    // Twelve monsters, classifications cycling 0 to 4, on a 4 × 3 grid 3 units apart: i = 5 stands
    // at (-2, 6).
    if (g_foes.empty())
        for (int i = 0; i < 12; ++i)
            g_foes.push_back(Monster("records/creatures/enemies/ghoul.dbr", i % 5, 30, "tagGhoul", L"Ghoul", 1e8f,
                                     static_cast<float>(i % 4) * 3 - 5, static_cast<float>(i / 4) * 3 + 3));
    const auto fight = [](int frame) {
        // Once every 60 frames, each foe takes a hit from the player and one from the wolf, and
        // the player takes one from the first foe.
        if (frame % 60 != 0) return;  // a second
        for (void* foe : g_foes) {
            Standin_Hit(foe, g_world.playerId, 700, 5);
            Standin_Hit(foe, g_world.wolfId, 300, 4);
        }
        Standin_Hit(g_world.player, IdOf(g_foes[0]), 90, 9);
    };
    for (int i = 0; i < 300; ++i) {  // every list and cache at its size
        fight(i);
        Frame(16);
    }
    SteadyFrames s;
    s.frames = frames;
    const uint64_t gameBefore = Standin_HeapLiveBlocks();
    // Baselines taken after the warm-up frames, so the growth measured below covers only the timed
    // frames.
    const int64_t oursBefore = g_kelvaneLive.load();
    const uint64_t takenBefore = g_kelvaneTaken.load();
    // Every frame drawn, but without the stand-in's bookkeeping: its journal quiet, its canvas not painting.
    Standin_SetJournalQuiet(1);
    Standin_CanvasPainting(false);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        fight(i);
        Frame(16);
    }
    QueryPerformanceCounter(&t1);
    Standin_CanvasPainting(true);
    Standin_SetJournalQuiet(0);
    s.gameHeapGrowth = static_cast<int64_t>(Standin_HeapLiveBlocks()) - static_cast<int64_t>(gameBefore);
    s.kelvaneHeapGrowth = g_kelvaneLive.load() - oursBefore;
    s.kelvaneAllocations = g_kelvaneTaken.load() - takenBefore;
    s.kelvaneAllocationsBefore = takenBefore;
    // Milliseconds a frame = 1000 × ticks / frequency / frames: 3 million ticks at 10 million a
    // second over 10000 frames give 0.03 ms.
    s.msPerFrame = 1e3 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart) / frames;
    return s;
}

}  // namespace play
