// The game's global objects and its class records as the stand-in lays them out.
//
// Written for the stand-in from what the game is known to hold; never taken from the DLL's headers, so that a
// wrong offset on either side shows up as a test failure. Offsets marked "game" are the game's; the others are the
// stand-in's choice. Objects live in Game.dll (set up by Standin_SetupGame); tests reach them through the API below.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_OBJECTS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_OBJECTS_API extern "C" __declspec(dllimport)
#endif

namespace standin {
// The application object (game).
constexpr size_t kAppWindow = 0x70;      // WinWindow*
constexpr size_t kAppConsole = 0x80;     // console object; may be null
constexpr size_t kAppGameState = 0x88;   // game-state object; may be null
constexpr size_t kAppFrame = 0x90;       // frame object
constexpr size_t kAppPlayer = 0xc0;      // current Player*; may be null
constexpr size_t kAppShowcaseFlag = 0xbd0;  // byte

// The console object (game).
constexpr size_t kConsoleOpen = 0x10;       // byte
constexpr size_t kConsoleCommands = 0x118;  // begin, end, capacity of the command list
// The game-state object (game).
constexpr size_t kStatePhase = 0x230;     // u32
constexpr size_t kStateValue = 0x240;     // u32
constexpr size_t kStateMainMenu = 0x278;  // main-menu object
// The frame object (game).
constexpr size_t kFrameHud = 0x1d2;    // byte
constexpr size_t kFrameUi = 0x2f0;     // UI object
constexpr size_t kFrameTimer = 0x2f8;  // embedded Timer

// The engine (game).
constexpr size_t kEngineAmbiance = 0x40;
constexpr size_t kEngineWorld = 0x50;          // may be null
constexpr size_t kEngineSoundManager = 0x58;
constexpr size_t kEngineLuaManager = 0x68;     // may be null; its first field is the lua_State*
constexpr size_t kEngineGraphics = 0x1d8;      // the graphics engine, as GetGraphicsEngine returns it
constexpr size_t kEngineModDatabase = 0xbb8;   // byte
// The graphics engine (game).
constexpr size_t kGraphicsCanvas = 0x98;  // null while there is no canvas
constexpr size_t kGraphicsFps = 0x16c;    // float

// A class record (game): unused word, name, parent record.
struct ClassRecord {
    const void* unused;
    const char* name;
    const ClassRecord* parent;
};
static_assert(offsetof(ClassRecord, name) == 8 && offsetof(ClassRecord, parent) == 16, "class record layout");

// The object manager's list of objects (stand-in's choice beyond the object at + 0x18 of a node).
constexpr size_t kManagerObjects = 0x38;  // sentinel node pointer, then the count
struct ObjectNode {
    ObjectNode* next;
    ObjectNode* prev;
    uint32_t id;
    uint32_t pad;
    void* object;  // game: + 0x18
};
static_assert(offsetof(ObjectNode, object) == 0x18, "object list node");
}  // namespace standin

struct StandinHostObjects {
    void* app;
    void* engine;
    void* gameEngine;
    void* window;
    void* console;
    void* gameState;
    void* mainMenu;
    void* frame;
    void* ui;
    void* player;
    void* ambiance;
    void* world;
    void* soundManager;
    void* luaManager;  // its first field is the game's lua_State*, null until the game sets one up
    void* graphics;
    void* canvas;  // the canvas object, whether or not the graphics engine holds it now
    void* gameInfo;
    void* objectManager;
};

// The objects of the last Standin_SetupGame.
STANDIN_OBJECTS_API const StandinHostObjects* Standin_HostObjects();
// The game's lookup of an object by id on an object manager: null for an unknown id or another manager.
STANDIN_OBJECTS_API void* Standin_LookupObjectById(void* manager, uint32_t id);
// The stand-in's object of a class ("Player", "Weapon", ...; "MonsterTwin" has a second record named "Monster")
// and its id; null and 0 for a class it has no object of.
STANDIN_OBJECTS_API void* Standin_ObjectOfClass(const char* className);
STANDIN_OBJECTS_API uint32_t Standin_ObjectIdOfClass(const char* className);
STANDIN_OBJECTS_API const standin::ClassRecord* Standin_ClassRecord(const char* className);
// A new object of a class in the object manager, under `id`; null for an unknown class or once 1024 were added.
STANDIN_OBJECTS_API void* Standin_AddObject(const char* className, uint32_t id);
// The game destroys an object: it leaves the object manager, and its memory is gone (any touch of it faults).
STANDIN_OBJECTS_API void Standin_DestroyObject(void* object);
// Gives an object its record path (the game's string at + 0x08), kept for the life of the process.
STANDIN_OBJECTS_API void Standin_SetObjectName(void* object, const char* name);
// Gives the graphics engine a canvas of that size, or none when width is 0.
STANDIN_OBJECTS_API void Standin_SetCanvas(int width, int height);

// What the console made of a command it ran (Standin_ConsoleRunCommand).
struct StandinConsoleRun {
    char description[256];  // the command's description as the console read it, truncated to fit
    const void* arguments;  // the argument list it passed (gone once the command returned)
    bool accepted;          // the command's answer
};
// Runs a command object as the game's console does when its line is typed (objects/console.cpp): `words` are
// the words after the command's name.
STANDIN_OBJECTS_API bool Standin_ConsoleRunCommand(void* command, const char* const* words, size_t count,
                                                   StandinConsoleRun* out);

// Called by Standin_SetupGame.
void Standin_SetupHostObjects(void* engine, void* gameEngine, void* app, void* window);
