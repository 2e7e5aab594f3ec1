// The start-up searches: all 37 game patterns over module-sized images (executable, Game.dll, Engine.dll filled
// with code-like bytes, each pattern placed once at a random offset of its module). Start-up's searches as it
// makes them now (one pass per module with AVX2 where this processor has it; with SSE2 forced, one pattern
// after another) against the per-pattern scan that start-up made before, the plain forward scan that compares
// every byte of every candidate, and a scalar scan that stops a candidate at its first mismatch. All must
// return the same addresses.
//   bench_pattern_scan_bench [--quick]     (--quick: 4/3/2 MB images and one round, for the test log)
#include <windows.h>

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/hostapi/code_image.h"
#include "hostapi/pattern_scanner.h"
#include "startup/pattern_searches.h"
#include "bench_clock.h"

namespace {

// The start-up table's own patterns, in its order, each searched in its own module.
static_assert(static_cast<int>(GameImage::Exe) == 0 && static_cast<int>(GameImage::Game) == 1 &&
              static_cast<int>(GameImage::Engine) == 2);

int ModuleOf(int k) { return static_cast<int>(PatternScans[k].image); }

// The scan as first written: 32-bit counters, every byte of every candidate compared.
__attribute__((noinline)) uintptr_t PlainScan(const uint8_t* image, size_t size, const uint8_t* pattern,
                                              const char* mask) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(mask));
    const uint32_t size32 = static_cast<uint32_t>(size);
    if (n > size32) return 0;
    for (uint32_t i = 0; i <= size32 - n; ++i) {
        bool match = true;
        for (uint32_t j = 0; j < n; ++j)
            if (mask[j] != '?' && image[i + j] != pattern[j]) match = false;
        if (match) return reinterpret_cast<uintptr_t>(image + i);
    }
    return 0;
}

// The same scan stopping each candidate at its first mismatch.
__attribute__((noinline)) uintptr_t EarlyExitScan(const uint8_t* image, size_t size, const uint8_t* pattern,
                                                  const char* mask) {
    return codeimage::ReferenceScan(image, size, pattern, mask);
}

// The per-pattern scan that start-up made before the one pass, as it stood: the two least common of the
// pattern's fixed bytes (by a list of bytes common in code) filter 16 starts at a time.
constexpr uint8_t kCommonCodeBytes[] = {
    0x00, 0xFF, 0x48, 0x8B, 0x89, 0xCC, 0x24, 0x4C, 0x8D, 0x0F, 0x44, 0xE8, 0x45, 0x01, 0x85, 0xC0,
    0x83, 0x74, 0x41, 0x49, 0x08, 0x10, 0x20, 0x33, 0x28, 0x30, 0x40, 0xC3, 0x38, 0x18, 0x75, 0xD2,
    0xC9, 0x8A, 0xC6, 0x80, 0x84, 0x05, 0x04, 0x02, 0x03, 0x50, 0x58, 0x5C, 0x60, 0x70, 0x78, 0xE9,
    0xEB, 0x3B, 0x2B, 0xF8, 0x0D, 0x15, 0x25, 0x4D, 0x54, 0x6C, 0x7C, 0x90, 0xC7, 0xC1, 0x43, 0x47,
};

std::array<uint8_t, 256> MakeCommonness() {
    std::array<uint8_t, 256> score{};
    constexpr size_t count = sizeof(kCommonCodeBytes);
    for (size_t rank = 0; rank < count; ++rank) score[kCommonCodeBytes[rank]] = static_cast<uint8_t>(count - rank);
    return score;
}
const std::array<uint8_t, 256> kCommonness = MakeCommonness();

bool MatchesAt(const uint8_t* at, const uint8_t* pattern, const char* mask, size_t n) {
    for (size_t j = 0; j < n; ++j)
        if (mask[j] != '?' && at[j] != pattern[j]) return false;
    return true;
}

__attribute__((noinline)) uintptr_t PerPatternScan(const uint8_t* image, size_t size, const uint8_t* pattern,
                                                   const char* mask) {
    const size_t n = std::strlen(mask);
    if (n > size) return 0;
    const size_t last = size - n;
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
    if (a1 == n) return reinterpret_cast<uintptr_t>(image);
    if (a2 == n) a2 = a1;
    size_t i = 0;
    if (last >= 15) {
        const __m128i want1 = _mm_set1_epi8(static_cast<char>(pattern[a1]));
        const __m128i want2 = _mm_set1_epi8(static_cast<char>(pattern[a2]));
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

using ScanFn = uintptr_t (*)(const uint8_t*, size_t, const uint8_t*, const char*);

struct Image {
    uint8_t* bytes;
    size_t size;
};

// The 37 searches in order, each one walking its module.
void EachPattern(ScanFn scan, const Image* images, const std::vector<codeimage::Pattern>& patterns,
                 uintptr_t* found) {
    for (size_t k = 0; k < patterns.size(); ++k) {
        const Image& image = images[ModuleOf(static_cast<int>(k))];
        found[k] = scan(image.bytes, image.size, patterns[k].bytes.data(), patterns[k].mask.c_str());
    }
}

// As start-up makes them now: each module's patterns in one call.
void AsStartup(ScanVectors vectors, const Image* images, const std::vector<codeimage::Pattern>& patterns,
                      uintptr_t* found) {
    for (int m = 0; m < 3; ++m) {
        std::vector<PatternRef> refs;
        std::vector<size_t> which;
        for (size_t k = 0; k < patterns.size(); ++k) {
            if (ModuleOf(static_cast<int>(k)) != m) continue;
            refs.push_back({patterns[k].bytes.data(), patterns[k].mask.c_str()});
            which.push_back(k);
        }
        const MemoryRun run{images[m].bytes, images[m].size};
        std::vector<uintptr_t> first(refs.size());
        FindPatternsInRuns({&run, 1}, refs, first.data(), vectors);
        for (size_t i = 0; i < which.size(); ++i) found[which[i]] = first[i];
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const size_t mb = 1u << 20;
    const size_t sizes[] = {(quick ? 4 : 32) * mb, (quick ? 3 : 24) * mb, (quick ? 2 : 16) * mb};
    const int rounds = quick ? 1 : 3;

    std::mt19937 rng(2024);
    Image images[3];
    for (int m = 0; m < 3; ++m) {
        images[m].size = sizes[m];
        images[m].bytes = static_cast<uint8_t*>(VirtualAlloc(nullptr, sizes[m], MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (images[m].bytes == nullptr) {
            std::printf("cannot allocate %zu bytes\n", sizes[m]);
            return 1;
        }
        codeimage::FillCodeLike(images[m].bytes, sizes[m], rng);
    }
    std::vector<codeimage::Pattern> patterns;
    for (int k = 0; k < kPatternScanCount; ++k) {
        const PatternScan& scan = PatternScans[k];
        const size_t n = std::strlen(scan.mask);
        codeimage::Pattern p{std::vector<uint8_t>(scan.bytes, scan.bytes + n), scan.mask};
        const Image& image = images[ModuleOf(k)];
        std::uniform_int_distribution<size_t> where(0, image.size - p.bytes.size());
        uint8_t* at = image.bytes + where(rng);
        for (size_t j = 0; j < p.bytes.size(); ++j)
            at[j] = p.mask[j] == '?' ? static_cast<uint8_t>(rng()) : p.bytes[j];
        patterns.push_back(p);
    }

    const bool avx2 = ProcessorHasAvx2();
    struct Searcher {
        const char* name;
        ScanFn each;          // per pattern, or
        ScanVectors vectors;  // as start-up makes them
        double best = 1e30;
        uintptr_t found[kPatternScanCount] = {};
    } searchers[] = {
        {"plain scan, every byte compared", &PlainScan, ScanVectors::Best},
        {"scalar scan, stops at first mismatch", &EarlyExitScan, ScanVectors::Best},
        {"per-pattern SSE2 scan (start-up before)", &PerPatternScan, ScanVectors::Best},
        {"start-up, SSE2 forced: pattern by pattern", nullptr, ScanVectors::Sse2},
        {"start-up, AVX2: one pass per module", nullptr, ScanVectors::Avx2},
    };
    constexpr int kPerPattern = 2;
    const int count = avx2 ? 5 : 4;
    std::printf("%d start-up searches over images of %zu MB (exe), %zu MB (Game), %zu MB (Engine); AVX2 %s\n",
                kPatternScanCount, sizes[0] / mb, sizes[1] / mb, sizes[2] / mb,
                avx2 ? "present" : "absent (its row left out)");
    std::printf("each way of searching in the order of the table below, best of %d round%s (the plain scan is by far "
                "the slowest):\n",
                rounds, rounds > 1 ? "s" : "");
    for (int round = 0; round < rounds; ++round) {
        std::printf("  round %d of %d:", round + 1, rounds);
        for (int s = 0; s < count; ++s) {
            std::fflush(stdout);
            Searcher& searcher = searchers[s];
            const double t0 = Now();
            if (searcher.each)
                EachPattern(searcher.each, images, patterns, searcher.found);
            else
                AsStartup(searcher.vectors, images, patterns, searcher.found);
            searcher.best = std::min(searcher.best, Now() - t0);
            std::printf(" %.2f ms", (Now() - t0) * 1e3);
        }
        std::printf("\n");
    }

    int missing = 0;
    for (int k = 0; k < kPatternScanCount; ++k) {
        missing += searchers[0].found[k] == 0;
        for (int s = 1; s < count; ++s) {
            if (searchers[s].found[k] != searchers[0].found[k]) {
                std::printf("search %d: %s disagrees with the plain scan\n", k + 1, searchers[s].name);
                return 1;
            }
        }
    }
    double moduleMb = 0;  // the bytes of the three modules
    for (const Image& image : images) moduleMb += static_cast<double>(image.size) / mb;

    std::printf("  %-42s %10s  %15s  %9s  %11s\n", "", "time", "modules walked", "vs plain", "vs per-pattern");
    for (int s = 0; s < count; ++s)
        std::printf("  %-42s %7.2f ms  %9.0f MB/s  %8.1fx  %10.2fx\n", searchers[s].name, searchers[s].best * 1e3,
                    moduleMb / searchers[s].best, searchers[0].best / searchers[s].best,
                    searchers[kPerPattern].best / searchers[s].best);
    std::printf("all return the same %d addresses (%d not found)\n", kPatternScanCount, missing);
    std::printf("start-up's choice on this processor: %s\n", avx2 ? "AVX2" : "SSE2");
    return missing == 0 ? 0 : 1;
}
