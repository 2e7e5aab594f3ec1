/*
 * Runs a fixed table of byte-pattern searches over three loaded game images at start-up. Each
 * first match is turned into a function or data address by its row's rule, or a small patch is
 * written there, and the result goes to the row's store callback. RunPatternSearches clears the
 * outcomes and times RunSearches, which walks the table in order. It stops at the first required
 * search that is not found or whose rule would read outside the image. FirstMatches scans each
 * image once for all its rows and refreshes later matches after a patch writes into that image.
 * ReportPatternSearches must come afterwards: it reads only PatternOutcomes and
 * PatternSearchMilliseconds to print one debug line per search and a summary.
 */
#include "startup/pattern_searches.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/pattern_scanner.h"
#include "startup/settings.h"

// Stays true unless the executable's size, checked when the small-screen row is reached, equals
// kVariantExecutableSize. A FrameTable row then steps back kVariantFrameTableDistance instead of
// kFrameTableDistance.
bool HostBuildVariant = true;
// One entry per row of PatternScans, at the same index. RunPatternSearches clears them all first,
// so a row left with ran false was skipped or never reached.
PatternOutcome PatternOutcomes[kPatternScanCount];
// Wall time of the last RunSearches, from the performance counter; only the summary line reads it.
double PatternSearchMilliseconds = 0.0;

namespace {

// Writes an address into the global named by the template argument, cast to that global's own
// pointer type. Each instantiation is a plain function, so a table row can hold it as its store
// callback.
template <auto& Pointer>
void Store(uintptr_t address) {
    // remove_reference_t turns the deduced reference into the global's type, so the cast yields
    // the pointer type itself.
    Pointer = reinterpret_cast<std::remove_reference_t<decltype(Pointer)>>(address);
}

// Compared exactly with GameExecutableSize's answer; any other size, or its -1 on failure, leaves
// HostBuildVariant true.
constexpr int64_t kVariantExecutableSize = 4049408;
// Distances back from the FrameTable match to the first of its two pointers; the second lies 8
// bytes below that one.
constexpr intptr_t kFrameTableDistance = 128;
constexpr intptr_t kVariantFrameTableDistance = 136;

// The float found 24 bytes before the small-screen match decides where kSmallScreenValue is
// written; see PatchSmallScreenFloat.
constexpr float kHalf = 0.5f;
constexpr float kOne = 1.0f;
constexpr float kSmallScreenValue = 0.3f;
// Both bounds are inclusive: 1920x1080 counts as small, while 1921 wide or 1081 high does not.
constexpr int kMaxSmallScreenWidth = 1920;
constexpr int kMaxSmallScreenHeight = 1080;
// Option index handed to GetInt2 to read the screen's width and height.
constexpr int32_t kScreenSizeOption = 0;

constexpr uint8_t kLimit10000[] = {0x10, 0x27};  // low half of the immediate 10000
// Written at offset 9 of the ranged-retaliation match; PatchLength reports the same two bytes.
constexpr uint8_t kTwoNops[] = {0x90, 0x90};

// Whether [address, address + size) lies in readable pages of the image that holds `match`. The rules read only
// there: on another game build a stray match may point anywhere, and a fault here would be inside the entry point.
bool InImage(uintptr_t match, uintptr_t address, size_t size) {
    // home describes the page holding the match. Every region of the range must share its
    // AllocationBase, so a read never leaves the image the match was found in.
    MEMORY_BASIC_INFORMATION home{}, info{};
    // A range that wraps past the top of the address space counts as outside, as does a match
    // VirtualQuery can't describe.
    if (address + size < address || !VirtualQuery(reinterpret_cast<const void*>(match), &home, sizeof home))
        return false;
    // Any of these protections allows reading; PAGE_NOACCESS or PAGE_EXECUTE alone do not.
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Walks region by region, each step jumping to the end of the region just queried, so a span
    // crossing regions with different protections is checked piece by piece. A zero size checks
    // nothing and succeeds.
    for (uintptr_t at = address; at < address + size;
         at = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize) {
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
        // Reserved or free pages, or pages of another allocation, end the check with false.
        if (info.State != MEM_COMMIT || info.AllocationBase != home.AllocationBase) return false;
        // A guard page would raise an exception on first touch, so it counts as unreadable.
        if ((info.Protect & kReadable) == 0 || (info.Protect & PAGE_GUARD) != 0) return false;
    }
    return true;
}

template <class T>
bool ReadInImage(uintptr_t match, uintptr_t address, T& value) {
    // Copies only after InImage has accepted the whole sizeof(T) span; on false, value is left as
    // it was.
    if (!InImage(match, address, sizeof value)) return false;
    // memcpy makes no alignment demand on the raw address.
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return true;
}

// Decodes a 32-bit displacement stored at field; the target is relative to the end of the 4-byte
// field. For example, field 0x1000 holding -16 gives 0x1000 + 4 - 16 = 0xFF4.
bool Rel32Target(uintptr_t match, uintptr_t field, uintptr_t& target) {
    int32_t displacement;
    if (!ReadInImage(match, field, displacement)) return false;
    // Widening through intptr_t keeps the sign, so negative displacements reach backwards.
    target = field + 4 + static_cast<intptr_t>(displacement);
    return true;
}

// The float must equal the expected value exactly; an unreadable address simply gives false.
bool FloatAt(uintptr_t match, uintptr_t address, float expected) {
    float value;
    return ReadInImage(match, address, value) && value == expected;
}

// Returns the address written, or 0.
uintptr_t PatchSmallScreenFloat(uintptr_t m) {
    // If 0.5 sits 24 bytes before the match, it is overwritten in place; if 1.0 sits there, the
    // write goes 4 bytes lower. For example, m = 0x5000 with 1.0 at 0x4FE8 patches 0x4FE4; any
    // other value writes nothing.
    const uintptr_t at = FloatAt(m, m - 24, kHalf) ? m - 24 : FloatAt(m, m - 24, kOne) ? m - 28 : 0;
    // A refused write also returns 0, which RunSearches treats as nothing patched rather than as a
    // failure.
    if (at == 0 || !PatchBytes(reinterpret_cast<void*>(at), &kSmallScreenValue, sizeof kSmallScreenValue)) return 0;
    return at;
}

uintptr_t Patch(uintptr_t at, const uint8_t* bytes, int32_t length) {
    // Same convention as the small-screen patch: the patched address, or 0 when PatchBytes
    // refuses.
    return PatchBytes(reinterpret_cast<void*>(at), bytes, length) ? at : 0;
}

bool SmallScreen() {
    int width = 0, height = 0;
    // If the engine or its options don't exist yet, the screen is not taken as small and the patch
    // is skipped.
    if (!ReadScreenSizeOption(width, height)) return false;
    return width <= kMaxSmallScreenWidth && height <= kMaxSmallScreenHeight;
}

// One game image as the loader has it mapped.
struct ImageRange {
    const uint8_t* base = nullptr;
    size_t size = 0;
};

// A module that is not loaded, or whose information can't be read, gives a null base and size 0;
// ReadableGameImage turns that into an empty run list.
ImageRange LoadedImage(const char* module) {
    ImageRange range;
    const HMODULE handle = GetModuleHandleA(module);
    MODULEINFO info{};
    if (handle && GetModuleInformation(GetCurrentProcess(), handle, &info, sizeof info)) {
        range.base = static_cast<const uint8_t*>(info.lpBaseOfDll);
        range.size = info.SizeOfImage;
    }
    return range;
}

}  // namespace

// In the game's order: the first required search that fails ends start-up, so the order matters.
const PatternScan PatternScans[kPatternScanCount] = {
    /*  1 */ {"ConsoleInit", "console set-up", GameImage::Exe, "\x48\x8B\x06\xBA\x01\x00\x00\x00\x48\x8B\xCE\xFF\x10", "xxxxxxxxxxxxx", PatternRule::Rel32, -9, &Store<host::ConsoleInit>},
    /*  2 */ {"BuildLifeDisplayLine", "life display line", GameImage::Exe, "\x48\x89\x68\x10\x48\x89\x70\x18\x4C\x8B\xFA\x48", "xxxxxxxxxxxx", PatternRule::Match, -28, &Store<host::BuildLifeDisplayLine>},
    /*  3 */ {"LifeManaValueText", "life and mana value text", GameImage::Exe, "\x48\x83\xEC\x28\xF2\x41\x0F\x10\x00\x4C\x8D\x44\x24\x30\x66\x0F", "xxxxxxxxxxxxxxxx", PatternRule::Match, 0, &Store<host::LifeManaValueText>},
    /*  4 */ {"UnusedPattern04", "game build check", GameImage::Exe, "\x55\x48\x8B\xEC\x48\x83\xEC\x40\x0F\x29\x74\x24\x30", "xxxxxxxxxxxxx", PatternRule::Match, -10, nullptr},
    /*  5 */ {"UnusedPattern05", "game build check", GameImage::Exe, "\x48\x89\x44\x24\x20\x4C\x8B\xCF\x44\x8B\xC6\x49\x8B\xD6\xE8", "xxxxxxxxxxxxxxx", PatternRule::Rel32, 15, nullptr},
    /*  6 */ {"UnusedPattern06", "game build check", GameImage::Exe, "\x5B\xC3\xCC\xCC\xCC\xCC\xCC\xCC\x48\x8B\xC4\x55\x48\x8D\x68\xA1", "xxxxxxxxxxxxxxxx", PatternRule::Match, 8, nullptr},
    /*  7 */ {"SmallScreenFloatPatch", "small-screen interface patch", GameImage::Exe, "\x00\x00\x00\x00\xCD\xCC\x4C\x3F\x00\x00\x80\x3E", "xxxxxxxxxxxx", PatternRule::SmallScreenFloat, 0, nullptr},
    /*  8 */ {"HeroRecordList", "hero record list", GameImage::Exe, "\x33\xDB\x89\x9F\x00\x02\x00\x00\x41\xBC\x04\x00\x00\x00\x65\x48\x8B\x04\x25\x58\x00", "xxxx?xxxxxxxxxxxxxxxx", PatternRule::Rel32, 81, &Store<host::HeroRecordList>},
    /*  9 */ {"CrucibleForceMode", "Crucible mode choice", GameImage::Exe, "\x89\x83\xA0\x00\x00\x00\x33\xC9\x2B\x83", "xxxxxxxxxx", PatternRule::Rel32, -4, &Store<host::CrucibleForceMode>},
    /* 10 */ {"SessionStart", "session start", GameImage::Exe, "\x0F\xB6\xFA\x48\x8B\xD9\x48\x8B\x81\xF8\x00\x00\x00\x83\xB8", "xxxxxxxxxxxxxxx", PatternRule::Rel32, 49, &Store<host::SessionStart>},
    /* 11 */ {"CrucibleQuestReset", "Crucible quest reset", GameImage::Exe, "\xC6\x44\x24\x28\x01\x44\x89\x74\x24\x20\x4C\x8D\x4C\x24\x70", "xxxxxxxxxxxxxxx", PatternRule::Rel32, 26, &Store<host::CrucibleQuestReset>},
    /* 12 */ {"UnusedPattern12", "game build check", GameImage::Exe, "\x88\x44\x24\x20\x45\x33\xC9\x45\x8B\xC6\x48\x8D", "xxxxxxxxxxxx", PatternRule::Rel32, 18, nullptr},
    /* 13 */ {"GroundItemLabels", "ground item labels", GameImage::Exe, "\x48\x8D\x68\xA1\x48\x81\xEC\x00\x01\x00\x00\x48\xC7\x44\x24\x30\xFE\xFF\xFF\xFF\x48\x89\x58\x10", "xxxxxxxxxxxxxxxxxxxxxxxx", PatternRule::Rel32, 109, &Store<host::GroundItemLabels>},
    /* 14 */ {"AddGroundItemLabel", "one ground item label", GameImage::Exe, "\x41\x56\x48\x8D\x6C\x24\x80\x48\x81\xEC\x80\x01", "xxxxxxxxxxxx", PatternRule::Match, -5, &Store<host::AddGroundItemLabel>},
    /* 15 */ {"MainAppObject", "application object", GameImage::Exe, "\x0F\x57\xC0\xF3\x0F\x7F\x45\xA8\x45\x33", "xxxxxxxxxx", PatternRule::ValueAtRel32, -4, &Store<MainAppObject>},
    /* 16 */ {"UnusedPattern16", "game build check", GameImage::Engine, "\x48\x83\xEC\x58\xF3\x41\x0F\x10\x10\xF3\x0F\x5C\x12\xF3\x41\x0F", "xxxxxxxxxxxxxxxx", PatternRule::Match, 0, nullptr},
    /* 17 */ {"UnusedPattern17", "game build check", GameImage::Exe, "\x8B\x44\x24\x20\x48\x83\xC4\x48\xC3\xCC\xCC\xCC\x48\x83\xEC\x48\x48\x8D\x4C\x24\x20\xFF", "xxxxxxxxxxxxxxxxxxxxxx", PatternRule::Match, 12, nullptr},
    /* 18 */ {"LookupObjectById", "object lookup by id", GameImage::Exe, "\x48\xB8\x25\x23\x22\x84\xE4\x9C\xF2\xCB\x44\x0F\xB6\xC3", "xxxxxxxxxxxxxx", PatternRule::Match, -55, &Store<host::LookupObjectById>},
    /* 19 */ {"UnusedPattern19", "game build check", GameImage::Game, "\x00\x48\x8B\x55\xB7\x48\x83\xFA\x10\x72", "xxxxxxxxxx", PatternRule::Rel32, -19, nullptr},
    /* 20 */ {"UnusedPattern20", "game build check", GameImage::Game, "\x4C\x8D\x4C\x24\x30\x45\x8B\xC7\x48\x8B\xD3\x49\x8B\xCD\xE8", "xxxxxxxxxxxxxxx", PatternRule::Rel32, 15, nullptr},
    /* 21 */ {"AttributeJitter", "item attribute rolls", GameImage::Game, "\x48\x89\x44\x24\x78\x48\x8B\xD3\x48\x8B\xC8", "xxxxxxxxxxx", PatternRule::Rel32, -29, &Store<host::AttributeJitter>},
    /* 22 */ {"GetSoundPak", "sound packs", GameImage::Game, "\x48\x8B\xCF\xFF\x50\x28\x33\xDB\x8B\xD3\x48\x85\xC0\x74\x0F\x38\x10", "xxxxxxxxxxxxxxxxx", PatternRule::Rel32, 23, &Store<host::GetSoundPak>},
    /* 23 */ {"CrucibleQuery", "Crucible mod list", GameImage::Exe, "\x44\x8D\x46\x05\x48\x8D\x00\x00\x00\x00\x00\x48\x8D\x4D\xD8\xE8", "xxxxxx?????xxxxx", PatternRule::Match, -80, &Store<host::CrucibleQuery>},
    /* 24 */ {"UnusedPattern24", "game build check", GameImage::Exe, "\x85\xD2\x0F\x85\x00\x00\x00\x00\x48\xC7\x45\xBF\x0F\x00\x00\x00\x33", "xxxx?xxxxxxxxxxxx", PatternRule::Match, -41, nullptr},
    /* 25 */ {"RenderUI", "interface drawing", GameImage::Exe, "\x49\x83\xCD\xFF\x41\x80", "xxxxxx", PatternRule::Rel32, -73, &Store<host::RenderUI>},
    /* 26 */ {"UnusedPattern26", "game build check", GameImage::Exe, "\x41\x56\x48\x8D\x6C\x24\x80\x48\x81\xEC\x80", "xxxxxxxxxxx", PatternRule::Rel32, 45, nullptr},
    /* 27 */ {"CreateMenuPlayer", "main-menu hero creation", GameImage::Exe, "\x48\x89\x70\x20\x49\x8B\xF9\x48\x8B\xD9\xE8", "xxxxxxxxxxx", PatternRule::Rel32, 11, &Store<host::CreateMenuPlayer>},
    /* 28 */ {"AttachMenuPlayer", "main-menu hero placement", GameImage::Exe, "\x48\x8B\x49\x20\x48\x3B\xC8\x74", "xxxxxxxx", PatternRule::Match, -18, &Store<host::AttachMenuPlayer>},
    /* 29 */ {"SetupMenuPlayer", "main-menu hero set-up", GameImage::Exe, "\x48\x8B\x41\x28\x48\x8D\x59\x20\x48\x8D\x4C", "xxxxxxxxxxx", PatternRule::Match, -15, &Store<host::SetupMenuPlayer>},
    /* 30 */ {"GameFrame, HudUpdate", "frame and HUD update", GameImage::Exe, "LuaGlue::BindClass -", "xxxxxxxxxxxxxxxxxxxx", PatternRule::FrameTable, 0, nullptr},
    /* 31 */ {"RefreshFrameObject", "frame refresh", GameImage::Exe, "\x48\x83\xEC\x30\x48\x8B\xF9\x48\x89\x5C\x24\x40\x48\x8B", "xxxxxxxxxxxxxx", PatternRule::Rel32, 32, &Store<host::RefreshFrameObject>},
    /* 32 */ {"MeasureText", "text measuring", GameImage::Engine, "\x8B\xAC\x24\x08\x01\x00\x00\x44\x8B\xCD", "xxxxxxxxxx", PatternRule::Rel32, 37, &Store<host::MeasureText>},
    /* 33 */ {"LuaStateSetup", "Lua state set-up", GameImage::Engine, "\x48\x89\x5C\x24\x50\x48\x89\x6C\x24\x58\x48\x89\x74\x24\x60\x41\x0F", "xxxxxxxxxxxxxxxxx", PatternRule::Rel32, 53, &Store<host::LuaStateSetup>},
    /* 34 */ {"Limit3000Patch", "limit patch (3000 to 10000)", GameImage::Exe, "\x81\xF9\xB8\x0B\x00\x00\x00\x00", "xxxxxx??", PatternRule::Limit3000, 2, nullptr},
    /* 35 */ {"RangedRetaliationPatch", "ranged retaliation patch", GameImage::Game, "\x0F\x84\x00\x00\x00\x00\x83\xF8\x01\x75\x00\x45\x0F\x2F\xD0", "xx?xxxxxxx?xxxx", PatternRule::RangedRetaliation, 9, nullptr},
    /* 36 */ {"UnusedPattern36", "game build check", GameImage::Exe, "\x48\x8B\xD9\x48\xC7\x44\x24\x50\x07\x00\x00\x00\x33\xC0", "xxxxxxxxxxxxxx", PatternRule::Match, -18, nullptr},
    /* 37 */ {"ReadMaxLevel", "level caps", GameImage::Game, "\x48\x8B\xFA\x48\x8B\xD9\x48\x8B\x02\x4C\x8D\x05", "xxxxxxxxxxxx", PatternRule::Match, -32, &Store<host::ReadMaxLevel>},
};

// Paths relative to the game folder, passed as they are to GetModuleHandleA by LoadedImage.
const char* GameImageName(GameImage image) {
    switch (image) {
        case GameImage::Exe: return "x64/Ashvale.exe";
        case GameImage::Game: return "x64/Game.dll";
        case GameImage::Engine: return "x64/Engine.dll";
    }
    return "";
}

std::vector<MemoryRun> ReadableGameImage(GameImage image) {
    // Resolving a module by its relative path costs the loader about a millisecond, far more than
    // the scan itself: each of the three images is looked up once.
    static const ImageRange images[] = {LoadedImage(GameImageName(GameImage::Exe)),
                                        LoadedImage(GameImageName(GameImage::Game)),
                                        LoadedImage(GameImageName(GameImage::Engine))};
    // The cache is indexed by the enum's integer value, so its entries must keep the order Exe,
    // Game, Engine. It is filled on the first call only, so an image loaded later is never seen.
    const ImageRange& range = images[static_cast<int>(image)];
    return range.base ? ReadableRuns(range.base, range.size) : std::vector<MemoryRun>{};
}

// Reads the executable's size through the current directory, not through any module's path.
// Returns -1 when the directory or file can't be read, or when the name is a folder.
int64_t GameExecutableSize() {
    // No fixed-size buffer: a deep game folder must neither cut the path nor overrun it.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return -1;
    std::wstring path(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, path.data());
    // A result at or above needed means the directory grew between the two calls, which counts as
    // failure.
    if (length == 0 || length >= needed) return -1;
    path.resize(length);
    path += L"\\x64\\Ashvale.exe";
    // Past MAX_PATH only the long-path form reaches the file (a network path keeps its own form).
    if (path.size() >= MAX_PATH && path.rfind(L"\\\\", 0) != 0) path.insert(0, L"\\\\?\\");
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    // Joins the two 32-bit halves; for example, high 1 and low 0 give 4294967296.
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// False while the engine or its options object is absent; otherwise width and height hold what
// GetInt2 leaves in them.
bool ReadScreenSizeOption(int& width, int& height) {
    GAME::Engine* engine = GetEngine();
    if (engine == nullptr) return false;
    GAME::Options* options = host::Engine::GetOptions(engine);
    if (options == nullptr) return false;
    host::Options::GetInt2(options, kScreenSizeOption, width, height);
    return true;
}

namespace {

PatternRef PatternOf(int index) {
    // Views the row's bytes as unsigned, together with its mask, without copying either.
    return {reinterpret_cast<const uint8_t*>(PatternScans[index].bytes), PatternScans[index].mask};
}

// The first match of every search: one pass over an image for all of its searches, made when the first
// of them runs, and brought up to date whenever a patch writes into that image.
class FirstMatches {
public:
    explicit FirstMatches(ImageLocator locate) : locate_(locate) {}

    // The first row asked for in an image triggers one combined scan of that image. Later calls
    // only read the stored first match, which is 0 when the pattern was not found.
    uintptr_t Of(int index) {
        const int image = static_cast<int>(PatternScans[index].image);
        if (!searched_[image]) Search(image);
        return first_[index];
    }

    // A patch of search `index` wrote `length` bytes at `at`: the later searches of its image see them.
    void Written(int index, uintptr_t at, size_t length) {
        // Only rows after index in the same image are refreshed: earlier rows have already run,
        // and a write in one image can't move matches in another.
        const GameImage image = PatternScans[index].image;
        // Each later row's old first match and the written span go to FirstMatchAfterWrite, whose
        // answer replaces it.
        for (int k = index + 1; k < kPatternScanCount; ++k)
            if (PatternScans[k].image == image)
                first_[k] = FirstMatchAfterWrite(runs_[static_cast<int>(image)], PatternOf(k), first_[k], at, length);
    }

private:
    void Search(int image) {
        // Set before scanning, so each image is scanned at most once per FirstMatches.
        searched_[image] = true;
        runs_[image] = locate_(static_cast<GameImage>(image));
        int indices[kPatternScanCount];
        PatternRef patterns[kPatternScanCount];
        uintptr_t found[kPatternScanCount];
        int count = 0;
        // Collects this image's rows with their table indices, so the scanner's answers, given in
        // pattern order, map back onto first_.
        for (int k = 0; k < kPatternScanCount; ++k) {
            if (static_cast<int>(PatternScans[k].image) != image) continue;
            indices[count] = k;
            patterns[count++] = PatternOf(k);
        }
        // One pass over the runs for all patterns of the image at once; found[i] answers
        // patterns[i].
        FindPatternsInRuns(runs_[image], {patterns, static_cast<size_t>(count)}, found);
        for (int i = 0; i < count; ++i) first_[indices[i]] = found[i];
    }

    ImageLocator locate_;
    // One slot per GameImage, indexed by its integer value like ReadableGameImage's cache.
    bool searched_[3] = {};
    // Kept after the scan so that Written can search the same runs again.
    std::vector<MemoryRun> runs_[3];
    // 0 both before an image is searched and when its pattern has no match.
    uintptr_t first_[kPatternScanCount] = {};
};

// Bytes each patch rule writes, handed to Written; rules that don't patch report 0.
size_t PatchLength(PatternRule rule) {
    switch (rule) {
        case PatternRule::SmallScreenFloat: return sizeof kSmallScreenValue;
        case PatternRule::Limit3000: return sizeof kLimit10000;
        case PatternRule::RangedRetaliation: return sizeof kTwoNops;
        default: return 0;
    }
}

// Returns the 1-based number of the first required search that failed, or 0 when every row went
// through.
int RunSearches(ImageLocator locate) {
    FirstMatches matches(locate);
    for (int index = 0; index < kPatternScanCount; ++index) {
        const PatternScan& scan = PatternScans[index];
        if (scan.rule == PatternRule::SmallScreenFloat) {
            // The build is told apart by its executable's size before the float search.
            if (GameExecutableSize() == kVariantExecutableSize) HostBuildVariant = false;
            // On a larger screen, or when no size can be read, the row is skipped with ran still
            // false, and the report explains it through WhyNotRun.
            if (!SmallScreen()) continue;
        }
        // Skipped the same way unless the setting PatchRangedRetaliation is on.
        if (scan.rule == PatternRule::RangedRetaliation && !PatchRangedRetaliation) continue;

        PatternOutcome& outcome = PatternOutcomes[index];
        // The first use of an image triggers its combined scan here.
        const uintptr_t m = matches.Of(index);
        // ran and match are set before the rule runs, so a row that fails below still records
        // where its pattern was found.
        outcome.ran = true;
        outcome.match = m;
        const bool isPatch = scan.rule == PatternRule::SmallScreenFloat || scan.rule == PatternRule::Limit3000 ||
                             scan.rule == PatternRule::RangedRetaliation;
        if (m == 0) {
            if (isPatch) continue;  // the game code then stays as it is
            // A missing required pattern ends the run: later rows keep ran false and their store
            // callbacks are never called.
            return index + 1;
        }

        // A rule that would read outside the image fails like a pattern that is not there.
        bool read = true;
        switch (scan.rule) {
            case PatternRule::Match:
                // No memory is read: the address is just the match moved by the offset, so -28
                // lands 28 bytes before it.
                outcome.result = m + scan.offset;
                break;
            case PatternRule::Rel32:
                // The offset locates a 32-bit displacement, and the result is the address it
                // points to.
                read = Rel32Target(m, m + scan.offset, outcome.result);
                break;
            case PatternRule::ValueAtRel32: {
                uintptr_t slot = 0;
                // One step more than Rel32: the result is the uintptr_t value stored at the
                // displaced address.
                read = Rel32Target(m, m + scan.offset, slot) && ReadInImage(m, slot, outcome.result);
                break;
            }
            case PatternRule::FrameTable: {
                // The two pointers sit at a distance from the match that depends on the build.
                // result is the one at q, and second is the one 8 bytes below it.
                const uintptr_t q = m - (HostBuildVariant ? kFrameTableDistance : kVariantFrameTableDistance);
                read = ReadInImage(m, q, outcome.result) && ReadInImage(m, q - 8, outcome.second);
                if (!read) break;
                // This row's store is null, so both globals are written here and the store step
                // does nothing.
                Store<host::GameFrame>(outcome.result);
                Store<host::HudUpdate>(outcome.second);
                break;
            }
            case PatternRule::SmallScreenFloat:
                // Patch rules set result to the address written, or 0, but leave read true, so a
                // patch that can't be made never stops start-up.
                outcome.result = PatchSmallScreenFloat(m);
                break;
            case PatternRule::Limit3000:
                outcome.result = Patch(m + scan.offset, kLimit10000, sizeof kLimit10000);
                break;
            case PatternRule::RangedRetaliation:
                outcome.result = Patch(m + scan.offset, kTwoNops, sizeof kTwoNops);
                break;
        }
        // Both addresses are cleared, but ran and match stay. This lets the report tell a target
        // outside the game apart from a pattern that was not found.
        if (!read) {
            outcome.result = outcome.second = 0;
            return index + 1;
        }
        // Only an actual write refreshes later matches in the same image, so those searches see
        // the patched bytes.
        if (isPatch && outcome.result != 0) matches.Written(index, outcome.result, PatchLength(scan.rule));
        // Rows with a null store only prove that their pattern is there.
        if (scan.store) scan.store(outcome.result);
    }
    return 0;
}

}  // namespace

int RunPatternSearches(ImageLocator locate) {
    // Clears every outcome first, so a row that keeps ran false really was skipped or never
    // reached in this run.
    for (PatternOutcome& outcome : PatternOutcomes) outcome = {};
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const int failed = RunSearches(locate);
    QueryPerformanceCounter(&end);
    // Counter ticks are converted to milliseconds; for example, 50,000 ticks at 10,000,000 per
    // second give 5.0 ms.
    PatternSearchMilliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                static_cast<double>(frequency.QuadPart);
    return failed;
}

namespace {

// The same three rules as RunSearches' isPatch; the reports use it to tell patches from plain
// searches.
bool IsPatch(PatternRule rule) {
    return rule == PatternRule::SmallScreenFloat || rule == PatternRule::Limit3000 ||
           rule == PatternRule::RangedRetaliation;
}

// Why a search did not run: after a failed search nothing runs, the two optional ones follow their conditions.
void WhyNotRun(int index, int stoppedAt, char* out, size_t size) {
    const PatternRule rule = PatternScans[index].rule;
    // The screen size is read again here, so the message shows the screen as it is when the report
    // runs.
    int width = 0, height = 0;
    // Every row after the stopping search is blamed on the stop, whatever its rule. A small-screen
    // row whose size can't be read falls through to the last message.
    if (stoppedAt != 0 && index + 1 > stoppedAt)
        std::snprintf(out, size, "start-up stopped at search %d", stoppedAt);
    else if (rule == PatternRule::RangedRetaliation)
        std::snprintf(out, size, "PatchRangedRetaliation is off");
    else if (rule == PatternRule::SmallScreenFloat && ReadScreenSizeOption(width, height))
        std::snprintf(out, size, "the screen, %dx%d, is larger than %dx%d", width, height, kMaxSmallScreenWidth,
                      kMaxSmallScreenHeight);
    else
        std::snprintf(out, size, "the game gives no screen size");
}

// Appends to a bounded line; what does not fit is cut.
struct LineBuilder {
    char* text;
    size_t size;
    size_t used = 0;
    template <class... Args>
    void Add(const char* format, Args... args) {
        // Stops once only the terminating null would still fit.
        if (used + 1 >= size) return;
        const int n = std::snprintf(text + used, size - used, format, args...);
        // snprintf returns the length it wanted, so used is clamped when the text was cut. For
        // example, with size 10 and used 6, adding six characters writes three and used becomes 9.
        // A negative n leaves used alone.
        if (n > 0) used = std::min(size - 1, used + static_cast<size_t>(n));
    }
};

// The searches in one line for the player: how many found and patched, which failed, and why some did not run.
void ReportSearchSummary(int stoppedAt) {
    // Counts come from PatternOutcomes alone. A row that ran without a match joins the not-found
    // list. One with a match counts as found, except the stopping row, whose target lay outside
    // the image.
    int found = 0, patched = 0, notFound = 0;
    // Room for the list of search numbers; a longer list is cut by LineBuilder.
    char notFoundList[160] = {};
    LineBuilder missing{notFoundList, sizeof notFoundList};
    for (int index = 0; index < kPatternScanCount; ++index) {
        const PatternOutcome& o = PatternOutcomes[index];
        if (!o.ran) continue;
        if (o.match == 0) {
            // The first number goes in without a comma, giving lists such as 3, 12.
            missing.Add(notFound++ == 0 ? "%d" : ", %d", index + 1);
        } else if (index + 1 != stoppedAt) {
            ++found;
            // A patch row counts as patched only when it wrote; a patch site found but not written
            // counts as found only.
            if (IsPatch(PatternScans[index].rule) && o.result != 0) ++patched;
        }
    }
    char line[400];
    LineBuilder out{line, sizeof line};
    out.Add("Kelvane: %d searches: %d found, %d patched", kPatternScanCount, found, patched);
    if (notFound > 0) out.Add(", %d not found (search%s %s)", notFound, notFound > 1 ? "es" : "", notFoundList);
    // A stopping row that has a match failed on reading its target, not on finding its pattern.
    if (stoppedAt != 0 && PatternOutcomes[stoppedAt - 1].match != 0)
        out.Add(", 1 found whose target lies outside the game (search %d)", stoppedAt);
    // The searches that did not run, by reason, in the order the reasons first come.
    bool told[kPatternScanCount] = {};
    char why[80], other[80];
    for (int index = 0; index < kPatternScanCount; ++index) {
        // Each reason is reported once: the first untold row gives the reason, and every later
        // untold row with exactly the same message joins its count.
        if (PatternOutcomes[index].ran || told[index]) continue;
        WhyNotRun(index, stoppedAt, why, sizeof why);
        int count = 0;
        // The inner scan starts at index itself, so each group counts at least one row.
        for (int later = index; later < kPatternScanCount; ++later) {
            if (PatternOutcomes[later].ran || told[later]) continue;
            WhyNotRun(later, stoppedAt, other, sizeof other);
            if (std::strcmp(why, other) != 0) continue;
            told[later] = true;
            ++count;
        }
        out.Add(", %d not run because %s", count, why);
    }
    // The instruction-set name depends only on ProcessorHasAvx2.
    out.Add("; %.2f ms (one pass per image, %s)\n", PatternSearchMilliseconds, ProcessorHasAvx2() ? "AVX2" : "SSE2");
    OutputDebugStringA(line);
}

}  // namespace

// Prints one debug line per search and then the summary. It reads only what RunPatternSearches
// left behind, so it must follow that call.
void ReportPatternSearches() {
    // The last search always runs unless one before it failed, and that one is the last that ran.
    int stoppedAt = 0;
    // For example, if search 12 failed, rows up to 12 have ran set and the rest do not, so
    // stoppedAt ends as 12.
    if (!PatternOutcomes[kPatternScanCount - 1].ran)
        for (int index = 0; index < kPatternScanCount; ++index)
            if (PatternOutcomes[index].ran) stoppedAt = index + 1;

    char line[200], why[80];
    for (int index = 0; index < kPatternScanCount; ++index) {
        const PatternOutcome& o = PatternOutcomes[index];
        const PatternScan& scan = PatternScans[index];
        // Widened to unsigned long long to match %#llx on any pointer width.
        const auto match = static_cast<unsigned long long>(o.match);
        const auto result = static_cast<unsigned long long>(o.result);
        const int n = index + 1;
        if (!o.ran) {
            WhyNotRun(index, stoppedAt, why, sizeof why);
            std::snprintf(line, sizeof line, "Kelvane: search %d, %s: not run (%s)\n", n, scan.what, why);
        } else if (o.match == 0) {
            std::snprintf(line, sizeof line, "Kelvane: search %d, %s: not found%s\n", n, scan.what,
                          IsPatch(scan.rule) ? "; the game's code stays as it is" : "");
        } else if (IsPatch(scan.rule)) {
            // result 0 means nothing was written: either the small-screen site held neither
            // expected float, or the write was refused.
            if (o.result != 0)
                std::snprintf(line, sizeof line, "Kelvane: search %d, %s: found at %#llx, patched at %#llx\n", n,
                              scan.what, match, result);
            else
                std::snprintf(line, sizeof line, "Kelvane: search %d, %s: found at %#llx, nothing patched\n", n,
                              scan.what, match);
        } else if (n == stoppedAt) {
            // Only the stopping row can reach here with a match, since a missing pattern took the
            // branch above; its target read failed.
            std::snprintf(line, sizeof line,
                          "Kelvane: search %d, %s: found at %#llx, but what it leads to lies outside the game\n", n,
                          scan.what, match);
        } else if (scan.rule == PatternRule::FrameTable) {
            // FrameTable rows show both pointers read, result first and then second.
            std::snprintf(line, sizeof line, "Kelvane: search %d, %s: found at %#llx -> %#llx, %#llx\n", n, scan.what,
                          match, result, static_cast<unsigned long long>(o.second));
        } else {
            std::snprintf(line, sizeof line, "Kelvane: search %d, %s: found at %#llx -> %#llx\n", n, scan.what, match,
                          result);
        }
        OutputDebugStringA(line);
    }
    // The summary follows the per-search lines and uses the same stoppedAt.
    ReportSearchSummary(stoppedAt);
}
