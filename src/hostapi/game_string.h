// The game's standard string, narrow and 16-bit wide, in the game library's release layout.
//
// 32 bytes: a 16-byte union (inline text, or a pointer to heap text), the length, the capacity (both in units).
// The text stands inline while the capacity is below 16 bytes' worth of units (15 narrow, 7 wide); heap text
// holds capacity + 1 units from the game's heap. Strings that cross into the game are always of this type,
// never a std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "hostapi/game_allocator.h"

template <class Unit>
class GameBasicString {
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2, "the game has narrow and 16-bit strings only");

public:
    using value_type = Unit;
    using view_type = std::basic_string_view<Unit>;

    // Units that fit inline, terminator included; an inline string has capacity kInlineUnits - 1.
    static constexpr std::size_t kInlineUnits = 16 / sizeof(Unit);
    static constexpr std::size_t kInlineCapacity = kInlineUnits - 1;

    GameBasicString() noexcept { SetEmptyInline(); }
    // Text that does not fit inline is copied into the game's heap; when that fails the string stays empty.
    explicit GameBasicString(view_type text) noexcept : GameBasicString() { assign(text); }
    GameBasicString(const GameBasicString& other) noexcept : GameBasicString() { assign(other.view()); }
    GameBasicString(GameBasicString&& other) noexcept { StealFrom(other); }
    ~GameBasicString() { Release(); }

    GameBasicString& operator=(const GameBasicString& other) noexcept {
        if (this != &other) assign(other.view());
        return *this;
    }
    GameBasicString& operator=(GameBasicString&& other) noexcept {
        if (this != &other) {
            Release();
            StealFrom(other);
        }
        return *this;
    }

    // Replaces the text. False (and the old text kept) when the game's heap cannot supply the storage.
    bool assign(view_type text) noexcept {
        const std::size_t n = text.size();
        if (n > capacity_) {
            const std::size_t newCapacity = GrowCapacity(n);
            auto* heap = static_cast<Unit*>(hostapi::GameAllocate((newCapacity + 1) * sizeof(Unit)));
            if (heap == nullptr) return false;
            Release();
            storage_.heap = heap;
            capacity_ = newCapacity;
        }
        Unit* dst = data();
        if (n != 0) std::memmove(dst, text.data(), n * sizeof(Unit));
        dst[n] = Unit{};
        size_ = n;
        return true;
    }

    // Puts `text` before the unit at `pos` (at most size()); `text` must not lie inside this string. False, and
    // the text kept, when pos is past the end or the game's heap cannot supply the storage.
    bool insert(std::size_t pos, view_type text) noexcept {
        if (pos > size_) return false;
        const std::size_t added = text.size();
        const std::size_t n = size_ + added;
        if (n > capacity_) {
            const std::size_t newCapacity = GrowCapacity(n);
            auto* heap = static_cast<Unit*>(hostapi::GameAllocate((newCapacity + 1) * sizeof(Unit)));
            if (heap == nullptr) return false;
            const Unit* old = data();
            std::memcpy(heap, old, pos * sizeof(Unit));
            std::memcpy(heap + pos, text.data(), added * sizeof(Unit));
            std::memcpy(heap + pos + added, old + pos, (size_ - pos) * sizeof(Unit));
            Release();
            storage_.heap = heap;
            capacity_ = newCapacity;
        } else {
            Unit* d = data();
            std::memmove(d + pos + added, d + pos, (size_ - pos) * sizeof(Unit));
            if (added != 0) std::memcpy(d + pos, text.data(), added * sizeof(Unit));
        }
        size_ = n;
        data()[n] = Unit{};
        return true;
    }

    void clear() noexcept {
        data()[0] = Unit{};
        size_ = 0;
    }

    bool IsInline() const noexcept { return capacity_ < kInlineUnits; }
    Unit* data() noexcept { return IsInline() ? storage_.inline_units : storage_.heap; }
    const Unit* data() const noexcept { return IsInline() ? storage_.inline_units : storage_.heap; }
    const Unit* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    view_type view() const noexcept { return view_type(data(), size_); }

private:
    // The game library's growth: the request with the low allocation bits set, at least half again the old size.
    std::size_t GrowCapacity(std::size_t requested) const noexcept {
        constexpr std::size_t mask = sizeof(Unit) == 1 ? 15 : 7;
        const std::size_t masked = requested | mask;
        const std::size_t geometric = capacity_ + capacity_ / 2;
        return masked > geometric ? masked : geometric;
    }

    void SetEmptyInline() noexcept {
        std::memset(&storage_, 0, sizeof(storage_));
        size_ = 0;
        capacity_ = kInlineCapacity;
    }

    void Release() noexcept {
        if (!IsInline()) hostapi::GameDeallocate(storage_.heap, (capacity_ + 1) * sizeof(Unit));
        SetEmptyInline();
    }

    void StealFrom(GameBasicString& other) noexcept {
        std::memcpy(&storage_, &other.storage_, sizeof(storage_));
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.SetEmptyInline();
    }

    union Storage {
        Unit inline_units[kInlineUnits];
        Unit* heap;
    } storage_;
    std::uint64_t size_;
    std::uint64_t capacity_;
};

// The game's wide text is 16-bit; wchar_t is 16-bit on this target, which lets the Windows wide APIs and the
// swprintf family work on it directly.
static_assert(sizeof(wchar_t) == 2, "the game's wide strings need a 16-bit wchar_t");

using GameString = GameBasicString<char>;
using GameWString = GameBasicString<wchar_t>;

static_assert(sizeof(GameString) == 32 && alignof(GameString) == 8);
static_assert(sizeof(GameWString) == 32 && alignof(GameWString) == 8);
static_assert(GameString::kInlineCapacity == 15 && GameWString::kInlineCapacity == 7);
static_assert(std::is_standard_layout_v<GameString> && std::is_standard_layout_v<GameWString>);
