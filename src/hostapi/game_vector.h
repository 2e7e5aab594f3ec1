// The game's vector, `mem::vector<T>`: three pointers (first element, end of the elements, end of the storage),
// its storage from the game's heap.
//
// The game fills an empty one that we pass (three null pointers); we walk it and give its storage back to the
// game's heap when it goes out of scope. We also add elements to vectors the game owns (tooltip lines), growing
// them as the game library does, so that the game can go on growing and freeing them.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "hostapi/game_allocator.h"

namespace mem {

template <class T>
class vector {
public:
    vector() noexcept = default;
    vector(const vector&) = delete;
    vector& operator=(const vector&) = delete;
    vector(vector&& other) noexcept : first_(other.first_), last_(other.last_), end_(other.end_) {
        other.first_ = other.last_ = other.end_ = nullptr;
    }
    vector& operator=(vector&& other) noexcept {
        if (this != &other) {
            release();
            first_ = other.first_;
            last_ = other.last_;
            end_ = other.end_;
            other.first_ = other.last_ = other.end_ = nullptr;
        }
        return *this;
    }
    ~vector() { release(); }

    T* begin() noexcept { return first_; }
    T* end() noexcept { return last_; }
    const T* begin() const noexcept { return first_; }
    const T* end() const noexcept { return last_; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(last_ - first_); }
    std::size_t capacity() const noexcept { return static_cast<std::size_t>(end_ - first_); }
    bool empty() const noexcept { return first_ == last_; }
    T& operator[](std::size_t i) noexcept { return first_[i]; }
    const T& operator[](std::size_t i) const noexcept { return first_[i]; }

    // Appends `value` as an insert at size() does.
    bool push_back(T&& value) noexcept { return insert(size(), std::move(value)); }

    // Puts `value` before the element at `index` (at the end when index is size()). Full storage grows to half
    // again its capacity, or to size() + 1 when that is more: the game library's rule. False, and nothing
    // changed, when index is past the end or the game's heap has no room.
    bool insert(std::size_t index, T&& value) noexcept {
        static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);
        const std::size_t n = size();
        if (index > n) return false;
        if (last_ == end_) return GrowAndInsert(index, std::move(value));
        if (index == n) {
            ::new (static_cast<void*>(last_)) T(std::move(value));
        } else {
            ::new (static_cast<void*>(last_)) T(std::move(last_[-1]));
            for (T* p = last_ - 1; p != first_ + index; --p) *p = std::move(p[-1]);
            first_[index] = std::move(value);
        }
        ++last_;
        return true;
    }

    // Destroys the elements and keeps the storage, for the game to fill again without allocating.
    void clear() noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* p = first_; p != last_; ++p) p->~T();
        }
        last_ = first_;
    }

    // Destroys the elements and returns the storage to the game's heap; the vector is empty afterwards.
    void release() noexcept {
        if (first_ == nullptr) return;
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* p = first_; p != last_; ++p) p->~T();
        }
        hostapi::GameDeallocate(first_, capacity() * sizeof(T));
        first_ = last_ = end_ = nullptr;
    }

private:
    bool GrowAndInsert(std::size_t index, T&& value) noexcept {
        const std::size_t n = size();
        const std::size_t oldCapacity = capacity();
        std::size_t newCapacity = oldCapacity + oldCapacity / 2;
        if (newCapacity < n + 1) newCapacity = n + 1;
        T* fresh = static_cast<T*>(hostapi::GameAllocate(newCapacity * sizeof(T)));
        if (fresh == nullptr) return false;
        ::new (static_cast<void*>(fresh + index)) T(std::move(value));
        for (std::size_t i = 0; i < n; ++i) {
            ::new (static_cast<void*>(fresh + (i < index ? i : i + 1))) T(std::move(first_[i]));
            first_[i].~T();
        }
        if (first_ != nullptr) hostapi::GameDeallocate(first_, oldCapacity * sizeof(T));
        first_ = fresh;
        last_ = fresh + n + 1;
        end_ = fresh + newCapacity;
        return true;
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    T* end_ = nullptr;
};

static_assert(sizeof(vector<void*>) == 24 && alignof(vector<void*>) == 8);
static_assert(std::is_standard_layout_v<vector<void*>>);

}  // namespace mem
