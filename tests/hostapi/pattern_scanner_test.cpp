#include "hostapi/pattern_scanner.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "code_image.h"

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

TEST(FindPatternInRange, Cases) {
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
        {"absent", "01 02 03 04", "02 04", -1},
        {"an empty image", "", "01", -1},
    };
    GuardedImage guarded(64);
    for (const Case& c : cases) {
        const auto image = ParsePattern(c.image).bytes;
        const auto pattern = ParsePattern(c.pattern);
        const uint8_t* at = guarded.Place(image.data(), image.size());
        EXPECT_EQ(OffsetOf(FindPatternInRange(at, image.size(), pattern.bytes.data(), pattern.mask.c_str()), at), c.expected)
            << c.what;
    }
}

// Every small size and every start offset, against the plain scan, on three kinds of image: a small
// alphabet (many partial and repeated matches), uniform random bytes, and code-like bytes.
TEST(FindPatternInRange, AgreesWithPlainScanOnSmallImages) {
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
            for (size_t offset = 0; offset <= size; ++offset) {
                for (size_t n : lengths) {
                    if (offset + n > size + 1) continue;  // one length past the image's end is tried
                    std::vector<uint8_t> pattern(n);
                    std::string mask(n, 'x');
                    for (size_t j = 0; j < n; ++j) {
                        pattern[j] = offset + j < size ? at[offset + j] : static_cast<uint8_t>(byte(rng));
                        if (coin(rng) == 0) mask[j] = '?';
                    }
                    if (coin(rng) == 0) pattern[n / 2] ^= 0x01;  // often absent, sometimes found elsewhere
                    const uintptr_t expected = ReferenceScan(at, size, pattern.data(), mask.c_str());
                    ASSERT_EQ(FindPatternInRange(at, size, pattern.data(), mask.c_str()), expected)
                        << "kind " << kind << " size " << size << " offset " << offset << " mask " << mask;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 50000);
}

// A module-sized run: patterns shaped like the game's (long, with wildcards), some cut from the
// image, some planted in its last bytes, some absent.
TEST(FindPatternInRange, AgreesWithPlainScanOnCodeImage) {
    constexpr size_t kSize = 1 << 20;
    GuardedImage guarded(kSize);
    std::vector<uint8_t> bytes(kSize);
    std::mt19937 rng(7);
    codeimage::FillCodeLike(bytes.data(), kSize, rng);
    const char* planted[] = {
        "33 DB 89 9F ?? 02 00 00 41 BC 04 00 00 00 65 48 8B 04 25 58 00",
        "44 8D 46 05 48 8D ?? ?? ?? ?? ?? 48 8D 4D D8 E8",
        "4C 75 61 47 6C 75 65 3A 3A 42 69 6E 64 43 6C 61 73 73 20 2D",
        "81 F9 B8 0B 00 00 ?? ??",
    };
    // Each planted pattern ends exactly on the image's last byte, each in turn.
    for (const char* text : planted) {
        const auto p = ParsePattern(text);
        std::vector<uint8_t> copy = bytes;
        memcpy(copy.data() + kSize - p.bytes.size(), p.bytes.data(), p.bytes.size());
        const uint8_t* at = guarded.Place(copy.data(), kSize);
        const uintptr_t found = FindPatternInRange(at, kSize, p.bytes.data(), p.mask.c_str());
        EXPECT_EQ(found, ReferenceScan(at, kSize, p.bytes.data(), p.mask.c_str())) << text;
        EXPECT_NE(found, 0u) << text;
    }
    const uint8_t* at = guarded.Place(bytes.data(), kSize);
    std::uniform_int_distribution<size_t> where(0, kSize - 64);
    std::uniform_int_distribution<size_t> length(4, 32);
    std::uniform_int_distribution<int> coin(0, 3);
    int found = 0;
    for (int k = 0; k < 300; ++k) {
        const size_t n = length(rng), offset = where(rng);
        std::vector<uint8_t> pattern(at + offset, at + offset + n);
        std::string mask(n, 'x');
        for (size_t j = 0; j < n; ++j)
            if (coin(rng) == 0) mask[j] = '?';
        if (k % 3 == 0) pattern[n - 1] ^= 0x5A;
        const uintptr_t expected = ReferenceScan(at, kSize, pattern.data(), mask.c_str());
        ASSERT_EQ(FindPatternInRange(at, kSize, pattern.data(), mask.c_str()), expected) << "mask " << mask;
        found += expected != 0;
    }
    EXPECT_GT(found, 150);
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
