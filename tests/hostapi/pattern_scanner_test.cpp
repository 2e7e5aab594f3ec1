#include "hostapi/pattern_scanner.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "code_image.h"
#include "startup/pattern_searches.h"

namespace {

using codeimage::ParsePattern;
using codeimage::ReferenceScan;

// Holds an image whose last byte is the last byte before a no-access page, so that a scan reading
// one byte past the image faults.
class GuardedImage {
public:
    explicit GuardedImage(size_t capacity) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        page_ = si.dwPageSize;
        const size_t dataPages = (capacity + page_ - 1) / page_ + 1;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, (dataPages + 1) * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        guard_ = base_ + dataPages * page_;
        DWORD old;
        VirtualProtect(guard_, page_, PAGE_NOACCESS, &old);
    }
    ~GuardedImage() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    // Places `size` bytes so that they end at the guard page.
    uint8_t* Place(const uint8_t* bytes, size_t size) {
        uint8_t* at = guard_ - size;
        if (size != 0) memcpy(at, bytes, size);
        return at;
    }

private:
    size_t page_ = 0;
    uint8_t* base_ = nullptr;
    uint8_t* guard_ = nullptr;
};

long OffsetOf(uintptr_t found, const uint8_t* image) {
    return found == 0 ? -1 : static_cast<long>(found - reinterpret_cast<uintptr_t>(image));
}

// Each comparison with the plain scan runs with SSE2 and with AVX2 forced (where this processor has it).
class Scan : public ::testing::TestWithParam<ScanVectors> {
protected:
    void SetUp() override {
        if (GetParam() == ScanVectors::Avx2 && !ProcessorHasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
    }

    // All patterns in one pass.
    std::vector<uintptr_t> FindAll(std::span<const MemoryRun> runs, const std::vector<codeimage::Pattern>& patterns) {
        std::vector<PatternRef> refs;
        for (const auto& p : patterns) refs.push_back({p.bytes.data(), p.mask.c_str()});
        std::vector<uintptr_t> first(refs.size(), 1);
        FindPatternsInRuns(runs, refs, first.data(), GetParam());
        return first;
    }
    uintptr_t FindOne(const uint8_t* image, size_t size, const codeimage::Pattern& p) {
        const MemoryRun run{image, size};
        return FindAll({&run, 1}, {p})[0];
    }
};

INSTANTIATE_TEST_SUITE_P(Vectors, Scan, ::testing::Values(ScanVectors::Sse2, ScanVectors::Avx2),
                         [](const auto& info) { return info.param == ScanVectors::Sse2 ? "Sse2" : "Avx2"; });

std::vector<uint8_t> CodeLike(size_t size, std::mt19937& rng) {
    std::vector<uint8_t> bytes(size);
    codeimage::FillCodeLike(bytes.data(), size, rng);
    return bytes;
}

// What a plain scan of each run in turn finds.
uintptr_t ReferenceScanOfRuns(std::span<const MemoryRun> runs, const codeimage::Pattern& p) {
    for (const MemoryRun& run : runs)
        if (const uintptr_t found = ReferenceScan(run.base, run.size, p.bytes.data(), p.mask.c_str())) return found;
    return 0;
}

TEST_P(Scan, Cases) {
    struct Case {
        const char* what;
        const char* image;
        const char* pattern;
        long expected;  // offset of the match, -1 for none
    };
    const Case cases[] = {
        {"two matches give the lower", "00 11 22 00 11 22", "11 22", 1},
        {"a wildcard matches zero", "AA 00 BB", "AA ?? BB", 0},
        {"zero bytes are pattern bytes", "01 00 00 02 00 00 00 03", "00 00 00 03", 4},
        {"a match ending on the last byte", "90 90 90 12 34", "12 34", 3},
        {"a mask as long as the image", "12 34 56", "12 34 56", 0},
        {"a mask longer than the image", "12 34", "12 34 56", -1},
        {"an empty mask", "12 34", "", 0},
        {"only wildcards", "01 02 03", "?? ??", 0},
        {"only wildcards, longer than the image", "01 02", "?? ?? ??", -1},
        {"absent", "01 02 03 04", "02 04", -1},
        {"an empty image", "", "01", -1},
    };
    GuardedImage guarded(64);
    for (const Case& c : cases) {
        const auto image = ParsePattern(c.image).bytes;
        const auto pattern = ParsePattern(c.pattern);
        const uint8_t* at = guarded.Place(image.data(), image.size());
        EXPECT_EQ(OffsetOf(FindOne(at, image.size(), pattern), at), c.expected) << c.what;
    }
}

// Every small size and every start offset, against the plain scan, on three kinds of image: a small
// alphabet (many partial and repeated matches), uniform random bytes, and code-like bytes. Each pattern
// is looked for alone, and all of an image's patterns together in one pass.
TEST_P(Scan, AgreesWithPlainScanOnSmallImages) {
    constexpr size_t kMaxSize = 100;
    const size_t lengths[] = {1, 2, 3, 5, 8, 13, 16, 17, 24, 33};
    GuardedImage guarded(kMaxSize);
    std::vector<uint8_t> image(kMaxSize);
    long compared = 0;
    for (int kind = 0; kind < 3; ++kind) {
        for (size_t size = 0; size <= kMaxSize; ++size) {
            std::mt19937 rng(static_cast<unsigned>(kind * 1000 + size));
            std::uniform_int_distribution<int> byte(0, 255), small(0, 2), coin(0, 3);
            if (kind == 2) {
                codeimage::FillCodeLike(image.data(), size, rng);
            } else {
                for (size_t i = 0; i < size; ++i)
                    image[i] = static_cast<uint8_t>(kind == 0 ? (small(rng) == 0 ? 0x48 : small(rng)) : byte(rng));
            }
            const uint8_t* at = guarded.Place(image.data(), size);
            std::vector<codeimage::Pattern> patterns;
            for (size_t offset = 0; offset <= size; ++offset) {
                for (size_t n : lengths) {
                    if (offset + n > size + 1) continue;  // one length past the image's end is tried
                    codeimage::Pattern p{std::vector<uint8_t>(n), std::string(n, 'x')};
                    for (size_t j = 0; j < n; ++j) {
                        p.bytes[j] = offset + j < size ? at[offset + j] : static_cast<uint8_t>(byte(rng));
                        if (coin(rng) == 0) p.mask[j] = '?';
                    }
                    if (coin(rng) == 0) p.bytes[n / 2] ^= 0x01;  // often absent, sometimes found elsewhere
                    patterns.push_back(p);
                }
            }
            const MemoryRun run{at, size};
            const std::vector<uintptr_t> together = FindAll({&run, 1}, patterns);
            for (size_t k = 0; k < patterns.size(); ++k) {
                const uintptr_t expected = ReferenceScanOfRuns({&run, 1}, patterns[k]);
                ASSERT_EQ(FindOne(at, size, patterns[k]), expected)
                    << "kind " << kind << " size " << size << " mask " << patterns[k].mask;
                ASSERT_EQ(together[k], expected) << "kind " << kind << " size " << size << " mask " << patterns[k].mask;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 50000);
}

// The start-up table's own patterns in one pass over code-like bytes, each in turn planted at the image's
// first offset and ending on its last byte (the others absent, or where the bytes happen to hold them).
TEST_P(Scan, AgreesWithPlainScanOnTheStartupPatterns) {
    constexpr size_t kSize = 1 << 16;
    GuardedImage guarded(kSize);
    std::mt19937 rng(3);
    const std::vector<uint8_t> bytes = CodeLike(kSize, rng);

    std::vector<codeimage::Pattern> table;
    for (int k = 0; k < kPatternScanCount; ++k) {
        const size_t n = std::strlen(PatternScans[k].mask);
        table.push_back({std::vector<uint8_t>(PatternScans[k].bytes, PatternScans[k].bytes + n), PatternScans[k].mask});
    }
    for (size_t k = 0; k < table.size(); ++k) {
        std::vector<uint8_t> copy = bytes;
        const auto& p = table[k];
        std::memcpy(copy.data(), p.bytes.data(), p.bytes.size());
        std::memcpy(copy.data() + kSize - p.bytes.size(), p.bytes.data(), p.bytes.size());
        const uint8_t* at = guarded.Place(copy.data(), kSize);
        const MemoryRun run{at, kSize};
        const std::vector<uintptr_t> found = FindAll({&run, 1}, table);
        for (size_t i = 0; i < table.size(); ++i)
            ASSERT_EQ(found[i], ReferenceScanOfRuns({&run, 1}, table[i]))
                << "planted " << k + 1 << ", search " << i + 1;
        EXPECT_EQ(found[k], reinterpret_cast<uintptr_t>(at));
        // With the first copy gone, the one ending on the last byte is found.
        copy[0] ^= 0xFF;
        const uint8_t* again = guarded.Place(copy.data(), kSize);
        EXPECT_EQ(OffsetOf(FindOne(again, kSize, p), again), static_cast<long>(kSize - p.bytes.size())) << k + 1;
    }
}

// A module-sized run: patterns shaped like the game's (long, with wildcards), some cut from the image,
// some absent, all in one pass.
TEST_P(Scan, AgreesWithPlainScanOnCodeImage) {
    constexpr size_t kSize = 1 << 20;
    GuardedImage guarded(kSize);
    std::mt19937 rng(7);
    const std::vector<uint8_t> bytes = CodeLike(kSize, rng);
    const uint8_t* at = guarded.Place(bytes.data(), kSize);
    std::uniform_int_distribution<size_t> where(0, kSize - 64);
    std::uniform_int_distribution<size_t> length(4, 32);
    std::uniform_int_distribution<int> coin(0, 3);
    std::vector<codeimage::Pattern> cut;
    for (int k = 0; k < 300; ++k) {
        const size_t n = length(rng), offset = where(rng);
        codeimage::Pattern p{std::vector<uint8_t>(at + offset, at + offset + n), std::string(n, 'x')};
        for (size_t j = 0; j < n; ++j)
            if (coin(rng) == 0) p.mask[j] = '?';
        if (k % 3 == 0) p.bytes[n - 1] ^= 0x5A;
        cut.push_back(p);
    }
    const MemoryRun run{at, kSize};
    const std::vector<uintptr_t> found = FindAll({&run, 1}, cut);
    int present = 0;
    for (size_t k = 0; k < cut.size(); ++k) {
        const uintptr_t expected = ReferenceScanOfRuns({&run, 1}, cut[k]);
        ASSERT_EQ(found[k], expected) << "mask " << cut[k].mask;
        present += expected != 0;
    }
    EXPECT_GT(present, 150);

    // Matches just before, at and after every power-of-two offset, where blocks of any size begin.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int shift = -1; shift <= 1; ++shift) {
        std::vector<uint8_t> copy = bytes;
        std::vector<codeimage::Pattern> planted;
        for (size_t offset = 32; offset < kSize; offset *= 2) {
            codeimage::Pattern p{std::vector<uint8_t>(8), "xxxx?xxx"};
            for (uint8_t& b : p.bytes) b = static_cast<uint8_t>(byte(rng));
            std::memcpy(copy.data() + offset + shift, p.bytes.data(), p.bytes.size());
            planted.push_back(p);
        }
        const uint8_t* image = guarded.Place(copy.data(), kSize);
        const MemoryRun whole{image, kSize};
        const std::vector<uintptr_t> first = FindAll({&whole, 1}, planted);
        for (size_t k = 0; k < planted.size(); ++k) {
            EXPECT_EQ(first[k], ReferenceScanOfRuns({&whole, 1}, planted[k])) << "offset 2^" << k + 5 << shift;
            EXPECT_NE(first[k], 0u);
        }
    }
}

// A region laid out as a module image may be: readable pages of two protections side by side, then a
// no-access page, a guard page, a reserved page that is not committed. Only what may be read is read: the
// guard page keeps its guard (a single read would take it away, and fault).
TEST_P(Scan, ReadsOnlyCommittedReadablePages) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const size_t page = si.dwPageSize;
    constexpr int kPages = 8;
    auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, kPages * page, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    const DWORD protection[kPages] = {PAGE_READWRITE, PAGE_READONLY, PAGE_NOACCESS, PAGE_EXECUTE_READWRITE,
                                      PAGE_READWRITE | PAGE_GUARD, PAGE_READWRITE, 0 /* reserved */, PAGE_READWRITE};
    std::mt19937 rng(11);
    for (int i = 0; i < kPages; ++i) {
        if (protection[i] == 0) continue;
        ASSERT_NE(VirtualAlloc(base + i * page, page, MEM_COMMIT, PAGE_READWRITE), nullptr);
        codeimage::FillCodeLike(base + i * page, page, rng);
    }
    const auto plant = [&](size_t offset, const char* text) {
        const auto p = ParsePattern(text);
        std::memcpy(base + offset, p.bytes.data(), p.bytes.size());
        return p;
    };
    std::vector<codeimage::Pattern> patterns = {
        plant(page - 3, "5E A1 7C 3D 92 E4"),                // across the two readable protections: found
        plant(2 * page - 2, "6F C8 27 B3"),                  // from the read-only page into the no-access one
        plant(3 * page + 5, "1B 6F ?? 27 B3 A9"),            // after the no-access page
        plant(4 * page + 40, "D1 3A 5F 7B 19 C2"),           // in the guard page: not found...
        plant(5 * page + 100, "D1 3A 5F 7B 19 C2"),          // ...but here
        plant(4 * page - 2, "A7 77 1D 5B"),                  // from page 3 into the guard page: not found
        plant(kPages * page - 5, "3C 9D 4E 81 F7"),          // ending on the region's last byte
    };
    for (int i = 0; i < kPages; ++i) {
        DWORD old;
        if (protection[i] != 0 && protection[i] != PAGE_READWRITE) {
            ASSERT_TRUE(VirtualProtect(base + i * page, page, protection[i], &old)) << i;
        }
    }

    const std::vector<MemoryRun> runs = ReadableRuns(base, kPages * page);
    ASSERT_EQ(runs.size(), 4u);
    const size_t expectedRuns[4][2] = {{0, 2}, {3, 4}, {5, 6}, {7, 8}};  // first page, end page
    for (size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].base, base + expectedRuns[r][0] * page) << r;
        EXPECT_EQ(runs[r].size, (expectedRuns[r][1] - expectedRuns[r][0]) * page) << r;
    }
    const std::vector<uintptr_t> found = FindAll(runs, patterns);
    const long p = static_cast<long>(page);
    const long expected[] = {p - 3, -1, 3 * p + 5, 5 * p + 100, 5 * p + 100, -1, kPages * p - 5};
    for (size_t k = 0; k < patterns.size(); ++k) {
        EXPECT_EQ(found[k], ReferenceScanOfRuns(runs, patterns[k])) << k;
        EXPECT_EQ(OffsetOf(found[k], base), expected[k]) << k;
    }
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(VirtualQuery(base + 4 * page, &info, sizeof info), 0u);
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE | PAGE_GUARD));
    VirtualFree(base, 0, MEM_RELEASE);
}

// After bytes are written over (as a patch does between two searches), the first match is the one a scan
// made afterwards finds: earlier ones made by the write, the old one taken away by it, runs kept apart.
TEST(FirstMatchAfterWrite, AgreesWithAScanAfterTheWrite) {
    constexpr size_t kSize = 96;
    std::vector<uint8_t> bytes(kSize);
    // Two runs with a gap between them, as a no-access page leaves them.
    const std::vector<MemoryRun> runs = {{bytes.data(), 40}, {bytes.data() + 48, kSize - 48}};
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> letter(0, 2), coin(0, 3), where(0, kSize - 1), length(1, 4), size(1, 6);
    int earlier = 0, later = 0, gone = 0, unchanged = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(letter(rng));
        codeimage::Pattern p{std::vector<uint8_t>(size(rng)), ""};
        for (uint8_t& b : p.bytes) {
            b = static_cast<uint8_t>(letter(rng));
            p.mask.push_back(coin(rng) == 0 ? '?' : 'x');
        }
        const uintptr_t before = ReferenceScanOfRuns(runs, p);
        const size_t at = static_cast<size_t>(where(rng));
        const size_t n = std::min<size_t>(static_cast<size_t>(length(rng)), kSize - at);
        for (size_t j = 0; j < n; ++j) bytes[at + j] = static_cast<uint8_t>(letter(rng));
        const uintptr_t after = ReferenceScanOfRuns(runs, p);
        const uintptr_t got = FirstMatchAfterWrite(runs, {p.bytes.data(), p.mask.c_str()}, before,
                                                   reinterpret_cast<uintptr_t>(bytes.data() + at), n);
        ASSERT_EQ(got, after) << "trial " << trial << " mask " << p.mask << " write at " << at << "+" << n;
        if (after == before) ++unchanged;
        else if (after == 0) ++gone;
        else if (before == 0 || after < before) ++earlier;
        else ++later;
    }
    // Every kind of change came up.
    EXPECT_GT(earlier, 100);
    EXPECT_GT(later, 100);
    EXPECT_GT(gone, 10);
    EXPECT_GT(unchanged, 1000);
}

// The needle is built at run time, so the only copy of these bytes in the image is the carrier.
alignas(16) const uint8_t kCarrier[] = {0x5E, 0xA1, 0x7C, 0x3D, 0x92, 0x00, 0xE4, 0x1B, 0x6F, 0xC8, 0x27, 0xB3};

TEST(FindPattern, SearchesTheImageOfALoadedModule) {
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    const char* name = strrchr(path, '\\') != nullptr ? strrchr(path, '\\') + 1 : path;

    volatile uint8_t key = 0x3C;
    uint8_t needle[sizeof kCarrier];
    for (size_t j = 0; j < sizeof kCarrier; ++j) needle[j] = static_cast<uint8_t>((kCarrier[j] ^ key) ^ key);
    needle[4] ^= key;  // under a wildcard

    EXPECT_EQ(FindPattern(name, needle, "xxxx?xxxxxxx"), reinterpret_cast<uintptr_t>(kCarrier));
    needle[5] ^= key;
    EXPECT_EQ(FindPattern(name, needle, "xxxx?xxxxxxx"), 0u);
    EXPECT_EQ(FindPattern("x64/NotLoaded.dll", needle, "x"), 0u);
}

}  // namespace
