// Settings read: HideCloudSavingWarning, MainMenuZoom, MainMenuSkillsAllowed, ShowMainMenuGimmick, AdjustOrnMainMenu.
#include "gameplay/main_menu.h"

#include <windows.h>
#undef GetClassInfo  // windows.h's name for a window-class query, not the game's class record

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gameplay/content.h"
#include "gameplay/crucible_mod.h"
#include "gameplay/placement.h"
#include "hostapi/file_util.h"
#include "hostapi/game/animation_set.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/character.h"
#include "hostapi/game/controller_ai_state.h"
#include "hostapi/game/controller_player.h"
#include "hostapi/game/database.h"
#include "hostapi/game/effect_entity.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/entity.h"
#include "hostapi/game/game_state.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/main_menu.h"
#include "hostapi/game/menu_redraw.h"
#include "hostapi/game/menu_vignette.h"
#include "hostapi/game/music_owner.h"
#include "hostapi/game/object_manager.h"
#include "hostapi/game/player_hot_slot_ctrl.h"
#include "hostapi/game/region.h"
#include "hostapi/game/session_description.h"
#include "hostapi/game/skill_manager.h"
#include "hostapi/game/text_widget.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "overlay/name_tables.h"
#include "overlay/seasonal_spawns.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/pattern_searches.h"
#include "startup/pause_hook.h"
#include "startup/settings.h"
#include "startup/startup.h"

// Adds main-menu features around the game's Region::Update, which runs in play as well as in the
// menu. Each call runs the pause hook and the game's update, then flips a toggle. On every second
// call it runs DetectCrucibleMod and sets the version text; with a main menu up, those calls also
// show the cloud-saving warning once and handle the menu's keys: camera, scene hiding, vignette,
// hardcore effect, character animations and the skill demonstration. On each call with a menu
// present, the showcase follows mod changes and, when armed, places seasonal pumpkins and a
// creature into the scene. HideSceneFlag, flipped by 'H', makes the BuildScene hook skip the
// game's scene building.
RelaxedAtomic<bool> HideSceneFlag{false};

namespace {

// ---- state: the game's update thread, but for the flags that session starts and the end of play set

// Flipped at every call; the menu work runs on the calls that make it 1.
std::uint8_t g_menuUpdateToggle = 1;
// Cleared by the first call that gets past ShowCloudWarning's opening test, before the
// cloud-saving option is read. The warning is tried at most once per process, and an option turned
// on later does not bring it back.
bool g_cloudWarningPending = true;
// The menu camera as the game first set it: angle, height, second angle, distance, fifth value.
std::array<float, 5> g_cameraHome{};
// Set on the first MenuControls call that takes keys. From then on g_cameraHome is the target of
// numpad 5, and its distance is the upper bound in ClampMenuCamera.
bool g_cameraHomeTaken = false;
// Whether ToggleVignette last zeroed the vignette's two values; 'L' flips it.
bool g_vignetteHidden = false;
std::array<std::uint32_t, 2> g_vignetteHome{};  // the vignette's values at + 0xc8 and + 0xc0
// The values are taken from the vignette only once, at the first 'L', so every later toggle
// restores those first values.
bool g_vignetteHomeTaken = false;
// Milliseconds of elapsed update time left before AnimateMenuCharacter next looks at 'A'. It is
// counted down by each call's elapsed and reset to 75.
std::int32_t g_animationCountdown = 75;
// The row of kAnimationRows last chosen with 'A'. It is 0 at start and after ResetMenuAnimation;
// while it is the skill row, the character uses a skill on every animation tick.
RelaxedAtomic<std::int32_t> g_animationIndex{0};
// Set by Ctrl with a digit: 1 to 9 give 0.1 to 0.9, and 0 gives 1.0. Only UseMenuSkill's slot
// update plays at this speed.
RelaxedAtomic<float> g_animationSpeed{1.0f};
std::int32_t g_selectedHotSlot = 0;  // 1 to 10 once a digit chose one
// Set by RearmMainMenuVisit and by mod changes, and cleared by SetUpVisit whether or not a
// creature was placed.
RelaxedAtomic<bool> g_showcasePending{true};
// Set by RearmMainMenuVisit and cleared by PlaceSeasonalPumpkins at its start, so the pumpkins are
// tried once per arming.
RelaxedAtomic<bool> g_seasonalPending{true};
// The kCreatureRecords number of the creature in the scene, 0 for none. RemoveShowcaseCreature
// looks the creature up by this number's record.
std::int32_t g_showcaseCreature = 0;
// The session's mod name for which the creature was last taken away; only "dravenmoor" in some spelling.
char g_showcaseModName[16] = {};

constexpr std::int32_t kAnimationEveryMs = 75;
// The first camera value that numpad 5 restores; starting from 0, all five values go back.
constexpr std::int32_t kTakeHomeCamera = 0;
// A menu screen on which the menu's keys are not taken, treated like a menu with controlsBlocked
// set.
constexpr std::uint32_t kMenuScreenWithoutControls = 1;
// The session phase that FollowModChange treats as a mod session.
constexpr std::uint32_t kModSessionPhase = 2;
// Option indices as Options::GetBool reads them. The cloud-saving option gates the warning; the
// second option decides whether the music also goes into the second music slot.
constexpr std::int32_t kCloudSavingOption = 29;
constexpr std::int32_t kSecondMusicOption = 13;
// Bytes allocated on the game's heap for the warning dialog before CreateMenuPlayer builds it in
// that storage.
constexpr std::size_t kMenuDialogSize = 0x248;
// Appended after the engine's version text; the leading newline puts it on a line of its own.
constexpr std::wstring_view kVersionSuffix = L"\n{^b}  KV v1.107 PT";
constexpr const char* kOrnVignette = "ui/mainmenu/Orn_mainmenu_vignetteframe.tex";
// The database value whose text names the game's own vignette texture, read back when the scene is
// shown again.
constexpr const char* kVignetteValue = "mmVignetteBitmap";
constexpr const char* kMusic = "Sound/Music/rock of mages.ogg";
// Used with kBushIndex as FirstEntityNamed's skip: the fourth bush of this record that has an
// object id is moved by kBushShift.
constexpr std::string_view kBush = "records/level art/flora/bushes/bush_gnarlygreen_01a.dbr";
constexpr std::size_t kBushIndex = 3;  // the fourth such bush
constexpr float kBushShift = 0.3f;
// Looked for under both the game's and the user's settings folder; either one being present means
// a custom menu map.
constexpr std::string_view kMenuMap = "Levels\\MainMenu\\mainmenu.map";
// The kCreatureRecords number of the npc_bleakest record, which a Dravenmoor session places.
constexpr std::int32_t kBleakest = 12;
constexpr const char* kBurrow = "records/level art/monstercamp/slith_burrow01.dbr";
// The effect that ToggleHardcoreEffect switches: the first for a hardcore character without
// deaths, the second once it has died while the app object's showcaseTextFlag is 0.
constexpr const char* kHardcoreEffect = "records/fx/ambient/fx_hardcore01.dbr";
constexpr const char* kHardcoreEffectAfterDeath = "records/fx/ambient/fx_hardcore02.dbr";
constexpr const char* kPumpkin1 = "records/seasons/halloween/halloween_pumpkin1.dbr";
constexpr const char* kPumpkin3 = "records/seasons/halloween/halloween_pumpkin3.dbr";
constexpr const char* kCandle = "records/level art/lights/light_candles3a_a01.dbr";

// The creatures by number; 13 has none.
constexpr std::array<std::string_view, 18> kCreatureRecords = {
    "",
    "records/creatures/ambient/Cat.dbr",
    "records/creatures/ambient/Dog.dbr",
    "records/creatures/ambient/GParrot.dbr",
    "records/creatures/ambient/Elephant.dbr",
    "records/creatures/ambient/BrownBear.dbr",
    "records/creatures/ambient/AxeBeak.dbr",
    "records/creatures/ambient/Ostrich.dbr",
    "records/creatures/ambient/Turtle.dbr",
    "records/creatures/ambient/Tovessa.dbr",
    "records/creatures/ambient/QuorlMonster.dbr",
    "records/creatures/ambient/FatherKymon.dbr",
    "records/creatures/ambient/npc_bleakest.dbr",
    "",
    "records/creatures/ambient/Mimic.dbr",
    "records/creatures/ambient/Fairy.dbr",
    "records/creatures/ambient/Basilisk.dbr",
    "records/creatures/ambient/Crocodile.dbr",
};

// The menu character's animations, one row each 'A' press: {animation slot, action state}.
struct AnimationRow {
    std::int32_t slot;
    std::uint32_t actionState;
};
// Rows 0 and 1 take PlayAnimationRow's last branch. Row 2 is the skill row, with action state 7.
// Row 3 plays through its slot update and action state 4.
constexpr std::array<AnimationRow, 4> kAnimationRows = {{{6, 6}, {5, 6}, {17, 7}, {2, 4}}};
constexpr std::size_t kSkillRow = 2;

// Indexed by a hot slot's type and status values; a value outside either array shows as Invalid.
constexpr std::array<const char*, 5> kSlotTypeNames = {"Skill", "Legacy potion", "Health potion", "Energy potion",
                                                       "Scroll"};
constexpr std::array<const char*, 6> kSlotStatusNames = {"unknown", "Ready", "CoolDown", "ManaLow", "Unavailable",
                                                         "UnavailableReq"};
// Only the first ten hot slots are shown, matching the digits 1 to 9 and 0.
constexpr std::size_t kMaxHotSlots = 10;

// ---- keys: held is the high bit, pressed the low bit (pressed since the last query of that key)

bool Held(int key) noexcept { return (GetAsyncKeyState(key) & 0x8000) != 0; }
// Each call spends the low bit of that key, so of two readers of one key only the first sees a
// press; ForgetMenuKeys relies on this.
bool Pressed(int key) noexcept { return (GetAsyncKeyState(key) & 1) != 0; }

// The same address is passed on as a Character or Actor, with no pointer adjustment.
GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }
GAME::Actor* AsActor(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Actor*>(player); }

template <class T>
T SlotValue(const void* slot, std::size_t offset) noexcept {
    // Calls the slot's virtual function at `offset` with the slot itself and casts the result to
    // T.
    return static_cast<T>(GAME::VirtualAt<GAME::PlayerHotSlotCtrl::SlotValue>(slot, offset)(slot));
}

// ---- step 3: the cloud-save warning

std::wstring_view CloudWarningEnglish() noexcept {
    // Our own tag table's English text for the warning, or an empty view when the tag is absent.
    for (const TagText& pair : OwnTagTexts)
        if (pair.tag == "tagKV_CloudSavingWarning") return pair.text;
    return {};
}

void ShowCloudWarning(GAME::GameState* state, GAME::MainMenu* menu) noexcept {
    // No warning while another dialog is open, when the setting hides it, when HostBuildVariant is
    // false, or after the first try.
    if (menu->dialog != nullptr || HideCloudSavingWarning || !HostBuildVariant || !g_cloudWarningPending) return;
    g_cloudWarningPending = false;
    GAME::Options* options = host::Engine::GetOptions(GetEngine());
    if (options == nullptr || !host::Options::GetBool(options, kCloudSavingOption)) return;
    GameWString text;
    if (GAME::LocalizationManager* localization = host::LocalizationManager::Instance())
        host::LocalizationManager::GetText(localization, &text, "tagKV_CloudSavingWarning");
    // The localized text is used when the game has it; an empty or missing-tag result falls back
    // to our English text.
    if (text.empty() || IsMissingTagText(text.view())) text.assign(CloudWarningEnglish());
    // The game owns the dialog and frees it with its own heap.
    void* storage = hostapi::GameAllocate(kMenuDialogSize);
    if (storage == nullptr) return;
    // The dialog pointer is stored even when construction gives null; only a built dialog is set
    // up and attached to the menu.
    void* dialog = host::CreateMenuPlayer(storage, menu, state, text, true);
    menu->dialog = dialog;
    if (dialog == nullptr) return;
    host::SetupMenuPlayer(menu, dialog);
    host::AttachMenuPlayer(menu, dialog);
}

// ---- step 4: the menu's camera, scene and character

std::array<float*, 5> MenuCamera(GAME::GameState* state) noexcept {
    return {&state->menuCameraAngle, &state->menuCameraHeight, &state->menuCameraSecondAngle,
            &state->menuCameraDistance, &state->menuCameraFifth};
}

void MoveMenuCamera(GAME::GameState* state) noexcept {
    const GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    if (graphics == nullptr) return;
    const float fps = graphics->framesPerSecond;
    if (!(fps > 0.0f) || !std::isfinite(fps)) return;  // no rate measured yet: no step to scale
    // Steps are scaled to a 60 fps frame. At 30 fps s is 2, so one call zooms 0.012 and moves
    // 0.06; at 120 fps the steps are half the base step.
    const float s = 60.0f / fps;
    const float zoom = s * 0.006f;
    const float move = s * 0.03f;
    if (Held(VK_ADD)) state->menuCameraDistance -= zoom;
    if (Held(VK_SUBTRACT)) state->menuCameraDistance += zoom;
    if (Held(VK_NUMPAD8)) state->menuCameraHeight += move;
    if (Held(VK_NUMPAD2)) state->menuCameraHeight -= move;
    // Turning moves the two angles in opposite directions by the same step.
    if (Held(VK_NUMPAD4)) {
        state->menuCameraAngle -= move;
        state->menuCameraSecondAngle += move;
    }
    if (Held(VK_NUMPAD6)) {
        state->menuCameraAngle += move;
        state->menuCameraSecondAngle -= move;
    }
}

float Clamped(float value, float low, float high) noexcept {
    if (value <= low) return low;
    if (value >= high) return high;
    return value;
}

// Bounds are inclusive. The distance may shrink to 0.1 but never grow past the distance the game
// first set, and the fifth value is not clamped.
void ClampMenuCamera(GAME::GameState* state) noexcept {
    state->menuCameraAngle = Clamped(state->menuCameraAngle, 97.0f, 105.0f);
    state->menuCameraHeight = Clamped(state->menuCameraHeight, 21.0f, 27.0f);
    state->menuCameraSecondAngle = Clamped(state->menuCameraSecondAngle, 106.58f, 114.58f);
    state->menuCameraDistance = Clamped(state->menuCameraDistance, 0.1f, g_cameraHome[3]);
}

void ToggleScene(GAME::GameState* state) noexcept {
    // BuildScene skips the game's scene while the flag is set, and the vignette texture changes
    // with it.
    HideSceneFlag = !HideSceneFlag;
    GAME::GameEngine* gameEngine = GetGameEngine();
    const GAME::Database* database = gameEngine == nullptr ? nullptr : host::GameEngine::GetDatabase(gameEngine);
    if (state->vignette != nullptr && database != nullptr) {
        // A hidden scene shows the ornamental frame; a shown scene reloads the texture named by
        // the database value.
        const char* name = HideSceneFlag ? kOrnVignette
                                         : GAME::VirtualAt<GAME::Database::ValueText>(database, GAME::Database::kValueSlot)(
                                               database, kVignetteValue, 0);
        GAME::Engine* engine = GetEngine();
        GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(engine);
        GameString path;
        // A null name, a missing graphics engine or a failed assign leaves the current texture in
        // place.
        if (name != nullptr && graphics != nullptr && path.assign(name)) {
            GAME::GraphicsTexture* texture = host::GraphicsEngine::LoadTexture(graphics, path);
            state->vignetteTexture = texture;
            if (GAME::ResourceLoader* loader = host::Engine::GetResourceLoader(engine); loader != nullptr && texture != nullptr)
                host::ResourceLoader::EnqueueResource(loader, reinterpret_cast<GAME::Resource*>(texture), 1, true, false);
        }
    }
    // Holds the update thread for 200 ms after each toggle, whether or not a texture loaded.
    Sleep(200);
}

void ToggleVignette(GAME::GameState* state) noexcept {
    GAME::MenuVignette* vignette = state->vignette;
    if (vignette == nullptr) return;
    if (!g_vignetteHomeTaken) {
        g_vignetteHome = {vignette->valueB, vignette->valueA};
        g_vignetteHomeTaken = true;
    }
    g_vignetteHidden = !g_vignetteHidden;
    vignette->valueB = g_vignetteHidden ? 0 : g_vignetteHome[0];
    vignette->valueA = g_vignetteHidden ? 0 : g_vignetteHome[1];
    Sleep(200);
}

void ToggleHardcoreEffect(GAME::MainMenu* menu) noexcept {
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    GAME::Player* character = GetPlayerById(objects, menu->characterId);
    // Only a hardcore menu character with play stats toggles anything; the pause below runs in
    // every case.
    if (character != nullptr && host::Player::IsHardcore(character)) {
        if (const GAME::PlayStats* stats = host::Character::GetPlayStats(AsCharacter(character))) {
            const bool died = host::PlayStats::GetNumberOfDeaths(stats) > 0 && MainAppObject->showcaseTextFlag == 0;
            const std::string_view record = died ? kHardcoreEffectAfterDeath : kHardcoreEffect;
            const GAME::RTTI_ClassInfo& effectClass = host::EffectEntity::GetRTTIClassInfo(nullptr);
            const GAME::ListNode<GAME::ObjectListEntry>* head = objects->objects.head;
            // The object list is circular with `head` as its sentinel. The walk starts after the
            // head and stops on reaching it again or on a null link.
            for (auto* node = head == nullptr ? nullptr : head->next; node != nullptr && node != head; node = node->next) {
                GAME::Object* object = node->value.object;
                // Only effect entities of the chosen record are toggled, and each one flips from
                // its own emitting state.
                if (object == nullptr || host::Object::GetObjectName(object).view() != record ||
                    !IsKindOf(GetClassInfo(object), &effectClass))
                    continue;
                auto* effect = reinterpret_cast<GAME::EffectEntity*>(object);
                if (effect->emitting != 0)
                    host::EffectEntity::StopEmitting(effect);
                else
                    host::EffectEntity::StartEmitting(effect);
            }
        }
    }
    Sleep(250);
}

void UpdateAnimationSlot(GAME::AnimationSet* set, std::int32_t slot, GAME::Character* character, float speed) noexcept {
    // A slot index outside the set's array, or an empty slot, is ignored.
    if (slot < 0 || static_cast<std::size_t>(slot) >= std::size(set->slots) || set->slots[slot] == nullptr) return;
    void* object = set->slots[slot];
    GAME::VirtualAt<GAME::AnimationSet::SlotUpdate>(object, GAME::AnimationSet::kSlotUpdateSlot)(object, character,
                                                                                                  speed);
}

std::uint32_t SlotSkillId(const void* slot) noexcept {
    return SlotValue<std::uint32_t>(slot, GAME::PlayerHotSlotCtrl::kSlotSkillIdSlot);
}

// The character of the controller's state in force uses a skill at the menu scene's reference point: the queued hot
// slot's, else the primary option's, else its skill manager's; the first the state takes plays the skill row.
void UseMenuSkill(GAME::GameState* state, GAME::Region* region, GAME::Player* player, GAME::AnimationSet* set) noexcept {
    const AnimationRow& row = kAnimationRows[kSkillRow];
    set->activeSlot = row.slot;
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    GAME::ControllerPlayer* controller =
        GetControllerPlayerById(objects, host::Character::GetControllerId(AsCharacter(player)));
    if (controller == nullptr) return;
    controller->skillDemoFlags[0] = controller->skillDemoFlags[1] = 1;
    const auto& stacked = controller->stackedStates;
    GAME::PlayerControllerState* current =
        stacked.size != 0 && stacked.head != nullptr ? stacked.head->next->value : controller->currentState;
    if (current == nullptr) return;
    GAME::Character* user = host::ControllerAIStateT_ControllerPlayer_Player::GetCharacter(current);
    if (user == nullptr) return;

    // The skill is aimed at the menu scene's reference point in `region`.
    const GAME::WorldVec3 target{region, GAME::Vec3{state->menuSceneReference[0], state->menuSceneReference[1],
                                                    state->menuSceneReference[2]},
                                 0};
    const auto useSkill = GAME::VirtualAt<GAME::PlayerControllerState::UseSkill>(
        current, GAME::PlayerControllerState::kUseSkillSlot);
    std::int32_t result = 0;
    bool used = false;
    if (GAME::PlayerHotSlotCtrl* hotSlots = host::Player::GetPlayerHotSlotCtrl(player);
        hotSlots != nullptr && hotSlots->queuedSlot != nullptr) {
        const std::uint32_t skillId = SlotSkillId(hotSlots->queuedSlot);
        hotSlots->activate[1] = 0;
        hotSlots->queuedSlot = nullptr;
        used = useSkill(current, true, 0, skillId, target, &result);
    }
    // Each fallback runs only when the previous use did not report success; skill id 0 from the
    // primary option is not tried.
    if (!used && current->controller != nullptr) {
        const GAME::HotSlotOption* option = host::ControllerPlayer::GetPrimarySlotOption(current->controller);
        const std::uint32_t skillId = option == nullptr ? 0 : SlotSkillId(option);
        if (skillId != 0) used = useSkill(current, true, 0, skillId, target, &result);
    }
    if (!used) {
        if (const GAME::SkillManager* skills = host::Character::GetSkillManager(user)) {
            const std::uint32_t skillId = GAME::VirtualAt<GAME::SkillManager::DefaultSkill>(
                skills, GAME::SkillManager::kDefaultSkillSlot)(skills, 0);
            used = useSkill(current, true, 0, skillId, target, &result);
        }
    }
    // The skill row's slot advances only after a use succeeded, at the speed set with Ctrl and a
    // digit.
    if (used) UpdateAnimationSlot(set, row.slot, AsCharacter(player), g_animationSpeed);
}

void PlayAnimationRow(GAME::AnimationSet* set, GAME::Character* character, std::size_t index) noexcept {
    const AnimationRow& row = kAnimationRows[index];
    set->activeSlot = row.slot;
    // Example: row 2, {17, 7}, takes this branch; row 3, {2, 4}, takes the next; rows 0 and 1,
    // with state 6, take the last.
    if (row.actionState == 7 || index == kSkillRow) {
        host::AnimationSet::PlayAnimationIfAvailable(set, character, row.slot, *host::Name::noName, 1.0f, false, 1);
    } else if (row.actionState == 4) {
        UpdateAnimationSlot(set, row.slot, character, 1.0f);
        host::Character::SetActionState(character, 4);
    } else {
        host::AnimationSet::PlayAnimationIfAvailable(set, character, row.slot, *host::Name::noName, 1.0f, false, 10);
    }
}

// One statistic line of the game's for a hot slot: its number, kind, status, skill id and the skill's name.
void ShowHotSlotLine(GAME::Engine* engine, GAME::ObjectManager* objects, std::size_t number, const void* slot) noexcept {
    const auto type = SlotValue<std::int32_t>(slot, GAME::PlayerHotSlotCtrl::kSlotTypeSlot);
    const auto status = SlotValue<std::int32_t>(slot, GAME::PlayerHotSlotCtrl::kSlotStateSlot);
    const std::uint32_t skillId = SlotSkillId(slot);
    std::string name;
    if (GAME::Skill* skill = GetSkillById(objects, skillId)) {
        GameWString wide;
        host::Skill::CreateUISkillName(skill, wide, false);
        // The wide skill name is converted to UTF-8; a skill that cannot be found leaves the name
        // empty.
        try {
            WideToUtf8(wide.view(), name);
        } catch (...) {
            name.clear();  // out of memory: the line without the name
        }
    }
    const char* typeName = type >= 0 && static_cast<std::size_t>(type) < kSlotTypeNames.size()
                               ? kSlotTypeNames[static_cast<std::size_t>(type)]
                               : "Invalid";
    const char* statusName = status >= 0 && static_cast<std::size_t>(status) < kSlotStatusNames.size()
                                 ? kSlotStatusNames[static_cast<std::size_t>(status)]
                                 : "Invalid";
    char line[256];
    // snprintf cuts the line at 255 characters; the skill id is printed in hex after a '$'.
    std::snprintf(line, sizeof line,
                  "{^w}Slot: {^g}%d {^w}slotType: {^g}%s {^w}status: {^g}%s {^w}skillId: {^g}$%x {^w}Name: {^g}%s",
                  static_cast<int>(number), typeName, statusName, skillId, name.c_str());
    host::Engine::AddStatisticText(engine, line);
}

// The skill demonstration: the player manager made whole around the menu character (one step a call), a digit
// picks a hot slot, each slot is shown, and the picked one is activated whenever it is ready.
void DemonstrateSkills(GAME::MainMenu* menu, GAME::Player* player) noexcept {
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    GAME::Engine* engine = GetEngine();
    GAME::GameEngine* gameEngine = GetGameEngine();
    // If the menu character has no player controller, there is no demonstration on this call.
    if (GetControllerPlayerById(objects, host::Character::GetControllerId(AsCharacter(player))) == nullptr) return;
    GAME::PlayerHotSlotCtrl* hotSlots = host::Player::GetPlayerHotSlotCtrl(player);
    if (hotSlots == nullptr || gameEngine == nullptr) return;
    GAME::PlayerManagerClient* players = host::GameEngine::GetPlayerManagerClient(gameEngine);
    if (players == nullptr) {
        host::Engine::AddStatisticText(engine, "{^r} No PMC");
        return;
    }
    if (host::GameEngine::GetMainPlayer(gameEngine) == nullptr) {
        // One try a call: the next call looks again, so a game that never takes it cannot hold the menu.
        host::Engine::AddStatisticText(engine, "{^r} Creating MainPlayer!");
        host::PlayerManagerClient::SetMainPlayer(players, menu->characterId);
        return;
    }
    if (host::Player::GetDisplayPlayer(player) == nullptr) {
        host::Engine::AddStatisticText(engine, "{^r} Creating DisplayPlayer!");
        host::Player::CreateDisplayPlayer(player);
        return;
    }
    // Every call reads the pressed bit of all ten digits. The last pressed in loop order wins, and
    // 0 chooses slot 10.
    for (int digit = 0; digit <= 9; ++digit)
        if (Pressed('0' + digit)) g_selectedHotSlot = digit == 0 ? 10 : digit;

    std::size_t number = 0;
    // Numbers count slots in order from 1, empty slots included, so a digit always names the same
    // position.
    for (void* slot : hotSlots->slots) {
        if (number == kMaxHotSlots) break;
        ++number;
        if (slot == nullptr) continue;
        ShowHotSlotLine(engine, objects, number, slot);
        // Only the chosen slot is activated, on each call where it is Ready and its skill exists;
        // ActivateHotSlot takes the zero-based position.
        if (static_cast<std::int32_t>(number) != g_selectedHotSlot) continue;
        if (SlotValue<std::int32_t>(slot, GAME::PlayerHotSlotCtrl::kSlotStateSlot) != GAME::PlayerHotSlotCtrl::kSlotReady ||
            GetSkillById(objects, SlotSkillId(slot)) == nullptr)
            continue;
        hotSlots->activate[0] = hotSlots->activate[1] = 1;
        host::PlayerHotSlotCtrl::ActivateHotSlot(hotSlots, static_cast<std::uint32_t>(number - 1), 0, 0);
    }
}

void AnimateMenuCharacter(GAME::GameState* state, GAME::MainMenu* menu, GAME::Region* region,
                          std::int32_t elapsed) noexcept {
    if (menu->characterId == 0) return;
    GAME::Player* player = GetPlayerById(host::Singleton_ObjectManager::Get(), menu->characterId);
    if (player == nullptr) return;
    GAME::Character* character = AsCharacter(player);
    GAME::AnimationSet* set = character->animationSet;
    if (set == nullptr) return;
    // An active slot from 1 to 4 is advanced on every call at normal speed, before the mesh check.
    if (set->activeSlot >= 1 && set->activeSlot <= 4) UpdateAnimationSlot(set, set->activeSlot, character, 1.0f);
    if (host::Actor::GetMeshInstance(AsActor(player)) == nullptr) return;
    // Any nonzero key state counts here, held or pressed since the last query; the first digit
    // found sets the speed.
    if (GetAsyncKeyState(VK_CONTROL) != 0) {
        for (int digit = 0; digit <= 9; ++digit) {
            if (GetAsyncKeyState('0' + digit) == 0) continue;
            g_animationSpeed = digit == 0 ? 1.0f : 0.1f * static_cast<float>(digit);
            break;
        }
    }
    if (MainMenuSkillsAllowed) DemonstrateSkills(menu, player);
    // Example: with elapsed 33 on each call, the countdown goes 42, 9, -24, so 'A' is looked at
    // every third call. A press in between stays in the key's low bit.
    g_animationCountdown -= elapsed;
    if (g_animationCountdown >= 0) return;
    g_animationCountdown = kAnimationEveryMs;
    if (Pressed('A')) {
        // Each press moves to the next row, wrapping from row 3 back to row 0; from the start, the
        // first press plays row 1.
        const std::size_t next = (static_cast<std::size_t>(g_animationIndex.load()) + 1) % kAnimationRows.size();
        g_animationIndex = static_cast<std::int32_t>(next);
        PlayAnimationRow(set, character, next);
    }
    // While the skill row is chosen, a skill is used on each animation tick, not only on the
    // press.
    if (static_cast<std::size_t>(g_animationIndex.load()) == kSkillRow) UseMenuSkill(state, region, player, set);
}

// The pressed bits of the menu's keys are spent while the menu takes no keys, so that nothing pressed meanwhile
// acts once it does.
void ForgetMenuKeys() noexcept {
    for (const int key : {int('A'), int('K'), int('L'), int('H'), VK_MENU, VK_CONTROL}) GetAsyncKeyState(key);
}

void MenuControls(GAME::GameState* state, GAME::MainMenu* menu, GAME::Region* region, std::int32_t elapsed) noexcept {
    if (menu->screen == kMenuScreenWithoutControls || menu->controlsBlocked != 0) {
        ForgetMenuKeys();
        return;
    }
    const std::array<float*, 5> camera = MenuCamera(state);
    // The home values are taken before the first clamp, because the clamp needs the home distance.
    if (!g_cameraHomeTaken) {
        for (std::size_t i = 0; i < camera.size(); ++i) g_cameraHome[i] = *camera[i];
        g_cameraHomeTaken = true;
    }
    if (MainMenuZoom) MoveMenuCamera(state);
    if (Pressed('H')) ToggleScene(state);
    if (Pressed('L')) ToggleVignette(state);
    ClampMenuCamera(state);
    // Numpad 5 runs after the clamp, so holding it leaves the game's first values in place until
    // the next call's clamp.
    if (Held(VK_NUMPAD5))
        for (std::size_t i = kTakeHomeCamera; i < camera.size(); ++i) *camera[i] = g_cameraHome[i];
    if (Pressed('K')) ToggleHardcoreEffect(menu);
    AnimateMenuCharacter(state, menu, region, elapsed);
}

// ---- step 5: Kelvane's version under the game's

void ShowVersion(GAME::GameState* state) noexcept {
    GAME::TextWidget* widget = state->versionText;
    if (widget == nullptr) return;
    FixedWideText<128> text;
    if (const char* version = host::Engine::GetVersion()) text.AppendBytes(version);
    text.Append(kVersionSuffix);
    // The widget is rewritten and the redraw flagged only when the text differs, so an unchanged
    // version raises no redraw.
    if (widget->text.view() == text.view()) return;
    if (!widget->text.assign(text.view())) return;
    if (state->redraw != nullptr) state->redraw->dirty = 1;
}

// ---- step 8: the showcase of a menu visit

GAME::Entity* FirstEntityNamed(GAME::Region* region, std::string_view record, std::size_t skip = 0,
                               bool withId = false) noexcept {
    // `skip` counts matches: 0 returns the first and 3 the fourth. With `withId`, matches whose
    // object id is 0 are not counted. An empty record finds nothing.
    if (region->level == nullptr || record.empty()) return nullptr;
    mem::vector<GAME::Entity*> entities;
    host::Level::GetEntities(region->level, entities, GAME::EntityListType{2});
    for (GAME::Entity* entity : entities) {
        const auto* object = reinterpret_cast<const GAME::Object*>(entity);
        if (host::Object::GetObjectName(object).view() != record) continue;
        if (withId && host::Object::GetObjectId(object) == 0) continue;
        if (skip-- == 0) return entity;
    }
    return nullptr;
}

// Takes the creature this process placed away from the menu scene; a number without a creature takes nothing.
void RemoveShowcaseCreature(GAME::Region* region) noexcept {
    const std::string_view record = ShowcaseCreatureRecord(g_showcaseCreature);
    // The number is forgotten before the lookup, so a creature that is not found is not looked for
    // again.
    g_showcaseCreature = 0;
    if (GAME::Entity* creature = FirstEntityNamed(region, record)) host::Region::RemoveEntity(region, creature, true);
}

void FollowModChange(GAME::GameState* state, GAME::Region* region) noexcept {
    const std::string_view name =
        state->sessionDescription == nullptr ? std::string_view() : state->sessionDescription->modName.view();
    const bool modSession = state->phase == kModSessionPhase;
    const std::string_view remembered(g_showcaseModName);
    const bool dravenmoor = FindKnownMod(name) == KnownMod::Dravenmoor;
    // A Dravenmoor session whose name differs from the remembered one takes the old creature away,
    // marks Dravenmoor active, remembers the name and re-arms the showcase.
    if (modSession && dravenmoor && name != remembered) {
        RemoveShowcaseCreature(region);
        SetRelaxed(DravenmoorActive, true);
        name.copy(g_showcaseModName, sizeof g_showcaseModName - 1);
        g_showcaseModName[name.size()] = '\0';
        g_showcasePending = true;
        return;
    }
    // Leaving counts when a mod session runs another mod while Dravenmoor was active.
    const bool leftDravenmoor = modSession && !dravenmoor && Relaxed(DravenmoorActive);
    // With no mod, only a change from one re-arms the showcase: otherwise every call would place a creature more.
    const bool leftMod = name.empty() && (!remembered.empty() || Relaxed(DravenmoorActive) || Relaxed(DomActive));
    if (!leftDravenmoor && !leftMod) return;
    g_showcaseModName[0] = '\0';
    SetRelaxed(DravenmoorActive, false);
    SetRelaxed(DomActive, false);
    // Only Bleakest is taken away here; the number is cleared in every case and the showcase
    // re-armed.
    if (g_showcaseCreature == kBleakest) RemoveShowcaseCreature(region);
    g_showcasePending = true;
    g_showcaseCreature = 0;
}

void PlaceSeasonalPumpkins(GAME::GameState* state, GAME::Region* region) noexcept {
    g_seasonalPending = false;
    if (!IsHalloween) return;
    if (state->vignette != nullptr) {
        // n is 1, 2 or 3. A 3 gives the third pumpkin with the candle at 19.1; a 1 or 2 gives the
        // first pumpkin with the candle at 19.0.
        const int n = std::rand() % 3 + 1;
        CreatePlacedEntity(Turned(PlacementAt(region, 89.5f, 19.2f, 108.2f), 1.6f), n == 3 ? kPumpkin3 : kPumpkin1);
        CreatePlacedEntity(PlacementAt(region, 89.5f, n == 3 ? 19.1f : 19.0f, 108.2f), kCandle);
        return;
    }
    // Without a vignette, the pumpkin is placed only where expansion 1 is loaded and expansion 2
    // is not, at other coordinates.
    GAME::Engine* engine = GetEngine();
    if (!host::Engine::IsExpansion1Loaded(engine) || host::Engine::IsExpansion2Loaded(engine)) return;
    CreatePlacedEntity(Turned(PlacementAt(region, 87.0f, 19.1f, 100.2f), 1.6f), kPumpkin1);
    CreatePlacedEntity(PlacementAt(region, 87.0f, 19.2f, 100.2f), kCandle);
}

bool MenuMapIn(GameString* (*folder)(GameString*)) {
    GameString base;
    folder(&base);
    // The string concatenation may throw; CustomMenuMap catches it.
    return FileExists(std::string(base.view()) + std::string(kMenuMap));
}

// A player's own main-menu map brings its own scene: no creature goes into it.
bool CustomMenuMap() noexcept {
    try {
        return MenuMapIn(host::GameEngine::GetGameSettingsFolder) || MenuMapIn(host::GameEngine::GetUserSettingsFolder);
    } catch (...) {
        return true;  // out of memory: no creature this time
    }
}

void PlaceDecorationCreature(GAME::Region* region, const char* record, const GAME::WorldCoords& coords, float scale,
                             bool last) noexcept {
    GAME::Actor* decoration = CreateDecoration(record);
    if (decoration == nullptr) return;
    host::Actor::SetScale(decoration, scale);
    AddDecoration(region, decoration, coords, last);
}

void PlaceShowcaseCreature(GAME::GameState* state, GAME::Region* region) noexcept {
    // r lies in 0 to 499; the second draw, 0 to 29, happens only when r draws again.
    const std::int32_t r = std::rand() % 500;
    const ShowcaseCreature creature = ChooseShowcaseCreature(r, DrawsAgain(r) ? std::rand() % 30 : 0);
    // A creature with a burrow gets the burrow first: offset by (-3.5, 0.3, 2.2) from the scene's
    // reference point, turned by -1, at scale 0.25.
    if (creature.withBurrow) {
        const float* reference = state->menuSceneReference;
        const GAME::WorldCoords burrow =
            Turned(PlacementAt(region, reference[0] - 3.5f, reference[1] + 0.3f, reference[2] + 2.2f), -1.0f);
        PlaceDecorationCreature(region, kBurrow, burrow, 0.25f, true);
    }
    GAME::WorldCoords coords = PlacementAt(region, creature.x, creature.y, creature.z);
    if (creature.turn != 0.0f) coords = Turned(coords, creature.turn);
    const std::string record(ShowcaseCreatureRecord(creature.number));
    if (creature.kind == ShowcaseKind::Entity)
        CreatePlacedEntity(coords, record.c_str());
    else
        PlaceDecorationCreature(region, record.c_str(), coords, creature.scale, creature.lastAddFlag);
    // Remembered so that a mod change can take this creature away again.
    g_showcaseCreature = creature.number;
}

void SetUpVisit(GAME::GameState* state, GAME::Region* region) noexcept {
    GAME::Engine* engine = GetEngine();
    // The mod directory is removed at every visit setup, before the scene is changed.
    host::Engine::RemoveModDirectory(engine);
    if (AdjustOrnMainMenu) {
        if (GAME::Entity* bush = FirstEntityNamed(region, kBush, kBushIndex, true)) {
            bush->placementA -= kBushShift;
            bush->placementB += kBushShift;
        }
    }
    if (GAME::MusicOwner* music = state->musicOwner; music != nullptr && engine->soundManager != nullptr) {
        host::SoundManager::Load(engine->soundManager, kMusic, &music->musicSlot);
        GAME::Options* options = host::Engine::GetOptions(engine);
        // With the second music option on, the same track also goes into the second music slot.
        if (options != nullptr && host::Options::GetBool(options, kSecondMusicOption))
            host::SoundManager::Load(engine->soundManager, kMusic, &music->secondMusicSlot);
    }
    // A custom menu map gets no creature. Otherwise, with expansion 2, Dravenmoor gets Bleakest at
    // a fixed spot and any other case gets a drawn creature.
    if (!CustomMenuMap()) {
        if (Relaxed(DravenmoorActive) && host::Engine::IsExpansion2Loaded(engine)) {
            const std::string record(ShowcaseCreatureRecord(kBleakest));
            CreatePlacedEntity(Turned(PlacementAt(region, 89.8f, 19.2f, 109.8f), 2.0f), record.c_str());
            g_showcaseCreature = kBleakest;
        } else if (ShowMainMenuGimmick && host::Engine::IsExpansion2Loaded(engine)) {
            PlaceShowcaseCreature(state, region);
        }
    }
    // Cleared even when nothing was placed, so each arming sets the visit up once.
    g_showcasePending = false;
}

void RunShowcase(GAME::GameState* state, GAME::Region* region) noexcept {
    // Runs only with our database loaded, the setting on, a region present and a single-player
    // game.
    if (!OwnDatabaseLoaded || !ShowMainMenuGimmick || region == nullptr || !IsSinglePlayer()) return;
    // Mod changes are followed first, so a re-arm they cause is served in the same call.
    FollowModChange(state, region);
    if (g_seasonalPending) PlaceSeasonalPumpkins(state, region);
    if (g_showcasePending && host::Engine::IsExpansion2Enabled(GetEngine())) SetUpVisit(state, region);
}

}  // namespace

// For r in 0 to 499, only 0 to 6, 8 and 18 pick directly; the other 491 values, and any negative
// r, draw again.
bool DrawsAgain(std::int32_t r) noexcept { return r == 7 || (r >= 9 && r != 18) || r < 0; }

ShowcaseCreature ChooseShowcaseCreature(std::int32_t r, std::int32_t redraw) noexcept {
    constexpr ShowcaseCreature kCat{1, ShowcaseKind::Entity, 92.1f, 19.2f, 109.2f, 7.75f, 1.0f, true, false};
    constexpr ShowcaseCreature kDog{2, ShowcaseKind::Decoration, 93.5f, 18.9f, 109.8f, 0.3f, 9.0f, true, false};
    constexpr ShowcaseCreature kOstrich{7, ShowcaseKind::Decoration, 90.4f, 19.2f, 109.5f, 0.0f, 3.3f, true, true};
    constexpr ShowcaseCreature kAxeBeak{6, ShowcaseKind::Decoration, 90.3f, 19.2f, 109.2f, -0.4f, 3.0f, true, true};
    constexpr ShowcaseCreature kCrocodile{17, ShowcaseKind::Decoration, 91.2f, 19.0f, 112.0f, 0.6f, 3.3f, false, false};
    constexpr ShowcaseCreature kParrot{3, ShowcaseKind::Entity, 90.5f, 19.2f, 109.4f, 0.0f, 1.0f, true, false};
    // Example: r 250 with redraw 29 gives the axe beak, and with any other redraw the parrot. r 3
    // gives the cat and r 6 the ostrich.
    if (DrawsAgain(r)) return redraw == 29 ? kAxeBeak : kParrot;
    if (r <= 4) return kCat;
    if (r == 5) return kDog;
    if (r == 6) return kOstrich;
    if (r == 8) return kAxeBeak;
    return kCrocodile;  // 18
}

// 0, 13, negative numbers and numbers from 18 up give an empty view, which FirstEntityNamed treats
// as no creature.
std::string_view ShowcaseCreatureRecord(std::int32_t number) noexcept {
    return number > 0 && static_cast<std::size_t>(number) < kCreatureRecords.size()
               ? kCreatureRecords[static_cast<std::size_t>(number)]
               : std::string_view();
}

void Hook_Region_Update(GAME::Region* region, std::int32_t elapsed) noexcept {
    // The pause hook runs before the game's update on every call.
    Hook_IsGameTimePaused();
    host::Region::Update(region, elapsed);
    // Starting from 1, the first call flips it to 0, so the menu work runs on the second call and
    // on every other call after that.
    g_menuUpdateToggle ^= 1;
    GAME::GameState* state = MainAppObject == nullptr ? nullptr : MainAppObject->gameState;
    if (state == nullptr || GetEngine() == nullptr) return;
    GAME::MainMenu* menu = state->mainMenu;
    if (g_menuUpdateToggle == 1) {
        if (menu != nullptr) {
            ShowCloudWarning(state, menu);
            MenuControls(state, menu, region, elapsed);
        }
        ShowVersion(state);
        DetectCrucibleMod(state);
    }
    // Runs on every call that has a game state and an engine, menu or not.
    KeepSessionDescription(state);
    // Only the menu's scene gets the showcase: Region::Update runs in play too, and a session start re-arms it.
    if (menu != nullptr) RunShowcase(state, region);
}

void Hook_GraphicsMTRenderer_BuildScene(GAME::GraphicsMTRenderer* renderer, bool flag, const GAME::WorldFrustum* frustum,
                                        GAME::GraphicsScene& scene, mem::vector<GAME::Region*>& regions) noexcept {
    // While the scene is hidden, the game's scene builder is not called at all.
    if (HideSceneFlag) return;
    host::GraphicsMTRenderer::BuildScene(renderer, flag, frustum, scene, regions);
}

// Shows the scene again and re-arms both the menu visit and the ambient creatures.
void PrepareMainMenuForSession() noexcept {
    HideSceneFlag = false;
    RearmMainMenuVisit();
    RearmAmbientCreatures();
}

// Resets to row 0 at normal speed; the countdown and the chosen hot slot are left as they are.
void ResetMenuAnimation() noexcept {
    g_animationIndex = 0;
    g_animationSpeed = 1.0f;
}

// Both placements run again on the next showcase call with a menu present.
void RearmMainMenuVisit() noexcept {
    g_showcasePending = true;
    g_seasonalPending = true;
}
