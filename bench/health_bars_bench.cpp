// The overlay's cost a frame, in two figures from the same scenes in one run: scenes of 0 to 500 monsters (a quarter
// of them heroes, every eighth with two debuffs), the main player alone or with three others, no pets or twenty, in
// frames of 16 ms. A frame is the game's frame, its players' updates, its HUD update and its UI render pass.
//
// Kelvane's own work: the frame driven through Kelvane's four hooks with every game call answered at once by a
// prepared fake (prepared_game.h), so that what is timed is Kelvane's code alone: the monster scan, its filters and
// texts, the party texts, the bars, debuff icons and info boxes. Timed by cycles of five frames (one of each 75 ms
// rebuild), as the mean and, beside it, the least cycle of many, which a loaded machine barely moves.
//
// The whole frame in the stand-in game: Kelvane's hooks laid by its hooking layer on this program's frame, HUD and
// render functions (the executable's, which this program stands in for) and on Game.dll's player update, against the
// same frames through the hooks' trampolines (the game's own functions, no overlay). The stand-in's game calls are
// far dearer than the game's own (a configured result is looked up by name), so this figure is mostly theirs.
//
// Both runs must show the same records and draw the same texts, rectangles and icons, and allocate nothing a frame in
// steady state (over 10,000 frames at 200 monsters); the program fails otherwise. It reports times; it judges none.
//
// Usage: bench_health_bars_bench.exe [--quick]   (run in a game folder: scenarios copy it there with Game.dll,
// Engine.dll and ashcrt.dll)
//        bench_health_bars_bench.exe --own N     Kelvane's own work alone, N frames at 200 monsters: for a profiler,
//                                                or an instruction counter run at two values of N (bench/README.md)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "e2e_support.h"
#include "gameplay/auto_pickup.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "items/items.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/frame_driver.h"
#include "overlay/health_bars.h"
#include "overlay/hud_hooks.h"
#include "overlay/session_standin.h"
#include "overlay/skills.h"
#include "overlay/ui_render.h"
#include "overlay/world.h"
#include "pickup/pickup.h"
#include "prepared_game.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// The executable's functions that Kelvane replaces.
extern "C" __attribute__((noipa)) void Standin_BenchGameFrame(void*, std::uint64_t) {
    Standin_JournalNote(kStandinGameCall, "GameFrame", "");
}
extern "C" __attribute__((noipa)) void Standin_BenchHudUpdate(void*, std::int32_t) {
    Standin_JournalNote(kStandinGameCall, "HudUpdate", "");
}
extern "C" __attribute__((noipa)) void Standin_BenchRenderUI(void* renderer, GAME::GraphicsCanvas* canvas) {
    Standin_GameUiPass(renderer, canvas);
}

namespace {

constexpr int kMaxMonsters = 500;
constexpr int kMaxPets = 20;
constexpr int kFrameMs = 16;
constexpr int kCycle = 5;  // frames of 16 ms to each 75 ms rebuild
constexpr float kEye[3] = {0, 18, -14};
constexpr float kTarget[3] = {0, 0, 0};

alignas(16) unsigned char g_region[0x100];
std::uint32_t g_nextId = 0x30000;
std::unordered_map<std::uint32_t, GAME::Object*> g_objects;

GAME::Object* Lookup(GAME::ObjectManager* manager, std::uint32_t id) {
    const auto found = g_objects.find(id);
    return found != g_objects.end() ? found->second
                                    : static_cast<GAME::Object*>(Standin_LookupObjectById(manager, id));
}

std::uint32_t IdOf(const void* object) {
    std::uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

// The heroes' debuffs: two skills of the game with a name and an icon.
alignas(16) unsigned char g_debuffProfile[sizeof(GAME::SkillProfile)];
void DebuffName(GAME::Skill*, GameWString& name, bool) { name.assign(L"Frailty"); }
GAME::SkillProfile* DebuffProfile(const GAME::Skill*) { return reinterpret_cast<GAME::SkillProfile*>(g_debuffProfile); }

// A character of the stand-in's world and its twin in the prepared game: the same id, tag, life and place.
struct Twin {
    void* standin = nullptr;
    prepared::Character* prepared = nullptr;
};

struct World {
    Twin player;
    void* frame = nullptr;
    GAME::GraphicsCanvas* canvas = nullptr;
    Twin others[3];
    Twin monsters[kMaxMonsters];
    Twin pets[kMaxPets];
    mem::vector<GAME::Skill*> debuffs;
    void* mesh = nullptr;
};

Twin NewCharacter(const World& w, const char* className, const char* tag, double life, float lifeLimit) {
    const std::uint32_t id = g_nextId++;
    void* c = Standin_AddObject(className, id);
    g_objects[id] = static_cast<GAME::Object*>(c);
    Standin_MakeWorldCharacter(c, lifeLimit);
    Standin_SetMeshInstance(c, true, w.mesh);
    Standin_SetDescriptionTag(c, tag);
    Standin_SetLife(c, life, standin::kAlive);
    const bool player = std::strcmp(className, "Player") == 0;
    return Twin{c, prepared::NewCharacter(player, id, tag, life, lifeLimit)};
}

bool SetUpGame(World& w) {
    MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
    if (!hostapi::ResolveGameAllocator()) {
        std::printf("The game's allocator was not found.\n");
        return false;
    }
    ReadSettings("./no-settings-file.ini");  // every default
    HeroDebuffIcons = HeroDebuffIconsInTextform = true;
    host::LookupObjectById = &Lookup;
    host::MeasureText = reinterpret_cast<decltype(host::MeasureText)>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_MeasureText"));
    host::GameFrame = &Standin_BenchGameFrame;
    host::HudUpdate = &Standin_BenchHudUpdate;
    host::RenderUI = &Standin_BenchRenderUI;
    host::Skill::CreateUISkillName = &DebuffName;
    host::Skill::GetSkillProfile = &DebuffProfile;
    SetRelaxed(SessionFirstFrameFlag, false);
    const std::vector<HookRow> rows = HookRowsReplacing(HookTable(), &host::HudUpdate, &host::Player::UpdateSelf,
                                                        &host::GameFrame, &host::RenderUI);
    if (const LONG error = AttachHookRows(rows, HookSettings{}, 0); error != 0) {
        std::printf("The hooks could not be laid (%ld).\n", static_cast<long>(error));
        return false;
    }

    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    const float box[6] = {0, 0, 0, 1, 2, 1};
    w.mesh = Standin_NewMesh(&head, 1, box);
    prepared::Create();
    void* player = Standin_HostObjects()->player;
    w.frame = Standin_HostObjects()->frame;
    Standin_MakeWorldCharacter(player, 1500);
    Standin_SetLife(player, 1200, standin::kAlive);
    Standin_SetMeshInstance(player, true, w.mesh);
    Standin_SetDescriptionTag(player, "tagPlayer");
    w.player = Twin{player, prepared::NewCharacter(true, IdOf(player), "tagPlayer", 1200, 1500)};
    Standin_SetViewport(w.frame, 1920, 1080);
    Standin_SetCanvas(1920, 1080);
    Standin_CanvasPainting(false);
    std::memcpy(&w.canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof w.canvas);
    Standin_SetCameraPresent(true);
    Standin_PlaceCamera(Standin_Camera(), g_region, kEye, kTarget, 0.5f);
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<std::uint64_t>(player));
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<std::uint64_t>(g_region));
    Standin_SetResult("?GetElapsedTime@Timer@GAME@@", kFrameMs);
    Standin_SetTagText("tagEnemyGhoul", L"Ghoul");
    Standin_SetTagText("tagHeroBoss", L"Bonecrusher");
    Standin_SetTagText("tagPetWolf", L"Wolf");

    new (g_debuffProfile + offsetof(GAME::SkillProfile, iconPath)) GameString(std::string_view("ui/skills/debuff.tex"));
    Standin_SetTextureFile("ui/skills/debuff.tex", Standin_ItemIcon());
    for (int i = 0; i < 2; ++i) {
        void* skill = Standin_AddObject("Skill", g_nextId++);
        Standin_SkillOf(skill)->enabled = 1;
        w.debuffs.push_back(static_cast<GAME::Skill*>(skill));
    }

    for (Twin& other : w.others) other = NewCharacter(w, "Player", "", 640, 1000);
    for (int i = 0; i < kMaxMonsters; ++i) {
        const bool hero = i % 4 == 0;
        const Twin m = w.monsters[i] =
            NewCharacter(w, "Monster", hero ? "tagHeroBoss" : "tagEnemyGhoul", 100 + (i * 37) % 900, 1000);
        Standin_WorldCharacter(m.standin)->classification = m.prepared->classification = hero ? 3 : 0;
        if (i % 8 == 0) {
            const void* skills = host::Character::GetSkillManager(static_cast<GAME::Character*>(m.standin));
            Standin_SetObjectResult("?HasActiveDebuffs@SkillManager@GAME@@", skills, 1);
            Standin_SetObjectResult("?GetBuffSkill@SkillManager@GAME@@", skills,
                                    reinterpret_cast<std::uint64_t>(&w.debuffs));
            m.prepared->debuffs = true;
        }
    }
    for (Twin& pet : w.pets) {
        pet = NewCharacter(w, "Monster", "tagPetWolf", 500, 800);
        Standin_WorldCharacter(pet.standin)->foe = pet.prepared->foe = false;
    }
    return true;
}

struct Scene {
    int monsters, players, pets;
};

// Places the scene's characters before the camera (a grid of 25 a row), the others out of the world; in both games.
void Stage(World& w, const Scene& s) {
    Standin_ClearWorld();
    prepared::ClearWorld();
    auto place = [](const Twin& t, float x, float y, float z) {
        Standin_PlaceEntity(t.standin, g_region, x, y, z);
        prepared::Place(t.prepared, x, y, z);
    };
    place(w.player, 0, 0, 0);
    const Twin party[4] = {w.player, w.others[0], w.others[1], w.others[2]};
    const wchar_t* names[4] = {L"Hero", L"Bob", L"Alice", L"Mallory"};
    void* standinParty[4];
    prepared::Character* preparedParty[4];
    for (int i = 0; i < 4; ++i) {
        standinParty[i] = party[i].standin;
        preparedParty[i] = party[i].prepared;
        party[i].prepared->playerName.assign(names[i]);
    }
    Standin_SetParty(standinParty, names, static_cast<size_t>(s.players));
    prepared::SetParty(preparedParty, static_cast<size_t>(s.players));
    for (int i = 1; i < s.players; ++i) place(party[i], -2.0f * static_cast<float>(i), 0, -1);
    for (int i = 0; i < s.monsters; ++i)
        place(w.monsters[i], static_cast<float>(i % 25 - 12) * 0.9f, 0, -3.0f + static_cast<float>(i / 25) * 0.9f);
    for (int i = 0; i < s.pets; ++i) {
        const std::uint32_t leader = IdOf(party[i % s.players].standin);
        Standin_WorldCharacter(w.pets[i].standin)->leader = w.pets[i].prepared->leader = leader;
        place(w.pets[i], -1.0f + 0.3f * static_cast<float>(i), 0, -2.0f);
    }
}

// One frame in the stand-in game, through the hooks (overlay) or their trampolines (the game alone); its time in
// microseconds.
double StandinFrame(World& w, const Scene& s, bool overlay) {
    void* party[4] = {w.player.standin, w.others[0].standin, w.others[1].standin, w.others[2].standin};
    const double start = Now();
    if (overlay) {
        Standin_BenchGameFrame(w.frame, 0x5a);
        Standin_UpdatePlayers(party, static_cast<size_t>(s.players), kFrameMs);
        Standin_BenchHudUpdate(w.frame, kFrameMs);
        Standin_BenchRenderUI(Standin_UiRenderer(), w.canvas);
    } else {
        host::GameFrame(w.frame, 0x5a);
        for (int i = 0; i < s.players; ++i) host::Player::UpdateSelf(static_cast<GAME::Player*>(party[i]), kFrameMs);
        host::HudUpdate(w.frame, kFrameMs);
        host::RenderUI(Standin_UiRenderer(), w.canvas);
    }
    return (Now() - start) * 1e6;
}

// The same frame in the prepared game: Kelvane's hooks called as the game calls them.
void PreparedFrame(World& w, const Scene& s) {
    void* frame = &prepared::g->frame;
    Hook_GameFrame(frame, 0x5a);
    for (int i = 0; i < s.players; ++i) {
        prepared::Character* player = i == 0 ? w.player.prepared : w.others[i - 1].prepared;
        Hook_Player_UpdateSelf(reinterpret_cast<GAME::Player*>(player), kFrameMs);
    }
    Hook_HudUpdate(frame, kFrameMs);
    Hook_RenderUI(&prepared::g->renderer, reinterpret_cast<GAME::GraphicsCanvas*>(prepared::g->canvas));
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// The records shown, in an order of their own: both games must show the same.
struct ShownRecord {
    std::uint32_t objectId;
    bool isValuesRow;
    std::wstring text;
    std::uint32_t flags;
    float lifePercent;
    bool operator<(const ShownRecord& o) const {
        return objectId != o.objectId ? objectId < o.objectId : isValuesRow < o.isValuesRow;
    }
    bool operator==(const ShownRecord&) const = default;
};
std::vector<ShownRecord> ShownRecords() {
    std::vector<ShownRecord> shown;
    const BarTextsReader lists;
    for (const BarTextList* list : {&lists.Monsters(), &lists.Party()}) {
        for (const BarTextRecord& r : *list) {
            const bool flags[] = {r.hasValuesRow, r.isMainPlayer,    r.isOwnPet,   r.isOtherPlayer,
                                  r.isOtherPlayersPet, r.isHeroPlus, r.isChampion, r.isTrainingDummy,
                                  r.showBar,      r.showDebuffIcons};
            std::uint32_t bits = 0;
            for (bool f : flags) bits = bits << 1 | (f ? 1u : 0u);
            shown.push_back({r.objectId, r.isValuesRow, r.text, bits, r.lifePercent});
        }
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

// What a cycle of frames drew.
prepared::DrawCounts StandinDrawn(World& w, const Scene& s) {
    Standin_SetJournalQuiet(0);
    Standin_JournalClear();
    for (int i = 0; i < kCycle; ++i) StandinFrame(w, s, true);
    auto count = [](const char* key) { return static_cast<long long>(Standin_JournalCount(kStandinGameCall, key)); };
    const prepared::DrawCounts drawn{count("?RenderText2d@GraphicsCanvas@GAME@@"),
                                     count("?RenderRect@GraphicsCanvas@GAME@@QEAAXAEBVRect@2@AEBVColor"),
                                     count("?RenderRect@GraphicsCanvas@GAME@@QEAAXAEBVRect@2@0"),
                                     count("?RenderText2dBox@GraphicsCanvas@GAME@@")};
    Standin_JournalClear();
    Standin_SetJournalQuiet(1);
    return drawn;
}

struct StandinFigures {
    double added;  // a frame, the mean over whole cycles
    double allocations;
    prepared::DrawCounts drawn;
    std::vector<ShownRecord> shown;
};

StandinFigures RunStandin(World& w, const Scene& s, bool quick) {
    const int blocks = quick ? 2 : 10;
    const int perBlock = (quick ? 4 : 10) * kCycle;
    std::vector<double> on, off;
    on.reserve(static_cast<std::size_t>(blocks * perBlock));
    off.reserve(static_cast<std::size_t>(blocks * perBlock));
    long long allocations = 0;
    for (int i = 0; i < 4 * kCycle; ++i) StandinFrame(w, s, true);  // the lists grow to the scene
    for (int b = 0; b < blocks; ++b) {
        const long long before = AllocationCount.load();
        for (int i = 0; i < perBlock; ++i) on.push_back(StandinFrame(w, s, true));
        allocations += AllocationCount.load() - before;
        for (int i = 0; i < perBlock; ++i) off.push_back(StandinFrame(w, s, false));
    }
    StandinFigures f{Mean(on) - Mean(off), static_cast<double>(allocations) / static_cast<double>(on.size()),
                     StandinDrawn(w, s), ShownRecords()};
    return f;
}

struct OwnFigures {
    double mean, least;  // a frame, in microseconds
    double firstThousand, lastThousand;  // the least cycle of each, a frame
    double allocations;  // a frame
    prepared::DrawCounts drawn;  // a cycle
    std::vector<ShownRecord> shown;
};

OwnFigures RunPrepared(World& w, const Scene& s, int frames) {
    OwnFigures f{};
    if (!prepared::Install()) {
        std::printf("The binding table has more functions than the prepared game has traps.\n");
        std::exit(1);
    }
    for (int i = 0; i < 4 * kCycle; ++i) PreparedFrame(w, s);
    const prepared::DrawCounts before = prepared::g_drawn;
    for (int i = 0; i < kCycle; ++i) PreparedFrame(w, s);
    const prepared::DrawCounts& after = prepared::g_drawn;
    f.drawn = {after.texts - before.texts, after.rects - before.rects, after.icons - before.icons,
               after.boxLines - before.boxLines};

    const int cycles = frames / kCycle;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(cycles));
    const long long allocationsBefore = AllocationCount.load();
    for (int c = 0; c < cycles; ++c) {
        const double start = Now();
        for (int i = 0; i < kCycle; ++i) PreparedFrame(w, s);
        times.push_back((Now() - start) * 1e6 / kCycle);
    }
    f.allocations = static_cast<double>(AllocationCount.load() - allocationsBefore) / static_cast<double>(frames);
    prepared::Restore();

    f.mean = Mean(times);
    f.least = *std::min_element(times.begin(), times.end());
    const auto thousand = static_cast<std::ptrdiff_t>(std::min<std::size_t>(times.size(), 1000 / kCycle));
    f.firstThousand = *std::min_element(times.begin(), times.begin() + thousand);
    f.lastThousand = *std::min_element(times.end() - thousand, times.end());
    f.shown = ShownRecords();
    return f;
}

bool SameDrawing(const prepared::DrawCounts& a, const prepared::DrawCounts& b) {
    return a.texts == b.texts && a.rects == b.rects && a.icons == b.icons && a.boxLines == b.boxLines;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int ownFrames = argc > 2 && std::strcmp(argv[1], "--own") == 0 ? std::atoi(argv[2]) : 0;
    static World w;
    if (!SetUpGame(w)) {
        std::printf("The stand-in game could not be set up.\n");
        return 1;
    }
    prepared::g_allocationCount = &AllocationCount;
    Standin_SetJournalQuiet(1);  // the frames are timed without the journal the tests read
    if (ownFrames > 0) {
        const Scene s{200, 1, 0};
        Stage(w, s);
        for (int i = 0; i < 4 * kCycle; ++i) StandinFrame(w, s, true);
        const OwnFigures own = RunPrepared(w, s, std::max(ownFrames, kCycle));
        std::printf("own work at 200 monsters, %d frames: %.1f us a frame (least cycle %.1f us), %.2f allocations a "
                    "frame\n",
                    ownFrames, own.mean, own.least, own.allocations);
        return own.allocations == 0 ? 0 : 1;
    }

    std::vector<Scene> scenes;
    for (int monsters : {0, 10, 50, 200, 500}) {
        if (quick && monsters != 0 && monsters != 200) continue;
        scenes.push_back({monsters, 1, 0});
        if (!quick) scenes.push_back({monsters, 4, 20});
    }

    std::printf("Frames of %d ms: the game's frame, player updates, HUD update and UI render pass. Kelvane's own work "
                "in the prepared game,\nby cycles of %d frames (mean and least cycle); the whole frame in the "
                "stand-in game, overlay on less overlay off (mean); in microseconds a frame.\n\n",
                kFrameMs, kCycle);
    std::printf("| monsters | players | pets | records | own work: mean / least | own work a record | "
                "allocations a frame | whole frame in the stand-in, added | texts / rectangles / icons / box "
                "lines a cycle |\n|---:|---:|---:|---:|---|---:|---:|---:|---|\n");
    bool fine = true;
    OwnFigures at200{};
    for (const Scene& s : scenes) {
        Stage(w, s);
        const StandinFigures whole = RunStandin(w, s, quick);
        const bool main200 = s.monsters == 200 && s.players == 1 && s.pets == 0;
        const OwnFigures own = RunPrepared(w, s, main200 ? 10000 : (quick ? 500 : 2000));
        const std::size_t records = own.shown.size();
        std::printf("| %d | %d | %d | %zu | %.1f / %.1f | %.3f | %.2f | %.1f | %lld / %lld / %lld / %lld |\n",
                    s.monsters, s.players, s.pets, records, own.mean, own.least,
                    records != 0 ? own.mean / static_cast<double>(records) : 0.0, own.allocations, whole.added,
                    own.drawn.texts, own.drawn.rects, own.drawn.icons, own.drawn.boxLines);
        const bool same = own.shown == whole.shown && SameDrawing(own.drawn, whole.drawn);
        if (!same)
            std::printf("  The prepared game showed or drew otherwise than the stand-in (%zu records, %lld texts, "
                        "%lld rectangles, %lld icons, %lld box lines a cycle there).\n",
                        whole.shown.size(), whole.drawn.texts, whole.drawn.rects, whole.drawn.icons,
                        whole.drawn.boxLines);
        // Every eighth monster is a hero with two debuffs, drawn on each frame.
        fine = fine && same && own.allocations == 0 && whole.allocations == 0 &&
               records >= static_cast<std::size_t>(2 * s.monsters) &&
               own.drawn.icons == 2LL * kCycle * ((s.monsters + 7) / 8);
        if (main200) at200 = own;
    }
    std::printf("\n10,000 frames at 200 monsters, the least cycle of the first thousand %.1f us a frame, of the last "
                "thousand %.1f us (x%.2f); %.2f allocations a frame.\n",
                at200.firstThousand, at200.lastThousand, at200.lastThousand / at200.firstThousand, at200.allocations);
    if (!fine)
        std::printf("A scene allocated in steady state, showed fewer records than characters or fewer icons than "
                    "debuffs, or the two games differed.\n");
    std::printf("own work at 200 monsters: %.1f us (goal 50 us)\n", at200.mean);
    return fine ? 0 : 1;
}
