// A value that one thread writes while others read it, such as a setting that the settings window changes
// while the game's threads read it. Loads and stores are relaxed: on x64 the same machine code as a plain
// variable, without a data race. Readers use it as the plain value (`if (PowerOff)`, `Width * 2.0f`).
#pragma once

#include <atomic>

template <class T>
class RelaxedAtomic {
    static_assert(std::atomic<T>::is_always_lock_free);

public:
    constexpr RelaxedAtomic() noexcept : value_{} {}
    constexpr explicit RelaxedAtomic(T value) noexcept : value_{value} {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    operator T() const noexcept { return value_.load(std::memory_order_relaxed); }
    // Returns the value, as a plain assignment does, so that `a = b = false` reads as it would.
    T operator=(T value) noexcept {
        value_.store(value, std::memory_order_relaxed);
        return value;
    }
    T load() const noexcept { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

static_assert(sizeof(RelaxedAtomic<float>) == sizeof(float) && sizeof(RelaxedAtomic<bool>) == sizeof(bool));
