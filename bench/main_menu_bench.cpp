// The regions' update replacement, which the game runs for every region on every frame, against the game's update
// alone, in the same run, with the main menu up (its camera, keys and version text): with Crucible with a mod off, and on with the mod found, in the game's own mode (the
// session description's texts kept) and in a mod game (the description named after the menu's row). Also the heap
// allocations it makes in steady state (none expected). The game's functions are small fakes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "allocation_count.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/main_menu.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/game_state.h"
#include "hostapi/game/main_menu.h"
#include "hostapi/game/menu_mod_browser.h"
#include "hostapi/game/menu_mod_list.h"
#include "hostapi/game/menu_mod_row.h"
#include "hostapi/game/session_description.h"
#include "hostapi/game/text_widget.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/settings.h"

namespace {

volatile std::int64_t g_gameWork = 0;
std::uint32_t g_gameMode = 1;
alignas(16) unsigned char g_region[64];
alignas(16) unsigned char g_engineBytes[sizeof(GAME::Engine)];
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_engineBytes);
alignas(16) unsigned char g_gameEngineBytes[64];
GAME::GameEngine* g_gameEngine = reinterpret_cast<GAME::GameEngine*>(g_gameEngineBytes);

void RegionUpdate(GAME::Region*, std::int32_t elapsed) { g_gameWork = g_gameWork + elapsed; }
bool Paused() { return false; }
bool Idle(const GAME::Engine*) { return false; }
std::uint32_t GameMode(GAME::GameEngine*) { return g_gameMode; }
void BasePath(GAME::Engine*, GameString& path, bool) { path.assign("C:\\Games\\Ashvale\\"); }
void Query(void*) {}
GAME::Options* NoOptions(GAME::Engine*) { return nullptr; }
const char* Version() { return "1.2.0.6"; }

// After calls / 10 calls to warm up; counts the heap allocations of the timed calls into `allocations`.
template <class F>
double NanosecondsPerCall(F&& f, int calls, long long& allocations) {
    for (int i = 0; i < calls / 10; ++i) f();
    const long long before = AllocationCount.load();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    allocations += AllocationCount.load() - before;
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

template <class T>
T* Zeroed() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 200000 : 5000000;

    hostapi::SetGameAllocator(&CountingMalloc, &std::free);
    host::Region::Update = &RegionUpdate;
    host::IsGameTimePaused = &Paused;
    host::Engine::GetIdle = &Idle;
    host::GameEngine::GetGameMode = &GameMode;
    host::Engine::GetBaseDataPathFromOptions = &BasePath;
    host::CrucibleQuery = &Query;
    host::Engine::GetOptions = &NoOptions;
    host::Engine::GetVersion = &Version;
    host::gEngine = &g_engine;
    host::gGameEngine = &g_gameEngine;

    // The game's objects, their strings made empty as the game makes them.
    auto* app = Zeroed<GAME::AppObject>();
    auto* state = Zeroed<GAME::GameState>();
    auto* menu = Zeroed<GAME::MainMenu>();
    auto* browser = Zeroed<GAME::MenuModBrowser>();
    auto* list = Zeroed<GAME::MenuModList>();
    auto* row = Zeroed<GAME::MenuModRow>();
    auto* description = new (Zeroed<GAME::SessionDescription>()) GAME::SessionDescription{};
    auto* label = new (Zeroed<GAME::TextWidget>()) GAME::TextWidget{};
    auto* version = new (Zeroed<GAME::TextWidget>()) GAME::TextWidget{};
    app->gameState = state;
    state->mainMenu = menu;
    state->sessionDescription = description;
    state->crucibleLabel = label;
    state->versionText = version;
    menu->modBrowser = browser;
    browser->list = list;
    list->selected = row;
    MainAppObject = app;
    state->mods.push_back(GAME::ModListEntry{GameString("Dravenmoor"), GameString("Dravenmoor.arc")});
    description->modName.assign("survivalmode");
    description->modResourcePath.assign("C:\\Games\\Ashvale\\survivalmode\\resources");
    description->modResourceText.assign("survivalmode.arc");
    auto* region = reinterpret_cast<GAME::Region*>(g_region);

    long long allocations = 0;
    const double game = NanosecondsPerCall([&] { host::Region::Update(region, 16); }, calls, allocations);
    CrucibleMod.active = false;
    const double off = NanosecondsPerCall([&] { Hook_Region_Update(region, 16); }, calls, allocations);
    CrucibleMod.active = true;
    ModName = "Dravenmoor";
    Hook_ModListRefresh(state);
    for (int i = 0; i < 4; ++i) Hook_Region_Update(region, 16);  // the menu finds the mod
    if (!CrucibleModFound) return 2;
    const double ownMode = NanosecondsPerCall([&] { Hook_Region_Update(region, 16); }, calls, allocations);
    g_gameMode = 2;
    const double modGame = NanosecondsPerCall([&] { Hook_Region_Update(region, 16); }, calls, allocations);

    std::printf("Region::Update: the game's alone %.1f ns; replaced, mod off %.1f ns (x%.1f), mod found in the game's "
                "own mode %.1f ns (x%.1f), in a mod game %.1f ns (x%.1f)\n",
                game, off, off / game, ownMode, ownMode / game, modGame, modGame / game);
    std::printf("heap allocations in %d steady updates: %lld\n", 4 * calls, allocations);
    return allocations == 0 ? 0 : 1;
}
