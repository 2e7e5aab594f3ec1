// Game.dll's side of the overlay's world (world.h): what a character of the world answers, its play statistics, the
// party and the faction manager (mingw).
#define STANDIN_GAME_BUILD
#include "overlay/world.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <cwchar>

#include "overlay/combat.h"
#include "overlay/session_standin.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

// Standin_SetParty dereferences what this returns and writes into the engine object it points at,
// so the engine global must hold an object before a party is set.
extern "C" void** Standin_GameEngineGlobal();  // &GAME::gGameEngine (stubs_game.cpp)

namespace {

// StateOf accepts a character's state block only when its marker field equals this value.
// Characters never passed to Standin_MakeWorldCharacter therefore answer every caller's fallback.
constexpr unsigned int kWorldMarker = 0x444c5257;  // "WRLD"
// Byte offset in the engine object where Standin_SetParty plants the address of g_factionManager.
constexpr size_t kGameEngineFactionManager = 0xe8;  // game
// Offset in the player manager of a vector's three pointers: begin, end and end of storage,
// written 8 bytes apart by Standin_SetParty.
constexpr size_t kPlayerManagerIds = 0x18;          // game: a vector of u32

using standin::Get;
using standin::Put;

// Null gives null. Otherwise the state block is read at STANDIN_CHARACTER_STATE inside the
// character and returned only when its marker matches, so every export below can fall back on
// characters that were never made world characters.
StandinCharacterState* StateOf(const void* character) {
    if (character == nullptr) return nullptr;
    // The const is cast away so one helper serves both readers and writers such as
    // Standin_SetGodMode.
    auto* state = reinterpret_cast<StandinCharacterState*>(const_cast<char*>(static_cast<const char*>(character)) +
                                                           STANDIN_CHARACTER_STATE);
    return state->marker == kWorldMarker ? state : nullptr;
}

// The party: a player manager whose id vector points into the record itself.
constexpr size_t kMaxParty = 8;
// Each name buffer holds at most 511 units plus a terminator; Standin_SetParty cuts longer names
// there.
constexpr size_t kNameLength = 512;
// The manager bytes are what the game reads as its player manager. Its id vector points into ids
// of this same record, so the record must stay at a fixed address, which the global g_party gives.
// count never exceeds kMaxParty.
struct Party {
    unsigned char manager[0x40];
    uint32_t ids[kMaxParty];
    bool inList[kMaxParty];
    wchar_t names[kMaxParty][kNameLength];
    size_t count;
};
Party g_party;
// Only its address is used: it is written into the engine as the faction manager, and its zeroed
// bytes are never filled here.
unsigned char g_factionManager[0x40];

// The camera's virtual function in slot 3: its eye as a WorldVec3, returned through the caller's storage.
void* CameraPosition(const void* camera, void* out) {
    // The camera's coordinates are read at the entity offset kEntityCoords, the same place
    // placement writes them.
    const StandinWorldCoords coords = Get<StandinWorldCoords>(camera, kEntityCoords);
    const StandinWorldVec3 position{coords.region, {coords.xyz[0], coords.xyz[1], coords.xyz[2]}, 0};
    // out is untyped caller memory, so the vector is copied bytewise; returning out mirrors a call
    // that returns a structure through a hidden pointer.
    std::memcpy(out, &position, sizeof position);
    return out;
}
using CameraSlot = void* (*)(const void*, void*);
// Standin_SetupWorld stores this array's address as the camera's first word, so the camera reads
// as an object whose virtual table is this array. Only slot 3, the eye position, holds a function.
const CameraSlot kCameraSlots[4] = {nullptr, nullptr, nullptr, &CameraPosition};

// Linear search over the first count ids. It gives -1 when the id is absent, and with duplicate
// ids the first slot wins.
int PartyIndex(unsigned int playerId) {
    for (size_t i = 0; i < g_party.count; ++i)
        if (g_party.ids[i] == playerId) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- behind the exports

extern "C" bool Standin_CharacterFlag(const void* character, int flag, bool fallback) {
    // Null and unmarked characters give the caller's fallback. flag indexes the state's flag array
    // directly.
    const StandinCharacterState* state = StateOf(character);
    return state != nullptr ? state->flags[flag] : fallback;
}

extern "C" void Standin_SetGodMode(void* character, bool god) {
    // Characters without a world state are left untouched.
    if (StandinCharacterState* state = StateOf(character)) state->flags[kStandinGod] = god;
}

extern "C" unsigned int Standin_ActionStateOf(const void* character, unsigned int fallback) {
    // Each of these getters follows the same rule: the stored field for a world character, and the
    // caller's fallback for anything else.
    const StandinCharacterState* state = StateOf(character);
    return state != nullptr ? state->actionState : fallback;
}

extern "C" float Standin_LifeLimitOf(const void* character, float fallback) {
    const StandinCharacterState* state = StateOf(character);
    return state != nullptr ? state->lifeLimit : fallback;
}

extern "C" float Standin_ManaLimitOf(const void* character, float fallback) {
    const StandinCharacterState* state = StateOf(character);
    return state != nullptr ? state->manaLimit : fallback;
}

extern "C" int Standin_ClassificationOf(const void* monster, int fallback) {
    const StandinCharacterState* state = StateOf(monster);
    return state != nullptr ? state->classification : fallback;
}

extern "C" unsigned int Standin_LeaderOf(const void* monster, unsigned int fallback) {
    const StandinCharacterState* state = StateOf(monster);
    return state != nullptr ? state->leader : fallback;
}

// The result points into the character itself at STANDIN_CHARACTER_PLAY_STATS;
// Standin_HitsReceived reverses this by subtracting the same offset.
extern "C" void* Standin_PlayStatsOf(const void* character, void* fallback) {
    return StateOf(character) != nullptr
               ? const_cast<char*>(static_cast<const char*>(character)) + STANDIN_CHARACTER_PLAY_STATS
               : fallback;
}

extern "C" void* Standin_SkillManagerOfWorld(const void* character, void* fallback) {
    // The skill manager is taken to sit inside the character at this offset, so the pointer
    // returned is an address within the character rather than a separate object.
    constexpr size_t kCharacterSkillManager = 0x798;  // game
    return StateOf(character) != nullptr ? const_cast<char*>(static_cast<const char*>(character)) + kCharacterSkillManager
                                         : fallback;
}

extern "C" unsigned int Standin_HitsReceived(const void* playStats, unsigned int fallback) {
    // This inverts Standin_PlayStatsOf: the character begins STANDIN_CHARACTER_PLAY_STATS bytes
    // before its statistics.
    const void* character = static_cast<const char*>(playStats) - STANDIN_CHARACTER_PLAY_STATS;
    // A null statistics pointer answers the fallback without reading memory.
    const StandinCharacterState* state = playStats != nullptr ? StateOf(character) : nullptr;
    return state != nullptr ? state->hitsReceived : fallback;
}

// The asking side is ignored: whether a character is a foe depends only on its own foe field.
extern "C" bool Standin_IsFoe(const void*, const void* character, bool fallback) {
    const StandinCharacterState* state = StateOf(character);
    return state != nullptr ? state->foe : fallback;
}

extern "C" bool Standin_PlayerInList(const void* manager, unsigned int playerId) {
    // Only the party's own manager is answered from the list; any other manager pointer gives
    // false.
    const int i = manager == g_party.manager ? PartyIndex(playerId) : -1;
    return i >= 0 && g_party.inList[i];
}

// At most cap units are copied and no terminator is written. The return value is the count copied:
// "Hero" with cap 2 copies "He" and returns 2.
extern "C" unsigned long long Standin_PartyPlayerName(unsigned int playerId, unsigned short* out,
                                                      unsigned long long cap) {
    const int i = PartyIndex(playerId);
    // An unknown id or a zero capacity writes nothing and returns 0.
    if (i < 0 || cap == 0) return 0;
    const size_t n = std::min<size_t>(std::wcslen(g_party.names[i]), cap);
    // wchar_t is 16 bits on this Windows target, so the names copy unit for unit into the 16-bit
    // output.
    std::memcpy(out, g_party.names[i], n * sizeof(unsigned short));
    return n;
}

// ---- for scenarios and tests

extern "C" void Standin_SetupWorld() {
    // The game camera is an object of the game's, with its table of virtual functions; not placed, it is in no
    // region.
    Put(Standin_Camera(), 0, &kCameraSlots[0]);
}

// The state starts value-initialised, so classification, leader, hits, action state and the
// remaining flags are 0. Writing the whole block also wipes any earlier edits, which is how the
// tests' SetUp resets the player. The mana limit is set equal to the life limit.
STANDIN_WORLD_GAME_API StandinCharacterState* Standin_MakeWorldCharacter(void* character, float lifeLimit) {
    StandinCharacterState state{};
    state.marker = kWorldMarker;
    state.lifeLimit = lifeLimit;
    state.manaLimit = lifeLimit;
    state.flags[kStandinTargetable] = true;
    state.foe = true;
    Put(character, STANDIN_CHARACTER_STATE, state);
    Standin_MakeCombatant(character, lifeLimit);
    // The block was just written with the marker, so this returns a non-null state.
    return StateOf(character);
}

STANDIN_WORLD_GAME_API StandinCharacterState* Standin_WorldCharacter(void* character) { return StateOf(character); }

STANDIN_WORLD_GAME_API void Standin_SetParty(void* const* players, const wchar_t* const* names, size_t count) {
    // At most kMaxParty players are taken; any beyond the eighth are dropped.
    g_party.count = std::min(count, kMaxParty);
    for (size_t i = 0; i < g_party.count; ++i) {
        // Each player's id is read from its object at kObjectId, the same offset the tests' IdOf
        // reads.
        g_party.ids[i] = Get<uint32_t>(players[i], kObjectId);
        g_party.inList[i] = true;
        // wcsncpy stops at 511 units, and the next line forces the terminator for names that long
        // or longer.
        std::wcsncpy(g_party.names[i], names[i], kNameLength - 1);
        g_party.names[i][kNameLength - 1] = L'\0';
    }
    // The manager's vector is laid over ids: for 2 players, end is first + 2 and the end of
    // storage is first + 8.
    uint32_t* const first = g_party.ids;
    Put(g_party.manager, kPlayerManagerIds, first);
    Put(g_party.manager, kPlayerManagerIds + 8, first + g_party.count);
    Put(g_party.manager, kPlayerManagerIds + 16, first + kMaxParty);
    // This makes the game's GetPlayerManagerClient return this record, so the overlay finds the
    // party through the game's own call.
    Standin_SetResult("?GetPlayerManagerClient@GameEngine@GAME@@", reinterpret_cast<uint64_t>(g_party.manager));
    Put(*Standin_GameEngineGlobal(), kGameEngineFactionManager, static_cast<void*>(g_factionManager));
}

// An id outside the party is ignored.
STANDIN_WORLD_GAME_API void Standin_SetInPartyList(unsigned int playerId, bool inList) {
    const int i = PartyIndex(playerId);
    if (i >= 0) g_party.inList[i] = inList;
}

// ---- the game's text lines and globe texts

namespace {

// The game library's strings (narrow and 16-bit), as the game lays them out; heap text on the game's heap.
template <class Unit>
struct MsvcString {
    // Short text lives inside the object's first 16 bytes; longer text replaces those bytes with a
    // heap pointer.
    union {
        Unit inlineText[16 / sizeof(Unit)];
        Unit* heap;
    } text;
    uint64_t size;
    // The capacity decides where the text lives: 15 or less for char, and 7 or less for 16-bit
    // units, means inline.
    uint64_t capacity;  // inline while below 16 bytes' worth of units

    // With 16-bit units, a capacity of 8 or more means heap text, and 7 means inline.
    bool OnHeap() const { return capacity >= 16 / sizeof(Unit); }
    const Unit* Data() const { return OnHeap() ? text.heap : text.inlineText; }
    // Heap text is freed, then the string is reset to an empty inline one with capacity 15 or 7,
    // the same state Standin_NewGlobeText builds.
    void Destroy() {
        if (OnHeap()) std::free(text.heap);
        std::memset(this, 0, sizeof *this);
        capacity = 16 / sizeof(Unit) - 1;
    }
};
// Both forms must keep the game's 32-byte layout, since these strings are read inside the game's
// own records.
static_assert(sizeof(MsvcString<char>) == 32 && sizeof(MsvcString<uint16_t>) == 32);

// The nodes form a circular doubly linked list around a sentinel head, and a list is empty when
// the head links to itself. rest is carried for size only.
struct TextLineNode {
    TextLineNode* next;
    TextLineNode* prev;
    MsvcString<char> style;  // GameTextString: the style, then the text (stand-in's choice)
    MsvcString<uint16_t> text;
    unsigned char rest[0x30];
};
static_assert(sizeof(TextLineNode) == 0x80, "a node of the game's list of text lines");
// Offsets in the list object: the sentinel's address at 0x60 and the line count at 0x68.
constexpr size_t kTextLines = 0x60;  // game
constexpr size_t kTextLineCount = 0x68;

// Offsets in a globe object. kGlobeMode is never written here, so it reads 0 unless the overlay's
// hook writes it.
constexpr size_t kGlobeX = 0x68, kGlobeValue = 0x7c, kGlobeLimit = 0x80, kGlobeBase = 0x84, kGlobeMode = 0x8c,
                 kGlobeText = 0x90;  // game

// Each unit is narrowed by a plain cast, and copying stops one byte short of cap so there is room
// for a terminator, which the callers write. With cap 4 and "abcde" starting at 0, it writes "abc"
// and returns 3.
template <class Unit>
size_t Append(char* out, size_t at, size_t cap, const MsvcString<Unit>& s) {
    const Unit* data = s.Data();
    for (uint64_t i = 0; i < s.size && at + 1 < cap; ++i) out[at++] = static_cast<char>(data[i]);
    return at;
}

// Committed VirtualAlloc pages come back zeroed, so fields left unwritten read as 0.
void* NewBlock(size_t size) { return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

}  // namespace

STANDIN_WORLD_GAME_API void* Standin_NewTextLineList() {
    // The block is zeroed; only the list head and the count are set.
    char* list = static_cast<char*>(NewBlock(0x100));
    auto* head = static_cast<TextLineNode*>(std::calloc(1, sizeof(TextLineNode)));
    // A self-linked sentinel is the empty list.
    head->next = head->prev = head;
    Put(list, kTextLines, head);
    Put<uint64_t>(list, kTextLineCount, 0);
    return list;
}

// Drains the list. Each line is written as "style|text\n", cut to fit cap, and every node and its
// two strings are freed. The list ends empty and the count of lines taken is returned, cut ones
// included.
STANDIN_WORLD_GAME_API size_t Standin_TakeTextLines(void* list, char* out, size_t cap) {
    auto* head = Get<TextLineNode*>(list, kTextLines);
    size_t at = 0, lines = 0;
    for (TextLineNode* node = head->next; node != head;) {
        // The successor is saved before the node is freed.
        TextLineNode* next = node->next;
        at = Append(out, at, cap, node->style);
        // Separators are added only while there is room left for them and for the terminator.
        if (at + 1 < cap) out[at++] = '|';
        at = Append(out, at, cap, node->text);
        if (at + 1 < cap) out[at++] = '\n';
        node->style.Destroy();
        node->text.Destroy();
        std::free(node);
        node = next;
        ++lines;
    }
    // at never reaches cap when cap is non-zero; with cap 0 nothing at all is written.
    if (cap != 0) out[at < cap ? at : cap - 1] = '\0';
    head->next = head->prev = head;
    Put<uint64_t>(list, kTextLineCount, 0);
    return lines;
}

STANDIN_WORLD_GAME_API void* Standin_NewGlobeText(float x, int value, int limit, int base) {
    // Zeroed pages leave the mode at 0, which the tests read as the text having been left alone.
    void* globe = NewBlock(0x100);
    Put(globe, kGlobeX, x);
    Put(globe, kGlobeValue, value);
    Put(globe, kGlobeLimit, limit);
    Put(globe, kGlobeBase, base);
    MsvcString<uint16_t> empty{};
    // A capacity of 7 marks an empty inline 16-bit string, matching what Destroy leaves.
    empty.capacity = 7;
    Put(globe, kGlobeText, empty);
    return globe;
}

// The text and mode are left untouched, so a text written earlier survives a change of numbers.
STANDIN_WORLD_GAME_API void Standin_SetGlobeNumbers(void* globe, float x, int value, int limit) {
    Put(globe, kGlobeX, x);
    Put(globe, kGlobeValue, value);
    Put(globe, kGlobeLimit, limit);
}

// Reads the text without consuming it, and returns the mode word.
STANDIN_WORLD_GAME_API int Standin_GlobeTextNow(const void* globe, char* out, size_t cap) {
    const auto* text = reinterpret_cast<const MsvcString<uint16_t>*>(static_cast<const char*>(globe) + kGlobeText);
    const size_t at = Append(out, 0, cap, *text);
    if (cap != 0) out[at] = '\0';
    return Get<int>(globe, kGlobeMode);
}

// Like Standin_GlobeTextNow, but it destroys the text afterwards, so the next hook call starts
// from an empty string.
STANDIN_WORLD_GAME_API int Standin_TakeGlobeText(void* globe, char* out, size_t cap) {
    auto* text = reinterpret_cast<MsvcString<uint16_t>*>(static_cast<char*>(globe) + kGlobeText);
    const size_t at = Append(out, 0, cap, *text);
    if (cap != 0) out[at] = '\0';
    text->Destroy();
    return Get<int>(globe, kGlobeMode);
}
