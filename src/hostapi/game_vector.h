// The game's vector, `mem::vector<T>`: three pointers (first element, end of the elements, end of the storage),
// its storage from the game's heap.
//
// The game fills an empty one that we pass (three null pointers); we walk it and give its storage back to the
// game's heap when it goes out of scope.
#pragma once

#include <cstddef>
#include <type_traits>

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
