// The main menu of the stand-in game beyond its list of mods (which is crucible/'s): the menu's 3-D scene in a region
// of its own (content/levels.h) with the game's bushes in it, the version text and its redraw, the music and its two
// sound slots, the menu camera, the vignette, the game's message dialog, the game's database and resource loader,
// the settings folders, and the renderer's scene pass. Game.dll keeps it (menu/game_menu.cpp); Ashvale.exe the three
// dialog functions that start-up finds by pattern (menu/exe_menu.cpp).
//
// The dialog: the game's CreateMenuPlayer builds it in the storage it is handed and journals a note "dialog"
// ("text|flag n|game heap yes" when the storage is a block of the game's heap, "no" otherwise); SetupMenuPlayer and
// AttachMenuPlayer journal "dialog setup" and "dialog attach" ("menu's" when handed the dialog the menu holds). When
// the player closes it, the game frees it on its own heap.
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#include "menu/menu_api.h"

#ifdef STANDIN_GAME_BUILD
#define STANDIN_MENU_API extern "C" __declspec(dllexport)
#else
#define STANDIN_MENU_API extern "C" __declspec(dllimport)
#endif

namespace standin::menu {
// The game-state object (game).
constexpr size_t kStateRedraw = 0x280;
constexpr size_t kStateCamera = 0x370;         // angle, height, second angle, distance (four floats)
constexpr size_t kStateCameraFifth = 0x3c8;    // float
constexpr size_t kStateSceneReference = 0x3b0;  // three floats
constexpr size_t kStateMusicOwner = 0x558;
constexpr size_t kStateVersionText = 0x5e8;  // text widget: its wide text at + 0x98
constexpr size_t kStateVignette = 0x600;     // may be null
constexpr size_t kStateVignetteTexture = 0x610;
constexpr size_t kRedrawDirty = 0x38a;        // byte
constexpr size_t kMusicSlot = 0xe0;           // a sound slot, passed by address
constexpr size_t kSecondMusicSlot = 0x150;
constexpr size_t kVignetteA = 0xc0;           // u32
constexpr size_t kVignetteB = 0xc8;           // u32
// The main-menu object (game).
constexpr size_t kMenuDialog = 0xd8;
constexpr size_t kMenuControlsBlocked = 0x20b;  // byte
constexpr size_t kMenuScreen = 0x278;           // u32
constexpr size_t kMenuCharacterId = 0x3f0;      // u32
// A character's animation set (game: the set at + 0x1db8; its active slot number, then a slot object per number,
// whose virtual function at table offset 0x30 updates it).
constexpr size_t kCharacterAnimationSet = 0x1db8;
constexpr size_t kSetActiveSlot = 0x08;  // i32
constexpr size_t kSetSlots = 0x10;
constexpr int kSetSlotCount = 18;
// The bushes of the menu's scene (game: the fourth one's two floats are moved).
constexpr const char* kBushRecord = "records/level art/flora/bushes/bush_gnarlygreen_01a.dbr";
constexpr size_t kBushCount = 5;
constexpr size_t kBushFloatA = 0xe0;
constexpr size_t kBushFloatB = 0xe8;
// The game's version text; Engine::GetVersion answers it.
constexpr const char* kGameVersion = "1.2.0.6";
// The game's database value of the menu's vignette, and its answer (the database's sixth virtual function).
constexpr const char* kVignetteValueName = "mmVignetteBitmap";
constexpr const char* kVignetteBitmap = "ui/mainmenu/mainmenu_vignetteframe.tex";
}  // namespace standin::menu

// Lays out the menu: its region and scene, widgets, music owner, camera, dialog slot, database and resource loader
// (once a process; calling it again puts the menu back on the game-state object and its camera at the start).
STANDIN_MENU_API void Standin_SetupMenu();
// The region of the menu's 3-D scene ("Levels/MainMenu/mainmenu.lvl"), made on first use.
STANDIN_MENU_API void* Standin_MenuRegion();
// The main menu is up (the game-state object holds it) or gone, as in play.
STANDIN_MENU_API void Standin_ShowMenu(bool shown);
// The menu's screen (u32 at + 0x278) and its blocking byte (+ 0x20b); the controls run with 0 and 0.
STANDIN_MENU_API void Standin_SetMenuScreen(uint32_t screen, uint8_t blocked);
STANDIN_MENU_API void Standin_SetMenuVignette(bool present);
// The menu camera's five values (angle, height, second angle, distance, fifth), read and set.
STANDIN_MENU_API void Standin_MenuCamera(float out[5]);
STANDIN_MENU_API void Standin_SetMenuCamera(const float values[5]);
// The version widget's text (cut to bytes), and the redraw byte, read and cleared.
STANDIN_MENU_API size_t Standin_MenuVersionText(char* out, size_t cap);
STANDIN_MENU_API uint8_t Standin_TakeMenuRedraw();
STANDIN_MENU_API void Standin_SetMenuVersionText(const char* text);
// The menu's vignette values (+ 0xc0, + 0xc8) and the texture the game-state object uses now.
STANDIN_MENU_API void Standin_MenuVignette(uint32_t* a, uint32_t* b);
STANDIN_MENU_API void* Standin_MenuVignetteTexture();
// The dialog the menu holds (null when none); the player closes it: the game frees it.
STANDIN_MENU_API void* Standin_MenuDialog();
STANDIN_MENU_API void Standin_CloseMenuDialog();
// The music owner's two slots, as the game hands them to SoundManager::Load.
STANDIN_MENU_API void* Standin_MenuMusicSlot(bool second);
// The two floats of the scene's fourth bush.
STANDIN_MENU_API void Standin_MenuBush(float* a, float* b);
// The character the menu shows (null: none), given an animation set whose slot updates are journalled as notes
// "animation update" ("slot n|speed s"); and the set's active slot number.
STANDIN_MENU_API void Standin_SetMenuCharacter(void* character);
STANDIN_MENU_API int32_t Standin_MenuAnimationSlot();
// The renderer builds the menu's 3-D scene (GraphicsMTRenderer::BuildScene through its entry).
STANDIN_MENU_API void Standin_RenderMenuScene();

// ---- Ashvale.exe's dialog functions call these bodies
STANDIN_MENU_API void* Standin_MenuDialogBuild(void* storage, void* menu, void* state, const void* text, bool flag);
STANDIN_MENU_API void Standin_MenuDialogNote(const char* kind, void* menu, void* dialog);
