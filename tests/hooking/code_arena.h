// Executable memory in which the hooking tests lay out functions byte by byte.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

class CodeArena {
public:
    explicit CodeArena(size_t size = 0x10000)
        : base_(static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE))),
          size_(size) {}
    ~CodeArena() { VirtualFree(base_, 0, MEM_RELEASE); }
    CodeArena(const CodeArena&) = delete;
    CodeArena& operator=(const CodeArena&) = delete;

    // Starts a new function at the next multiple of `align` (plus `skew`, to test unaligned entries).
    uint8_t* Begin(size_t align = 16, size_t skew = 0) {
        used_ = (used_ + align - 1) / align * align + skew;
        return base_ + used_;
    }
    uint8_t* Here() { return base_ + used_; }
    uint8_t* Emit(std::initializer_list<uint8_t> bytes) {
        uint8_t* at = base_ + used_;
        for (uint8_t b : bytes) base_[used_++] = b;
        return at;
    }
    // Emits a 4-byte field holding `dest` relative to the end of the instruction, which ends `tail` bytes later.
    void Rel32(const void* dest, size_t tail = 0) {
        const uint8_t* next = base_ + used_ + 4 + tail;
        const int32_t rel = static_cast<int32_t>(static_cast<const uint8_t*>(dest) - next);
        std::memcpy(base_ + used_, &rel, 4);
        used_ += 4;
    }
    template <class T>
    T* Data(T value) {
        used_ = (used_ + 15) / 16 * 16;
        auto* at = reinterpret_cast<T*>(base_ + used_);
        *at = value;
        used_ += sizeof(T);
        return at;
    }
    void Fill(uint8_t byte, size_t n) {
        std::memset(base_ + used_, byte, n);
        used_ += n;
    }

private:
    uint8_t* base_;
    size_t size_;
    size_t used_ = 0;
};
