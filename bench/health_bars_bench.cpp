// The overlay's cost in the stand-in game: scenes of 0 to 500 monsters (a quarter of them heroes, every eighth with
// two debuffs), the main player alone or with three others, no pets or twenty, in frames of 16 ms. A frame is the
// game's frame, its players' updates, its HUD update and its UI render pass; it is timed with Kelvane's hooks laid
// on them and, in the same run, through the hooks' trampolines (the game's own functions, no overlay).
//
// Kelvane's code is linked in; its hooking layer lays its rows on this program's frame, HUD and render functions
// (the executable's, which this program stands in for) and on Game.dll's player update. The stand-in's journal is
// quiet while frames are timed and its canvas paints nothing; objects are looked up by a hash table, as the game
// does. Every other game call is the stand-in's, still dearer than the game's own (a configured result is looked
// up by name): its cost per call is measured and the time Kelvane's calls spend in it is given apart.
//
// Usage: bench_health_bars_bench.exe [--quick]   (run in a game folder: scenarios copy it there with Game.dll,
// Engine.dll and ashcrt.dll)
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "gameplay/screen_position.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/font_style.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "items/items.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/health_bars.h"
#include "overlay/session_standin.h"
#include "overlay/skills.h"
#include "overlay/world.h"
#include "pickup/pickup.h"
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

void* NewCharacter(const char* className, float lifeLimit, void* mesh) {
    const std::uint32_t id = g_nextId++;
    void* c = Standin_AddObject(className, id);
    g_objects[id] = static_cast<GAME::Object*>(c);
    Standin_MakeWorldCharacter(c, lifeLimit);
    Standin_SetMeshInstance(c, true, mesh);
    return c;
}

// The heroes' debuffs: two skills of the game with a name and an icon.
alignas(16) unsigned char g_debuffProfile[sizeof(GAME::SkillProfile)];
void DebuffName(GAME::Skill*, GameWString& name, bool) { name.assign(L"Frailty"); }
GAME::SkillProfile* DebuffProfile(const GAME::Skill*) { return reinterpret_cast<GAME::SkillProfile*>(g_debuffProfile); }

struct World {
    void* player = nullptr;
    void* frame = nullptr;
    GAME::GraphicsCanvas* canvas = nullptr;
    void* others[3] = {};
    void* monsters[kMaxMonsters] = {};
    void* pets[kMaxPets] = {};
    mem::vector<GAME::Skill*> debuffs;
};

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
    std::vector<HookRow> rows;
    for (const HookRow& row : HookTable())  // the HUD update, the player update, the frame and the render pass
        if (row.number == 55 || row.number == 56 || row.number == 59 || row.number == 60) rows.push_back(row);
    if (const LONG error = AttachHookRows(rows, HookSettings{}, 0); error != 0) {
        std::printf("The hooks could not be laid (%ld).\n", static_cast<long>(error));
        return false;
    }

    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    const float box[6] = {0, 0, 0, 1, 2, 1};
    void* mesh = Standin_NewMesh(&head, 1, box);
    w.player = Standin_HostObjects()->player;
    w.frame = Standin_HostObjects()->frame;
    Standin_MakeWorldCharacter(w.player, 1500);
    Standin_SetLife(w.player, 1200, standin::kAlive);
    Standin_SetMeshInstance(w.player, true, mesh);
    Standin_SetDescriptionTag(w.player, "tagPlayer");
    Standin_SetViewport(w.frame, 1920, 1080);
    Standin_SetCanvas(1920, 1080);
    Standin_CanvasPainting(false);
    std::memcpy(&w.canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof w.canvas);
    Standin_SetCameraPresent(true);
    Standin_PlaceCamera(Standin_Camera(), g_region, kEye, kTarget, 0.5f);
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<std::uint64_t>(w.player));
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

    for (void*& other : w.others) {
        other = NewCharacter("Player", 1000, mesh);
        Standin_SetLife(other, 640, standin::kAlive);
    }
    for (int i = 0; i < kMaxMonsters; ++i) {
        void* m = w.monsters[i] = NewCharacter("Monster", 1000, mesh);
        const bool hero = i % 4 == 0;
        Standin_WorldCharacter(m)->classification = hero ? 3 : 0;
        Standin_SetDescriptionTag(m, hero ? "tagHeroBoss" : "tagEnemyGhoul");
        Standin_SetLife(m, 100 + (i * 37) % 900, standin::kAlive);
        if (i % 8 == 0) {
            const void* skills = host::Character::GetSkillManager(static_cast<GAME::Character*>(m));
            Standin_SetObjectResult("?HasActiveDebuffs@SkillManager@GAME@@", skills, 1);
            Standin_SetObjectResult("?GetBuffSkill@SkillManager@GAME@@", skills,
                                    reinterpret_cast<std::uint64_t>(&w.debuffs));
        }
    }
    for (void*& pet : w.pets) {
        pet = NewCharacter("Monster", 800, mesh);
        Standin_SetDescriptionTag(pet, "tagPetWolf");
        Standin_WorldCharacter(pet)->foe = false;
        Standin_SetLife(pet, 500, standin::kAlive);
    }
    return true;
}

struct Scene {
    int monsters, players, pets;
};

// Places the scene's characters before the camera (a grid of 25 a row), the others out of the world.
void Stage(World& w, const Scene& s) {
    Standin_ClearWorld();
    Standin_PlaceEntity(w.player, g_region, 0, 0, 0);
    void* party[4] = {w.player, w.others[0], w.others[1], w.others[2]};
    const wchar_t* names[4] = {L"Hero", L"Bob", L"Alice", L"Mallory"};
    Standin_SetParty(party, names, static_cast<size_t>(s.players));
    for (int i = 1; i < s.players; ++i) Standin_PlaceEntity(party[i], g_region, -2.0f * i, 0, -1);
    auto at = [](int i, float& x, float& z) {
        x = static_cast<float>(i % 25 - 12) * 0.9f;
        z = -3.0f + static_cast<float>(i / 25) * 0.9f;
    };
    for (int i = 0; i < s.monsters; ++i) {
        float x, z;
        at(i, x, z);
        Standin_PlaceEntity(w.monsters[i], g_region, x, 0, z);
    }
    for (int i = 0; i < s.pets; ++i) {
        Standin_WorldCharacter(w.pets[i])->leader = IdOf(party[i % s.players]);
        Standin_PlaceEntity(w.pets[i], g_region, -1.0f + 0.3f * static_cast<float>(i), 0, -2.0f);
    }
}

// One frame; its time in microseconds.
double Frame(World& w, const Scene& s, bool overlay) {
    void* party[4] = {w.player, w.others[0], w.others[1], w.others[2]};
    const double start = Now();
    if (overlay) {
        Standin_BenchGameFrame(w.frame, 0x5a);
        Standin_UpdatePlayers(party, static_cast<size_t>(s.players), kFrameMs);
        Standin_BenchHudUpdate(w.frame, kFrameMs);
        Standin_BenchRenderUI(Standin_UiRenderer(), w.canvas);
    } else {  // the trampolines: the game's own functions
        host::GameFrame(w.frame, 0x5a);
        for (int i = 0; i < s.players; ++i) host::Player::UpdateSelf(static_cast<GAME::Player*>(party[i]), kFrameMs);
        host::HudUpdate(w.frame, kFrameMs);
        host::RenderUI(Standin_UiRenderer(), w.canvas);
    }
    return (Now() - start) * 1e6;
}

struct Stats {
    double median, p99, max;
};
Stats StatsOf(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const std::size_t p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(v.size()))) - 1;
    return {v[v.size() / 2], v[p99], v.back()};
}

// The game calls of a frame, over a cycle of five frames; and the debuff icons drawn in a frame.
double GameCallsPerFrame(World& w, const Scene& s, bool overlay, double* icons = nullptr) {
    Standin_SetJournalQuiet(0);
    Standin_JournalClear();
    for (int i = 0; i < 5; ++i) Frame(w, s, overlay);
    const double calls = static_cast<double>(Standin_JournalCount(kStandinGameCall, nullptr)) / 5;
    if (icons != nullptr)
        *icons = static_cast<double>(Standin_JournalCount(kStandinGameCall, "?RenderRect@GraphicsCanvas@GAME@@QEAAXAEBVRect@2@0")) / 5;
    Standin_JournalClear();
    Standin_SetJournalQuiet(1);
    return calls;
}

// What the stand-in's game calls cost that drawing one character's two records makes every frame (in nanoseconds):
// found by id, in the world and alive, projected, two texts measured and drawn, its skill manager asked twice, three
// rectangles; and a hero's debuff icon: its skill asked, its texture loaded and drawn.
struct CallCosts {
    double plain, lookup, projection, text, rect, icon, perCharacter;
};
CallCosts StandinCallCosts(World& w) {
    constexpr int kCalls = 5000;
    auto* character = static_cast<GAME::Character*>(w.monsters[1]);
    const std::uint32_t id = IdOf(character);
    GAME::FontStyle* style = reinterpret_cast<GAME::FontStyle*>(Standin_StyleRecord(standin::kTitleStyle));
    const wchar_t* text = L"{^y}(500 / 1,000) (50%)";
    CallCosts c{};
    c.plain = NanosecondsPerCall([&] { host::Character::GetLifeState(character); }, kCalls);
    c.lookup = NanosecondsPerCall([&] { GetCharacterById(host::Singleton_ObjectManager::Get(), id); }, kCalls);
    c.projection =
        NanosecondsPerCall([&] { GetEntityScreenPosition(reinterpret_cast<GAME::Actor*>(character), false); }, kCalls);
    std::uint32_t width = 0, height = 0;
    c.text = NanosecondsPerCall(
        [&] {
            host::MeasureText(style->font, text, 16, style->flags, &width, &height, 0, w.canvas);
            host::GraphicsCanvas::RenderText2d(w.canvas, GAME::Rect{100, 100, 30, 10}, style->colour, text,
                                               style->font, 16, GAME::GraphicsXAlign{0}, GAME::GraphicsYAlign{0},
                                               style->flags, 0);
        },
        kCalls);
    c.rect = NanosecondsPerCall(
        [&] { host::GraphicsCanvas::RenderRect(w.canvas, GAME::Rect{100, 100, 80, 5}, style->colour); }, kCalls);
    GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    c.icon = NanosecondsPerCall(
        [&] {
            GAME::Skill* skill = w.debuffs[0];
            if (!host::Skill::IsSkillEnabled(skill)) return;
            const GAME::SkillProfile* profile = host::Skill::GetSkillProfile(skill);
            GAME::GraphicsTexture* texture = host::GraphicsEngine::LoadTexture(graphics, profile->iconPath);
            const GAME::RenderTexture* picture = host::GraphicsTexture::GetTexture(texture);
            GAME::Rect source;
            host::GraphicsTexture::GetRect(texture, &source);
            const auto width = static_cast<float>(host::GraphicsTexture::GetWidth(texture));
            const auto height = static_cast<float>(host::GraphicsTexture::GetHeight(texture));
            host::GraphicsCanvas::RenderRectTextured(w.canvas, GAME::Rect{100, 100, width, height}, source, picture,
                                                     style->colour);
        },
        kCalls);
    c.perCharacter = c.lookup + 2 * c.plain + c.projection + 2 * c.text + 2 * c.plain + 3 * c.rect;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    static World w;
    if (!SetUpGame(w)) {
        std::printf("The stand-in game could not be set up.\n");
        return 1;
    }
    std::vector<Scene> scenes;
    for (int monsters : {0, 10, 50, 200, 500}) {
        if (quick && monsters != 0 && monsters != 200) continue;
        scenes.push_back({monsters, 1, 0});
        if (!quick) scenes.push_back({monsters, 4, 20});
    }
    const int blocks = quick ? 2 : 10;
    const int perBlock = quick ? 20 : 50;
    Standin_SetJournalQuiet(1);  // the frames are timed without the journal the tests read

    std::printf("Frames of %d ms: the game's frame, player updates, HUD update and UI render pass, in microseconds\n"
                "(%d frames with the overlay, %d without, in alternate blocks of %d).\n\n",
                kFrameMs, blocks * perBlock, blocks * perBlock, perBlock);
    std::printf("| monsters | players | pets | records | game calls/frame on / off | off: median / p99 / max | "
                "on: median / p99 / max | added (median) | added per record | allocations/frame |\n"
                "|---:|---:|---:|---:|---|---|---|---:|---:|---:|\n");
    bool fine = true;
    double added200 = 0;
    std::size_t characters200 = 0;
    std::vector<double> on, off;
    on.reserve(static_cast<std::size_t>(blocks * perBlock));
    off.reserve(static_cast<std::size_t>(blocks * perBlock));
    for (const Scene& s : scenes) {
        Stage(w, s);
        for (int i = 0; i < 20; ++i) Frame(w, s, true);  // the lists grow to the scene
        on.clear();
        off.clear();
        long long allocations = 0;
        for (int b = 0; b < blocks; ++b) {
            const long long before = AllocationCount.load();
            for (int i = 0; i < perBlock; ++i) on.push_back(Frame(w, s, true));
            allocations += AllocationCount.load() - before;
            for (int i = 0; i < perBlock; ++i) off.push_back(Frame(w, s, false));
        }
        double icons = 0;
        const double callsOn = GameCallsPerFrame(w, s, true, &icons);
        const double callsOff = GameCallsPerFrame(w, s, false);
        std::size_t records = 0;
        {
            const BarTextsReader lists;
            records = lists.Monsters().size() + lists.Party().size();
        }
        const Stats a = StatsOf(off);
        const Stats b = StatsOf(on);
        const double added = b.median - a.median;
        std::printf("| %d | %d | %d | %zu | %.0f / %.0f | %.1f / %.1f / %.1f | %.1f / %.1f / %.1f | %.1f | %.2f | "
                    "%.2f |\n",
                    s.monsters, s.players, s.pets, records, callsOn, callsOff, a.median, a.p99, a.max, b.median,
                    b.p99, b.max, added, records != 0 ? added / static_cast<double>(records) : 0.0,
                    static_cast<double>(allocations) / static_cast<double>(on.size()));
        // Every eighth monster is a hero with two debuffs.
        fine = fine && allocations == 0 && records >= static_cast<std::size_t>(2 * s.monsters) &&
               icons == 2.0 * ((s.monsters + 7) / 8);
        if (s.monsters == 200 && s.players == 1) {
            added200 = added;
            characters200 = records / 2;
        }
    }
    const CallCosts c = StandinCallCosts(w);
    std::printf("\nThe stand-in's game calls, in ns: a plain one %.0f, finding a character by id %.0f, projecting it "
                "%.0f, a text measured and drawn %.0f, a rectangle %.0f, a debuff icon %.0f;\ndrawing one "
                "character's two records makes calls for %.0f ns a frame.\n",
                c.plain, c.lookup, c.projection, c.text, c.rect, c.icon, c.perCharacter);
    const int icons200 = 2 * ((200 + 7) / 8);  // every eighth monster a hero with two debuffs
    const double inCalls =
        (static_cast<double>(characters200) * c.perCharacter + static_cast<double>(icons200) * c.icon) / 1000;
    std::printf("200 monsters: the overlay adds %.1f us a frame at the median, %.1f times the 160 us target; the "
                "stand-in's calls of drawing alone (%zu characters, %d icons) take %.1f us of it, what is left "
                "%.1f us.\n",
                added200, added200 / 160, characters200, icons200, inCalls, added200 - inCalls);
    if (!fine)
        std::printf("A scene allocated in steady state, or showed fewer records than characters or fewer icons than "
                    "debuffs.\n");
    return fine ? 0 : 1;
}
