// Settings read: CrucibleMod.active, ModName, MainMenuSkillsAllowed.
#include "gameplay/crucible_mod.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/content.h"
#include "gameplay/crucible_saves.h"
#include "gameplay/main_menu.h"
#include "hostapi/console_output.h"
#include "hostapi/file_util.h"
#include "hostapi/game/game_state.h"
#include "hostapi/game/localization_manager.h"
#include "hostapi/game/main_menu.h"
#include "hostapi/game/menu_mod_browser.h"
#include "hostapi/game/menu_mod_list.h"
#include "hostapi/game/menu_mod_row.h"
#include "hostapi/game/object_manager.h"
#include "hostapi/game/session.h"
#include "hostapi/game/session_description.h"
#include "hostapi/game/text_widget.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// ---- the main menu and the sessions

namespace {

constexpr std::wstring_view kLabelPrefix = L"\n{^r}Crucible Mode: {^g}";
constexpr std::wstring_view kModNotFound = L"{^r} !Mod not found!";
constexpr std::string_view kSurvivalMode = "survivalmode";
constexpr std::string_view kLabelOffMod = "CharView";
constexpr std::uint32_t kOwnContentMode = 1;  // the game's own content (mod games are 2)
constexpr std::uint32_t kModGameMode = 2;

// The mod as the game's list holds it: its name as the list spells it, its resource as a full path, and its
// resource as the list wrote it (the saved mod list and its resources in one).
struct SavedMod {
    std::string name;
    std::string resourcePath;
    std::string resource;
};

// The mod's name as the game's list spells it, zero-terminated: written once, then its length is published.
char g_listedName[128];
std::atomic<std::size_t> g_listedNameLength{0};

// Main-menu state: written and read on the game's update thread only.
std::vector<SavedMod> SavedModList;
std::string CrucibleModResourcePath;  // base data path + "mods/" + name + "/resources/" + resource
std::wstring CrucibleModeLabel;
bool CrucibleLabelEnabled = true;     // off for good once the mod is "CharView"
bool ModListFirstCall = true;        // the game has not filled its mod list yet
// The session description's resource text as the game's own mode left it.
std::string SessionResourceText;

std::uint32_t GameMode() noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    return gameEngine == nullptr ? 0 : host::GameEngine::GetGameMode(gameEngine);
}

bool IsBlank(std::string_view text) noexcept {
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string BaseDataPath() {
    GameString path;
    host::Engine::GetBaseDataPathFromOptions(GetEngine(), path, false);
    return std::string(path.view());
}

// The row picked in the menu's mod list; -1 when any link to it is missing.
std::int32_t SelectedModRow(const GAME::GameState* state) noexcept {
    const GAME::MainMenu* menu = state->mainMenu;
    if (menu == nullptr || menu->modBrowser == nullptr || menu->modBrowser->list == nullptr ||
        menu->modBrowser->list->selected == nullptr)
        return -1;
    return menu->modBrowser->list->selected->index;
}

// The game's list holds only the mod (its resource as a full path) again.
void ListOnlySavedMods(mem::vector<GAME::ModListEntry>& list) noexcept {
    list.release();
    for (const SavedMod& mod : SavedModList)
        list.push_back(GAME::ModListEntry{GameString(mod.name), GameString(mod.resourcePath)});
}

void ShowLabel(GAME::GameState* state) noexcept {
    GAME::TextWidget* widget = state->crucibleLabel;
    if (CrucibleModName() == kLabelOffMod) {
        CrucibleLabelEnabled = false;
        if (widget != nullptr) widget->text.clear();
    } else if (CrucibleLabelEnabled && widget != nullptr && widget->text.view() != CrucibleModeLabel) {
        widget->text.assign(CrucibleModeLabel);
    }
}

void FindMod(GAME::GameState* state) {
    mem::vector<GAME::ModListEntry>& list = state->mods;
    // Empty before the game's own mod-list function has run, the list says nothing yet; empty after it, no mod is
    // installed, and waiting on would refuse every session for the rest of the process.
    if (list.empty() && ModListFirstCall) return;
    CrucibleModeLabel.assign(kLabelPrefix);
    SavedModList.clear();
    std::string base;
    for (const GAME::ModListEntry& entry : list) {
        if (!EqualsIgnoreCase(ModName, entry.name.view())) continue;
        if (base.empty()) base = BaseDataPath();
        SavedMod mod{std::string(entry.name.view()), {}, std::string(entry.resource.view())};
        mod.resourcePath = base + "mods/" + mod.name + "/resources/" + mod.resource;
        SavedModList.push_back(std::move(mod));
    }
    if (SavedModList.empty()) {
        CrucibleMod.active = false;
        CrucibleModeLabel.append(kModNotFound);
        return;
    }
    const std::string& listed = SavedModList.back().name;
    if (listed.size() < sizeof g_listedName && listed.size() == ModName.size()) {
        listed.copy(g_listedName, listed.size());
        g_listedNameLength.store(listed.size(), std::memory_order_release);
    }
    CrucibleModResourcePath = SavedModList.back().resourcePath;
    ListOnlySavedMods(list);
    CrucibleModFound = 1;
    std::wstring name;
    ToWideString(name, CrucibleModName());
    CrucibleModeLabel.append(name);
}

// The localized text of one of our own warning tags, or its English text while the game has none.
std::wstring WarningLine(GAME::LocalizationManager* localization, const char* tag, std::wstring_view english) {
    GameWString text;
    host::LocalizationManager::GetText(localization, &text, tag);
    return std::wstring(IsMissingTagText(text.view()) ? english : text.view());
}

void QueueWarning(const std::wstring* lines) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (gameEngine == nullptr) return;
    FixedWideText<1024> text;
    for (int i = 0; i < 5; ++i) {
        if (i != 0) text.Append(L"{^n}");
        text.Append(lines[i]);
    }
    gameEngine->screenMessages.push_back(GAME::ScreenMessage{GameWString(text.view()), 11, 1, 0, 0, {}});
}

// A warning on screen when the session's quests could not be loaded, or the player's class has no name.
void QueueSessionWarnings() {
    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    if (localization == nullptr) return;
    const std::wstring line1a = WarningLine(localization, "tagKV_msgWarningLine1a", QuestLoadErrorText);
    const std::wstring line1b = WarningLine(localization, "tagKV_msgWarningLine1b", InvalidClassNameText);
    std::wstring line2 = WarningLine(localization, "tagKV_msgWarningLine2", LanguageLabel);
    const std::wstring line3 = WarningLine(localization, "tagKV_msgWarningLine3", CorruptCharWarning1);
    const std::wstring line4 = WarningLine(localization, "tagKV_msgWarningLine4", CorruptCharWarning2);
    const std::wstring line5 = WarningLine(localization, "tagKV_msgWarningLine5", CorruptCharWarning3);

    if (!QuestLoadFailed) {
        GAME::Player* player = MainAppObject == nullptr ? nullptr : MainAppObject->player;
        if (player == nullptr) return;
        GameWString className;
        host::Player::GetClassNameA(player, &className);
        if (!IsMissingTagText(className.view())) return;
        const std::wstring lines[5] = {line1b, line2, line3, line4, line5};
        QueueWarning(lines);
        return;
    }
    std::string language;
    if (!host::LocalizationManager::GetCommunityLocalizationFile(localization).empty()) {
        GameString name;
        host::LocalizationManager::GetLanguageString(localization, &name, localization->language);
        language.assign(name.view());
    } else {
        language.assign(localization->languageName.view());
    }
    std::wstring wideLanguage;
    Utf8ToWide(wideLanguage, language);
    line2 += wideLanguage;
    const std::wstring lines[5] = {line1a, line2, line3, line4, line5};
    QueueWarning(lines);
    QuestLoadFailed = false;
}

}  // namespace

void DetectCrucibleMod(GAME::GameState* state) noexcept {
    try {
        if (CrucibleMod.active && !CrucibleModFound) FindMod(state);
    } catch (...) {
        // Out of memory: the next menu update looks again.
    }
    ShowLabel(state);
}

void KeepSessionDescription(GAME::GameState* state) noexcept {
    if (!CrucibleMod.active) return;
    GAME::SessionDescription* description = state->sessionDescription;
    if (description == nullptr) return;
    const std::uint32_t mode = GameMode();
    if (mode == kOwnContentMode) {
        try {
            SessionResourceText.assign(description->modResourceText.view());
        } catch (...) {
            // Out of memory: the text taken last time stands.
        }
        return;
    }
    if (mode != kModGameMode || !CrucibleModFound) return;
    // The mod as the menu's row names it, or as found in the list when no row is picked.
    const std::int32_t row = SelectedModRow(state);
    const auto i = static_cast<std::size_t>(row);
    const bool fromRow = row >= 0 && i < state->mods.size();
    description->modName.assign(fromRow ? state->mods[i].name.view() : CrucibleModName());
    description->modResourcePath.assign(fromRow ? state->mods[i].resource.view()
                                                : std::string_view(CrucibleModResourcePath));
    description->modResourceText.assign(fromRow && i < SavedModList.size() ? std::string_view(SavedModList[i].resource)
                                                                           : std::string_view(SessionResourceText));
}

const char* ModNameAsListed() noexcept {
    return g_listedNameLength.load(std::memory_order_acquire) != 0 ? g_listedName : ModName.c_str();
}

std::string_view CrucibleModName() noexcept {
    return IsPlainModName(ModName) ? std::string_view(ModNameAsListed()) : std::string_view();
}

bool Hook_SessionStart(void* self, void* session, bool a, bool b) noexcept {
    PrepareMainMenuForSession();
    if (MainMenuSkillsAllowed) return true;
    ScriptsCrucibleLoaded = false;
    if (CrucibleMod.active) {
        const std::string_view name = static_cast<const GAME::Session*>(session)->modName.view();
        if (IsBlank(name) || !CrucibleModFound) {
            FixSaveRedirectionForSession();
            host::SessionStart(self, session, false, b);
            return false;
        }
        if (name != kSurvivalMode && !EqualsIgnoreCase(name, ModName)) return false;
    }
    FixSaveRedirectionForSession();
    const bool started = host::SessionStart(self, session, a, b);
    try {
        QueueSessionWarnings();
    } catch (...) {
        // Out of memory: no warning this time.
    }
    return started;
}

void Hook_ModListRefresh(void* gameState) noexcept {
    if (ModListFirstCall || !CrucibleMod.active || !CrucibleModFound) {
        ModListFirstCall = false;
        host::CrucibleQuery(gameState);
        return;
    }
    if (!SavedModList.empty()) ListOnlySavedMods(static_cast<GAME::GameState*>(gameState)->mods);
}

std::uint64_t Hook_CrucibleForceMode(void* self, std::int32_t mode, void* a, void* b, bool flag) noexcept {
    return host::CrucibleForceMode(self, CrucibleMod.active ? 1 : mode, a, b, flag);
}

bool Hook_CrucibleQuestReset(void* self, GAME::Player* player, GameString* text1, GameString* text2,
                             std::uint32_t number, bool flag) noexcept {
    if (CrucibleMod.active) {
        if (text2->empty()) {
            std::destroy_at(text1);
            std::destroy_at(text2);
            return true;
        }
        if (player != nullptr) host::Player::SetIsInMainQuest(player, false);
    }
    return host::CrucibleQuestReset(self, player, text1, text2, number, flag);
}

// ---- the Crucible's content: the mod's scripts, resources and databases

RelaxedAtomic<bool> ScriptsCrucibleLoaded{false};

namespace {

// The scripts of the mod are loaded while the game-state object's phase is 1.
constexpr std::uint32_t kCrucibleScriptsPhase = 1;
constexpr std::string_view kCrucibleEntryScript = "scripts_crucible/main.lua";

// Each known mod's flag (none for Minveil) and its scripts in load order, by KnownMod.
struct KnownModContent {
    std::atomic<bool>* flag;
    std::array<std::string_view, 5> scripts;
};
const std::array<KnownModContent, KnownModNames.size()> kKnownMods = {{
    {&DravenmoorActive, {"scripts/game/tarnby.lua", "scripts/bleakest/bleakest.lua", "scripts/Shattered_scripts.lua"}},
    {&DomActive, {"scripts/bleakest/bleakest.lua"}},
    {&ReignOfTerrorActive,
     {"scripts/game/rot.lua", "d2-scripts/main.lua", "legendaryNotify/scripts/main.lua",
      "legendaryNotify/scripts/mainset.lua"}},
    {nullptr,
     {"scripts/game/minveil/minveil_nemesis.lua", "scripts/game/minveil/minveil_xpac.lua",
      "scripts/game/minveil/minveil_mythical.lua", "scripts/game/minveil/sr_tokens.lua",
      "scripts/game/minveil/shattered_scripts.lua"}},
    {&PathOfAshvaleActive, {"scripts/game/quickloot.lua", "scripts/bleakest/bleakest.lua"}},
}};

// The content of the known mod the settings name, or null.
const KnownModContent* ConfiguredKnownMod() noexcept {
    const KnownMod mod = FindKnownMod(ModName);
    return mod == KnownMod::None ? nullptr : &kKnownMods[static_cast<std::size_t>(mod)];
}

// The Crucible's event records the game engine keeps, with the sound each one needs.
struct EventRecord {
    std::string_view path;
    GameString GAME::GameEngine::*text;
    GAME::SoundPak* GAME::GameEngine::*sound;
};
const std::array<EventRecord, 7> kEventRecords = {{
    {"records/sounds/spak_eventbegin.dbr", &GAME::GameEngine::eventBeginRecord, &GAME::GameEngine::eventBeginSound},
    {"records/sounds/spak_eventend.dbr", &GAME::GameEngine::eventEndRecord, &GAME::GameEngine::eventEndSound},
    {"records/sounds/spak_eventfail.dbr", &GAME::GameEngine::eventFailRecord, &GAME::GameEngine::eventFailSound},
    {"records/sounds/npcdialogue/spak_master_taunts.dbr", &GAME::GameEngine::tauntsRecord,
     &GAME::GameEngine::tauntsSound},
    {"records/sounds/npcdialogue/spak_master_compliments.dbr", &GAME::GameEngine::complimentsRecord,
     &GAME::GameEngine::complimentsSound},
    {"records/sounds/spak_waveend.dbr", &GAME::GameEngine::waveEndRecord, &GAME::GameEngine::waveEndSound},
    {"records/sounds/spak_playermutator.dbr", &GAME::GameEngine::mutatorSoundRecord, &GAME::GameEngine::mutatorSound},
}};
constexpr std::string_view kMutatorEffectRecord = "records/fx/general/playermutator_fx01.dbr";

std::uint32_t GamePhase() noexcept {
    const GAME::GameState* state = MainAppObject == nullptr ? nullptr : MainAppObject->gameState;
    return state == nullptr ? 0 : state->phase;
}

// The console and the game's log say that the mod's scripts are in.
void ReportModScripts(GAME::Engine* engine) noexcept {
    GameString line("{^g}Mod: ");
    const std::string_view mod = CrucibleModName();
    if (line.insert(line.size(), mod) && line.insert(line.size(), " {^p}Lua-Scripts{^g} loaded!"))
        ConsolePrint(line.view());
    GameString log("Mod: ");
    if (log.insert(log.size(), mod) && log.insert(log.size(), " LUA-Scripts loaded!"))
        host::Engine::InternalLog(engine, GAME::LogPriority{2}, 5, log.c_str());
}

void AddSource(GAME::FileSystem* files, std::int32_t partition, std::string_view folder) noexcept {
    host::FileSystem::AddSource(files, partition, GameString(folder), GameString(), true, true, false);
}

void LoadDatabase(GAME::Engine* engine, std::string_view path) noexcept {
    host::Engine::LoadDatabase(engine, GameString(path));
}

// The mod's own archive under `base`, when it is there.
void LoadModArchive(GAME::Engine* engine, std::string_view base) {
    std::string archive;
    if (ModArchivePath(base, archive) && FileExists(archive)) LoadDatabase(engine, archive);
}

bool IsFolder(const std::string& path) noexcept {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The game engine's event records that are still empty get their paths, and each record its sound.
void PrepareEventRecords(GAME::GameEngine* gameEngine) noexcept {
    for (const EventRecord& event : kEventRecords) {
        GameString& text = gameEngine->*event.text;
        if (text.empty()) text.assign(event.path);
        if (!text.empty() && gameEngine->*event.sound == nullptr && host::GetSoundPak != nullptr)
            gameEngine->*event.sound = host::GetSoundPak(nullptr, text.c_str());
    }
    GameString& effect = gameEngine->mutatorEffectRecord;
    if (effect.empty()) effect.assign(kMutatorEffectRecord);
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    if (!effect.empty() && objects != nullptr) host::ObjectManager::CacheObjectEx(objects, effect.c_str(), nullptr, 0);
}

// The game's survival content with the mod in it: its resources in the partitions the game reads, its database
// after the game's and the survival ones, the event sounds.
void SetUpSurvivalWithMod(GAME::Engine* engine, std::string_view survival, std::string_view base) {
    const std::string folder = std::string(base) + "mods/" + std::string(survival);
    GAME::FileSystem* files = host::Engine::GetFileSystem(engine);
    const bool survivalContent = host::Engine::HasSurvivalDLC(engine);
    host::FileSystem::RemoveSourcesFromPartition(files, 1);
    if (host::Engine::IsExpansion2Loaded(engine) && survivalContent)
        AddSource(files, 1, std::string(base) + "survivalmode2/resources");
    if (host::Engine::IsExpansion1Loaded(engine) && survivalContent)
        AddSource(files, 1, std::string(base) + "survivalmode1/resources");
    AddSource(files, 1, folder + "/resources");
    std::string modResources;
    if (ModResourcesPath(base, modResources) && IsFolder(modResources)) AddSource(files, 2, modResources);

    if (GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get())
        host::TableDepot::ClearCache(objects->tableDepot());
    Hook_Engine_LoadMainDatabase(GetEngine());
    if (const KnownModContent* mod = ConfiguredKnownMod(); mod != nullptr && mod->flag != nullptr)
        SetRelaxed(*mod->flag, true);
    const bool reignOfTerror = Relaxed(ReignOfTerrorActive);
    if (reignOfTerror) LoadModArchive(engine, base);
    LoadDatabase(engine, folder + "/database/" + std::string(survival) + ".arz");
    engine->modDatabaseLoaded = 1;
    if (host::Engine::IsExpansion1Loaded(engine) && survivalContent) host::Engine::LoadSurvival1Database(engine);
    if (host::Engine::IsExpansion2Loaded(engine) && survivalContent) host::Engine::LoadSurvival2Database(engine);
    if (!reignOfTerror) {
        LoadModArchive(engine, base);
        if (GAME::GameEngine* gameEngine = GetGameEngine()) PrepareEventRecords(gameEngine);
    }

    if (GAME::LocalizationManager* localization = host::LocalizationManager::Instance())
        GAME::VirtualAt<void (*)(GAME::LocalizationManager*)>(
            localization, GAME::LocalizationManager::kModDatabasesLoadedSlot)(localization);
    GAME::Player* player = MainAppObject == nullptr ? nullptr : MainAppObject->player;
    if (player != nullptr && host::Player::IsInMainQuest(player)) host::Player::SetIsInMainQuest(player, false);
}

}  // namespace

bool Hook_LuaManager_Load(GAME::LuaManager* self, const GameString& script) noexcept {
    const std::string_view mod = CrucibleModName();
    if (CrucibleMod.active && !ScriptsCrucibleLoaded && GamePhase() == kCrucibleScriptsPhase && !mod.empty()) {
        bool loaded = false;
        try {
            const std::string archive =
                BaseDataPath() + "mods/" + std::string(mod) + "/resources/scripts_crucible.arc";
            loaded = FileExists(archive) && host::LuaManager::Load(self, GameString(kCrucibleEntryScript));
        } catch (...) {
            // Out of memory: the requested script instead.
        }
        if (loaded) {
            ScriptsCrucibleLoaded = true;
            return true;
        }
    }
    return host::LuaManager::Load(self, script);
}

bool Hook_Engine_InitializeMod(GAME::Engine* self, const GameString& modName, const GameString& basePath) noexcept {
    if (!CrucibleMod.active || modName.view() != kSurvivalMode) return host::Engine::InitializeMod(self, modName, basePath);
    try {
        SetUpSurvivalWithMod(self, modName.view(), basePath.view());
    } catch (...) {
        // Out of memory part of the way: the session runs with what got loaded.
    }
    return true;
}

void Hook_GameEngine_PostLuaInitialize(GAME::GameEngine* self) noexcept {
    GAME::Engine* engine = GetEngine();
    GAME::LuaManager* lua = engine == nullptr ? nullptr : engine->luaManager;
    if (CrucibleMod.active && GamePhase() == kCrucibleScriptsPhase && lua != nullptr && !ScriptsCrucibleLoaded) {
        if (const KnownModContent* mod = ConfiguredKnownMod()) {
            if (mod->flag != nullptr) SetRelaxed(*mod->flag, true);
            for (const std::string_view script : mod->scripts)
                if (!script.empty()) Hook_LuaManager_Load(lua, GameString(script));
        }
        ReportModScripts(engine);
    }
    host::GameEngine::PostLuaInitialize(self);
}
