// The start-up searches: all 37 game patterns over module-sized images (executable, Game.dll, Engine.dll filled
// with code-like bytes, each pattern placed once at a random offset of its module), by FindPatternInRange against
// the plain forward scan that compares every byte of every candidate, and a scalar scan that stops a candidate at
// its first mismatch. All three must return the same addresses.
//   bench_pattern_scan_bench [--quick]     (--quick: 4/3/2 MB images and one round, for the test log)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/hostapi/code_image.h"
#include "hostapi/pattern_scanner.h"

namespace {

enum Module { kExe, kGame, kEngine };
const char* const kModuleNames[] = {"exe", "Game", "Engine"};

struct Search {
    Module module;
    const char* pattern;
};

// The game's 37 patterns in start-up order, with their modules.
const Search kSearches[] = {
    {kExe, "48 8B 06 BA 01 00 00 00 48 8B CE FF 10"},
    {kExe, "48 89 68 10 48 89 70 18 4C 8B FA 48"},
    {kExe, "48 83 EC 28 F2 41 0F 10 00 4C 8D 44 24 30 66 0F"},
    {kExe, "55 48 8B EC 48 83 EC 40 0F 29 74 24 30"},
    {kExe, "48 89 44 24 20 4C 8B CF 44 8B C6 49 8B D6 E8"},
    {kExe, "5B C3 CC CC CC CC CC CC 48 8B C4 55 48 8D 68 A1"},
    {kExe, "00 00 00 00 CD CC 4C 3F 00 00 80 3E"},
    {kExe, "33 DB 89 9F ?? 02 00 00 41 BC 04 00 00 00 65 48 8B 04 25 58 00"},
    {kExe, "89 83 A0 00 00 00 33 C9 2B 83"},
    {kExe, "0F B6 FA 48 8B D9 48 8B 81 F8 00 00 00 83 B8"},
    {kExe, "C6 44 24 28 01 44 89 74 24 20 4C 8D 4C 24 70"},
    {kExe, "88 44 24 20 45 33 C9 45 8B C6 48 8D"},
    {kExe, "48 8D 68 A1 48 81 EC 00 01 00 00 48 C7 44 24 30 FE FF FF FF 48 89 58 10"},
    {kExe, "41 56 48 8D 6C 24 80 48 81 EC 80 01"},
    {kExe, "0F 57 C0 F3 0F 7F 45 A8 45 33"},
    {kEngine, "48 83 EC 58 F3 41 0F 10 10 F3 0F 5C 12 F3 41 0F"},
    {kExe, "8B 44 24 20 48 83 C4 48 C3 CC CC CC 48 83 EC 48 48 8D 4C 24 20 FF"},
    {kExe, "48 B8 25 23 22 84 E4 9C F2 CB 44 0F B6 C3"},
    {kGame, "00 48 8B 55 B7 48 83 FA 10 72"},
    {kGame, "4C 8D 4C 24 30 45 8B C7 48 8B D3 49 8B CD E8"},
    {kGame, "48 89 44 24 78 48 8B D3 48 8B C8"},
    {kGame, "48 8B CF FF 50 28 33 DB 8B D3 48 85 C0 74 0F 38 10"},
    {kExe, "44 8D 46 05 48 8D ?? ?? ?? ?? ?? 48 8D 4D D8 E8"},
    {kExe, "85 D2 0F 85 ?? 00 00 00 48 C7 45 BF 0F 00 00 00 33"},
    {kExe, "49 83 CD FF 41 80"},
    {kExe, "41 56 48 8D 6C 24 80 48 81 EC 80"},
    {kExe, "48 89 70 20 49 8B F9 48 8B D9 E8"},
    {kExe, "48 8B 49 20 48 3B C8 74"},
    {kExe, "48 8B 41 28 48 8D 59 20 48 8D 4C"},
    {kExe, "4C 75 61 47 6C 75 65 3A 3A 42 69 6E 64 43 6C 61 73 73 20 2D"},
    {kExe, "48 83 EC 30 48 8B F9 48 89 5C 24 40 48 8B"},
    {kEngine, "8B AC 24 08 01 00 00 44 8B CD"},
    {kEngine, "48 89 5C 24 50 48 89 6C 24 58 48 89 74 24 60 41 0F"},
    {kExe, "81 F9 B8 0B 00 00 ?? ??"},
    {kGame, "0F 84 ?? 00 00 00 83 F8 01 75 ?? 45 0F 2F D0"},
    {kExe, "48 8B D9 48 C7 44 24 50 07 00 00 00 33 C0"},
    {kGame, "48 8B FA 48 8B D9 48 8B 02 4C 8D 05"},
};
static_assert(sizeof(kSearches) / sizeof(kSearches[0]) == 37);

double Now() {
    static const double perSecond = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / perSecond;
}

// The scan as first written: 32-bit counters, every byte of every candidate compared.
__attribute__((noinline)) uintptr_t PlainScan(const uint8_t* image, uint32_t size, const uint8_t* pattern,
                                              const char* mask) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(mask));
    if (n > size) return 0;
    for (uint32_t i = 0; i <= size - n; ++i) {
        bool match = true;
        for (uint32_t j = 0; j < n; ++j)
            if (mask[j] != '?' && image[i + j] != pattern[j]) match = false;
        if (match) return reinterpret_cast<uintptr_t>(image + i);
    }
    return 0;
}

// The same scan stopping each candidate at its first mismatch.
__attribute__((noinline)) uintptr_t EarlyExitScan(const uint8_t* image, uint32_t size, const uint8_t* pattern,
                                                  const char* mask) {
    return codeimage::ReferenceScan(image, size, pattern, mask);
}

using ScanFn = uintptr_t (*)(const uint8_t*, uint32_t, const uint8_t*, const char*);

uintptr_t Ours(const uint8_t* image, uint32_t size, const uint8_t* pattern, const char* mask) {
    return FindPatternInRange(image, size, pattern, mask);
}

struct Image {
    uint8_t* bytes;
    uint32_t size;
};

// Runs the 37 searches in order; returns the seconds taken and fills the addresses found.
double RunAll(ScanFn scan, const Image* images, const std::vector<codeimage::Pattern>& patterns,
              std::vector<uintptr_t>& found) {
    found.assign(patterns.size(), 0);
    const double t0 = Now();
    for (size_t k = 0; k < patterns.size(); ++k) {
        const Image& image = images[kSearches[k].module];
        found[k] = scan(image.bytes, image.size, patterns[k].bytes.data(), patterns[k].mask.c_str());
    }
    return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const uint32_t mb = 1u << 20;
    const uint32_t sizes[] = {(quick ? 4 : 32) * mb, (quick ? 3 : 24) * mb, (quick ? 2 : 16) * mb};
    const int rounds = quick ? 1 : 3;

    std::mt19937 rng(2024);
    Image images[3];
    for (int m = 0; m < 3; ++m) {
        images[m].size = sizes[m];
        images[m].bytes = static_cast<uint8_t*>(VirtualAlloc(nullptr, sizes[m], MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (images[m].bytes == nullptr) {
            std::printf("cannot allocate %u bytes\n", sizes[m]);
            return 1;
        }
        codeimage::FillCodeLike(images[m].bytes, sizes[m], rng);
    }
    std::vector<codeimage::Pattern> patterns;
    for (const Search& s : kSearches) {
        codeimage::Pattern p = codeimage::ParsePattern(s.pattern);
        const Image& image = images[s.module];
        std::uniform_int_distribution<uint32_t> where(0, image.size - static_cast<uint32_t>(p.bytes.size()));
        uint8_t* at = image.bytes + where(rng);
        for (size_t j = 0; j < p.bytes.size(); ++j)
            at[j] = p.mask[j] == '?' ? static_cast<uint8_t>(rng()) : p.bytes[j];
        patterns.push_back(p);
    }

    const struct {
        const char* name;
        ScanFn scan;
    } scanners[] = {{"plain scan, every byte compared", &PlainScan},
                    {"scalar scan, stops at first mismatch", &EarlyExitScan},
                    {"FindPatternInRange", &Ours}};
    double best[3] = {1e30, 1e30, 1e30};
    std::vector<uintptr_t> results[3];
    for (int round = 0; round < rounds; ++round)
        for (int s = 0; s < 3; ++s) best[s] = std::min(best[s], RunAll(scanners[s].scan, images, patterns, results[s]));

    int missing = 0;
    for (size_t k = 0; k < patterns.size(); ++k) {
        missing += results[2][k] == 0;
        if (results[0][k] != results[2][k] || results[1][k] != results[2][k]) {
            std::printf("search %zu: the scanners disagree\n", k + 1);
            return 1;
        }
    }
    double scannedMb = 0;  // bytes each search walks before its match
    for (size_t k = 0; k < patterns.size(); ++k) {
        const Image& image = images[kSearches[k].module];
        scannedMb += static_cast<double>(results[2][k] - reinterpret_cast<uintptr_t>(image.bytes)) / mb;
    }

    std::printf("37 start-up searches over images of %u MB (exe), %u MB (Game), %u MB (Engine); %.0f MB walked\n",
                sizes[0] / mb, sizes[1] / mb, sizes[2] / mb, scannedMb);
    for (int s = 0; s < 3; ++s)
        std::printf("  %-38s %9.1f ms  %7.0f MB/s  ratio to plain %.1fx\n", scanners[s].name, best[s] * 1e3,
                    scannedMb / best[s], best[0] / best[s]);
    std::printf("all three return the same 37 addresses (%d not found)\n", missing);
    return missing == 0 ? 0 : 1;
}
