/*
 * Adds Kelvane's own content to the game through replaced game functions. After the game loads its
 * main database, the own archive follows, and once ModDatabaseDeferred is clear, so does the
 * Crucible mod's archive. MountOwnResources, run once from the console's start-up, mounts the
 * resource folders, runs that load again and reloads the language. The hero-record list's result
 * is overwritten in place, and a failed quest load raises QuestLoadFailed. Each living boss that
 * enters the world is named on the console, and listed nemesis records also get an on-screen
 * notice and a sound; the state all this shares is the three flags below and CrucibleMod.active.
 */
#include "gameplay/content.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "gameplay/console.h"
#include "gameplay/crucible_mod.h"
#include "hostapi/console_output.h"
#include "hostapi/file_util.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/character.h"
#include "hostapi/game/database_archive.h"
#include "hostapi/game/localization_manager.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/tag_map.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Raised when the archive file exists at load time; nothing in this file clears it, so a later
// load still reloads the archive.
RelaxedAtomic<bool> OwnDatabaseLoaded{false};
// Starts set, so the game's first main-database load skips the mod's archive; this file only reads
// it.
RelaxedAtomic<bool> ModDatabaseDeferred{true};
// Set only by Hook_Quest2_Load on a failed load; this file never clears it.
RelaxedAtomic<bool> QuestLoadFailed{false};

// Each pair is tested and inserted on its own, so any of these tags the game already has keeps the
// game's text.
const std::array<TagText, 7> OwnTagTexts = {{
    {"tagKV_CloudSavingWarning", CloudSaveWarningText},
    {"tagKV_msgWarningLine1a", QuestLoadErrorText},
    {"tagKV_msgWarningLine1b", InvalidClassNameText},
    {"tagKV_msgWarningLine2", LanguageLabel},
    {"tagKV_msgWarningLine3", CorruptCharWarning1},
    {"tagKV_msgWarningLine4", CorruptCharWarning2},
    {"tagKV_msgWarningLine5", CorruptCharWarning3},
}};

// Hook_LocalizationManager_LoadTags uses fixed indices: entry 0 gates entries 0-11, entry 12 gates
// 12-15, and entry 16 goes in on every load, so reordering or resizing breaks those groups.
const std::array<TagText, 17> CustomTagTexts = {{
    {"tagHead_Halloween01", L"Frightening Cap of the Wipe Out"},
    {"tagHead_Halloween01Desc", L"{^r}\"Don't Ya Dare Wear It At Halloween Night!\""},
    {"tagTovessaShoulder", L"Tovessa's Fabric Gift"},
    {"tagHead_Mogdrogen01", L"Mogdrogen's Antler"},
    {"tagStyle_Halloween01", L"Bewitched"},
    {"tagStyle_Halloween02", L"Damned"},
    {"tagRelicCat", L"Wendrilla, The Cat"},
    {"tagRelicSkillCat", L"Summon Cat"},
    {"tagRelicSkillCatDesc",
     L"Call forth a cat, named as 'Wendrilla'. ^oYou can only summon one manifestation of the cat at any one time."},
    {"tagRelicSkillPelmark", L"Summon Pelmark \"The Pitmaster\""},
    {"tagRelicSkillPelmarkDesc",
     L"Call forth Pelmark \"The Pitmaster\" as a mercenary. ^oYou can only summon one manifestation of Pelmark at any "
     L"one time."},
    {"tagRelicPelmark", L"Pelmark \"The Pitmaster\""},
    {"tagWeaponMeleeSwordOSW1013", L"Blood Out"},
    {"tagWeaponMeleeSwordOSW1013Desc", L"\"Yummy Blood\""},
    {"tagWeaponMelee2hScythe007", L"Mummy Claw"},
    {"tagWeaponMelee2hScythe007Desc", L"\"Let me scratch your humpback!\""},
    {"tagAV_Stashed", L"AV Stashed!"},
}};

#define KV_HERO(name) "records/creatures/enemies/hero/" name ".dbr"
// RewriteHeroRecords assigns by index, so element i of the game's vector becomes element i of this
// list.
const std::array<std::string_view, 26> HeroRecords = {
    KV_HERO("aetherhorror_h01"),   KV_HERO("aetherialphantom_h01"), KV_HERO("chthoniandevourer_h01"),
    KV_HERO("chthoniandreadguard_h01"), KV_HERO("chthonianfiend_h01"), KV_HERO("dermapteran_h01"),
    KV_HERO("dranghoul_warrior_h01"), KV_HERO("golemrock_h01"),    KV_HERO("harpy_h01"),
    KV_HERO("harvestman_h01"),     KV_HERO("manticore_h01"),        KV_HERO("mosquitogiant_h01"),
    KV_HERO("prawn_h01"),          KV_HERO("raptor_h01"),           KV_HERO("reanimator_h01"),
    KV_HERO("rifthound_h01"),      KV_HERO("scavenger_h01"),        KV_HERO("skeletalgolem_h01"),
    KV_HERO("slith_h01"),          KV_HERO("spider_cave_h01"),      KV_HERO("thornedhorror_h01"),
    KV_HERO("troll_h01"),          KV_HERO("vulture_h01"),          KV_HERO("yeti_h01"),
    KV_HERO("zombie_h01"),         KV_HERO("zombiehound_h01"),
};
#undef KV_HERO

// Kept defined until kNemesisFolder below, so the prefix test and the record paths share one
// spelling.
#define KV_NEMESIS_FOLDER "records/creatures/enemies/nemesis/"
#define KV_NEMESIS(name) KV_NEMESIS_FOLDER name ".dbr"
const std::array<std::string_view, 11> NemesisRecords = {
    KV_NEMESIS("nemesis_aetherial_01"),       KV_NEMESIS("nemesis_chthonian_02"),
    KV_NEMESIS("nemesis_kymon_02"),           KV_NEMESIS("nemesis_orderdeathsvigil_01"),
    KV_NEMESIS("nemesis_outlaw_01"),          KV_NEMESIS("nemesis_undead_02a"),
    KV_NEMESIS("nemesis_aetherialvanguard_01"), KV_NEMESIS("nemesis_chthonianvoidborn_01"),
    KV_NEMESIS("nemesis_beast_01_p1"),        KV_NEMESIS("nemesis_wendigo_01"),
    KV_NEMESIS("nemesis_eldritch_01"),
};
#undef KV_NEMESIS

namespace {

// Checked before the linear search, so most boss records are rejected by a prefix compare alone.
constexpr std::string_view kNemesisFolder = KV_NEMESIS_FOLDER;
#undef KV_NEMESIS_FOLDER
constexpr const char* kNemesisSound = "records/sounds/soundpak/spak_NemesisAlert.dbr";
constexpr std::uint32_t kAlive = 2;
constexpr std::uint32_t kBoss = 3;
constexpr std::uint32_t kGameModeWithoutAlerts = 1;
constexpr std::int32_t kNemesisNoticeFlag = 5;
constexpr std::size_t kNemesisTextCapacity = 120;  // the notice's text, terminator included
constinit const GAME::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Standard containers may throw; nothing may leave a replacement.
template <class Work>
void Guarded(Work&& work) noexcept {
    // Any exception is swallowed: work already done stays done, and the rest of the lambda is
    // skipped.
    try {
        work();
    } catch (...) {
    }
}

bool IsFolder(const char* path) noexcept {
    const DWORD attributes = GetFileAttributesA(path);
    // A missing path and a plain file both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The game's base data path; empty without an engine.
std::string BaseDataPath(bool flag) {
    GAME::Engine* engine = GetEngine();
    if (engine == nullptr) return {};
    GameString path;
    // The flag goes to the game unchanged; Hook_Engine_LoadMainDatabase passes true and
    // MountOwnResources passes false.
    host::Engine::GetBaseDataPathFromOptions(engine, path, flag);
    return std::string(path.view());
}

void LoadDatabase(GAME::Engine* engine, std::string_view path) noexcept {
    GameString gamePath;
    // A failed assign skips the load without a report.
    if (gamePath.assign(path)) host::Engine::LoadDatabase(engine, gamePath);
}

void Mount(GAME::AppObject* app, std::string_view folder) noexcept {
    GameString path;
    const GameString noName;
    // Mounted into partition 0 with an empty name; a failed assign skips the mount.
    if (path.assign(folder)) host::FileSystem::AddSource(app->fileSystem(), 0, path, noName, true, true, false);
}

bool IsMissingTag(GAME::LocalizationManager* manager, std::string_view tag) noexcept {
    GameWString text;
    // Whether a tag is missing is judged from the returned text by IsMissingTagText.
    host::LocalizationManager::GetText(manager, &text, tag.data());
    return IsMissingTagText(text.view());
}

void Insert(GAME::TagMap* map, const TagText* first, const TagText* last) noexcept {
    for (const TagText* pair = first; pair != last; ++pair) InsertTagText(map, pair->tag, pair->text);
}

// "{^g}OnAddToWorld() -> Boss "<record>" added!" on the console.
void NameBossOnConsole(std::string_view record) {
    GAME::GameConsole* console = OpenGameConsole();
    // Nothing is printed without an open console or for an empty record name.
    if (console == nullptr || record.empty()) return;
    std::string line = "{^g}OnAddToWorld() -> Boss \"";
    line.append(record).append("\" added!");
    PrintOnConsole(console, line);
}

// The colour escape, then the monster's localized name, cut to the notice's buffer.
void AnnounceNemesis(GAME::Character* character, GAME::GameEngine* gameEngine) noexcept {
    GameWString colour;
    host::GameEngine::GetMonsterColorText(gameEngine, &colour, static_cast<GAME::MonsterClassification>(kBoss));
    std::wstring_view name;
    if (GAME::LocalizationManager* localization = host::LocalizationManager::Instance()) {
        // Without a localization manager or a localized text, the name stays empty and the notice
        // shows the colour escape alone.
        const GameString& tag = host::Actor::GetDescriptionTag(reinterpret_cast<GAME::Actor*>(character));
        if (const wchar_t* text = host::LocalizationManager::LocalizeWithoutParams(localization, tag.c_str()))
            name = text;
    }
    wchar_t buffer[kNemesisTextCapacity];
    // The colour takes at most 119 characters and the name takes what remains. For example, a
    // 10-character colour leaves room for 109 of the name, so the two together never pass 119.
    const std::size_t colourLength = std::min(colour.size(), kNemesisTextCapacity - 1);
    const std::size_t nameLength = std::min(name.size(), kNemesisTextCapacity - 1 - colourLength);
    std::wmemcpy(buffer, colour.data(), colourLength);
    std::wmemcpy(buffer + colourLength, name.data(), nameLength);

    std::wstring_view title = InfoBoxTexts[kTextNemesisAlert];
    if (title.empty()) title = InfoBoxLabel(kTextNemesisAlert);  // before the first session filled the texts
    GameWString gameTitle;
    GameWString gameText;
    // If either assign fails, the notice is dropped, but the sound below still plays.
    if (gameTitle.assign(title) && gameText.assign(std::wstring_view(buffer, colourLength + nameLength)))
        host::Engine::ShowCinematicText(GetEngine(), gameTitle, gameText, kNemesisNoticeFlag, &kWhite);

    // The sound lookup is a pointer that may be unset; without it the notice is silent.
    if (host::GetSoundPak == nullptr) return;
    if (GAME::SoundPak* sound = host::GetSoundPak(nullptr, kNemesisSound)) {
        // The volume comes from the dropped-legendary sound setting.
        host::SoundPak::SetVolume(sound, DroppedLegendarySfxVolume, false);
        host::SoundPak::Play2D(sound, true, false);
    }
}

}  // namespace

// `base` must end in a separator, because "mods/" is appended directly. For example, base "D:/G/"
// and mod "X" give "D:/G/mods/X/database/X.arz".
bool ModArchivePath(std::string_view base, std::string& out) {
    const std::string_view mod = CrucibleModName();
    if (mod.empty()) return false;
    out.assign(base).append("mods/").append(mod).append("/database/").append(mod).append(".arz");
    return true;
}

bool ModResourcesPath(std::string_view base, std::string& out) {
    const std::string_view mod = CrucibleModName();
    if (mod.empty()) return false;
    // Backslashes here, but forward slashes in the archive path.
    out.assign(base).append("mods\\").append(mod).append("\\resources");
    return true;
}

void Hook_Engine_LoadMainDatabase(GAME::Engine* engine) noexcept {
    // The game's own load runs first, so the own archive is loaded after the main one.
    host::Engine::LoadMainDatabase(engine);
    Guarded([engine] {
        if (FileExists(OwnDatabasePath)) OwnDatabaseLoaded = true;
        if (OwnDatabaseLoaded && engine != nullptr) LoadDatabase(engine, OwnDatabasePath);
        // The mod's archive is skipped while ModDatabaseDeferred is set or without an engine.
        if (ModDatabaseDeferred || engine == nullptr) return;

        std::string archive;
        if (CrucibleMod.active && ModArchivePath(BaseDataPath(true), archive) && FileExists(archive)) {
            LoadDatabase(engine, archive);
            // The engine's database stamp is taken from the archive the engine reports after the
            // mod's load.
            if (const GAME::DatabaseArchive* loaded = host::Engine::GetDatabaseArchive(engine))
                engine->databaseStamp = loaded->stamp;
        } else {
            // Missing (or a name that is no folder of "mods"): off for the rest of this run; the file stays.
            CrucibleMod.active = false;
        }
    });
}

void MountOwnResources() noexcept {
    // Seeds the C random generator from the clock on each call; the console's start-up makes that
    // one call.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    GAME::AppObject* app = MainAppObject;
    if (app == nullptr) return;
    Guarded([app] {
        // The resource base uses the false flag, while the database load uses true.
        const std::string base = BaseDataPath(false);
        if (OwnDatabaseLoaded && IsFolder(OwnResourcesPath)) {
            Mount(app, OwnResourcesPath);
            // Reported through EngineLogHook, so it reaches the console only under that hook's
            // conditions.
            EngineLogHook(GetEngine(), 2, "KV: Resources added!");
        }
        std::string modResources;
        if (CrucibleMod.active && ModResourcesPath(base, modResources) && IsFolder(modResources.c_str()))
            Mount(app, modResources);

        // Runs the database load again with the engine. With ModDatabaseDeferred cleared by the
        // console's start-up, this is where the mod's archive is first loaded.
        Hook_Engine_LoadMainDatabase(GetEngine());

        // A second route to the mod archive, under the game's mod base folder; it is skipped while
        // ReignOfTerrorActive is set.
        if (CrucibleMod.active && !Relaxed(ReignOfTerrorActive)) {
            GameString modBase;
            host::GameEngine::GetModBaseFolder(&modBase);
            std::string archive;
            if (ModArchivePath(modBase.view(), archive) && FileExists(archive)) LoadDatabase(GetEngine(), archive);
        }

        // The current language is reloaded after the new databases and resources are in.
        if (GAME::LocalizationManager* localization = host::LocalizationManager::Instance()) {
            // A copy: the game reassigns its language name while it reloads.
            GameString language;
            if (language.assign(localization->languageName.view()))
                host::LocalizationManager::ReloadLanguage(localization, language);
        }
    });
}

void Hook_LocalizationManager_LoadTags(GAME::LocalizationManager* manager, bool secondTable) noexcept {
    // The game fills the table first, so our texts only fill the gaps it leaves.
    host::LocalizationManager::LoadTags(manager, secondTable);
    if (manager == nullptr) return;
    // The second table receives its texts in modTags, the first in tags.
    GAME::TagMap* map = secondTable ? &manager->modTags : &manager->tags;
    // The game asks its instance; while that is not set yet, the manager that is loading answers.
    GAME::LocalizationManager* asked = host::LocalizationManager::Instance();
    if (asked == nullptr) asked = manager;

    for (const TagText& pair : OwnTagTexts)
        if (IsMissingTag(asked, pair.tag)) InsertTagText(map, pair.tag, pair.text);
    const TagText* custom = CustomTagTexts.data();
    // Only entry 0 is tested; if the game lacks it, all of 0-11 are inserted.
    if (IsMissingTag(asked, custom[0].tag)) Insert(map, custom, custom + 12);
    // Likewise, entry 12 alone decides entries 12-15.
    if (IsMissingTag(asked, custom[12].tag)) Insert(map, custom + 12, custom + 16);
    Insert(map, custom + 16, custom + 17);  // kept when present
}

namespace {

// The game's result, a vector of narrow strings, gets our records; the pointer itself goes back as it came.
void RewriteHeroRecords(const PassThroughCall& call) noexcept {
    // rax holds the passed-through call's return value, read here as the game's vector.
    auto* records = reinterpret_cast<mem::vector<GameString>*>(call.rax);
    if (records == nullptr) return;
    // A longer list keeps its other elements as the game filled them.
    const std::size_t n = std::min(records->size(), HeroRecords.size());
    for (std::size_t i = 0; i < n; ++i) (*records)[i].assign(HeroRecords[i]);
}

}  // namespace

KV_PASS_THROUGH_HOOK(Hook_HeroRecordList, host::HeroRecordList, nullptr, &RewriteHeroRecords);

bool Hook_Quest2_Load(GAME::Quest2* quest, GAME::CheckedReader& reader, const char* language) noexcept {
    const bool loaded = host::Quest2::Load(quest, reader, language);
    // The game's result is returned unchanged; the flag waits for the session start.
    if (!loaded) QuestLoadFailed = true;
    return loaded;
}

void Hook_Character_OnAddToWorld(GAME::Character* character) noexcept {
    // A null character never reaches the game's function.
    if (character == nullptr) return;
    host::Character::OnAddToWorld(character);
    // Announcements only follow the game's own handling, and only with NemesisAlert on and
    // AutoPickupOnly off.
    if (!NemesisAlert || AutoPickupOnly) return;
    GAME::GameEngine* gameEngine = GetGameEngine();
    // Without a game engine, or in game mode 1, there are no alerts.
    if (gameEngine == nullptr || host::GameEngine::GetGameMode(gameEngine) == kGameModeWithoutAlerts) return;
    if (!host::Entity::IsInWorld(reinterpret_cast<GAME::Entity*>(character))) return;
    GAME::Monster* monster = AsMonster(character);
    // Only living monsters classified as bosses go on.
    if (monster == nullptr || host::Character::GetLifeState(character) != kAlive ||
        static_cast<std::uint32_t>(host::Monster::GetMonsterClassification(monster)) != kBoss) {
        return;
    }
    const std::string_view record = character->recordName.view();
    // The console line is guarded because std::string may throw; the nemesis check below still
    // runs if it does.
    Guarded([record] { NameBossOnConsole(record); });
    // A nemesis needs the folder prefix and an exact, case-sensitive match in NemesisRecords.
    if (record.starts_with(kNemesisFolder) &&
        std::find(NemesisRecords.begin(), NemesisRecords.end(), record) != NemesisRecords.end()) {
        AnnounceNemesis(character, gameEngine);
    }
}
