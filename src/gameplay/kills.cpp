/*
 * Counts monster kills by classification when the killing blow comes from the main player or one
 * of his pets. It applies the dungeon-only boss list and the nemesis countdown, and with SaveCSV
 * it keeps a row per logged kill in HeroKillLog. The ExitPlayingMode replacement resets session
 * state around the game's own call, then writes those rows as a CSV file in the game's log folder
 * and empties the log. With PlayerDeathScreenShot, the main player's first dying call is held back
 * through DeathScreenshotPendingFlag. SaveKillShotScreenshot and LetHeldBackDeathProceed are the
 * later steps, and BeforeLeavingPlay releases a death still held at exit.
 */
#include "gameplay/kills.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "gameplay/console.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/drops.h"
#include "gameplay/item_markers.h"
#include "gameplay/main_menu.h"
#include "gameplay/seasonal_content.h"
#include "hostapi/console_output.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/monster.h"
#include "hostapi/game/object.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "hostapi/time_util.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "overlay/seasonal_spawns.h"
#include "overlay/skill_tracker.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"
#include "startup/startup.h"

// One counter per classification, indexed by the classification value; AfterLeavingPlay zeroes
// them all.
std::array<RelaxedAtomic<std::uint32_t>, kMonsterClassificationCount> KillCounters;
// Always points at a string literal, so the view stays valid. It is set for a nemesis even when
// that kill is not counted.
std::string_view MonsterClassWord;
// Decremented by kills of the countdown nemesis outside the dungeon; reset by any nemesis kill in
// the dungeon and on leaving play.
std::int32_t NemesisCountdown = kNemesisCountdownStart;
// Gets rows only with SaveCSV and only for kills that reach the end of ClassifyKill: heroes,
// counted nemeses, counted bosses and unknown classes. Common and champion kills return before
// logging.
std::vector<HeroKill> HeroKillLog;

namespace {

// Bosses that count only inside the endless dungeon.
constexpr std::array<std::string_view, 9> kDungeonOnlyBosses = {
    "records/creatures/enemies/boss&quest/warden01.dbr",
    "records/creatures/enemies/boss&quest/aetherialobelisk_00.dbr",
    "records/creatures/enemies/boss&quest/aetherialobelisk_02a.dbr",
    "records/creatures/enemies/boss&quest/aetherialobelisk_03a.dbr",
    "records/creatures/enemies/boss&quest/loghorrean_01.dbr",
    "records/creatures/enemies/boss&quest/loghorrean_02.dbr",
    "records/creatures/enemies/boss&quest/dermapteran_queen01.dbr",
    "records/creatures/enemies/boss&quest/cultist_summoner_01.dbr",
    "records/creatures/enemies/boss&quest/chthonian_chthonicroguelike_01_mirror.dbr",
};
// Outside the dungeon the beast counts once in four kills, and this undead never.
constexpr std::string_view kCountdownNemesis = "records/creatures/enemies/nemesis/nemesis_beast_01_p3";
// Compared whole, extension included.
constexpr std::string_view kUncountedNemesis = "records/creatures/enemies/nemesis/nemesis_undead_02a.dbr";
constexpr std::string_view kRecordExtension = ".dbr";

// In this game mode a kill outside the dungeon counts even when the monster's countsOutsideDungeon
// field is 0.
constexpr std::uint32_t kGameModeCountsEverything = 1;
constexpr std::string_view kHardcoreToken = "HC_DEATH";
// Run on the console to give a dead hardcore character the token named by kHardcoreToken.
constexpr std::string_view kGrantHardcoreToken = "character.GrantPlayerToken HC_DEATH";
// Kept from what the game knew it by, so that a reader's question finds the same box.
constexpr wchar_t kFolderBoxText[] = L"Can't create directory!";
constexpr wchar_t kFolderBoxCaption[] = L"Kelvane 1.107 PT";
constexpr std::size_t kGamePathCapacity = 260;  // the game's narrow path buffers, terminator included
// Keys whose pressed-since-last-call state must not carry over into the menus: A, K, L, H, Alt, Control.
constexpr std::array<int, 6> kKeysForgottenOnExit = {0x41, 0x4B, 0x4C, 0x48, VK_MENU, VK_CONTROL};
// Severity passed to ConsoleReport for every message in this file.
constexpr std::int32_t kErrorSeverity = 1;

GAME::Character* AsCharacter(void* object) noexcept { return static_cast<GAME::Character*>(object); }
std::uint32_t ObjectId(const void* object) noexcept {
    return host::Object::GetObjectId(static_cast<const GAME::Object*>(object));
}

// Null outside a game engine, as in menus.
GAME::Player* MainPlayer() noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    return gameEngine != nullptr ? host::GameEngine::GetMainPlayer(gameEngine) : nullptr;
}

std::string Utf8(std::wstring_view text) {
    std::string out;
    WideToUtf8(text, out);
    return out;
}

std::wstring Wide(std::string_view text) {
    std::wstring out;
    ToWideString(out, text);
    return out;
}

// The game's narrow paths are in the system's code page.
std::wstring WidePath(std::string_view path) {
    if (path.empty()) return {};
    // The first call only measures. On failure n is 0 and the result is empty rather than partly
    // converted.
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), out.data(), n);
    return out;
}

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// ---- the kill

// The killing blow came from the main player or one of his pets.
bool KilledByPlayerOrPet(GAME::Player* player, const GAME::Character* victim) noexcept {
    // The victim records who struck the killing blow; a player's own id settles it at once.
    const std::uint32_t attackerId = host::Character::GetAttackerId(victim);
    if (attackerId == ObjectId(player)) return true;
    const GAME::PetPen* pen = host::Character::GetPetPen(AsCharacter(player));
    // count is read as signed, so a zero or negative count ends the search before the list is
    // walked.
    if (pen == nullptr || static_cast<std::int64_t>(pen->count) <= 0 || pen->pets == nullptr) return false;
    // The pet list is circular around the sentinel node pen->pets, so the walk starts after it and
    // stops on returning to it.
    for (const GAME::ListNode<GAME::PetPenEntry>* node = pen->pets->next; node != pen->pets; node = node->next)
        if (node->value.petId == attackerId)
            return GetObjectById(host::Singleton_ObjectManager::Get(), attackerId) != nullptr;
    return false;
}

// The beast's record is named without its extension; the game's records carry one.
bool IsCountdownNemesis(std::string_view record) noexcept {
    // Both "…/nemesis_beast_01_p3.dbr" and the bare "…/nemesis_beast_01_p3" reduce to
    // kCountdownNemesis.
    if (record.ends_with(kRecordExtension)) record.remove_suffix(kRecordExtension.size());
    return record == kCountdownNemesis;
}

// Counts a nemesis; false when this kill does not count.
bool CountsAsNemesis(std::string_view record, bool inDungeon) noexcept {
    // Inside the endless dungeon every nemesis counts, and the countdown restarts.
    if (inDungeon) {
        NemesisCountdown = kNemesisCountdownStart;
        return true;
    }
    // While the countdown is above 0, each kill lowers it and only the kill that reaches 0 counts.
    // A kill that finds it already at 0 sets it back to the start value and counts.
    if (IsCountdownNemesis(record)) {
        if (NemesisCountdown > 0) {
            if (--NemesisCountdown > 0) return false;  // the kill that brings it to 0 counts
        } else {
            NemesisCountdown = kNemesisCountdownStart;
        }
    }
    // Outside the dungeon this undead record is the only one refused here.
    return record != kUncountedNemesis;
}

void Count(MonsterClassification kind) noexcept { KillCounters[kind] = KillCounters[kind] + 1; }

// The current area's tag. The game returns it by reference; read as the pointer underneath, a missing tag shows.
const GameString* AreaNameTag() noexcept {
    // The function's real return type is a reference. Calling it through this pointer type lets a
    // null tag be tested instead of read.
    const auto areaTag = reinterpret_cast<const GameString* (*)(const GAME::Engine*)>(host::Engine::GetAreaNameTag);
    const GAME::Engine* engine = GetEngine();
    return engine != nullptr ? areaTag(engine) : nullptr;
}

void LogKill(GAME::Monster* monster, std::string_view classWord) {
    HeroKill kill;
    kill.time = TimeOfDayString();
    kill.classWord = classWord;
    const GameString& tag = host::Actor::GetDescriptionTag(reinterpret_cast<const GAME::Actor*>(monster));
    // The localized description is cleaned so that it fits inside the quoted name field of the CSV
    // row.
    kill.name = CleanMonsterName(Utf8(LocalizedText(tag.c_str())));
    kill.level = static_cast<std::int32_t>(host::Character::GetCharLevel(AsCharacter(monster)));
    // Without an area tag the region field stays empty.
    if (const GameString* area = AreaNameTag(); area != nullptr) kill.region = Utf8(LocalizedText(area->c_str()));
    HeroKillLog.push_back(std::move(kill));
}

void ClassifyKill(GAME::Character* character) {
    // When the dying character's id names no monster, such as a player, nothing is counted.
    GAME::Monster* monster = GetMonsterById(host::Singleton_ObjectManager::Get(), ObjectId(character));
    if (monster == nullptr) return;
    GAME::GameEngine* gameEngine = GetGameEngine();
    GAME::Player* player = gameEngine != nullptr ? host::GameEngine::GetMainPlayer(gameEngine) : nullptr;
    if (player == nullptr) return;  // nobody to count for: menus and loading
    // Outside the dungeon a monster counts only if it is flagged to, or the game mode is
    // kGameModeCountsEverything.
    const bool inDungeon = IsInEndlessDungeon(reinterpret_cast<const GAME::Entity*>(player));
    if (!inDungeon && monster->countsOutsideDungeon == 0 &&
        host::GameEngine::GetGameMode(gameEngine) != kGameModeCountsEverything)
        return;
    if (!KilledByPlayerOrPet(player, AsCharacter(monster))) return;

    // The record is taken once for the nemesis and dungeon-boss tests below.
    const std::string_view record = monster->recordName.view();
    switch (static_cast<std::int32_t>(host::Monster::GetMonsterClassification(monster))) {
        // Common and champion kills return here, so they are counted but never logged.
        case kMonsterCommon:
            MonsterClassWord = "Common";
            Count(kMonsterCommon);
            return;
        case kMonsterChampion:
            MonsterClassWord = "Champion";
            Count(kMonsterChampion);
            return;
        case kMonsterHero:
            MonsterClassWord = "Hero";
            Count(kMonsterHero);
            break;
        case kMonsterNemesis:
            MonsterClassWord = "Nemesis";
            if (!CountsAsNemesis(record, inDungeon)) return;
            Count(kMonsterNemesis);
            // The decoration is spawned only for a kill that was counted.
            SpawnSeasonalDecoration(monster);
            break;
        case kMonsterBoss:
            MonsterClassWord = "Boss";
            // Dungeon-only bosses are matched by their full record path and skipped, uncounted and
            // unlogged, outside the dungeon.
            if (!inDungeon && std::find(kDungeonOnlyBosses.begin(), kDungeonOnlyBosses.end(), record) !=
                                  kDungeonOnlyBosses.end())
                return;
            Count(kMonsterBoss);
            SpawnSeasonalDecoration(monster);
            break;
        default:
            MonsterClassWord = "???";
            break;
    }
    if (SaveCSV) LogKill(monster, MonsterClassWord);
}

// ---- the log's file

// On the game's console: the log's rows are not lost without a word.
void ReportUnsavedKills(std::string_view what, std::size_t kills, DWORD error) noexcept {
    // Building the message can throw; the fallback reports without the details.
    try {
        std::string text = "Kelvane: ";
        text.append(what).append(" (error ").append(std::to_string(error)).append("): ");
        // For example, with 1 row the message ends "1 kill is not saved", and with 3 rows "3 kills
        // are not saved".
        text.append(std::to_string(kills)).append(kills == 1 ? " kill is" : " kills are").append(" not saved");
        ConsoleReport(kErrorSeverity, text);
    } catch (...) {
        ConsoleReport(kErrorSeverity, "Kelvane: the hero-kill log could not be written");
    }
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes, DWORD& error) {
    // CREATE_ALWAYS replaces any file of the same name. Others may read the file while it is open.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    DWORD written = 0;
    // One write of the whole text; a short write counts as a failure.
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    error = ok ? ERROR_SUCCESS : GetLastError();
    // A failed close replaces the error only when the write had succeeded, so the first error is
    // the one reported.
    if (!CloseHandle(file) && ok) {
        ok = false;
        error = GetLastError();
    }
    return ok;
}

void WriteHeroKillLog() {
    GAME::Engine* engine = GetEngine();
    if (engine == nullptr) return;
    GameString logPath;
    host::Engine::GetLogPath(engine, &logPath);
    const std::wstring folder = WidePath(logPath.view());
    // CreateFolderChain sets the last error on failure, so it is read before the message box can
    // change it.
    if (!CreateFolderChain(folder)) {
        const DWORD error = GetLastError();
        ShowErrorBoxAside(kFolderBoxCaption, kFolderBoxText, MB_ICONEXCLAMATION | MB_OK);
        ReportUnsavedKills("the log folder " + std::string(logPath.view()) + " cannot be created", HeroKillLog.size(),
                           error);
        return;
    }

    GameWString playerName;
    // Without game info the player's name stays empty and the file name starts with the
    // underscore.
    if (GAME::GameInfo* info = host::Engine::GetGameInfo(engine)) host::GameInfo::GetPlayerName(info, &playerName);
    const std::wstring path = HeroKillLogPath(folder, playerName.view(), TimestampForFileName());

    // The header comes first, then one row per logged kill in kill order.
    std::string text = kHeroKillLogHeader;
    for (const HeroKill& kill : HeroKillLog) text += FormatHeroKillRow(kill);
    DWORD error = ERROR_SUCCESS;
    if (!WriteWholeFile(path, text, error))
        ReportUnsavedKills("the hero-kill log " + Utf8(path) + " could not be written", HeroKillLog.size(), error);
}

// ---- leaving play

void BeforeLeavingPlay(GAME::GameEngine* gameEngine) noexcept {
    // With SkillDebug on, the proc log is cleared on every exit from play.
    if (SkillDebug) ClearProcLog();
    if (Relaxed(DeathScreenshotPendingFlag)) {
        // The game must see the death it was kept from before play ends, or the character never died.
        SetRelaxed(DeathScreenshotPendingFlag, false);
        if (GAME::Player* player = host::GameEngine::GetMainPlayer(gameEngine))
            host::Character::ImDying(AsCharacter(player));
    }
    ForgetRememberedColorItem();
    if (MainAppObject != nullptr && MainAppObject->frame != nullptr) host::RefreshFrameObject(MainAppObject->frame);
    ResetMenuAnimation();
    // Reading each key's async state clears its pressed-since-last-call bit.
    for (int key : kKeysForgottenOnExit) GetAsyncKeyState(key);
    LineRebuildCountdown = kRebuildEveryMs;
    ResetSeasonalSpawns();
    // Stays set until the ExitPlayingMode replacement has finished writing and clearing the log.
    SetRelaxed(LeavingPlayingModeFlag, true);
    ScriptsCrucibleLoaded = false;
}

// Every subsystem starts the next session afresh; the next first frame runs the session setup again.
void AfterLeavingPlay() noexcept {
    RearmMainMenuVisit();
    RearmAmbientCreatures();
    SetRelaxed(PlayingModeFlag, false);
    // Counters are zeroed only after the game's own exit has run, so anything before then still
    // sees the session's numbers.
    for (auto& counter : KillCounters) counter = 0;
    for (auto& counter : ItemDropCounters) counter = 0;
    SessionSeconds = 0;
    SessionMinutes = 0;
    NemesisCountdown = kNemesisCountdownStart;
    ClearAllDamageStatistics();
    SetRelaxed(SessionFirstFrameFlag, true);
    NewIllusionAlertItemId.store(0, std::memory_order_relaxed);
}

// ---- the kill shot

std::string KillShotPath() {
    // The result is "<base>/Screenshots/_KillShot_HC.jpg" for a hardcore player, otherwise
    // "…_SC.jpg", including when there is no player.
    GameString base;
    host::GameEngine::GetBaseFolder(&base);
    GAME::Player* player = MainPlayer();
    const bool hardcore = player != nullptr && host::Player::IsHardcore(player);
    std::string path(base.view());
    path.append("/Screenshots/_KillShot_").append(hardcore ? "HC" : "SC").append(".jpg");
    return path;
}

}  // namespace

// ---- the replacements

void Hook_Character_CharacterIsDying(GAME::Character* character) noexcept {
    // The game's handling runs first and also receives a null character; only the counting needs
    // one.
    host::Character::CharacterIsDying(character);
    if (character == nullptr) return;
    try {
        ClassifyKill(character);
    } catch (...) {
        // Out of memory for the log's row: the kill is counted, its row is not kept.
    }
}

// The order matters: session state is reset around the game's own exit. The log is written
// afterwards and then emptied whether or not writing succeeded; a failure is reported with the
// count of lost rows.
void Hook_GameEngine_ExitPlayingMode(GAME::GameEngine* gameEngine) noexcept {
    BeforeLeavingPlay(gameEngine);
    host::GameEngine::ExitPlayingMode(gameEngine);
    AfterLeavingPlay();
    if (SaveCSV && !HeroKillLog.empty()) {
        try {
            WriteHeroKillLog();
        } catch (...) {
            ReportUnsavedKills("out of memory while writing the hero-kill log", HeroKillLog.size(), ERROR_OUTOFMEMORY);
        }
    }
    HeroKillLog.clear();
    SetRelaxed(LeavingPlayingModeFlag, false);
}

void Hook_Character_ImDying(GAME::Character* character) noexcept {
    GAME::Player* player = MainPlayer();
    // The main player is recognized by object id, not by pointer.
    const bool mainPlayer = character != nullptr && player != nullptr && ObjectId(character) == ObjectId(player);
    // The token is granted at most once, since a character that already has it is skipped. This
    // runs before the death may be held back.
    if (mainPlayer && host::Player::IsHardcore(player) &&
        !host::Player::HasToken(player, GameString(kHardcoreToken)))
        RunConsoleLine(kGrantHardcoreToken);  // records the death on the character; nothing without a console
    // Only the first dying call is held back. A later call finds the flag set and goes on to the
    // game.
    if (mainPlayer && PlayerDeathScreenShot && !Relaxed(DeathScreenshotPendingFlag)) {
        SetRelaxed(DeathScreenshotPendingFlag, true);  // the per-frame driver lets it proceed at its next roll tick
        return;
    }
    host::Character::ImDying(character);
}

void SaveKillShotScreenshot() noexcept {
    try {
        const std::string path = KillShotPath();
        // The game's path buffers hold 259 characters plus the terminator, so a path of 260 or
        // more is refused.
        if (path.size() >= kGamePathCapacity) {
            ConsoleReport(kErrorSeverity, "Kelvane: no kill shot: its path is longer than the game takes: " + path);
            return;
        }
        GAME::Engine* engine = GetEngine();
        if (engine == nullptr) return;
        // The folder is everything before the last '/'. Its result is not checked; a failure shows
        // up as the save failing.
        CreateFolderChain(WidePath(std::string_view(path).substr(0, path.rfind('/'))));
        if (!host::Engine::SaveScreenShot(engine, path.c_str(), 0))
            ConsoleReport(kErrorSeverity, "Kelvane: the kill shot " + path + " could not be saved");
    } catch (...) {
        // Out of memory: no kill shot; the death goes on.
    }
}

// Clears the flag before the game's dying call, so the dying call that follows passes straight
// through.
void LetHeldBackDeathProceed(GAME::Player* player) noexcept {
    SetRelaxed(DeathScreenshotPendingFlag, false);
    host::Character::ImDying(AsCharacter(player));
}

// ---- the log's file

std::string CleanMonsterName(std::string name) {
    // For example, ^eA"B" becomes ^eA "B", then ^eA 'B', then A 'B'. No double quote is left to
    // break the quoted name field.
    if (const std::size_t quote = name.find('"'); quote != std::string::npos) name.insert(quote, 1, ' ');
    std::replace(name.begin(), name.end(), '"', '\'');
    if (name.starts_with("^e")) name.erase(0, 2);
    return name;
}

std::string FormatHeroKillRow(const HeroKill& kill) {
    // A row reads time,class,"name",level,region, ending in CRLF.
    std::string row = kill.time;
    row.append(",").append(kill.classWord).append(",\"").append(kill.name).append("\",");
    // Sixteen chars hold any 32-bit level; the longest, with its minus sign, needs eleven.
    char digits[16];
    const auto level = std::to_chars(digits, digits + sizeof digits, kill.level);
    row.append(digits, level.ptr).append(",");
    // A region containing a comma, quote, CR or LF is quoted with its quotes doubled, so A "B"
    // becomes "A ""B""".
    if (kill.region.find_first_of(",\"\r\n") == std::string::npos) {
        row += kill.region;
    } else {
        row += '"';
        for (char c : kill.region) row.append(c == '"' ? 2 : 1, c);
        row += '"';
    }
    return row.append("\r\n");
}

// For example, folder C:\Logs, player Bob and stamp S give C:\Logs\Bob_S_HeroKillslog.csv.
std::wstring HeroKillLogPath(std::wstring_view folder, std::wstring_view playerName, std::string_view stamp) {
    std::wstring path(folder);
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    for (wchar_t c : playerName)
        path += c < 0x80 ? static_cast<wchar_t>(SanitizeFileNameChar(static_cast<char>(c))) : c;
    return path.append(L"_").append(Wide(stamp)).append(L"_HeroKillslog.csv");
}

bool CreateFolderChain(std::wstring_view folder) noexcept {
    try {
        std::wstring path(folder);
        while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
        if (path.empty()) return false;
        // Each folder from the top down; those that stand already refuse, which is fine.
        DWORD refusal = ERROR_PATH_NOT_FOUND;
        // Each prefix ending at a separator, or at the end, is created. For C:\A\B the step at
        // index 2 follows ':' and is skipped, then C:\A and C:\A\B are created.
        for (std::size_t i = 1; i <= path.size(); ++i) {
            if (i < path.size() && !IsSeparator(path[i])) continue;
            if (IsSeparator(path[i - 1]) || path[i - 1] == L':') continue;  // a root, a drive or a doubled separator
            // refusal keeps the last failure other than an existing folder.
            if (!CreateDirectoryW(path.substr(0, i).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                refusal = GetLastError();
        }
        // The verdict comes from what exists at the end, not from the create calls. An existing
        // file in the folder's place fails with ERROR_DIRECTORY.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
        SetLastError(attributes != INVALID_FILE_ATTRIBUTES ? ERROR_DIRECTORY : refusal);
        return false;
    } catch (...) {
        // The caller reads the failure through GetLastError, as for the other failures.
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
}
