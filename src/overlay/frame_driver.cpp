// Settings read: PowerOff, AutoPickupOnly, NewIllusionAlert, TPAutoAdvance, ShowDeathMessage (the skill tracker's
// steps read theirs: overlay/skill_tracker.h).
#include "overlay/frame_driver.h"

#include <windows.h>

#include "configurator/game_requests.h"
#include "gameplay/kills.h"
#include "gameplay/rule_tweaks.h"
#include "gameplay/teleport_list.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/damage_hooks.h"
#include "overlay/damage_stats.h"
#include "overlay/info_box_lines.h"
#include "overlay/seasonal_spawns.h"
#include "overlay/session_setup.h"
#include "overlay/skill_tracker.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hotkey_thread.h"
#include "startup/settings.h"
#include "startup/startup.h"

// Milliseconds left until the next info-box rebuild. Hook_GameFrame counts it down by the frame
// time and RebuildTick refills it.
std::int32_t LineRebuildCountdown = kRebuildEveryMs;
std::uint32_t InfoBoxRebuilds = 0;
// Milliseconds gathered toward the next SecondTick.
std::int32_t SecondAccumulatorMs = 0;
float SessionSeconds = 0;
float SessionMinutes = 0;
std::uint8_t WindowActiveFlag = 0;
std::uint8_t WindowWasInactiveFlag = 0;
// Starts at 1, so a session that begins with the boxes hidden announces it on the first frame.
std::uint8_t InfoBoxVisibleMirror = 1;
// Remembers the dying state, so the notice shows once per death rather than on every frame of it.
std::int32_t LastActionState = 0;
std::uint8_t UiFlagMemory = 0;
// Grows by the frame time while the illusion alert setting is on; ExpireAlerts clears the alert
// after kAlertShownMs.
std::int32_t NewIllusionAlertTimer = 0;
std::int32_t NullificationAlertTimer = 0;

namespace {

constexpr std::int32_t kAlertShownMs = 3000;
constexpr std::uint32_t kDyingActionState = 18;
constexpr std::int32_t kTeleportKind = 2;
// The notice's last argument is read by the game as a whole colour (16 bytes), not one float: a lone
// float constant would have it read past its end. White keeps the first component at 1.0.
constinit const GAME::Color kCinematicScale{1.0f, 1.0f, 1.0f, 1.0f};

constexpr std::wstring_view kDeathCountFallback = L"{^y} R. I. P. (DeathCount: %d)";

enum InfoBoxTextId : std::size_t {
    kDeathTitle = 28,
    kDeathHardcore = 29,
    kDeathCount = 30,
    kInfoBoxShown = 31,
    kInfoBoxHidden = 32,
    kCannotTeleport = 34,
};

GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

// The views are copied into game strings for the call.
void ShowCinematic(std::wstring_view title, std::wstring_view text, std::int32_t flag) noexcept {
    const GameWString gameTitle(title);
    const GameWString gameText(text);
    host::Engine::ShowCinematicText(GetEngine(), gameTitle, gameText, flag, &kCinematicScale);
}

// Once the window is back in front after a second tick found it inactive: the game redoes its frame set-up, and
// Alt and Ctrl are released in case the switch away left them down.
void SecondTick(void* frame) noexcept {
    // Cleared once a second, so a later drop can play its sound again.
    SetRelaxed(LegendaryDropSoundPlayed, false);
    SetRelaxed(DoubleRareDropSoundPlayed, false);
    WindowActiveFlag = IsMainWindowActive() ? 1 : 0;
    if (WindowActiveFlag == 0) {
        WindowWasInactiveFlag = 1;
    } else if (WindowWasInactiveFlag != 0) {
        WindowWasInactiveFlag = 0;
        host::RefreshFrameObject(frame);
        SendKeyEvent(VK_MENU, false);
        SendKeyEvent(VK_MENU, true);
        SendKeyEvent(VK_CONTROL, false);
        SendKeyEvent(VK_CONTROL, true);
    }
    SecondAccumulatorMs = 0;  // the part above a second is dropped
    // SessionMinutes is derived again at each tick, fractions included: 90 seconds give 1.5.
    SessionSeconds += 1.0f;
    SessionMinutes = SessionSeconds / 60.0f;
}

void ExpireAlerts() noexcept {
    // This timer only grows while its setting is on, so the alert only expires then.
    if (NewIllusionAlert && NewIllusionAlertTimer > kAlertShownMs) {
        NewIllusionAlertTimer = 0;
        NewIllusionAlertItemId.store(0, std::memory_order_relaxed);
    }
    if (NullificationAlertTimer > kAlertShownMs) {
        NullificationAlertTimer = 0;
        SetRelaxed(NullificationAlertActive, false);
    }
}

// Only a place inside the list is served; any other index drops the request.
void ServeTeleportRequest(GAME::GameEngine* gameEngine) noexcept {
    if (!TeleportRequestFlag.load(std::memory_order_acquire)) return;
    const std::int32_t index = TeleportIndex.load(std::memory_order_relaxed);
    // An index of -1 returns before the flag is cleared, so the request stays pending.
    if (index == -1) return;
    if (!IsPersonalTeleportAllowed()) {
        ShowCinematic(InfoBoxTexts[kCannotTeleport], {}, 0);
    } else if (TeleportLocation place; TeleportPlaceAt(index, place)) {
        // Permission is checked again right before the teleport. A place without a name is not
        // travelled to, but the index still advances.
        if (!place.displayName.empty() && IsPersonalTeleportAllowed())
            host::GameEngine::InitiatePlayerTeleport(gameEngine, static_cast<std::int32_t>(place.x),
                                                     static_cast<std::int32_t>(place.y),
                                                     static_cast<std::int32_t>(place.z), kTeleportKind, false);
        // With TPAutoAdvance the next request goes to the following place in the list.
        if (TPAutoAdvance) TeleportIndex.fetch_add(1, std::memory_order_relaxed);
    }
    SetRelaxed(TeleportRequestFlag, false);
    // Every request that gets this far, teleported or not, brings the game window to the front and
    // stores its handle.
    HostWindow = BringGameWindowToFront();
}

void ShowDeathNotice(GAME::Player* player) noexcept {
    wchar_t text[DeathTextCapacity];
    std::wstring_view shown;
    if (host::Player::IsHardcore(player)) {
        shown = InfoBoxTexts[kDeathHardcore];
    } else {
        const GAME::PlayStats* stats = host::Character::GetPlayStats(AsCharacter(player));
        // Without play statistics the count shows as 0.
        const std::uint32_t deaths = stats != nullptr ? host::PlayStats::GetNumberOfDeaths(stats) : 0;
        shown = std::wstring_view(text, FormatDeathCountText(InfoBoxTexts[kDeathCount], deaths, text));
    }
    // Earlier cinematic text is cleared so the death notice replaces it.
    host::Engine::ClearCinematicText(GetEngine());
    ShowCinematic(InfoBoxTexts[kDeathTitle], shown, 1);
}

void TrackDeath(GAME::Player* player) noexcept {
    const std::uint32_t state = host::Character::GetActionState(AsCharacter(player));
    // Any other state re-arms the notice for the next death.
    if (state != kDyingActionState) {
        LastActionState = 0;
        return;
    }
    if (LastActionState == static_cast<std::int32_t>(kDyingActionState)) return;
    LastActionState = kDyingActionState;
    if (ShowDeathMessage) ShowDeathNotice(player);
}

void AnnounceInfoBoxVisibility() noexcept {
    const std::uint8_t visible = Relaxed(InfoBoxVisible) ? 1 : 0;
    // Only a change of visibility shows a notice.
    if (visible == InfoBoxVisibleMirror) return;
    InfoBoxVisibleMirror = visible;
    ShowCinematic(InfoBoxTexts[visible != 0 ? kInfoBoxShown : kInfoBoxHidden], {}, 0);
}

// The info boxes' lines, and the statistics while they are shown.
void RebuildTick(void* frame, GAME::Player* player) noexcept {
    // Refilled first, so the next rebuild is a full interval away.
    LineRebuildCountdown = kRebuildEveryMs;
    ++InfoBoxRebuilds;
    BeginInfoBoxRebuild();
    const bool shown = Relaxed(InfoBoxVisible) && Relaxed(HudVisible);
    if (shown) {
        BuildInfoBoxLines(player);
        // A pending reset runs only while the boxes are shown and a damage list is on, after the
        // lines are built.
        if (DamageListsOn()) ResetDamageStats();
    }
    std::uint32_t frameCount = 0;
    const bool rollTick = IsDamageRollTick(frameCount);
    // A held-back death goes on at a roll tick, so never while game time is paused; and whether or not the boxes
    // are shown, since hidden boxes would hold it until the player shows them again.
    const bool deathDue = rollTick && Relaxed(DeathScreenshotPendingFlag);
    if (deathDue) SaveKillShotScreenshot();
    if (shown) {
        // The lines above were built before this roll, so they show the values of the previous
        // one.
        if (rollTick) RollDamageStatistics(frameCount);
        // Runs after the roll, so a new sample enters the average before AverageDummySamples moves
        // the cursor.
        if (TrainingDummyFlag.load(std::memory_order_relaxed)) AverageDummySamples(rollTick);
        BuildSkillStatusLines(frame, player);
    } else if (rollTick) {
        // With the boxes hidden, the second is dropped instead of rolled.
        DropUnshownSecond(frameCount);
    }
    if (deathDue) LetHeldBackDeathProceed(player);
}

}  // namespace

std::size_t FormatDeathCountText(std::wstring_view label, std::uint32_t deaths,
                                 wchar_t (&out)[DeathTextCapacity]) noexcept {
    // The label comes from localisation files: it is filled in here, never handed to printf.
    int counts = 0;
    // "Deaths: %d" has one %d and is used as is. "%d of %d" counts 2 and "%s" disqualifies the
    // label, so both fall back. A "%%" pair is skipped as an escape, and a lone % at the end
    // disqualifies the label.
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != L'%') continue;
        const wchar_t next = i + 1 < label.size() ? label[i + 1] : L'\0';
        if (next == L'd')
            ++counts;
        else if (next != L'%')
            counts = 2;  // any other conversion disqualifies the label
        ++i;
    }
    // Only a label with exactly one %d is used.
    const std::wstring_view format = counts == 1 ? label : kDeathCountFallback;

    wchar_t digits[10];
    std::size_t digitCount = 0;
    // Digits are gathered least significant first: 305 gives 5, 0, 3, which are printed in
    // reverse. Ten places hold the largest 32-bit count.
    do {
        digits[digitCount++] = static_cast<wchar_t>(L'0' + deaths % 10);
        deaths /= 10;
    } while (deaths != 0);

    std::size_t n = 0;
    auto put = [&](wchar_t c) {
        // Writes stop one short of the capacity so the terminator always fits; longer text is cut.
        if (n + 1 < DeathTextCapacity) out[n++] = c;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        // %d becomes the digits, and any other pair, %% included, becomes a single percent sign. A
        // final lone % is copied as is.
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'd')
                for (std::size_t d = digitCount; d-- > 0;) put(digits[d]);
            else
                put(L'%');
            ++i;
            continue;
        }
        put(format[i]);
    }
    out[n] = L'\0';
    return n;
}

void Hook_GameFrame(void* frame, std::uint64_t value) noexcept {
    // The game's own frame runs first; everything below acts after it, and nothing runs with
    // PowerOff set.
    host::GameFrame(frame, value);
    if (PowerOff) return;
    ServeGameRequests();
    GAME::GameEngine* gameEngine = GetGameEngine();
    GAME::Player* player = host::GameEngine::GetMainPlayer(gameEngine);
    // Without a main player placed in a region, nothing below runs.
    if (player == nullptr) return;
    if (host::Entity::GetRegion(reinterpret_cast<const GAME::Entity*>(player)) == nullptr) return;

    // Runs before the first-frame set-up and the roll clock on every frame.
    TrackHomesteadArea();
    if (Relaxed(SessionFirstFrameFlag)) FirstFrameSetup(frame, player);
    StartDamageRollClock();

    auto* frameObject = static_cast<GAME::FrameObject*>(frame);
    if (IsHalloween) SeasonalNightSpawnStep(player, host::Timer::GetElapsedTime(frameObject->timer()));
    AmbientCreatureStep(player);
    if (frameObject->ui != nullptr) UiFlagMemory = frameObject->ui->alertShift;

    const std::int32_t elapsed = host::Timer::GetElapsedTime(frameObject->timer());
    SecondAccumulatorMs += elapsed;
    if (NewIllusionAlert) NewIllusionAlertTimer += elapsed;
    if (Relaxed(NullificationAlertActive)) NullificationAlertTimer += elapsed;
    if (SecondAccumulatorMs >= 1000) SecondTick(frame);
    ExpireAlerts();

    // In this mode only the steps above run each frame.
    if (AutoPickupOnly) return;

    ServeTeleportListRequests();
    ServeGameBalanceRequest();
    ServeTeleportRequest(gameEngine);
    TrackDeath(player);
    // HUD visibility is pushed into the shown frame object on every frame.
    if (GAME::FrameObject* shown = MainAppObject != nullptr ? MainAppObject->frame : nullptr; shown != nullptr)
        shown->hudVisible = Relaxed(HudVisible) ? 1 : 0;
    AnnounceInfoBoxVisibility();
    AutoCastPets(player);

    // Counted down by this frame's time.
    LineRebuildCountdown -= host::Timer::GetElapsedTime(frameObject->timer());
    // A pending death screenshot forces the rebuild to run on every frame until it is handled.
    if (Relaxed(DeathScreenshotPendingFlag)) LineRebuildCountdown = -1;
    if (LineRebuildCountdown < 0) RebuildTick(frame, player);
    DrawProcIconList(frame, player);
}
