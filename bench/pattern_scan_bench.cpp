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
#include "startup/pattern_searches.h"
#include "bench_clock.h"

namespace {

// The start-up table's own patterns, in its order, each searched in its own module.
static_assert(static_cast<int>(GameImage::Exe) == 0 && static_cast<int>(GameImage::Game) == 1 &&
              static_cast<int>(GameImage::Engine) == 2);

int ModuleOf(int k) { return static_cast<int>(PatternScans[k].image); }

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
        const Image& image = images[ModuleOf(static_cast<int>(k))];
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
    for (int k = 0; k < kPatternScanCount; ++k) {
        const PatternScan& scan = PatternScans[k];
        const size_t n = std::strlen(scan.mask);
        codeimage::Pattern p{std::vector<uint8_t>(scan.bytes, scan.bytes + n), scan.mask};
        const Image& image = images[ModuleOf(k)];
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
        const Image& image = images[ModuleOf(static_cast<int>(k))];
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
