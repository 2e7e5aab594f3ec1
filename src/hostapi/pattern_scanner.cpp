#include "hostapi/pattern_scanner.h"

#include <windows.h>
#include <psapi.h>

#include <emmintrin.h>

#include <array>
#include <cstring>

namespace {

// Bytes that x64 compiler output is full of, most common first: prefixes, ModRM bytes, small
// displacements, padding. An anchor on one of these would stop the scan every few bytes.
constexpr uint8_t kCommonCodeBytes[] = {
    0x00, 0xFF, 0x48, 0x8B, 0x89, 0xCC, 0x24, 0x4C, 0x8D, 0x0F, 0x44, 0xE8, 0x45, 0x01, 0x85, 0xC0,
    0x83, 0x74, 0x41, 0x49, 0x08, 0x10, 0x20, 0x33, 0x28, 0x30, 0x40, 0xC3, 0x38, 0x18, 0x75, 0xD2,
    0xC9, 0x8A, 0xC6, 0x80, 0x84, 0x05, 0x04, 0x02, 0x03, 0x50, 0x58, 0x5C, 0x60, 0x70, 0x78, 0xE9,
    0xEB, 0x3B, 0x2B, 0xF8, 0x0D, 0x15, 0x25, 0x4D, 0x54, 0x6C, 0x7C, 0x90, 0xC7, 0xC1, 0x43, 0x47,
};

constexpr std::array<uint8_t, 256> MakeCommonness() {
    std::array<uint8_t, 256> score{};
    constexpr size_t count = sizeof(kCommonCodeBytes);
    for (size_t rank = 0; rank < count; ++rank) score[kCommonCodeBytes[rank]] = static_cast<uint8_t>(count - rank);
    return score;
}
constexpr std::array<uint8_t, 256> kCommonness = MakeCommonness();

bool MatchesAt(const uint8_t* at, const uint8_t* pattern, const char* mask, size_t n) {
    for (size_t j = 0; j < n; ++j)
        if (mask[j] != '?' && at[j] != pattern[j]) return false;
    return true;
}

}  // namespace

uintptr_t FindPatternInRange(const uint8_t* image, size_t size, const uint8_t* pattern, const char* mask) {
    const size_t n = std::strlen(mask);
    if (n > size) return 0;
    const size_t last = size - n;  // the last start offset is tried too

    // Two fixed bytes of the pattern, the least common in code, filter the start offsets 16 at a
    // time; a candidate that passes both is compared byte by byte until its first mismatch.
    size_t a1 = n, a2 = n;
    for (size_t j = 0; j < n; ++j) {
        if (mask[j] == '?') continue;
        if (a1 == n || kCommonness[pattern[j]] < kCommonness[pattern[a1]]) {
            a2 = a1;
            a1 = j;
        } else if (a2 == n || kCommonness[pattern[j]] < kCommonness[pattern[a2]]) {
            a2 = j;
        }
    }
    if (a1 == n) return reinterpret_cast<uintptr_t>(image);  // no fixed byte: matches at once
    if (a2 == n) a2 = a1;

    size_t i = 0;
    if (last >= 15) {
        const __m128i want1 = _mm_set1_epi8(static_cast<char>(pattern[a1]));
        const __m128i want2 = _mm_set1_epi8(static_cast<char>(pattern[a2]));
        // Loads reach image[i + a + 15] <= image[last + n - 1]: never past the image.
        for (; i + 15 <= last; i += 16) {
            const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i + a1));
            const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i + a2));
            unsigned bits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x1, want1), _mm_cmpeq_epi8(x2, want2))));
            while (bits != 0) {
                const size_t start = i + static_cast<size_t>(__builtin_ctz(bits));
                if (MatchesAt(image + start, pattern, mask, n)) return reinterpret_cast<uintptr_t>(image + start);
                bits &= bits - 1;
            }
        }
    }
    for (; i <= last; ++i)
        if (image[i + a1] == pattern[a1] && MatchesAt(image + i, pattern, mask, n))
            return reinterpret_cast<uintptr_t>(image + i);
    return 0;
}

uintptr_t FindPattern(const char* moduleName, const uint8_t* pattern, const char* mask) {
    const HMODULE module = GetModuleHandleA(moduleName);
    if (module == nullptr) return 0;
    MODULEINFO info{};
    if (!GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info)) return 0;
    return FindPatternInRange(static_cast<const uint8_t*>(info.lpBaseOfDll), info.SizeOfImage, pattern, mask);
}

bool PatchBytes(void* destination, const void* source, int32_t length) {
    if (length < 0) return false;
    if (length == 0) return true;
    const SIZE_T size = static_cast<SIZE_T>(length);
    DWORD previous = 0;
    if (!VirtualProtect(destination, size, PAGE_EXECUTE_READWRITE, &previous)) return false;
    std::memcpy(destination, source, size);
    DWORD scratch = 0;
    VirtualProtect(destination, size, previous, &scratch);
    // The bytes may be code that this CPU has already fetched.
    FlushInstructionCache(GetCurrentProcess(), destination, size);
    return true;
}

void* HookVTableSlot(void* object, void* newFunction, uint64_t index) {
    void** slot = *static_cast<void***>(object) + index;
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_EXECUTE_READWRITE, &previous)) return nullptr;
    void* old = *slot;
    // One 8-byte store: another game thread may call through the table meanwhile.
    __atomic_store_n(slot, newFunction, __ATOMIC_RELAXED);
    VirtualProtect(slot, sizeof(void*), previous, &previous);
    return old;
}
