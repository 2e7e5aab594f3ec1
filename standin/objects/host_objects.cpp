// Game.dll's global objects and class records (see host_objects.h).
#define STANDIN_GAME_BUILD
#include "objects/host_objects.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <utility>

#include "content/game_content.h"
#include "overlay/world.h"
#include "overlay/canvas.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using standin::ClassRecord;

namespace {

// The game's classes as the stand-in models them: name and base class. Order: a base before its derived classes.
struct ClassDef {
    const char* name;
    // Name of the base class, looked up with ClassIndex in SetupClasses; a null parent gives a
    // record with no parent.
    const char* parent;
    const char* getterKey;  // the exported getter that answers with this record, if any
    uint32_t objectId;      // the stand-in's object of this class (0: none)
};

// An entry's index is its class's identity throughout: it selects the record in g_records, the
// table in kVTables and the slots in g_classObjects and g_nodes. Objects are linked into the
// manager's list in this order, so a walk of the list meets them in this order too.
constexpr ClassDef kClasses[] = {
    {"Object", nullptr, nullptr, 0},
    {"Entity", "Object", nullptr, 0},
    {"Actor", "Entity", nullptr, 0},
    {"Character", "Actor", "?GetRTTIClassInfo@Character@GAME@@", 0x1001},
    {"Player", "Character", "?GetRTTIClassInfo@Player@GAME@@", 0x1002},
    {"Monster", "Character", "?GetRTTIClassInfo@Monster@GAME@@", 0x1003},
    {"Item", "Entity", "?GetRTTIClassInfo@Item@GAME@@", 0x2001},
    {"ItemEquipment", "Item", "?GetRTTIClassInfo@ItemEquipment@GAME@@", 0x2002},
    {"Weapon", "ItemEquipment", "?GetRTTIClassInfo@Weapon@GAME@@", 0x2003},
    {"Armor", "ItemEquipment", "?GetStaticClassInfo@Armor@GAME@@", 0x2004},
    // Equipment of a slot whose looks are collected.
    {"ArmorProtective_Head", "Armor", nullptr, 0},
    {"WeaponMelee_Sword", "Weapon", nullptr, 0},
    {"ItemRelic", "Item", "?GetRTTIClassInfo@ItemRelic@GAME@@", 0x2005},
    {"ItemEnchantment", "Item", "?GetRTTIClassInfo@ItemEnchantment@GAME@@", 0x2006},
    {"ItemArtifact", "Item", "?GetRTTIClassInfo@ItemArtifact@GAME@@", 0x2007},
    // A blueprint's tooltip is built on the equipment's.
    {"ItemArtifactFormula", "ItemEquipment", "?GetRTTIClassInfo@ItemArtifactFormula@GAME@@", 0x2008},
    {"OneShot", "Item", "?GetRTTIClassInfo@OneShot@GAME@@", 0x2009},
    {"QuestItem", "Item", "?GetRTTIClassInfo@QuestItem@GAME@@", 0x200a},
    {"OneShot_Potion", "OneShot", nullptr, 0},
    {"OneShot_Scroll", "OneShot", nullptr, 0},
    {"ItemAttributeReset", "OneShot", nullptr, 0},
    {"ItemDevotionReset", "OneShot", nullptr, 0},
    {"ItemTransmuter", "Item", nullptr, 0},
    {"ItemSet", "Object", nullptr, 0},
    {"AttributePak", "Object", nullptr, 0},
    {"Decoration", "Entity", "?GetRTTIClassInfo@Decoration@GAME@@", 0x3001},
    {"EffectEntity", "Entity", "?GetRTTIClassInfo@EffectEntity@GAME@@", 0x3002},
    {"ControllerBase", "Object", nullptr, 0},
    {"ControllerCharacter", "ControllerBase", "?GetRTTIClassInfo@ControllerCharacter@GAME@@", 0x4001},
    {"ControllerPlayer", "ControllerCharacter", "?GetRTTIClassInfo@ControllerPlayer@GAME@@", 0x4002},
    {"ControllerMonster", "ControllerCharacter", "?GetRTTIClassInfo@ControllerMonster@GAME@@", 0x4003},
    {"Skill", "Object", "?GetRTTIClassInfo@Skill@GAME@@", 0x5001},
    {"Skill_Passive", "Skill", "?GetRTTIClassInfo@Skill_Passive@GAME@@", 0x5002},
    {"Skill_SpawnPet", "Skill", "?GetRTTIClassInfo@Skill_SpawnPet@GAME@@", 0x5003},
    {"Skill_TargetedSpawnPet", "Skill_SpawnPet", nullptr, 0},
    {"Skill_BuffSelfShield", "Skill", nullptr, 0},
    {"Skill_PassiveOnHitBuffShield", "Skill", nullptr, 0},
    // A record of another module that carries the name "Monster": the game counts it as the same class.
    {"MonsterTwin", nullptr, nullptr, 0x1004},
};
// 38 entries; kClassCount also serves as ClassIndex's answer for a name that is not in the table.
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

// One record per entry, filled by SetupClasses; static storage keeps the addresses handed to the
// getters and returned by ClassOf fixed across set-ups.
ClassRecord g_records[kClassCount];

// Exact-name linear search that stops at the first match. Because the twin's entry is named
// "MonsterTwin", a search for "Monster" finds the Monster entry and never the twin. Returns
// kClassCount when the name is absent, and every caller tests for that before indexing.
size_t ClassIndex(const char* name) {
    for (size_t i = 0; i < kClassCount; ++i)
        if (std::strcmp(kClasses[i].name, name) == 0) return i;
    return kClassCount;
}

// Every object's first virtual function returns its class record; one table per class, read-only as the
// game's are.
using ClassOfFn = const ClassRecord* (*)(const void* object);
// There is one instantiation per class index, so the table alone decides which record an object
// answers with: ClassOf<5> returns &g_records[5] whatever object it is given.
template <size_t I>
const ClassRecord* ClassOf(const void*) {
    return &g_records[I];
}
// NewObject puts the address of one of these in an object's first word; slot 0 is ClassOf and slot
// 1 stays null.
struct VTable {
    ClassOfFn slots[2];
};
// Expands the index pack into one VTable per class, so all the tables are built at compile time.
template <size_t... I>
constexpr std::array<VTable, kClassCount> MakeVTables(std::index_sequence<I...>) {
    return {{VTable{{&ClassOf<I>, nullptr}}...}};
}
constexpr std::array<VTable, kClassCount> kVTables = MakeVTables(std::make_index_sequence<kClassCount>{});

// Size of the block given to the UI object; VirtualAlloc hands it out zero-filled and nothing here
// writes into it.
constexpr size_t kUiSize = 0x94000;

// Zeroed and refilled by each Standin_SetupHostObjects; Standin_HostObjects hands out its address.
StandinHostObjects g_objects{};
// The object of each class by class index; null for classes whose objectId is 0.
void* g_classObjects[kClassCount];
// Head of the circular list whose address is written into the manager; the list is empty when next
// and prev point at the sentinel itself.
standin::ObjectNode g_sentinel;
// List nodes for the per-class objects, indexed like kClasses; the entries of classes without an
// object stay unused.
standin::ObjectNode g_nodes[kClassCount];
constexpr size_t kMaxAddedObjects = 1024;
// Nodes for Standin_AddObject, handed out in order and not reused when Standin_DestroyObject
// unlinks one; only SetupClasses resets g_addedCount.
standin::ObjectNode g_addedNodes[kMaxAddedObjects];
size_t g_addedCount;

// Committed pages from VirtualAlloc: page-aligned and zero-filled, so every field not written
// below reads as 0.
char* Block(size_t size) {
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

using standin::Put;

// An object of class i, its id at the stand-in's offset.
char* NewObject(size_t i, uint32_t id) {
    // The first word points at the class's table, so a call through its first slot yields the
    // class record.
    char* object = Block(kObjectSize);
    Put(object, 0, &kVTables[i]);
    Put(object, kObjectId, id);
    return object;
}

// Links `node` in at the end of the object manager's list.
void Link(standin::ObjectNode* node, uint64_t& count) {
    // Inserts just before the sentinel, which is the tail. On an empty list the node becomes both
    // first and last. `count` is the caller's tally, and the caller writes it back into the
    // manager.
    node->next = &g_sentinel;
    node->prev = g_sentinel.prev;
    g_sentinel.prev->next = node;
    g_sentinel.prev = node;
    ++count;
}

// Works in two passes: first the records and the getters' answers, then the objects and the list.
// Each run starts the list afresh and forgets earlier added objects.
void SetupClasses(void* manager) {
    for (size_t i = 0; i < kClassCount; ++i) {
        const ClassDef& c = kClasses[i];
        // kClassCount means "no parent", both for a null parent and for a name the table lacks.
        const size_t parent = c.parent ? ClassIndex(c.parent) : kClassCount;
        // The twin's record is named "Monster" but has no parent and its own id 0x1004, so two
        // records share one name.
        const bool twin = std::strcmp(c.name, "MonsterTwin") == 0;
        g_records[i] = ClassRecord{nullptr, twin ? "Monster" : c.name,
                                   parent < kClassCount ? &g_records[parent] : nullptr};
        // Makes the record's address the answer of that exported getter.
        if (c.getterKey) Standin_SetResult(c.getterKey, reinterpret_cast<uint64_t>(&g_records[i]));
    }
    // The object manager's list: a circular list through its sentinel.
    g_sentinel.next = g_sentinel.prev = &g_sentinel;
    g_addedCount = 0;
    uint64_t count = 0;
    for (size_t i = 0; i < kClassCount; ++i) {
        g_classObjects[i] = nullptr;
        if (kClasses[i].objectId == 0) continue;
        g_classObjects[i] = NewObject(i, kClasses[i].objectId);
        // The node's id and the id stored in the object are the same value, so a lookup by id
        // yields the object carrying that id.
        g_nodes[i] = standin::ObjectNode{nullptr, nullptr, kClasses[i].objectId, 0, g_classObjects[i]};
        Link(&g_nodes[i], count);
    }
    // The sentinel pointer goes at kManagerObjects and the 64-bit count 8 bytes later; with the
    // table above the count ends at 22.
    Put(manager, standin::kManagerObjects, &g_sentinel);
    Put(manager, standin::kManagerObjects + 8, count);
}

}  // namespace

// Rebuilds every object for a fresh game. g_objects is zeroed, each object gets a new block, and
// pointers are written into app and engine at the game's offsets. Order matters: the manager must
// exist before SetupClasses, the Player object exists only after it, and Standin_SetCanvas reads
// graphics and canvas, so it comes after both are allocated.
void Standin_SetupHostObjects(void* engine, void* gameEngine, void* app, void* window) {
    StandinHostObjects& o = g_objects;
    o = StandinHostObjects{};
    o.app = app;
    o.engine = engine;
    o.gameEngine = gameEngine;
    o.window = Block(0x100);
    Put(o.window, 0x10, window);  // the WinWindow keeps the window handle (stand-in's choice)
    o.console = Block(0x200);
    Put<uint8_t>(o.console, standin::kConsoleOpen, 1);
    o.gameState = Block(0x800);
    o.mainMenu = Block(0x800);
    Put<uint32_t>(o.gameState, standin::kStatePhase, 1);
    Put<uint32_t>(o.gameState, standin::kStateValue, 8);
    Put(o.gameState, standin::kStateMainMenu, o.mainMenu);
    o.frame = Block(0x400);
    o.ui = Block(kUiSize);
    Put<uint8_t>(o.frame, standin::kFrameHud, 1);
    Put(o.frame, standin::kFrameUi, o.ui);
    o.objectManager = Block(0x400);
    SetupClasses(o.objectManager);
    // The Player object, id 0x1002; it is also stored in the app at kAppPlayer below.
    o.player = g_classObjects[ClassIndex("Player")];

    Put(app, standin::kAppWindow, o.window);
    Put(app, standin::kAppConsole, o.console);
    Put(app, standin::kAppGameState, o.gameState);
    Put(app, standin::kAppFrame, o.frame);
    Put(app, standin::kAppPlayer, o.player);
    Put<uint8_t>(app, standin::kAppShowcaseFlag, 1);

    o.ambiance = Block(0x100);
    o.world = Block(0x100);
    o.soundManager = Block(0x100);
    o.luaManager = Block(0x100);  // the game's Lua set-up makes its state
    o.graphics = Block(0x400);
    o.canvas = Block(0x100);
    // The frame rate the graphics engine reports, as a float.
    Put(o.graphics, standin::kGraphicsFps, 60.0f);
    o.gameInfo = Block(0x100);
    Put(engine, standin::kEngineAmbiance, o.ambiance);
    Put(engine, standin::kEngineWorld, o.world);
    Put(engine, standin::kEngineSoundManager, o.soundManager);
    Put(engine, standin::kEngineLuaManager, o.luaManager);
    Put(engine, standin::kEngineGraphics, o.graphics);

    // These getters answer with the blocks above; the style manager is the canvas module's fixed
    // block.
    Standin_SetResult("?GetGraphicsEngine@Engine@GAME@@", reinterpret_cast<uint64_t>(o.graphics));
    Standin_SetResult("?GetGameInfo@Engine@GAME@@", reinterpret_cast<uint64_t>(o.gameInfo));
    Standin_SetResult("?Get@?$Singleton@VObjectManager@GAME@@@GAME@@", reinterpret_cast<uint64_t>(o.objectManager));
    Standin_SetResult("?Get@?$Singleton@VStyleManager@GAME@@@GAME@@",
                      reinterpret_cast<uint64_t>(Standin_StyleManager()));
    // Starts with no canvas: the engine's canvas slot and GetCanvas answer null until
    // Standin_SetCanvas is called with a positive width.
    Standin_SetCanvas(0, 0);
    // Needs the console and player objects, so it runs after both exist.
    Standin_SetupContent(app, engine, o.console, o.player);
    Standin_SetupWorld();
}

STANDIN_OBJECTS_API const StandinHostObjects* Standin_HostObjects() { return &g_objects; }

// Accepts only the current set-up's manager. It reads the sentinel from the manager's own memory
// and returns the first node whose id matches. With duplicate ids the earliest-linked node wins,
// so a per-class object shadows an added one that has the same id.
STANDIN_OBJECTS_API void* Standin_LookupObjectById(void* manager, uint32_t id) {
    if (manager == nullptr || manager != g_objects.objectManager) return nullptr;
    standin::ObjectNode* sentinel;
    std::memcpy(&sentinel, static_cast<char*>(manager) + standin::kManagerObjects, sizeof sentinel);
    for (standin::ObjectNode* n = sentinel->next; n != sentinel; n = n->next)
        if (n->id == id) return n->object;
    return nullptr;
}

// An unknown name and a class with objectId 0 both give null.
STANDIN_OBJECTS_API void* Standin_ObjectOfClass(const char* className) {
    const size_t i = ClassIndex(className);
    return i < kClassCount ? g_classObjects[i] : nullptr;
}

STANDIN_OBJECTS_API uint32_t Standin_ObjectIdOfClass(const char* className) {
    const size_t i = ClassIndex(className);
    return i < kClassCount ? kClasses[i].objectId : 0;
}

// Standin_ClassRecord("MonsterTwin") returns the second record named "Monster".
STANDIN_OBJECTS_API const ClassRecord* Standin_ClassRecord(const char* className) {
    const size_t i = ClassIndex(className);
    return i < kClassCount ? &g_records[i] : nullptr;
}

// Refuses an unknown class, a full pool (1024 added since the last set-up, destroyed ones
// included) and a call before any set-up. The count is read from the manager, bumped by Link and
// written back, so the manager's count stays in step with its list.
STANDIN_OBJECTS_API void* Standin_AddObject(const char* className, uint32_t id) {
    const size_t i = ClassIndex(className);
    if (i == kClassCount || g_addedCount == kMaxAddedObjects || g_objects.objectManager == nullptr) return nullptr;
    standin::ObjectNode& node = g_addedNodes[g_addedCount++];
    node = standin::ObjectNode{nullptr, nullptr, id, 0, NewObject(i, id)};
    uint64_t count;
    std::memcpy(&count, static_cast<char*>(g_objects.objectManager) + standin::kManagerObjects + 8, sizeof count);
    Link(&node, count);
    Put(g_objects.objectManager, standin::kManagerObjects + 8, count);
    return node.object;
}

STANDIN_OBJECTS_API void Standin_DestroyObject(void* object) {
    // Searches the current list. An object that is not on it, because it was already destroyed or
    // never listed, is only decommitted, and the count is left alone.
    for (standin::ObjectNode* n = g_sentinel.next; n != &g_sentinel; n = n->next) {
        if (n->object != object) continue;
        n->prev->next = n->next;
        n->next->prev = n->prev;
        uint64_t count;
        std::memcpy(&count, static_cast<char*>(g_objects.objectManager) + standin::kManagerObjects + 8, sizeof count);
        Put(g_objects.objectManager, standin::kManagerObjects + 8, count - 1);
        break;
    }
    // Decommitted, not released: the address is never handed out again, and any touch of it faults.
    VirtualFree(object, kObjectSize, MEM_DECOMMIT);
}

// The game's string layout: a 16-byte buffer (or the text's address once it has 16 characters or more), size,
// capacity.
STANDIN_OBJECTS_API void Standin_SetObjectName(void* object, const char* name) {
    // Writes the 32-byte game string in place at kObjectRecordName, overwriting whatever was
    // there.
    char* at = static_cast<char*>(object) + kObjectRecordName;
    const size_t n = std::strlen(name);
    std::memset(at, 0, 32);
    // The same rule as basic_string in msvc_prelude.h: "abc" sits inline with size 3 and capacity
    // 15, while a 20-character name gets its own block with size and capacity 20.
    if (n < 16) {
        std::memcpy(at, name, n);
        Put<uint64_t>(at, 24, 15);
    } else {
        // The block is zero-filled, so the terminator at n is already there; it is never freed,
        // which keeps the name alive for the process.
        char* text = Block(n + 1);
        std::memcpy(text, name, n);
        Put(at, 0, text);
        Put<uint64_t>(at, 24, n);
    }
    Put<uint64_t>(at, 16, n);
}

STANDIN_OBJECTS_API void Standin_SetCanvas(int width, int height) {
    // A width of 0 or less means no canvas. Height is not checked here, but Standin_CanvasResize
    // makes no bitmap for a height of 0 or less.
    void* canvas = width > 0 ? g_objects.canvas : nullptr;
    Put(g_objects.graphics, standin::kGraphicsCanvas, canvas);
    Standin_SetResult("?GetCanvas@GraphicsEngine@GAME@@", reinterpret_cast<uint64_t>(canvas));
    // Always passes the canvas object, even when the engine holds null, so the canvas module drops
    // its bitmap for that object.
    Standin_CanvasResize(g_objects.canvas, width, height);
}

// Declared here with void* where console.cpp takes GAME::ConsoleCommand*; extern "C" makes both
// the same symbol.
extern "C" bool Standin_ConsoleExecute(void* command, const char* const* words, size_t count, char* description,
                                       size_t capacity, const void** arguments);  // console.cpp (MSVC target)

STANDIN_OBJECTS_API bool Standin_ConsoleRunCommand(void* command, const char* const* words, size_t count,
                                                   StandinConsoleRun* out) {
    *out = StandinConsoleRun{};
    // The capacity is the buffer's full 256, so at most 255 characters are copied and the last
    // byte is the terminator.
    out->accepted = Standin_ConsoleExecute(command, words, count, out->description, sizeof out->description,
                                           &out->arguments);
    return out->accepted;
}
