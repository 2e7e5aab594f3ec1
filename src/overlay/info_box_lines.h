// The text lines of the two info boxes, rebuilt on every rebuild tick of the per-frame driver and drawn every
// frame by the render hook; and the proc lines, queued during a frame and drawn by the same hook.
//
// Settings read: Use2InfoBoxes, ShowBleakerDifficulty, ShowKills, ShowItems, ShowExperienceReceived,
// ShowTimeToLevelUp, ShowExpPerMin, ShowPotionCD, ShowOADA, ShowDetailedDPS, ShowDetailedDPSPets,
// ShowDetailedIncomingDamage and the wide copies of HealthPotionCDColorCode and EnergyPotionCDColorCode (the DPS
// lists read theirs: overlay/damage_lines.h). Flags read: ConfiguratorOpenFlag, DravenmoorActive, DomActive,
// PathOfAshvaleActive, ReignOfTerrorActive.
//
// Everything here runs on the game's main thread: the rebuild and the render hook.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/game_types.h"

// The lines of one list. Emptying keeps the texts' storage, so that refilling it allocates only when it holds
// more or longer lines than ever before, and reading it allocates nothing.
class InfoLineList {
public:
    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    const std::wstring* begin() const noexcept { return lines_.data(); }
    const std::wstring* end() const noexcept { return lines_.data() + count_; }
    const std::wstring& operator[](std::size_t i) const noexcept { return lines_[i]; }

    void clear() noexcept { count_ = 0; }
    // A line that memory cannot be found for is left out.
    void Append(std::wstring_view line) noexcept;

private:
    std::vector<std::wstring> lines_;
    std::size_t count_ = 0;
};

enum InfoBox : std::size_t { kInfoBox1, kInfoBox2 };
// Box 2 receives lines only while Use2InfoBoxes is on.
extern std::array<InfoLineList, 2> InfoBoxLines;
// Queued by the skill tracker during a frame; drawn and emptied by the render hook.
extern InfoLineList ProcTextLines;

// Where lines go: each is formatted into `buffer` (cut to fit, always terminated), then handed to `append`,
// which copies it into its list.
struct InfoLineWriter {
    std::span<wchar_t> buffer;
    void (*append)(void* list, std::wstring_view line);
    void* list;
};
// Formats one line (wide texts as "%ls") through `out`.
void WriteInfoLine(const InfoLineWriter& out, const wchar_t* format, ...) noexcept;

// The writer into a list through the shared line buffer of `kInfoLineCapacity` characters.
inline constexpr std::size_t kInfoLineCapacity = 1024;
InfoLineWriter InfoLineWriterFor(InfoLineList& list) noexcept;

// Kept from one rebuild to the next: the experience per minute of play and the minutes left to the next level.
extern float ExperiencePerMinute;
extern float MinutesToLevel;

// Rebuild tick, first part (also while the boxes are hidden): both lists emptied, and while the settings window is
// open its notice, with a line that shows where box 2 stands.
void BeginInfoBoxRebuild() noexcept;
// Rebuild tick while the boxes and the HUD are shown: the lines of the main player's session in their order.
void BuildInfoBoxLines(GAME::Player* player) noexcept;
