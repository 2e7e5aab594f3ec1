// Kelvane's console log and its tag additions against the game's own work in the same run:
// - a log line through EngineLogHook (formatted, split, coloured, handed to the console line by line) against the
//   bare formatting of the same text;
// - lookups in a tag table that took our 24 additions without re-dividing its buckets, against the same table with
//   its buckets re-divided as the game would, for a small and a large table.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "gameplay/console.h"
#include "gameplay/content.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_globals.h"
#include "hostapi/tag_map.h"

namespace {

// A console that takes lines and only counts what it is handed.
struct Console {
    static inline std::size_t units = 0;
    static void Print(GAME::GameConsole*, const GameString& line) { units += line.size(); }
    void* table[9] = {};
    alignas(GAME::GameConsole) unsigned char object[0x200] = {};
    alignas(GAME::AppObject) unsigned char app[sizeof(GAME::AppObject)] = {};
    Console() {
        table[GAME::GameConsole::kPrintLineSlot / sizeof(void*)] = reinterpret_cast<void*>(&Print);
        auto* console = reinterpret_cast<GAME::GameConsole*>(object);
        console->vtable = table;
        console->open = 1;
        reinterpret_cast<GAME::AppObject*>(app)->console = console;
        MainAppObject = reinterpret_cast<GAME::AppObject*>(app);
    }
};

// A table of `gameTags` of the game's in `buckets` buckets, then ours added.
struct Table {
    GAME::TagMap map{};
    std::vector<std::string> tags;
    Table(int gameTags, std::uint64_t buckets) {
        map.maxLoadFactor = 1.0f;
        map.head = static_cast<GAME::TagNode*>(hostapi::GameAllocate(sizeof(GAME::TagNode)));
        map.head->next = map.head->prev = map.head;
        map.bucketsBegin = static_cast<GAME::TagNode**>(hostapi::GameAllocate(2 * buckets * sizeof(void*)));
        map.bucketsEnd = map.bucketsCapacity = map.bucketsBegin + 2 * buckets;
        for (auto** b = map.bucketsBegin; b != map.bucketsEnd; ++b) *b = map.head;
        map.mask = buckets - 1;
        map.bucketCount = buckets;
        for (int i = 0; i < gameTags; ++i) tags.push_back("tagGameText" + std::to_string(i));
        for (const TagText& t : OwnTagTexts) tags.emplace_back(t.tag);
        for (const TagText& t : CustomTagTexts) tags.emplace_back(t.tag);
        for (const std::string& tag : tags) InsertTagText(&map, tag, L"text");
    }
    std::size_t FindAll() const {
        std::size_t found = 0;
        for (const std::string& tag : tags) found += FindTag(&map, tag) != nullptr;
        return found;
    }
};

std::uint64_t GameBuckets(std::size_t size) {
    std::uint64_t buckets = 8;
    while (size > buckets) buckets *= buckets < 512 ? 8 : 2;
    return buckets;
}

}  // namespace

int main(int argc, char** argv) {
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int iterations = quick ? 20000 : 500000;

    Console console;
    const char* format = "Region %s loaded in %d ms\n\tentities: %d\n\tdrawn: %.1f%%";
    char sink[512];
    _locale_t c = _create_locale(LC_ALL, "C");
    const double bare = NanosecondsPerCall([&] { _snprintf_l(sink, sizeof sink - 1, format, c, "Devil's Crossing", 42, 318, 97.5); },
                              iterations);
    const double hooked = NanosecondsPerCall([&] { EngineLogHook(nullptr, 2, format, "Devil's Crossing", 42, 318, 97.5); },
                                iterations);
    std::printf("log line of three lines: %.0f ns through EngineLogHook, %.0f ns formatting alone: %.2fx\n", hooked,
                bare, hooked / bare);

    for (const int gameTags : {64, 4096}) {
        // The game's table as it loaded: its buckets as many as the game's own growth made them.
        const Table ours(gameTags, GameBuckets(static_cast<std::size_t>(gameTags)));
        const Table redivided(gameTags, GameBuckets(ours.tags.size()));
        const int lookups = quick ? 200 : 5000;
        std::size_t found = 0;
        const double kept = NanosecondsPerCall([&] { found += ours.FindAll(); }, lookups) / static_cast<double>(ours.tags.size());
        const double grown =
            NanosecondsPerCall([&] { found += redivided.FindAll(); }, lookups) / static_cast<double>(ours.tags.size());
        std::printf("%d game tags + 24 of ours: %.1f ns a lookup in %llu buckets (not re-divided), %.1f ns in %llu: "
                    "%.2fx (%zu found)\n",
                    gameTags, kept, static_cast<unsigned long long>(ours.map.bucketCount), grown,
                    static_cast<unsigned long long>(redivided.map.bucketCount), kept / grown, found);
    }
    std::printf("(%zu units printed)\n", Console::units);
    return 0;
}
