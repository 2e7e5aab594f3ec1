#pragma once
// Synthetic images shaped like a game module (compiled x64 code with padding, data and text), for the
// scanner's tests and its benchmark.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace codeimage {

// A byte pattern written as "48 8B ?? 24": the bytes and the mask FindPattern takes ("xx?x").
struct Pattern {
    std::vector<uint8_t> bytes;
    std::string mask;
};

inline Pattern ParsePattern(const char* text) {
    Pattern p;
    for (const char* c = text; *c != '\0';) {
        if (*c == ' ') { ++c; continue; }
        if (c[0] == '?') {
            p.bytes.push_back(0);
            p.mask.push_back('?');
        } else {
            p.bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(c, 2), nullptr, 16)));
            p.mask.push_back('x');
        }
        c += 2;
    }
    return p;
}

// Common instruction shapes of compiled x64 code; wildcards become random bytes.
inline const std::vector<Pattern>& InstructionShapes() {
    static const std::vector<Pattern> shapes = [] {
        const char* texts[] = {
            "48 8B 44 24 ??", "48 89 5C 24 08", "48 89 74 24 10", "48 83 EC ??", "48 83 C4 ??",
            "E8 ?? ?? ?? ??", "C3", "CC CC CC CC", "48 8B CE", "48 8B D9", "48 8B CB", "33 C0",
            "33 D2", "85 C0", "74 ??", "75 ??", "0F 84 ?? ?? 00 00", "48 8D 0D ?? ?? ?? ??",
            "4C 8D 44 24 ??", "41 B8 ?? 00 00 00", "FF 15 ?? ?? ?? ??", "48 8B 01", "FF 50 ??",
            "0F 10 44 24 ??", "F3 0F 11 44 24 ??", "C7 44 24 ?? ?? ?? 00 00", "89 83 ?? ?? 00 00",
            "8B 4C 24 ??", "48 85 C9", "45 33 C9", "44 8B C6", "5B", "5F", "41 5E", "55", "48 8B EC",
            "0F B6 C0", "E9 ?? ?? ?? ??", "EB ??", "48 8B 81 ?? ?? 00 00", "F3 0F 10 05 ?? ?? ?? ??",
            "48 C7 44 24 ?? FE FF FF FF", "49 8B D6", "4C 8B C7", "0F 57 C0", "66 0F 6F ??",
        };
        std::vector<Pattern> out;
        for (const char* t : texts) out.push_back(ParsePattern(t));
        return out;
    }();
    return shapes;
}

// Fills `out` with mostly code, some runs of zeros (data) and some ASCII text, as a module image holds.
inline void FillCodeLike(uint8_t* out, size_t size, std::mt19937& rng) {
    const auto& shapes = InstructionShapes();
    std::uniform_int_distribution<size_t> pick(0, shapes.size() - 1);
    std::uniform_int_distribution<int> kind(0, 99), byte(0, 255), runLength(4, 64), letter('a', 'z');
    size_t i = 0;
    while (i < size) {
        const int k = kind(rng);
        if (k < 90) {
            const Pattern& s = shapes[pick(rng)];
            for (size_t j = 0; j < s.bytes.size() && i < size; ++j, ++i)
                out[i] = s.mask[j] == '?' ? static_cast<uint8_t>(byte(rng)) : s.bytes[j];
        } else if (k < 95) {
            for (int r = runLength(rng); r > 0 && i < size; --r) out[i++] = 0;
        } else {
            for (int r = runLength(rng); r > 0 && i < size; --r) out[i++] = static_cast<uint8_t>(letter(rng));
        }
    }
}

// What a plain forward scan returns: every start offset up to the last one, lowest match first.
inline uintptr_t ReferenceScan(const uint8_t* image, size_t size, const uint8_t* pattern, const char* mask) {
    const size_t n = std::strlen(mask);
    if (n > size) return 0;
    for (size_t i = 0; i + n <= size; ++i) {
        size_t j = 0;
        while (j < n && (mask[j] == '?' || image[i + j] == pattern[j])) ++j;
        if (j == n) return reinterpret_cast<uintptr_t>(image + i);
    }
    return 0;
}

}  // namespace codeimage
