// The start-up searches over three images built here, one per game module: every role gets the
// address its rule derives from the first match, a missing required pattern stops the pass at once,
// and the patches follow their conditions.
#include "startup/pattern_searches.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/pattern_scanner.h"
#include "startup/settings.h"
#include "debug_output.h"

namespace {

constexpr size_t kImageSize = 1 << 18;
constexpr size_t kFirstSite = 0x1000;
constexpr size_t kSiteSpacing = 0x800;
constexpr size_t kTargets = 0x30000;

// Three images, filled with bytes that hold none of the patterns, then every pattern placed once.
struct GameImages {
    std::map<std::string, std::vector<uint8_t>> images;
    uintptr_t site[kPatternScanCount] = {};      // where the test put each pattern
    uintptr_t expected[kPatternScanCount] = {};  // what the role must become (0: not checked)
    uintptr_t frameAt[3] = {};                   // the slots at m-144, m-136, m-128 of search 30
    uintptr_t appObjectSlot = 0;

    GameImages() {
        uint32_t seed = 12345;
        for (GameImage image : {GameImage::Exe, GameImage::Game, GameImage::Engine}) {
            std::vector<uint8_t>& bytes = images[GameImageName(image)];
            bytes.resize(kImageSize);
            for (uint8_t& b : bytes) {
                seed = seed * 1103515245u + 12345u;
                b = static_cast<uint8_t>(seed >> 16);
            }
        }
        size_t next[3] = {kFirstSite, kFirstSite, kFirstSite};
        for (int i = 0; i < kPatternScanCount; ++i) {
            const PatternScan& scan = PatternScans[i];
            uint8_t* base = Base(scan.image);
            size_t& at = next[static_cast<int>(scan.image)];
            const size_t n = std::strlen(scan.mask);
            for (size_t j = 0; j < n; ++j)
                if (scan.mask[j] != '?') base[at + j] = static_cast<uint8_t>(scan.bytes[j]);
            site[i] = reinterpret_cast<uintptr_t>(base + at);
            at += kSiteSpacing;
        }
        // The rules look at the first match, which for a pattern contained in another may lie at
        // the other's site.
        for (int i = 0; i < kPatternScanCount; ++i) {
            const PatternScan& scan = PatternScans[i];
            const uintptr_t m = NaiveFirstMatch(scan);
            uint8_t* base = Base(scan.image);
            const uintptr_t target = reinterpret_cast<uintptr_t>(base + kTargets + 16 * i);
            switch (scan.rule) {
                case PatternRule::Match: expected[i] = m + scan.offset; break;
                case PatternRule::Rel32: {
                    const int32_t d = static_cast<int32_t>(target - (m + scan.offset + 4));
                    std::memcpy(reinterpret_cast<void*>(m + scan.offset), &d, 4);
                    expected[i] = target;
                    break;
                }
                case PatternRule::ValueAtRel32: {
                    const int32_t d = static_cast<int32_t>(target - (m + scan.offset + 4));
                    std::memcpy(reinterpret_cast<void*>(m + scan.offset), &d, 4);
                    const uintptr_t value = 0x7654321000ull;
                    std::memcpy(reinterpret_cast<void*>(target), &value, 8);
                    appObjectSlot = target;
                    expected[i] = value;
                    break;
                }
                case PatternRule::SmallScreenFloat: {
                    const float table[2] = {2.0f, 0.5f};  // m-28, m-24
                    std::memcpy(reinterpret_cast<void*>(m - 28), table, sizeof table);
                    break;
                }
                case PatternRule::FrameTable:
                    for (int k = 0; k < 3; ++k) {
                        frameAt[k] = 0x5000 + k;  // stand-ins for three code addresses
                        std::memcpy(reinterpret_cast<void*>(m - 144 + 8 * k), &frameAt[k], 8);
                    }
                    break;
                default: break;
            }
        }
    }

    uint8_t* Base(GameImage image) { return images[GameImageName(image)].data(); }

    uintptr_t NaiveFirstMatch(const PatternScan& scan) {
        const std::vector<uint8_t>& bytes = images[GameImageName(scan.image)];
        const size_t n = std::strlen(scan.mask);
        for (size_t i = 0; i + n <= bytes.size(); ++i) {
            size_t j = 0;
            while (j < n && (scan.mask[j] == '?' || bytes[i + j] == static_cast<uint8_t>(scan.bytes[j]))) ++j;
            if (j == n) return reinterpret_cast<uintptr_t>(bytes.data() + i);
        }
        return 0;
    }

    template <class T>
    T At(uintptr_t address) const {
        T value;
        std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
        return value;
    }
};

GameImages* g_images = nullptr;

std::vector<MemoryRun> TestImage(GameImage image) {
    const std::vector<uint8_t>& bytes = g_images->images.at(GameImageName(image));
    return {{bytes.data(), bytes.size()}};
}

// The game's screen-size option, as the tests set it.
int g_screenWidth = 1920;
int g_screenHeight = 1080;
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(0x1000);
GAME::Options* TestGetOptions(GAME::Engine*) { return reinterpret_cast<GAME::Options*>(0x2000); }
void TestGetInt2(GAME::Options*, int32_t name, int32_t& first, int32_t& second) {
    first = name == 0 ? g_screenWidth : -1;
    second = name == 0 ? g_screenHeight : -1;
}

// Runs in a folder of its own whose x64/Ashvale.exe has the size asked for (or none, for -1).
class PatternSearches : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        host::gEngine = &g_engine;
        host::Engine::GetOptions = TestGetOptions;
        host::Options::GetInt2 = TestGetInt2;

        char dir[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, dir);
        savedDir_ = dir;
        root_ = std::filesystem::temp_directory_path() / ("kelvane_search_" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(root_ / "x64");
        SetCurrentDirectoryW(root_.c_str());
        SetExecutableSize(1234567);
    }
    void TearDown() override {
        // The images go away: nothing may keep pointing into them.
        for (const host::HostPatternPointer& p : host::HostPatternTable()) *p.slot = nullptr;
        MainAppObject = nullptr;
        SetCurrentDirectoryA(savedDir_.c_str());
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        g_images = nullptr;
    }

    // Fresh images and start-up state, as before a game's start.
    void Reset() {
        images_ = std::make_unique<GameImages>();
        g_images = images_.get();
        for (const host::HostPatternPointer& p : host::HostPatternTable()) *p.slot = nullptr;
        MainAppObject = nullptr;
        HostBuildVariant = true;
        PatchRangedRetaliation = true;
        g_screenWidth = 1920;
        g_screenHeight = 1080;
    }

    void SetExecutableSize(int64_t size) {
        const auto exe = root_ / "x64" / "Ashvale.exe";
        std::filesystem::remove(exe);
        if (size < 0) return;
        std::ofstream(exe, std::ios::binary).close();
        std::filesystem::resize_file(exe, static_cast<uintmax_t>(size));
    }

    void Break(int search) {
        auto* first = reinterpret_cast<uint8_t*>(images_->site[search - 1]);
        *first ^= 0x01;
    }

    // The 4 bytes of search 7's table at m-28 and m-24.
    float FloatAt(int distance) { return images_->At<float>(images_->site[6] - distance); }
    void SetFloatAt(int distance, float value) {
        std::memcpy(reinterpret_cast<void*>(images_->site[6] - distance), &value, 4);
    }

    std::unique_ptr<GameImages> images_;
    std::filesystem::path root_;
    std::string savedDir_;
};

void* Pointer(const char* name) {
    for (const host::HostPatternPointer& p : host::HostPatternTable())
        if (std::strcmp(p.pointerName, name) == 0) return *p.slot;
    ADD_FAILURE() << "no pattern pointer " << name;
    return nullptr;
}

TEST_F(PatternSearches, EveryRoleGetsWhatItsRuleDerivesFromTheFirstMatch) {
    ASSERT_EQ(RunPatternSearches(TestImage), 0);
    for (int i = 0; i < kPatternScanCount; ++i) {
        const PatternScan& scan = PatternScans[i];
        EXPECT_TRUE(PatternOutcomes[i].ran) << "search " << i + 1;
        if (scan.store == nullptr || scan.rule == PatternRule::ValueAtRel32) continue;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Pointer(scan.role)), images_->expected[i]) << "search " << i + 1;
    }
    // 26 lies inside 14: its first match is 14's site.
    EXPECT_EQ(PatternOutcomes[25].match, images_->site[13]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(MainAppObject), 0x7654321000ull);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Pointer("GameFrame")), images_->frameAt[2]);  // m-128
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Pointer("HudUpdate")), images_->frameAt[1]);  // m-136
    EXPECT_TRUE(HostBuildVariant);
    for (const host::HostPatternPointer& p : host::HostPatternTable())
        EXPECT_NE(*p.slot, nullptr) << p.pointerName << " was not filled";
}

TEST_F(PatternSearches, TheVariantExecutableSizeMovesTheFrameTable) {
    struct Case {
        int64_t size;
        bool variant;
    };
    for (const Case c : {Case{4049408, false}, Case{4049407, true}, Case{4049409, true}, Case{-1, true}}) {
        HostBuildVariant = true;
        SetExecutableSize(c.size);
        EXPECT_EQ(GameExecutableSize(), c.size);
        ASSERT_EQ(RunPatternSearches(TestImage), 0);
        EXPECT_EQ(HostBuildVariant, c.variant) << c.size;
        const int slot = c.variant ? 2 : 1;  // GameFrame at m-128, or m-136 in the variant
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Pointer("GameFrame")), images_->frameAt[slot]) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Pointer("HudUpdate")), images_->frameAt[slot - 1]) << c.size;
    }
}

TEST_F(PatternSearches, AMissingRequiredPatternStopsThePassThere) {
    for (int broken = 1; broken <= kPatternScanCount; ++broken) {
        if (broken == 7 || broken == 34 || broken == 35) continue;  // optional
        if (broken == 26) continue;  // lies inside 14, so it cannot be broken alone
        Reset();
        Break(broken);
        EXPECT_EQ(RunPatternSearches(TestImage), broken);
        for (int i = broken; i < kPatternScanCount; ++i) EXPECT_FALSE(PatternOutcomes[i].ran) << broken << "/" << i + 1;
        // Patches of the searches before stay; the later ones are not made.
        EXPECT_EQ(FloatAt(24), broken > 7 ? 0.3f : 0.5f) << broken;
        EXPECT_EQ(images_->At<uint16_t>(images_->site[33] + 2), broken > 34 ? 0x2710 : 0x0BB8) << broken;
    }
}

TEST_F(PatternSearches, SmallScreenFloatFollowsScreenSizeAndTheFloatFound) {
    struct Case {
        int width, height;
        float at24;
        float expect28, expect24;
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, 2.0f, 0.3f}, {1920, 1080, 1.0f, 0.3f, 1.0f}, {1280, 720, 0.7f, 2.0f, 0.7f},
        {1921, 1080, 0.5f, 2.0f, 0.5f}, {1920, 1081, 0.5f, 2.0f, 0.5f}, {800, 600, 1.0f, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        Reset();
        SetFloatAt(28, 2.0f);
        SetFloatAt(24, c.at24);
        g_screenWidth = c.width;
        g_screenHeight = c.height;
        ASSERT_EQ(RunPatternSearches(TestImage), 0);
        EXPECT_EQ(FloatAt(28), c.expect28) << c.width << "x" << c.height << " " << c.at24;
        EXPECT_EQ(FloatAt(24), c.expect24) << c.width << "x" << c.height << " " << c.at24;
        EXPECT_EQ(PatternOutcomes[6].ran, c.width <= 1920 && c.height <= 1080);
    }
}

TEST_F(PatternSearches, OptionalPatchesAreMadeOnlyWhenFoundAndAllowed) {
    struct Case {
        bool rangedSetting;
        int broken;  // 0: none
        uint16_t limit;
        bool jumpRemoved;  // the two bytes at m+9 of search 35 became no-ops
    };
    const Case cases[] = {
        {true, 0, 0x2710, true}, {false, 0, 0x2710, false}, {true, 34, 0x0BB8, true}, {true, 35, 0x2710, false},
        {true, 7, 0x2710, true},
    };
    for (const Case& c : cases) {
        Reset();
        PatchRangedRetaliation = c.rangedSetting;
        if (c.broken) Break(c.broken);
        const uint16_t jump = images_->At<uint16_t>(images_->site[34] + 9);
        EXPECT_EQ(RunPatternSearches(TestImage), 0) << c.broken;
        EXPECT_EQ(images_->At<uint16_t>(images_->site[33] + 2), c.limit) << c.broken;
        EXPECT_EQ(images_->At<uint16_t>(images_->site[34] + 9), c.jumpRemoved ? 0x9090 : jump) << c.broken;
        EXPECT_EQ(PatternOutcomes[34].ran, c.rangedSetting);
    }
}

// Search 15 takes the game's application object from the 8 bytes at a rel32 target. Here its pattern lies in an
// image of its own (two committed pages, a third reserved, the second made no-access where a case asks): only a
// target whose 8 bytes lie in readable pages of that image is read; any other fails the search like a missing pattern.
std::vector<MemoryRun> g_appImage;  // its readable memory

std::vector<MemoryRun> ExeAndTheAppObjectImage(GameImage image) {
    std::vector<MemoryRun> runs = TestImage(image);
    if (image == GameImage::Exe) runs.insert(runs.end(), g_appImage.begin(), g_appImage.end());
    return runs;
}

TEST_F(PatternSearches, TheApplicationObjectIsReadOnlyInsideTheImage) {
    constexpr size_t kPage = 0x1000;
    auto* image = static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * kPage, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(VirtualAlloc(image, 2 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
    uint8_t* const m = image + 0x100;
    std::memcpy(m, PatternScans[14].bytes, std::strlen(PatternScans[14].mask));
    const uintptr_t object = 0x12345678ABCull;

    struct Case {
        const char* what;
        intptr_t target;  // from the image's start, or far away
        bool secondPageNoAccess;
        bool found;
    };
    const Case cases[] = {
        {"in the first page", 0x800, false, true},
        {"the last 8 bytes of the committed pages", 2 * kPage - 8, false, true},
        {"crossing into the reserved page", 2 * kPage - 4, false, false},
        {"in the reserved page", 2 * kPage + 0x10, false, false},
        {"crossing into a no-access page", kPage - 4, true, false},
        {"before the image", -0x10, false, false},
        {"far away", 0x70000000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtect(image + kPage, kPage, PAGE_READWRITE, &old));
        uint8_t* const target = image + c.target;
        if (c.found) std::memcpy(target, &object, sizeof object);
        const int32_t displacement = static_cast<int32_t>(target - m);  // the field at m-4 ends at m
        std::memcpy(m - 4, &displacement, sizeof displacement);
        if (c.secondPageNoAccess) {
            ASSERT_TRUE(VirtualProtect(image + kPage, kPage, PAGE_NOACCESS, &old));
        }
        Break(15);  // the copy in the executable's test image
        g_appImage = ReadableRuns(image, 3 * kPage);

        EXPECT_EQ(RunPatternSearches(ExeAndTheAppObjectImage), c.found ? 0 : 15);
        EXPECT_EQ(PatternOutcomes[14].match, reinterpret_cast<uintptr_t>(m));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(MainAppObject), c.found ? object : 0);
        EXPECT_EQ(PatternOutcomes[15].ran, c.found);
        if (!c.found) {
            // The report says where the search stopped, and why.
            DebugOutput output;
            ReportPatternSearches();
            EXPECT_EQ(output.Holding("search 15, application object: found at 0x").size(), 1u);
            EXPECT_EQ(output.Holding(", but what it leads to lies outside the game\n").size(), 1u);
            EXPECT_EQ(output.Holding("not run (start-up stopped at search 15)").size(), 22u);
            // and in one line: the fourteen before it found, the one patch among them made.
            EXPECT_EQ(output.Holding("Kelvane: 37 searches: 14 found, 1 patched, 1 found whose target lies outside "
                                     "the game (search 15), 22 not run because start-up stopped at search 15; ")
                          .size(),
                      1u);
        }
    }
    g_appImage.clear();
    VirtualFree(image, 0, MEM_RELEASE);
}

// The searches of one image are made in one pass before its patches; a later search still finds what a
// scan made after the patch would. A copy of search 8's pattern lies over the bytes at m-28 of search 7,
// which the small-screen patch writes over when the float at m-24 is 1.0, and not when it is 0.5.
TEST_F(PatternSearches, ALaterSearchSeesTheBytesAPatchWrote) {
    struct Case {
        float at24;
        bool copyFound;
    };
    for (const Case c : {Case{1.0f, false}, Case{0.5f, true}}) {
        Reset();
        const PatternScan& scan = PatternScans[7];
        const size_t n = std::strlen(scan.mask);
        auto* copy = reinterpret_cast<uint8_t*>(images_->site[6] - 25 - n);  // its last byte at m-26
        for (size_t j = 0; j < n; ++j) copy[j] = scan.mask[j] == '?' ? 0x00 : static_cast<uint8_t>(scan.bytes[j]);
        SetFloatAt(24, c.at24);
        ASSERT_EQ(RunPatternSearches(TestImage), 0);
        EXPECT_EQ(FloatAt(c.at24 == 1.0f ? 28 : 24), 0.3f);
        EXPECT_EQ(PatternOutcomes[7].match, c.copyFound ? reinterpret_cast<uintptr_t>(copy) : images_->site[7])
            << c.at24;
    }
}

}  // namespace

namespace {

// A game folder deeper than the 260 characters of a fixed path buffer.
TEST(GameExecutableSize, DeepGameFolder) {
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    std::filesystem::path root = std::filesystem::temp_directory_path() / "kelvane_deep";
    std::filesystem::path deep = root;
    while (deep.string().size() < 300) deep /= std::string(40, 'd');
    std::error_code ec;
    std::filesystem::create_directories(deep / "x64", ec);
    ASSERT_FALSE(ec) << ec.message();
    std::ofstream(deep / "x64" / "Ashvale.exe", std::ios::binary).close();
    std::filesystem::resize_file(deep / "x64" / "Ashvale.exe", 4049408);
    if (!SetCurrentDirectoryW(deep.c_str())) {
        std::filesystem::remove_all(root, ec);
        GTEST_SKIP() << "this system cannot make a folder of " << deep.string().size() << " characters current";
    }
    EXPECT_EQ(GameExecutableSize(), 4049408);
    SetCurrentDirectoryA(saved);
    std::filesystem::remove_all(root, ec);
}

}  // namespace
