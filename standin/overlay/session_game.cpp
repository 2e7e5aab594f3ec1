// Game.dll's side of a game session: the main player's name, items, tokens, collected illusions (in the game
// engine, where the game keeps them) and known blueprints, and the camera (mingw).
#define STANDIN_GAME_BUILD
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kills/kills_standin.h"
#include "overlay/session_standin.h"

// Returns the address of the engine pointer, not the pointer, so Illusions reads it afresh on each
// call and follows whatever engine is current.
extern "C" void** Standin_GameEngineGlobal();  // &GAME::gGameEngine (stubs_game.cpp)

namespace {

// The game library's string, vector and ordered map as the game lays them out; blocks from the game's heap.
struct MsvcString {
    // Which member is live depends on capacity alone. At 15 the text sits inline. At 16 or more it
    // is a heap block. View, FreeString and Collected all decide by that test.
    union {
        char inline_text[16];
        char* heap;
    } text;
    // Characters without the terminator.
    uint64_t size;
    uint64_t capacity;  // inline while below 16
};
struct Illusion {  // std::pair<std::string, unsigned int>
    MsvcString record;
    uint32_t appearanceId;
};
struct IllusionVector {
    Illusion* first;
    Illusion* last;
    Illusion* end;
};
struct SlotNode {  // a node of std::map<Item_Type, mem::vector<Illusion>>
    SlotNode* left;
    SlotNode* parent;
    SlotNode* right;
    uint8_t colour;  // 0 red, 1 black
    // Set to 1 only on the sentinel head that Clear makes. Nodes from FindOrInsert are calloc'd
    // and keep 0.
    uint8_t isNil;
    struct {         // the pair of key and value
        int32_t slot;
        IllusionVector illusions;
    } value;
};
struct SlotMap {
    // The sentinel. Its parent is the root, its left the smallest key and its right the largest,
    // all pointing back at itself when the map is empty. It stays null until the first Clear.
    SlotNode* head;
    uint64_t size;
};
struct FormulaNode {  // a node of std::map<std::string, unsigned int>
    FormulaNode* left;
    FormulaNode* parent;
    FormulaNode* right;
    uint8_t colour;
    uint8_t isNil;
    struct {
        MsvcString record;
        uint32_t blueprintId;
    } value;
};
struct FormulaMap {
    FormulaNode* head;
    uint64_t size;
};
// Pins the sizes and offsets these structs must share with the game's own library so that code
// reading through Standin_PlayerTransmutes or Standin_PlayerFormulas lands on the right fields.
static_assert(sizeof(MsvcString) == 32 && sizeof(Illusion) == 40 && offsetof(Illusion, appearanceId) == 32);
static_assert(offsetof(SlotNode, value) == 0x20 && offsetof(SlotNode, value.illusions) == 0x28,
              "the pair follows the flags at its own alignment");
static_assert(offsetof(FormulaNode, value) == 0x20 && offsetof(FormulaNode, value.blueprintId) == 0x40,
              "the string, then the id");

void MakeString(MsvcString& s, std::string_view text) {
    // Zeroing first keeps inline text terminated. Fifteen characters fill bytes 0 to 14 and byte
    // 15 stays 0.
    std::memset(&s, 0, sizeof s);
    s.size = text.size();
    if (text.size() < 16) {
        std::memcpy(s.text.inline_text, text.data(), text.size());
        s.capacity = 15;
    } else {
        // Sixteen or more characters get size + 1 bytes with a terminator, and capacity equals
        // size, so capacity is at least 16 and readers take the heap branch.
        s.text.heap = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(s.text.heap, text.data(), text.size());
        s.text.heap[text.size()] = '\0';
        s.capacity = text.size();
    }
}

void FreeString(MsvcString& s) {
    // Only frees, leaving the fields as they were. The string must be remade with MakeString
    // before any further use.
    if (s.capacity >= 16) std::free(s.text.heap);
}

std::string_view View(const MsvcString& s) {
    return {s.capacity >= 16 ? s.text.heap : s.text.inline_text, static_cast<size_t>(s.size)};
}

std::u16string g_name;
// The transparent comparator lets the exported lookups search by string_view without building a
// std::string.
std::set<std::string, std::less<>> g_items;
std::set<std::string, std::less<>> g_tokens;
alignas(16) unsigned char g_camera[STANDIN_CAMERA_SIZE];
bool g_cameraPresent = true;
FormulaMap g_formulas;

// The game engine's collection; none before the game is set up.
SlotMap* Illusions() {
    // Null while no game engine is set, so the illusion setters return without touching anything
    // and Standin_PlayerTransmutes hands out null.
    char* gameEngine = static_cast<char*>(*Standin_GameEngineGlobal());
    return gameEngine != nullptr ? reinterpret_cast<SlotMap*>(gameEngine + STANDIN_GAME_ENGINE_LOOKS) : nullptr;
}

void FreeValue(SlotNode* node) {
    // Each record is freed before the array that holds it. Append keeps exactly one block per
    // vector.
    for (Illusion* i = node->value.illusions.first; i != node->value.illusions.last; ++i) FreeString(i->record);
    std::free(node->value.illusions.first);
}
void FreeValue(FormulaNode* node) { FreeString(node->value.record); }

int32_t KeyOf(const SlotNode* node) { return node->value.slot; }
std::string_view KeyOf(const FormulaNode* node) { return View(node->value.record); }
void SetKey(SlotNode* node, int32_t slot) { node->value.slot = slot; }
void SetKey(FormulaNode* node, std::string_view record) { MakeString(node->value.record, record); }

template <class Node>
void FreeTree(Node* node, Node* head) {
    // Leaves point at the sentinel rather than null, so reaching head ends each branch. Children
    // are freed before their parent.
    if (node == head) return;
    FreeTree(node->left, head);
    FreeTree(node->right, head);
    FreeValue(node);
    std::free(node);
}

// Empties a map, making its sentinel first.
template <class Map>
void Clear(Map& map) {
    using Node = std::remove_pointer_t<decltype(map.head)>;
    if (map.head == nullptr) {
        // On first use a black sentinel is made, marked as nil.
        map.head = static_cast<Node*>(std::calloc(1, sizeof(Node)));
        map.head->isNil = 1;
        map.head->colour = 1;
    }
    Node* head = map.head;
    // A freshly calloc'd head has a null parent, so head itself is passed and FreeTree returns at
    // once.
    FreeTree(head->parent == nullptr ? head : head->parent, head);
    head->left = head->parent = head->right = head;
    map.size = 0;
}

// A binary search tree in the library's layout: the walk and the lookups read no colours.
template <class Map, class Key>
auto FindOrInsert(Map& map, const Key& key) {
    using Node = std::remove_pointer_t<decltype(map.head)>;
    // Needs a head from Clear. A key already present returns its existing node, so callers
    // overwrite or append to it rather than duplicating it.
    Node* head = map.head;
    Node* parent = head;
    Node** link = &head->parent;
    while (*link != head) {
        parent = *link;
        if (key == KeyOf(parent)) return parent;
        link = key < KeyOf(parent) ? &parent->left : &parent->right;
    }
    // The new node is attached as a leaf with no rotation, so insertion order alone shapes the
    // tree. Ascending keys make a chain down the right links.
    auto* node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
    node->left = node->right = head;
    node->colour = 1;
    node->parent = parent;
    SetKey(node, key);
    *link = node;
    // Keeps the sentinel's ends on the extremes. Keys 5, 2, 9 give left = right = 5 after the
    // first insert, then left = 2, then right = 9.
    if (head->left == head || key < KeyOf(head->left)) head->left = node;
    if (head->right == head || KeyOf(head->right) < key) head->right = node;
    ++map.size;
    return node;
}

void Append(SlotNode* node, std::string_view record, uint32_t appearanceId) {
    IllusionVector& v = node->value.illusions;
    const size_t n = static_cast<size_t>(v.last - v.first);
    // Grows by exactly one element per call. Old elements are moved bytewise, heap pointers
    // included, before the old block is freed. last and end stay equal.
    auto* grown = static_cast<Illusion*>(std::malloc((n + 1) * sizeof(Illusion)));
    if (n != 0) std::memcpy(grown, v.first, n * sizeof(Illusion));
    std::free(v.first);
    MakeString(grown[n].record, record);
    grown[n].appearanceId = appearanceId;
    v.first = grown;
    v.last = v.end = grown + n + 1;
}

bool Collected(const SlotNode* node, const SlotNode* head, std::string_view record) {
    // Searches every slot's vector, so a record collected under one slot also counts for any
    // other.
    if (node == head) return false;
    for (const Illusion* i = node->value.illusions.first; i != node->value.illusions.last; ++i) {
        const char* text = i->record.capacity >= 16 ? i->record.text.heap : i->record.text.inline_text;
        if (std::string_view(text, i->record.size) == record) return true;
    }
    return Collected(node->left, head, record) || Collected(node->right, head, record);
}

// Reads the 16-bit char16_t units as the unsigned short units the exported interface uses.
const unsigned short* Units(const char16_t* text) { return reinterpret_cast<const unsigned short*>(text); }

}  // namespace

// Valid only until the name is next set.
extern "C" const unsigned short* Standin_PlayerName() { return Units(g_name.c_str()); }

extern "C" bool Standin_PlayerHasItem(const char* record, unsigned long long length) {
    return g_items.count(std::string_view(record, length)) != 0;
}

extern "C" bool Standin_PlayerHasToken(const char* token, unsigned long long length) {
    return g_tokens.count(std::string_view(token, length)) != 0;
}

extern "C" const void* Standin_PlayerTransmutes() { return Illusions(); }

extern "C" const void* Standin_PlayerFormulas() { return &g_formulas; }

extern "C" __declspec(dllexport) void* Standin_Camera() { return g_cameraPresent ? g_camera : nullptr; }

extern "C" __declspec(dllexport) void Standin_ResetPlayer() {
    Standin_SetPlayerName(L"Hero");
    g_items.clear();
    g_tokens.clear();
    Standin_SetIllusions(nullptr, 0);
    Standin_SetPlayerFormulas(nullptr, 0);
}

extern "C" __declspec(dllexport) void Standin_SetPlayerName(const wchar_t* name) {
    // Relies on wchar_t being 16 bits, as on Windows.
    g_name.assign(reinterpret_cast<const char16_t*>(name));
    Standin_SetGameInfoPlayerName(name);  // the session knows its player by the same name
}

extern "C" __declspec(dllexport) void Standin_AddPlayerItem(const char* record) { g_items.insert(record); }

extern "C" __declspec(dllexport) void Standin_AddPlayerToken(const char* token) { g_tokens.insert(token); }

extern "C" __declspec(dllexport) void Standin_SetIllusions(const StandinIllusion* illusions, unsigned long long count) {
    SlotMap* map = Illusions();
    if (map == nullptr) return;
    Clear(*map);
    // Each slot's vector holds its illusions in the order given.
    for (unsigned long long i = 0; i < count; ++i)
        Append(FindOrInsert(*map, illusions[i].slot), illusions[i].record, static_cast<uint32_t>(0x7000 + i));
}

extern "C" bool Standin_CollectIllusion(int slot, const char* record, unsigned long long length, unsigned int id) {
    SlotMap* map = Illusions();
    const std::string_view look(record, length);
    // A map whose sentinel was never made counts as no collection, and nothing is added.
    if (map == nullptr || map->head == nullptr || Collected(map->head->parent, map->head, look)) return false;
    Append(FindOrInsert(*map, slot), look, id);
    return true;
}

extern "C" __declspec(dllexport) void Standin_SetPlayerFormulas(const StandinFormula* formulas,
                                                                unsigned long long count) {
    Clear(g_formulas);
    for (unsigned long long i = 0; i < count; ++i)
        FindOrInsert(g_formulas, std::string_view(formulas[i].record))->value.blueprintId = formulas[i].blueprintId;
}

extern "C" __declspec(dllexport) void Standin_SetCameraPresent(bool present) { g_cameraPresent = present; }

// Runs at load, after the globals above it are constructed. The player is "Hero" and g_formulas
// has its sentinel before any exported call.
const bool g_playerReset = (Standin_ResetPlayer(), true);
