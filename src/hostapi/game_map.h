// The game's ordered map, `mem::map<K, V>`: the game library's red-black tree, held as a pointer to its sentinel
// node and the element count.
//
// The sentinel is flagged as nil; its parent is the root, its left the first node and its right the last, and a
// node without a child points at the sentinel there. We only walk maps the game owns, in key order, or look a key
// up in them; we never build, change or free one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mem {

// The node after `at` in key order: the leftmost node of the right subtree, else the first ancestor reached from a
// left child; the sentinel after the last node. `Node` is any node with the library's left, parent, right and nil
// flag.
template <class Node>
const Node* NextInOrder(const Node* at) noexcept {
    if (!at->right->isNil) {
        at = at->right;
        while (!at->left->isNil) at = at->left;
        return at;
    }
    const Node* up = at->parent;
    while (!up->isNil && at == up->right) {
        at = up;
        up = up->parent;
    }
    return up;
}

template <class K, class V>
class map {
public:
    // The game's pair of key and value, laid out as the node holds it.
    struct value_type {
        K first;
        V second;
    };

    struct node {
        node* left;
        node* parent;
        node* right;
        std::uint8_t colour;
        std::uint8_t isNil;
        value_type value;  // at the first offset past isNil that the pair's alignment allows, as the game has it
    };

    class const_iterator {
    public:
        explicit const_iterator(const node* at) noexcept : at_(at) {}
        const value_type& operator*() const noexcept { return at_->value; }
        const value_type* operator->() const noexcept { return &at_->value; }
        bool operator==(const const_iterator& other) const noexcept { return at_ == other.at_; }

        const_iterator& operator++() noexcept {
            at_ = NextInOrder(at_);
            return *this;
        }

    private:
        const node* at_;
    };

    map() = delete;
    map(const map&) = delete;
    map& operator=(const map&) = delete;

    const_iterator begin() const noexcept { return const_iterator(head_->left); }
    // The element of `key`, found down the tree from its root (the sentinel's parent); end() when there is none.
    const_iterator find(const K& key) const noexcept {
        const node* at = head_->parent;
        while (!at->isNil) {
            if (key < at->value.first)
                at = at->left;
            else if (at->value.first < key)
                at = at->right;
            else
                return const_iterator(at);
        }
        return end();
    }
    const_iterator end() const noexcept { return const_iterator(head_); }
    std::size_t size() const noexcept { return static_cast<std::size_t>(size_); }
    bool empty() const noexcept { return size_ == 0; }

private:
    node* head_;
    std::uint64_t size_;
};

using IntMap = map<int, int>;
using PointerMap = map<int, void*>;
static_assert(sizeof(IntMap) == 16);
static_assert(offsetof(IntMap::node, value) == 0x1c && offsetof(PointerMap::node, value) == 0x20,
              "the value follows the two flag bytes at its own alignment");

}  // namespace mem
