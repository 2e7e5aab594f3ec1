// Common ground of the game-class headers in this folder.
//
// Each header mirrors one game class as far as we read or write its fields: the fields at the game's byte
// offsets, padding between them, and a static_assert per field. Nothing here is ever constructed or copied by us;
// we only look at the game's objects through pointers. An object embedded in another whose size we do not know is
// given as a one-byte marker with an accessor that returns its address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "hostapi/game_vector.h"

// The field `member` of the game class `Class` lies at byte offset `offset` of the game's object.
#define KV_GAME_FIELD(Class, member, offset) \
    static_assert(offsetof(Class, member) == (offset), #Class "::" #member " must lie at " #offset)

namespace GAME {

// The game's table of virtual functions; slots are given by their byte offset in the table.
using VTable = void* const*;

template <class Fn>
inline Fn VirtualAt(const void* object, std::size_t byteOffset) noexcept {
    return reinterpret_cast<Fn>((*static_cast<const VTable*>(object))[byteOffset / sizeof(void*)]);
}

// A node of the game library's doubly linked list: next, previous, then the value.
template <class T>
struct ListNode {
    ListNode* next;
    ListNode* prev;
    T value;
};

// The game library's list as its owners embed it: the sentinel node, then the element count.
template <class T>
struct List {
    ListNode<T>* head;
    std::uint64_t size;
};

// A node of the game library's ordered map (red-black tree): left, parent, right, colour, nil flag, value.
struct TreeNodeHeader {
    TreeNodeHeader* left;
    TreeNodeHeader* parent;
    TreeNodeHeader* right;
    std::uint8_t colour;
    std::uint8_t isNil;
};

// Begin and end of a game vector of T that the game owns; we only walk it.
template <class T>
struct VectorView {
    T* first;
    T* last;
    T* storageEnd;
    T* begin() const noexcept { return first; }
    T* end() const noexcept { return last; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(last - first); }
};

static_assert(sizeof(List<std::uint32_t>) == 16 && sizeof(VectorView<void*>) == 24);
static_assert(offsetof(ListNode<std::uint32_t>, value) == 0x10);
static_assert(sizeof(GameString) == 32 && sizeof(GameWString) == 32);

}  // namespace GAME
