// The player's skills, buffs and debuffs in the info boxes, and the proc log.
//
// On each rebuild tick the per-frame driver appends the skill lines: buffs from the game's buff bar, devotion,
// item-skill and pet lines from the player's skills, skill and item-skill cooldowns, and debuffs from the debuff
// bar. With SkillDebug two replacements log every activation and hit of a skill of the player, his pets and strong
// monsters; every frame the live entries are drawn as a row of skill icons with their texts below.
//
// Settings read: SkillDebug, ShowBuffs, ShowOnlyTempBuffs, SummonSkillsAreTempBuffs, ShowItemSkills,
// ShowInactiveItemSkills, ShowDevotionSkills, ShowInactiveDevotionSkills, ShowSkillsCooldown,
// ShowItemSkillsCooldown, SkillsCooldownThreshold, ShowDebuffs, Use2InfoBoxes, AutoSpawnPets, and the wide copies of
// BuffsColorCode, DeBuffsColorCode, SkillsCooldownColorCode and ItemSkillsCooldownColorCode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "hostapi/game_types.h"
#include "hostapi/lock_hold.h"

struct ProcLogEntry {
    std::wstring text;
    std::uint32_t start = 0;    // the main player's play-time counter when the entry was made
    std::int32_t duration = 0;  // in the counter's units; 0 and below count as 1
};

// Skill object id to its entry. The proc hooks add entries on the game threads that call them while the main
// thread expires and draws them: whoever reads or changes the log holds a ProcLogGuard.
extern std::map<std::int32_t, ProcLogEntry> ProcLog;

class ProcLogGuard : ExclusiveHold {
public:
    ProcLogGuard() noexcept;
};

// The longest an entry lives: below half the counter's range, so that the counter's distance from the entry's
// start always grows past it, also across a wrap of the counter.
inline constexpr std::int32_t kLongestProcDuration = 1 << 30;

// An entry's duration from the first float of the skill's modifier data: its integer part, 0 for NaN, kept within
// 0 to kLongestProcDuration.
std::int32_t ProcDuration(float modifierDuration) noexcept;
// Whether an entry has lived longer than its duration at counter value `now`.
bool ProcEntryExpired(const ProcLogEntry& entry, std::uint32_t now) noexcept;
// A skill's name from its record path: the file name without its extension, widened unit by unit, cut to fit.
// Returns its length; `out` is always terminated.
std::size_t SkillNameFromRecord(std::string_view record, std::span<wchar_t> out) noexcept;

// The replacements (under SkillDebug): an entry for the skill unless it has one, then the game's own function.
void Hook_SkillServices_Character_SendSkillActiveUpdate(GAME::SkillServices_Character* self, const GAME::Skill* skill,
                                                        const GAME::SkillActiveState& state) noexcept;
void Hook_SkillServices_Character_SendTargetResult(GAME::SkillServices_Character* self, const GAME::Skill* skill,
                                                   const mem::vector<std::uint32_t>& targets,
                                                   const GAME::AttackInfo& info) noexcept;

// Leaving play.
void ClearProcLog() noexcept;

// The live pets in the pen of the player `ownerId` that `skill` summoned and that count towards its limit.
std::int32_t CountPetsOfSkill(GAME::Skill* skill, std::uint32_t ownerId) noexcept;

// ---- steps of the per-frame driver (game's main thread)

// Every frame, with AutoSpawnPets: each ready hot slot of a summoning skill below its pet limit is activated.
void AutoCastPets(GAME::Player* player) noexcept;
// On a rebuild tick while the boxes are shown, after the info-box lines: the buff, devotion, item, pet, cooldown
// and debuff lines.
void BuildSkillStatusLines(void* frame, GAME::Player* player) noexcept;
// Every frame: the proc lines are rebuilt; with SkillDebug the live entries' icons are drawn in a row and their
// texts queued for the render hook; expired entries leave the log.
void DrawProcIconList(void* frame, GAME::Player* player) noexcept;
