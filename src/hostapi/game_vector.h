// The game's vector, `mem::vector<T>`: three pointers (first element, end of the elements, end of the storage),
// its storage from the game's heap.
//
// The game fills an empty one that we pass (three null pointers); we walk it and give its storage back to the
// game's heap when it goes out of scope.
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

    // Appends `value`, growing the storage as the game library does (half again, or just enough) with blocks from the
    // game's heap, so that the game can keep growing and freeing it. False, and nothing changed, when the heap
    // cannot supply the storage.
    bool push_back(T&& value) noexcept {
        static_assert(std::is_nothrow_move_constructible_v<T>);
        if (last_ == end_) {
            const std::size_t count = size();
            const std::size_t grown = capacity() + capacity() / 2;
            const std::size_t newCapacity = grown > count ? grown : count + 1;
            T* storage = static_cast<T*>(hostapi::GameAllocate(newCapacity * sizeof(T)));
            if (storage == nullptr) return false;
            for (std::size_t i = 0; i < count; ++i) {
                new (storage + i) T(std::move(first_[i]));
                first_[i].~T();
            }
            if (first_ != nullptr) hostapi::GameDeallocate(first_, capacity() * sizeof(T));
            first_ = storage;
            last_ = storage + count;
            end_ = storage + newCapacity;
        }
        new (last_) T(std::move(value));
        ++last_;
        return true;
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
    T* first_ = nullptr;
    T* last_ = nullptr;
    T* end_ = nullptr;
};

static_assert(sizeof(vector<void*>) == 24 && alignof(vector<void*>) == 8);
static_assert(std::is_standard_layout_v<vector<void*>>);

}  // namespace mem
