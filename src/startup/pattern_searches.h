// Game code that is not exported, found at start-up by byte pattern in the loaded game images, and the
// three small code patches made in the same pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostapi/pattern_scanner.h"

// False for the one game build whose executable is 4049408 bytes (its frame table lies 8 bytes lower).
// The searches also fill `MainAppObject` (hostapi/host_globals.h) and the pattern-found game functions.
extern bool HostBuildVariant;

enum class GameImage : uint8_t { Exe, Game, Engine };

// What a search's first match m becomes.
enum class PatternRule : uint8_t {
    Match,             // m + offset
    Rel32,             // target of the rel32 stored at m + offset
    ValueAtRel32,      // the 8-byte value at the target of the rel32 at m + offset
    FrameTable,        // two code addresses below the text at m (build-dependent distance)
    SmallScreenFloat,  // patch: a UI float beside the table (small screens only)
    Limit3000,         // patch: the immediate 3000 becomes 10000
    RangedRetaliation, // patch: a conditional jump becomes two no-ops (when enabled in the settings)
};

struct PatternScan {
    const char* role;   // the name of what it finds, in the code
    const char* what;   // the same for a reader of the report; the searches whose result is not used only
                        // confirm a game build that Kelvane knows
    GameImage image;
    const char* bytes;  // as many bytes as the mask has characters; may hold zeros
    const char* mask;   // 'x' must be equal, '?' any byte
    PatternRule rule;
    int32_t offset;
    void (*store)(uintptr_t address);  // the role's pointer; null when only the match matters
};

inline constexpr int kPatternScanCount = 37;
extern const PatternScan PatternScans[kPatternScanCount];

// The module names of the game images, as the game's folder lays them out.
const char* GameImageName(GameImage image);

// Where the searches read a game image: ReadableGameImage in the running game, other memory in tests.
using ImageLocator = std::vector<MemoryRun> (*)(GameImage image);

// The committed, readable memory of a loaded game image; each image is looked up only once per process.
std::vector<MemoryRun> ReadableGameImage(GameImage image);

// Runs the 37 searches in order and applies the patches. The searches of one image are made in one pass
// over it, when the first of them runs; each still gets the first match that a scan of its own, made
// at its turn (after the patches before it), would find. Returns 0, or the number (1-based) of the
// first required search that found nothing; no later search has then run.
int RunPatternSearches(ImageLocator locate);

// What each search of the last pass gave: its first match (0 when none or not run) and what the
// rule made of it (the role's address, or for the patches the address written).
struct PatternOutcome {
    bool ran;
    uintptr_t match;
    uintptr_t result;
    uintptr_t second;  // HudUpdate, beside GameFrame
};
extern PatternOutcome PatternOutcomes[kPatternScanCount];
extern double PatternSearchMilliseconds;  // how long the last pass took, patches included

// One line per search on the debug output ("Kelvane: search 1 ConsoleInit: match 0x... -> 0x..."),
// for whoever has to find out why a game build is refused.
void ReportPatternSearches();

// The size of "<current directory>\x64\Ashvale.exe", or -1 when it cannot be had.
int64_t GameExecutableSize();

// The screen-size option of the game (width, height); false when the game gives none.
bool ReadScreenSizeOption(int& width, int& height);
