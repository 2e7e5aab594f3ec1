// Game.dll's main menu beyond its list of mods (mingw): see menu.h. No function-local statics.
#define STANDIN_GAME_BUILD
#include "menu/menu.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/levels.h"
#include "crucible/crucible_api.h"
#include "impl_api.h"
#include "items/items_api.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::menu;

namespace {

constexpr float kCameraStart[5] = {101.0f, 24.0f, 110.58f, 8.5f, 0.75f};
constexpr float kSceneReference[3] = {90.0f, 19.2f, 109.0f};
constexpr float kBushFloats[2] = {4.0f, 6.0f};
constexpr uint32_t kVignetteValues[2] = {0x40, 0x80};  // + 0xc0, + 0xc8
// Standin_MenuDialogBuild writes kDialogMark at this offset of the storage it is handed, and
// Standin_MenuDialogNote reads it back to tell the menu's own dialog from any other block, so the
// storage must reach at least 0x248 bytes.
constexpr size_t kDialogMarker = 0x240;  // where the dialog the game built keeps its mark (stand-in's)
constexpr uint64_t kDialogMark = 0x676f6c616964;  // "dialog"

// Blocks and objects made on first use and kept for the process; null means not yet made, which is
// how each maker below decides to build them.
char* g_region = nullptr;
char* g_versionWidget = nullptr;
char* g_redraw = nullptr;
char* g_music = nullptr;
char* g_vignette = nullptr;
char* g_resourceLoader = nullptr;
void* g_bush = nullptr;
char* g_animationSet = nullptr;

using standin::Get;
using standin::Put;

char* Block(size_t size) {
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

// Both objects are fetched from the host objects on each call rather than cached here.
char* State() { return static_cast<char*>(Standin_HostObjects()->gameState); }
char* Menu() { return static_cast<char*>(Standin_HostObjects()->mainMenu); }

// The game's database: its sixth virtual function gives a value's text by name and index.
const char* DatabaseValue(const void*, const char* name, int32_t index) {
    // Only index 0 of the vignette name answers; any other name or index gives null, so
    // ("mmVignetteBitmap", 1) yields null.
    return index == 0 && std::strcmp(name, kVignetteValueName) == 0 ? kVignetteBitmap : nullptr;
}
void DatabaseOther(const void*) { Standin_JournalNote(kStandinNote, "database", "a virtual function it lacks"); }
// Six entries so that a call through the sixth slot (index 5) reaches DatabaseValue; the first
// five only journal that a function it lacks was called.
void* const kDatabaseTable[6] = {
    reinterpret_cast<void*>(&DatabaseOther), reinterpret_cast<void*>(&DatabaseOther),
    reinterpret_cast<void*>(&DatabaseOther), reinterpret_cast<void*>(&DatabaseOther),
    reinterpret_cast<void*>(&DatabaseOther), reinterpret_cast<void*>(&DatabaseValue)};
// Its only member is the table pointer, so the object's first word is its virtual table;
// Standin_SetupMenu hands out &g_database as GetDatabase's result.
struct Database {
    void* const* vtable;
};
Database g_database{kDatabaseTable};

// An animation slot's update (its virtual function at table offset 0x30); the slot keeps its number at + 0x08.
void UpdateAnimationSlot(void* slot, void*, float speed) {
    char note[64];
    // The number at + 8 is the one Standin_SetMenuCharacter stored; slot 3 updated at speed 1.5
    // journals "slot 3|speed 1.50".
    std::snprintf(note, sizeof note, "slot %d|speed %.2f", Get<int32_t>(slot, 8), static_cast<double>(speed));
    Standin_JournalNote(kStandinNote, "animation update", note);
}
void OtherSlotFunction(void*) { Standin_JournalNote(kStandinNote, "animation", "a virtual function it lacks"); }
// Table offset 0x30 is entry 6 of eight-byte pointers, hence seven entries with
// UpdateAnimationSlot last.
void* const kSlotTable[7] = {
    reinterpret_cast<void*>(&OtherSlotFunction), reinterpret_cast<void*>(&OtherSlotFunction),
    reinterpret_cast<void*>(&OtherSlotFunction), reinterpret_cast<void*>(&OtherSlotFunction),
    reinterpret_cast<void*>(&OtherSlotFunction), reinterpret_cast<void*>(&OtherSlotFunction),
    reinterpret_cast<void*>(&UpdateAnimationSlot)};

// The wide text at `where` (the game library's layout), cut to bytes.
std::string WideText(const void* where) {
    // The length is at + 16; the word at + 24 decides where the units lie: 8 or more means through
    // the pointer at + 0, less means inline from the object's start.
    const auto size = Get<uint64_t>(where, 16);
    const unsigned short* units =
        Get<uint64_t>(where, 24) >= 8 ? Get<const unsigned short*>(where, 0) : static_cast<const unsigned short*>(where);
    std::string text;
    // Each unit is cut to its low byte and at most 1000 units are read, so a 1200-unit text gives
    // 1000 characters.
    for (uint64_t i = 0; i < size && i < 1000; ++i) text += static_cast<char>(units[i]);
    return text;
}

}  // namespace

STANDIN_MENU_API void* Standin_MenuRegion() {
    // The region and its bushes are made once; later calls return the same region.
    if (g_region == nullptr) {
        g_region = static_cast<char*>(Standin_NewLevelRegion("Levels/MainMenu/mainmenu.lvl", 1));
        for (size_t i = 0; i < kBushCount; ++i) {
            // Five bushes at x 80 through 84, y 19, z 100; the one at index 3 (x 83) is kept so
            // its two floats can be set and read.
            void* bush = Standin_PlaceInLevel(g_region, "Decoration", kBushRecord, 80.0f + i, 19.0f, 100.0f);
            if (i == 3) g_bush = bush;
        }
        Standin_PlaceInLevel(g_region, "Decoration", "records/level art/flora/trees/tree_oak01.dbr", 85, 19, 104);
        Put(g_bush, kBushFloatA, kBushFloats[0]);
        Put(g_bush, kBushFloatB, kBushFloats[1]);
    }
    return g_region;
}

STANDIN_MENU_API void Standin_SetupMenu() {
    Standin_MenuRegion();
    // The blocks are made once, but the writes below run on every call, so a second setup
    // reattaches them to the game-state object and resets the vignette values and camera.
    if (g_versionWidget == nullptr) {
        g_versionWidget = Block(0x100);
        // Constructed at + 0x98, where kStateVersionText says the widget keeps its wide text.
        Standin_CrucibleConstructText(g_versionWidget + 0x98, true);
        g_redraw = Block(0x400);
        g_music = Block(0x200);
        g_vignette = Block(0x100);
        g_resourceLoader = Block(0x100);
    }
    char* state = State();
    Put(state, kStateVersionText, g_versionWidget);
    Put(state, kStateRedraw, g_redraw);
    Put(state, kStateMusicOwner, g_music);
    Put(state, kStateVignette, g_vignette);
    Put(g_vignette, kVignetteA, kVignetteValues[0]);
    Put(g_vignette, kVignetteB, kVignetteValues[1]);
    Standin_SetMenuCamera(kCameraStart);
    std::memcpy(state + kStateSceneReference, kSceneReference, sizeof kSceneReference);
    // Screen 0 and blocking byte 0 are the values the controls run with.
    Standin_ShowMenu(true);
    Standin_SetMenuScreen(0, 0);
    Standin_SetResult("?GetDatabase@GameEngine@GAME@@", reinterpret_cast<uint64_t>(&g_database));
    Standin_SetResult("?GetResourceLoader@Engine@GAME@@", reinterpret_cast<uint64_t>(g_resourceLoader));
}

// The game-state object holding the menu pointer is what marks the menu as up; null marks it gone.
STANDIN_MENU_API void Standin_ShowMenu(bool shown) { Put(State(), standin::kStateMainMenu, shown ? Menu() : nullptr); }

STANDIN_MENU_API void Standin_SetMenuScreen(uint32_t screen, uint8_t blocked) {
    Put(Menu(), kMenuScreen, screen);
    Put(Menu(), kMenuControlsBlocked, blocked);
}

STANDIN_MENU_API void Standin_SetMenuVignette(bool present) {
    Put(State(), kStateVignette, present ? g_vignette : nullptr);
}

STANDIN_MENU_API void Standin_MenuCamera(float out[5]) {
    // The first four floats lie together at kStateCamera, and the fifth sits apart at
    // kStateCameraFifth.
    std::memcpy(out, State() + kStateCamera, 4 * sizeof(float));
    out[4] = Get<float>(State(), kStateCameraFifth);
}

STANDIN_MENU_API void Standin_SetMenuCamera(const float values[5]) {
    std::memcpy(State() + kStateCamera, values, 4 * sizeof(float));
    Put(State(), kStateCameraFifth, values[4]);
}

STANDIN_MENU_API size_t Standin_MenuVersionText(char* out, size_t cap) {
    // Reads through g_versionWidget, so Standin_SetupMenu must have run first.
    return Standin_CrucibleReadText(g_versionWidget + 0x98, true, out, cap);
}

STANDIN_MENU_API uint8_t Standin_TakeMenuRedraw() {
    // Read and clear, so a second call returns 0 until the byte is set again.
    const auto dirty = Get<uint8_t>(g_redraw, kRedrawDirty);
    Put<uint8_t>(g_redraw, kRedrawDirty, 0);
    return dirty;
}

STANDIN_MENU_API void Standin_SetMenuVersionText(const char* text) {
    // Each byte is widened by value to a wchar_t, which is 16 bits on Windows and so matches the
    // unsigned short units handed on.
    std::wstring wide(text, text + std::strlen(text));
    Standin_AssignWString(g_versionWidget + 0x98, reinterpret_cast<const unsigned short*>(wide.data()), wide.size());
}

STANDIN_MENU_API void Standin_MenuVignette(uint32_t* a, uint32_t* b) {
    *a = Get<uint32_t>(g_vignette, kVignetteA);
    *b = Get<uint32_t>(g_vignette, kVignetteB);
}

// This is what the game-state object points at now, not g_vignette itself.
STANDIN_MENU_API void* Standin_MenuVignetteTexture() { return Get<void*>(State(), kStateVignetteTexture); }

STANDIN_MENU_API void* Standin_MenuDialog() { return Get<void*>(Menu(), kMenuDialog); }

STANDIN_MENU_API void Standin_CloseMenuDialog() {
    void* dialog = Standin_MenuDialog();
    // The menu's slot is cleared before the free so the menu never keeps a freed block; with no
    // dialog nothing happens.
    if (dialog == nullptr) return;
    Put<void*>(Menu(), kMenuDialog, nullptr);
    std::free(dialog);  // the game's heap: a block from anywhere else is a foreign free
}

// Addresses inside the music owner's block, not values read from it.
STANDIN_MENU_API void* Standin_MenuMusicSlot(bool second) { return g_music + (second ? kSecondMusicSlot : kMusicSlot); }

STANDIN_MENU_API void Standin_MenuBush(float* a, float* b) {
    *a = Get<float>(g_bush, kBushFloatA);
    *b = Get<float>(g_bush, kBushFloatB);
}

STANDIN_MENU_API void Standin_SetMenuCharacter(void* character) {
    // A null character stores id 0 and returns before touching any animation set.
    Put<uint32_t>(Menu(), kMenuCharacterId, character == nullptr ? 0 : Get<uint32_t>(character, kObjectId));
    if (character == nullptr) return;
    // One set, made on the first non-null character, is shared by every character given
    // afterwards.
    if (g_animationSet == nullptr) {
        g_animationSet = Block(0x100);
        // Each of the 18 slots owns a 0x40 block with kSlotTable at + 0 and its number at + 8;
        // slot i's pointer goes to kSetSlots + 8 * i, so slot 17 lands at 0x98, inside the 0x100
        // set.
        for (int i = 0; i < kSetSlotCount; ++i) {
            char* slot = Block(0x40);
            Put(slot, 0, kSlotTable);
            Put<int32_t>(slot, 8, i);
            Put(g_animationSet, kSetSlots + 8 * static_cast<size_t>(i), slot);
        }
    }
    Put(character, kCharacterAnimationSet, g_animationSet);
}

STANDIN_MENU_API int32_t Standin_MenuAnimationSlot() {
    // Returns 0 before any character was given; otherwise it is whatever lies at kSetActiveSlot,
    // zero unless something has written it.
    return g_animationSet == nullptr ? 0 : Get<int32_t>(g_animationSet, kSetActiveSlot);
}

STANDIN_MENU_API void Standin_RenderMenuScene() {
    using BuildScene = void (*)(void*, bool, const void*, void*, void*);
    // Resolved on every call by its decorated export name.
    const auto build = reinterpret_cast<BuildScene>(GetProcAddress(
        GetModuleHandleW(L"engine.dll"),
        "?BuildScene@GraphicsMTRenderer@GAME@@IEAAX_NPEBVWorldFrustum@2@AEAVGraphicsScene@2@AEAV?$vector@PEAVRegion@"
        "GAME@@@mem@@@Z"));
    alignas(16) unsigned char renderer[64] = {};
    alignas(16) unsigned char scene[64] = {};
    void* regions[3] = {Standin_MenuRegion(), nullptr, nullptr};
    // First points at regions[0], and last and end at regions[1], so the vector holds exactly the
    // menu's region.
    void* list[3] = {&regions[0], &regions[1], &regions[1]};  // the game's vector: first, last, end
    build(renderer, true, nullptr, scene, list);
}

STANDIN_MENU_API void* Standin_MenuDialogBuild(void* storage, void*, void*, const void* text, bool flag) {
    char note[600];
    // The note is journalled even for null storage, which then returns null without a mark.
    std::snprintf(note, sizeof note, "%s|flag %d|game heap %s", WideText(text).c_str(), flag,
                  storage != nullptr && Standin_HeapOwns(storage) ? "yes" : "no");
    Standin_JournalNote(kStandinNote, "dialog", note);
    if (storage == nullptr) return nullptr;
    Put(storage, kDialogMarker, kDialogMark);
    return storage;
}

STANDIN_MENU_API void Standin_MenuDialogNote(const char* kind, void* menu, void* dialog) {
    // Held only when the dialog is non-null, is the one the menu's slot holds, and carries the
    // mark Standin_MenuDialogBuild wrote.
    const bool held = dialog != nullptr && Get<void*>(menu, kMenuDialog) == dialog &&
                      Get<uint64_t>(dialog, kDialogMarker) == kDialogMark;
    Standin_JournalNote(kStandinNote, kind, held ? "menu's" : "another");
}

extern "C" unsigned long long Standin_SettingsFolder(bool user, char* out, unsigned long long cap) {
    char base[MAX_PATH + 2];
    Standin_BaseFolder(base, sizeof base);
    // With user set, "docs\Settings\" follows the base folder; otherwise just "Settings\".
    const int n = std::snprintf(out, cap, "%s%s", base, user ? "docs\\Settings\\" : "Settings\\");
    // snprintf reports the untruncated length, so the result is clamped to what fits in out: n =
    // 40 with cap 32 returns 31, and an error returns 0.
    return n < 0 ? 0 : (static_cast<unsigned long long>(n) < cap ? n : cap - 1);
}
