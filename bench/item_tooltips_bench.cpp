// Tooltip colouring against the game's own work in the same run: building a 30-line tooltip (its lines copied
// into a fresh game vector, as the game's builders do) alone, and followed by ColorizeItemStatLines. Prints
// nanoseconds per tooltip and the colouring's cost as a ratio to the building.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "gameplay/item_tooltips.h"
#include "hostapi/game_allocator.h"

namespace {

struct Line {
    std::int32_t textClass;
    std::wstring text;
};

// A weapon's tooltip: the name, its stat lines (classes the colouring reads) and plain lines.
std::vector<Line> WeaponTooltip() {
    std::vector<Line> lines = {
        {4, L"Burning Mythical Blade of Frost"},
        {10, L"One-Handed Sword"},
        {19, L"Attack Speed: Fast"},
        {17, L"120-180 Physical Damage"},
        {17, L"45 Fire Damage"},
        {18, L"+12% Fire Damage"},
        {18, L"+15% Burn Damage"},
        {18, L"+8% Offensive Ability"},
        {25, L"25% Physical Damage converted to Fire Damage"},
        {31, L"+20% Fire Resistance"},
        {31, L"+12% Poison & Acid Resistance"},
        {39, L"+5% Attack Speed"},
        {40, L"+30 Cunning"},
        {42, L"+150 Health"},
    };
    while (lines.size() < 30) lines.push_back({10, L"Requires level 70, 540 Physique, 380 Cunning"});
    return lines;
}

void Build(const std::vector<Line>& source, TooltipLines& lines) {
    for (const Line& line : source)
        lines.insert(lines.size(), GAME::GameTextLine{line.textClass, GameWString(line.text), 0, nullptr});
}

}  // namespace

int main(int argc, char** argv) {
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int iterations = quick ? 2000 : 50000;
    const std::vector<Line> source = WeaponTooltip();
    volatile std::size_t sink = 0;

    const double build = NanosecondsPerCall(
        [&] {
            TooltipLines lines;
            Build(source, lines);
            sink = lines.size();
        },
        iterations);
    const double coloured = NanosecondsPerCall(
        [&] {
            TooltipLines lines;
            Build(source, lines);
            ColorizeItemStatLines(lines);
            sink = lines[3].text.size();
        },
        iterations);
    std::printf("30-line tooltip built:            %9.0f ns\n", build);
    std::printf("built and stat words coloured:    %9.0f ns\n", coloured);
    std::printf("colouring alone:                  %9.0f ns   ratio to building %.2f\n", coloured - build,
                (coloured - build) / build);
    return sink == 0 ? 1 : 0;
}
