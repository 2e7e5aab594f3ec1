/*
 * Runs the one-time work of a session's first frame. FirstFrameSetup wraps RunSetup in a
 * catch-all, then clears the teleport request, the illusion alert id and the first-frame flag
 * whatever happened. RunSetup issues console commands for a token and name gifts, clamps the
 * info-box positions to the canvas and sets the camera from an ini file or the stored values. It
 * also runs Lua, decides the mod flags and builds the settings window's lists, publishing them
 * before it sets PlayingModeFlag. The globals defined at the top are filled here and read
 * elsewhere; DecideModFlags, GenderedAffixText and WithoutLeadingColour are exported helpers of
 * that setup.
 */
#include "overlay/session_setup.h"

#include <windows.h>

#include <algorithm>
#include <ctime>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "gameplay/content.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/teleport_list.h"
#include "hostapi/console_output.h"
#include "hostapi/file_util.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_camera.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/localization_manager.h"
#include "hostapi/game/lua_manager.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/lua_api.h"
#include "hostapi/text_util.h"
#include "overlay/frame_driver.h"
#include "overlay/name_tables.h"
#include "overlay/session_lists.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"
#include "startup/startup.h"

// Zero until ClampInfoBoxesToCanvas finds a canvas; each session's setup overwrites them with the
// canvas size it sees.
std::int32_t CanvasWidth = 0;
std::int32_t CanvasHeight = 0;
// These starting texts stand until TakeColourTexts copies the game's own texts over them, indexed
// by classification 0 to 4.
std::array<std::wstring, kClassificationCount> ItemColorTexts = {L"{^w}", L"{^y}", L"{^g}", L"{^b}", L"{^i}"};
std::array<std::wstring, kClassificationCount> MonsterColorTexts = {L"{^w}", L"{^y}", L"{^o}", L"{^r}", L"{^p}"};
// Both baselines are taken as the last step of RunSetup, so they keep their previous values if
// setup throws before reaching it.
std::int32_t MoneyBaseline = 0;
float ExperienceBaseline = 0;

// ±89 degrees in radians (89 × π/180 ≈ 1.5533), the same values ApplyCameraSettings computes from
// its ini defaults.
constinit RelaxedAtomic<float> CameraMinPitch{-1.5533431f};
constinit RelaxedAtomic<float> CameraMaxPitch{1.5533431f};
constinit RelaxedAtomic<float> CameraFarClip{120.0f};
// 0.2 degrees in radians (0.2 × π/180 ≈ 0.00349), the ini's default sensitivity; CameraKey's 4 is
// likewise the ini's default key.
constinit RelaxedAtomic<float> CameraHSensitivity{0.0034906587f};
constinit RelaxedAtomic<float> CameraVSensitivity{0.0034906587f};
constinit RelaxedAtomic<std::int32_t> CameraKey{4};
// These distances (7 and 76) are not the ini defaults (20 and 40); they are what the branch
// without the ini file writes into the camera until a file is read.
constinit RelaxedAtomic<float> CameraMinDistance{7.0f};
constinit RelaxedAtomic<float> CameraMaxDistance{76.0f};
constinit RelaxedAtomic<float> CameraDepthFogClamp{0.0f};

namespace {

// The token GrantStashToken gives through the console and checks for, so a character gets it once.
constexpr std::string_view kStashToken = "AV_STASHED";
constexpr std::wstring_view kGiftNameEnding = L"Wenna";
constexpr std::string_view kRelicRecord = "records/items/pelmark_relic.dbr";
// The transmute slot HasHatIllusion searches; entries of every other slot are skipped.
constexpr GAME::Item_Type kHeadSlot{1};
constexpr const char* kHoverlookFile = "./Hoverlook.ini";
constexpr const char* kHoverlookSection = "Settings";
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr float kDefaultHalfFieldOfView = 0.5235988f;  // 30 degrees
// Localized in this order into monsterClassNames, so position i of that list names the i-th tag
// here.
constexpr std::array<std::string_view, 4> kMonsterClassTags = {
    "tagFactionKillCommon", "tagFactionKillChampion", "tagFactionKillHero", "tagFactionKillBoss"};

// The player pointer is used as a character as it stands, with no adjustment of the address.
GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

// A text the game hands out; it never gives null, but an empty text is the safe reading of one.
std::wstring_view Text(const wchar_t* text) noexcept { return text != nullptr ? std::wstring_view(text) : L""; }

// Builds the console line game.spawn "<record>" with the record quoted and runs it.
void SpawnAtPlayer(std::string_view record) {
    std::string line = "game.spawn \"";
    line.append(record).append("\"");
    RunConsoleLine(line);
}

// Does nothing unless CharacterHeaderFlag is set, and nothing when the player already holds the
// token, so a later session issues no second grant.
void GrantStashToken(GAME::Player* player) {
    if (!Relaxed(CharacterHeaderFlag)) return;
    if (host::Player::HasToken(player, GameString(kStashToken))) return;
    std::string line = "character.GrantPlayerToken ";
    line.append(kStashToken);
    RunConsoleLine(line);
}

// The alert byte as it stood on the last frame of the previous session comes back if the game cleared it.
void RestoreUiFlag(void* frame) noexcept {
    // Only a zero byte is raised to 1; any nonzero value the game left is kept.
    GAME::GameUI* ui = static_cast<GAME::FrameObject*>(frame)->ui;
    if (ui != nullptr && UiFlagMemory != 0 && ui->alertShift == 0) ui->alertShift = 1;
}

// _localtime64 returns null for a time it cannot convert; that case counts as not Halloween.
bool TodayIsHalloween() noexcept {
    const __time64_t now = _time64(nullptr);
    const std::tm* local = _localtime64(&now);
    return local != nullptr && local->tm_mon == 9 && local->tm_mday == 31;
}

// Walks every transmute slot but looks only into the head slot's entries; true on the first entry
// whose record is HalloweenHatRecord.
bool HasHatIllusion() {
    const GAME::TransmuteMap& transmutes = host::GameEngine::GetPlayerTransmutes(GetGameEngine());
    for (const auto& [slot, entries] : transmutes) {
        if (slot != kHeadSlot) continue;
        for (const GAME::TransmuteEntry& entry : entries)
            if (entry.recordName.view() == HalloweenHatRecord) return true;
    }
    return false;
}

// A player whose name ends in "Wenna" (and is longer than six characters) gets the relic and the hat illusion.
void GiveNameGifts(GAME::Player* player) {
    const std::wstring_view name = Text(host::Player::GetPlayerName(player));
    // The ending alone, or with one character before it (six characters), fails the length test;
    // seven or more characters ending in it pass.
    if (name.size() <= 6 || !name.ends_with(kGiftNameEnding)) return;
    // Each gift is checked first, so a player who already has the relic or the illusion does not
    // get another from a later session.
    if (!host::Character::HasItem(AsCharacter(player), GameString(kRelicRecord))) SpawnAtPlayer(kRelicRecord);
    if (!HasHatIllusion()) SpawnAtPlayer(HalloweenHatRecord);
}

// Each stored coordinate is forced into 0..canvas size; with a 1920-wide canvas an X of 2500
// becomes 1920 and −30 becomes 0. Only the values in memory change.
void ClampInfoBoxesToCanvas(GAME::GraphicsEngine* graphics) {
    GAME::GraphicsCanvas* canvas = graphics != nullptr ? graphics->canvas : nullptr;
    if (canvas == nullptr) return;  // no canvas yet: nothing to clamp to
    CanvasWidth = host::GraphicsCanvas::GetWidth(canvas);
    CanvasHeight = host::GraphicsCanvas::GetHeight(canvas);
    const auto clamp = [](RelaxedAtomic<int>& position, std::int32_t limit) {
        position = std::min(std::max(position.load(), 0), limit);
    };
    clamp(InfoBoxPosX, CanvasWidth);
    clamp(InfoBox2PosX, CanvasWidth);
    clamp(InfoBoxPosY, CanvasHeight);
    clamp(InfoBox2PosY, CanvasHeight);
}

float HoverlookValue(const char* key, float defaultValue) {
    return ReadIniFloat(kHoverlookFile, kHoverlookSection, key, defaultValue);
}

// Called last in both branches of ApplyCameraSettings, once the distance, pitch and fog globals
// hold their final values.
void SetCameraExtents(GAME::GameCamera* camera) {
    host::GameCamera::SetMovementExtents(camera, CameraMinDistance, CameraMaxDistance, CameraMinPitch,
                                         CameraMaxPitch, CameraDepthFogClamp);
}

// The separate camera tool's settings, when its file is there; its defaults otherwise.
void ApplyCameraSettings() {
    // With the file present, the ini values replace the globals, converted from degrees to
    // radians. The pitches are stored before the camera is looked up, so they change even when
    // there is no camera yet.
    if (FileExists(kHoverlookFile)) {
        if (!UseHoverlookDll) return;
        CameraMinPitch = static_cast<float>(HoverlookValue("MinPitch", -89.0f) * kRadiansPerDegree);
        CameraMaxPitch = static_cast<float>(HoverlookValue("MaxPitch", 89.0f) * kRadiansPerDegree);
        GAME::GameCamera* camera = host::GameEngine::GetCamera(GetGameEngine());
        if (camera == nullptr) return;
        // The half angle: an FOV of 60 gives 60 × π/180 / 2 ≈ 0.5236, the same as
        // kDefaultHalfFieldOfView.
        camera->halfFieldOfView = static_cast<float>(HoverlookValue("FOV", 60.0f) * kRadiansPerDegree / 2.0);
        CameraFarClip = HoverlookValue("FarClip", 120.0f);
        camera->farClip = CameraFarClip;
        CameraHSensitivity = static_cast<float>(HoverlookValue("HSensitivity", 0.2f) * kRadiansPerDegree);
        CameraVSensitivity = static_cast<float>(HoverlookValue("VSensitivity", 0.2f) * kRadiansPerDegree);
        // The key is read as an integer, default 4, not through ReadIniFloat.
        CameraKey = static_cast<std::int32_t>(GetPrivateProfileIntA(kHoverlookSection, "Key", 4, kHoverlookFile));
        CameraMinDistance = HoverlookValue("MinDistance", 20.0f);
        CameraMaxDistance = HoverlookValue("MaxDistance", 40.0f);
        CameraDepthFogClamp = HoverlookValue("DepthFogClamp", 0.0f);
        SetCameraExtents(camera);
        return;
    }
    // Without the file, the camera gets the current globals (the built-in values, or those an
    // earlier session read from the file) and the 30-degree half angle.
    if (!UseHoverlookDll) return;
    GAME::GameCamera* camera = host::GameEngine::GetCamera(GetGameEngine());
    if (camera == nullptr) return;
    camera->halfFieldOfView = kDefaultHalfFieldOfView;
    camera->farClip = CameraFarClip;
    camera->minDistance = CameraMinDistance;
    camera->maxDistance = CameraMaxDistance;
    SetCameraExtents(camera);
}

// Null when there is no engine, so callers test only the one pointer.
GAME::LuaManager* LuaManagerOfEngine() noexcept {
    GAME::Engine* engine = GetEngine();
    return engine != nullptr ? engine->luaManager : nullptr;
}

// Only with a bound Lua runtime and a Lua state to run in.
void RunLuaGreeting() {
    GAME::LuaManager* manager = LuaManagerOfEngine();
    // With LuaApiBound at zero the Lua functions are not resolved, so none is called.
    if (LuaApiBound == 0 || manager == nullptr || manager->state == nullptr) return;
    lua_State* L = manager->state;
    // Loads the greeting, with its own text as the chunk name, and calls it in protected mode with
    // no arguments, no results and no message handler.
    LuaApi.luaL_loadbuffer(L, kLuaGreeting.data(), kLuaGreeting.size(), kLuaGreeting.data());
    LuaApi.lua_pcall(L, 0, 0, 0);
}

void ApplyModFlags() {
    GAME::GameInfo* info = host::Engine::GetGameInfo(GetEngine());
    // Stays empty when the game information is missing; DecideModFlags then goes by the settings'
    // mod or finds none.
    GameWString gameModName;  // without the game's information, no mod name
    if (info != nullptr) host::GameInfo::GetModName(info, gameModName);
    std::string gameMod;
    WideToUtf8(gameModName.view(), gameMod);
    const ModFlags flags = DecideModFlags(host::GameEngine::GetGameMode(GetGameEngine()), gameMod,
                                          CrucibleMod.active, ModName);
    ReignOfTerrorActive = flags.reignOfTerror;
    DravenmoorActive = flags.dravenmoor;
    DomActive = flags.dom;
    PathOfAshvaleActive = flags.pathOfAshvale;
}

// The choices of one affix kind: the localized names of its tags, sorted, each name once, the "off" choice first.
std::vector<AffixChoice> AffixChoices(GAME::LocalizationManager* localization, std::span<const std::string_view> tags,
                                      std::wstring_view offLabel) {
    // One slot more than the tags, for the "off" choice added at the end.
    std::vector<AffixChoice> choices;
    choices.reserve(tags.size() + 1);
    if (localization == nullptr) tags = {};  // no names to choose from: only the "off" choice
    for (std::string_view tag : tags) {
        const std::wstring_view text = GenderedAffixText(localization, tag.data());
        // Tags with no text or with the missing-tag text give no choice.
        if (text.empty() || IsMissingTagText(text)) continue;
        choices.push_back({std::wstring(WithoutLeadingColour(text)), std::string(tag)});
    }
    const auto byName = [](const AffixChoice& a, const AffixChoice& b) { return a.displayName < b.displayName; };
    // A stable sort followed by unique keeps, among equal display names, the tag that comes first
    // in the table; two tags both shown as "Fiery" leave only the earlier one.
    std::stable_sort(choices.begin(), choices.end(), byName);
    const auto sameName = [](const AffixChoice& a, const AffixChoice& b) { return a.displayName == b.displayName; };
    choices.erase(std::unique(choices.begin(), choices.end(), sameName), choices.end());
    // Inserted after sorting and deduplication so it always sits at index 0, the index ChosenAffix
    // falls back to; its label begins with a space.
    choices.insert(choices.begin(), AffixChoice{L" " + std::wstring(offLabel), {}});
    return choices;
}

// A stored index outside the list (also a negative one from the file) becomes 0, the "off" choice.
const AffixChoice& ChosenAffix(const std::vector<AffixChoice>& choices, RelaxedAtomic<int>& index) {
    // The index is read once, so the range test and the lookup use the same value.
    const int chosen = index;
    // The list always holds at least the "off" choice, so front() is valid; with 5 choices a
    // stored 7 or −1 is reset to 0.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices.size()) {
        index = 0;
        return choices.front();
    }
    return choices[static_cast<std::size_t>(chosen)];
}

// Everything the settings window reads, built aside.
SessionLists BuildSessionLists(GAME::LocalizationManager* localization) {
    // Built into a local value and handed over whole by PublishSessionLists, so the window never
    // reads a half-filled set.
    SessionLists lists;
    GameString folder;
    host::GameEngine::GetBaseFolder(&folder);
    lists.baseFolder.assign(folder.view());
    GameString logFolder;
    host::Engine::GetLogPath(GetEngine(), &logFolder);
    lists.gameLogFolder.assign(logFolder.view());

    // Without localization, monsterClassNames stays empty.
    if (localization != nullptr)
        for (std::string_view tag : kMonsterClassTags)
            lists.monsterClassNames.emplace_back(LocalizeTag(localization, tag));
    // Falls back to the English text when there is no localization or the tag has no text of its
    // own.
    const auto label = [&](InfoBoxTextId id, std::wstring_view fallback) {
        const std::wstring_view text = LocalizeTag(localization, InfoBoxLabelTag(id));
        return std::wstring(localization == nullptr || IsMissingTagText(text) ? fallback : text);
    };
    lists.teleportLocationLabel = label(kTextTeleportLocation, L"Teleport Location");
    lists.quickTeleportListLabel = label(kTextQuickTeleportList, L"Quick Teleport List");

    lists.prefixChoices = AffixChoices(localization, PrefixAffixTags, InfoBoxTexts[kTextPrefixSearchDisabled]);
    lists.suffixChoices = AffixChoices(localization, SuffixAffixTags, InfoBoxTexts[kTextSuffixSearchDisabled]);
    // An out-of-range stored index is also corrected here, in memory only.
    lists.searchPrefix = ChosenAffix(lists.prefixChoices, SearchPrefixIndex);
    lists.searchSuffix = ChosenAffix(lists.suffixChoices, SearchSuffixIndex);
    return lists;
}

// Copies, for each classification 0 to 4, the game's item and monster colour texts, casting the
// loop index to the game's classification enums.
void TakeColourTexts() {
    GAME::GameEngine* gameEngine = GetGameEngine();
    for (std::size_t c = 0; c < kClassificationCount; ++c) {
        GameWString item;
        host::GameEngine::GetItemColorText(gameEngine, &item, GAME::ItemClassification(c));
        ItemColorTexts[c].assign(item.view());
        GameWString monster;
        host::GameEngine::GetMonsterColorText(gameEngine, &monster, GAME::MonsterClassification(c));
        MonsterColorTexts[c].assign(monster.view());
    }
}

// The order matters in two places: LoadCombatAndInfoBoxTexts runs before BuildSessionLists, which
// reads InfoBoxTexts for the "off" labels, and the lists are published before PlayingModeFlag is
// set.
void RunSetup(void* frame, GAME::Player* player) {
    GrantStashToken(player);
    WriteCharacterInfoFile();
    RestoreUiFlag(frame);
    LineRebuildCountdown = kRebuildEveryMs;
    host::RefreshFrameObject(frame);
    IsHalloween = TodayIsHalloween();
    GiveNameGifts(player);

    GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    ClampInfoBoxesToCanvas(graphics);
    ApplyCameraSettings();
    if (DisableFog && graphics != nullptr) host::GraphicsEngine::EnableFog(graphics, false);
    RunLuaGreeting();
    // Loads the script through the hook directly, only when OwnDatabaseLoaded is set and a Lua
    // manager exists.
    if (OwnDatabaseLoaded) {
        if (GAME::LuaManager* manager = LuaManagerOfEngine(); manager != nullptr)
            Hook_LuaManager_Load(manager, GameString(std::string_view("scripts/kv_main.lua")));
    }
    // Only a TimeOfDay from 1 to 24 turns the ambiance time off; 0 or any value outside that range
    // leaves it as the game has it.
    if (TimeOfDay >= 1.0f && TimeOfDay <= 24.0f) SetAmbianceTimeEnabled(false);
    // Applied only in single player and within 0.5 to 3; a setting of 5, for example, is ignored
    // and the game keeps its own time scale.
    if (const float speed = GameSpeed; IsSinglePlayer() && speed >= 0.5f && speed <= 3.0f) host::SetTimeScale(speed);
    ApplyModFlags();

    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    if (localization != nullptr)
        ThousandsSeparator.store(localization->language == 0 ? L',' : L'.', std::memory_order_relaxed);
    LoadCombatAndInfoBoxTexts();
    // The settings window opens only while PlayingModeFlag is set: it is set once its lists stand.
    PublishSessionLists(BuildSessionLists(localization));
    SetRelaxed(PlayingModeFlag, true);

    // The colour texts and baselines come last, after the window's lists are published.
    TakeColourTexts();
    MoneyBaseline = host::Character::GetCurrentMoney(AsCharacter(player));
    ExperienceBaseline = static_cast<float>(host::Character::GetExperiencePoints(AsCharacter(player)));
}

}  // namespace

ModFlags DecideModFlags(std::uint32_t gameMode, std::string_view gameModName, bool crucibleModActive,
                        std::string_view settingsModName) noexcept {
    std::string_view name;
    // Mode 2 with a game mod name uses that name; mode 1 with the settings' mod active uses
    // ModName; mode 2 with an empty name reaches the else branch, which needs mode 1, so no name
    // is used.
    if (gameMode == 2 && !gameModName.empty())
        name = gameModName;
    else if (crucibleModActive && gameMode == 1)
        name = settingsModName;
    ModFlags flags;  // no recognised mod unless the name says so, whatever the last session ran
    // At most one flag comes out true, since all four compare the single result of FindKnownMod.
    const KnownMod mod = FindKnownMod(name);
    flags.reignOfTerror = mod == KnownMod::ReignOfTerror;
    flags.dravenmoor = mod == KnownMod::Dravenmoor;
    flags.dom = mod == KnownMod::Dom;
    flags.pathOfAshvale = mod == KnownMod::PathOfAshvale;
    return flags;
}

std::wstring_view GenderedAffixText(GAME::LocalizationManager* localization, const char* tag) noexcept {
    // The tag is first formatted with "GenderFormat" and "[ms]", then genderized; Text turns a
    // null result into an empty view.
    const wchar_t* gendered = host::LocalizationManager::Localize(localization, "GenderFormat", L"[ms]", tag);
    return Text(host::LocalizationManager::GenderizeText(localization, true, gendered, false));
}

std::wstring_view WithoutLeadingColour(std::wstring_view text) noexcept {
    // "{^y}Fiery" and "^yFiery" both give "Fiery", and "{^y}^gFiery" loses both codes; a text of
    // exactly four characters such as "{^y}" is kept whole, since the size must exceed 4.
    if (text.size() > 4 && text.starts_with(L"{^")) text.remove_prefix(4);  // a colour escape
    if (text.size() > 2 && text[0] == L'^') text.remove_prefix(2);          // a bare colour code
    return text;
}

void FirstFrameSetup(void* frameObject, GAME::Player* player) noexcept {
    // The function is noexcept, so an exception escaping RunSetup would end the process; every
    // exception is caught here instead.
    try {
        RunSetup(frameObject, player);
    } catch (...) {
        // Out of memory while building lists: the session goes on with what stands.
    }
    // These run after an exception too, so the first-frame flag is always cleared and setup is not
    // retried on the next frame.
    SetRelaxed(TeleportRequestFlag, false);
    NewIllusionAlertItemId.store(0, std::memory_order_relaxed);
    SetRelaxed(SessionFirstFrameFlag, false);
}
