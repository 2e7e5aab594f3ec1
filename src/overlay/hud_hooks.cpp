/*
 * Wraps three of the game's HUD functions. Each calls the game's own version and adds to it. The
 * HUD update runs the original first. Then, on every frame, it holds the main player still while
 * ConfiguratorOpenFlag is set, greys the globes while the player holds the hardcore-death token,
 * and counts HudCountdown down to pace RebuildMonsterHealthTexts. The globe-text hook rewrites a
 * globe's text before the original runs. The life-display hook appends one line after the original
 * has built its list, and only under ReignOfTerror. Each does nothing extra when the main player,
 * or the app object's frame, is null.
 */
#include "overlay/hud_hooks.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "gameplay/potions.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_text_string.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/globe_text.h"
#include "hostapi/game/life_line_format.h"
#include "hostapi/game/life_line_list.h"
#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/health_bars.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Lowered by each frame's elapsed milliseconds; once it drops below zero a scan runs and it is set
// back to 75, dropping the overshoot. Example at 16 ms a frame: 75, 59, 43, 27, 11, -5, so the
// scan comes on the fifth frame.
std::int32_t HudCountdown = 75;

namespace {

constexpr std::int32_t kScanEveryMs = 75;
constexpr GAME::Color kHardcoreDeathGrey{0.7f, 0.7f, 0.7f, 0.7f};
constexpr std::string_view kHardcoreDeathToken = "HC_DEATH";
constexpr std::string_view kLifeDisplayFormat = "LifeDisplayFormat";
constexpr std::size_t kGlobeTextCapacity = 120;
constexpr std::int32_t kGlobeTextReplaced = 2;

// The host's Character functions are called with the player's address unchanged.
GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

// Built on first use and kept, so the per-frame token check builds no new game string each frame.
const GameString& HardcoreDeathToken() noexcept {
    static const GameString token{kHardcoreDeathToken};
    return token;
}

// A globe's text: its two numbers, and the potion's seconds to wait while its cooldown runs.
void WriteGlobeText(GAME::GlobeText& globe, std::int32_t current, std::int32_t maximum, float cooldownRun,
                    double cooldownSeconds, const std::wstring& colour) noexcept {
    wchar_t text[kGlobeTextCapacity];
    if (cooldownRun > 0.0f) {
        // Seconds still to wait are the part of the cooldown not yet run, plus 0.5 before the
        // "%02.0f" print. Example with 12 s and 0.3 run: 0.7 × 12 + 0.5 = 8.9, printed "09".
        const double left = (1.0f - cooldownRun) * cooldownSeconds + 0.5;
        // Under ReignOfTerror the cooldown goes onto a second, indented line; otherwise it follows
        // the numbers on the same line, behind the colour-code text.
        std::swprintf(text, kGlobeTextCapacity,
                      ReignOfTerrorActive.load(std::memory_order_relaxed) ? L"%d/%d\n     %ls(%02.0f)" : L"%d/%d  %ls(%02.0f)",
                      current, maximum, colour.c_str(), left);
    } else {
        std::swprintf(text, kGlobeTextCapacity, L"%d/%d", current, maximum);
    }
    // When swprintf cuts the text it may leave no terminator, so the last slot is forced to one
    // and wcslen stays inside the buffer.
    text[kGlobeTextCapacity - 1] = L'\0';
    globe.text.assign(std::wstring_view(text, std::wcslen(text)));
}

// A node of the game's line list holding a new line in `style`, built by the game's own constructor.
void AppendLifeLine(GAME::LifeLineList& list, const GameString& style, std::wstring_view text) noexcept {
    // With no head node there is nothing to link into, and the line is dropped.
    if (list.lines == nullptr) return;
    auto* node = static_cast<GAME::ListNode<GAME::GameTextString>*>(
        hostapi::GameAllocate(sizeof(GAME::ListNode<GAME::GameTextString>)));
    // The node comes from the game's allocator and is built in place by the game's text-string
    // constructor; a failed allocation drops the line.
    if (node == nullptr) return;
    const GameWString line{text};
    host::GameTextString::GameTextString(&node->value, style, line, false, 0, nullptr);
    // Linked in just before the head of the circular list, which puts it at the end, then counted.
    GAME::ListNode<GAME::GameTextString>* head = list.lines;
    node->next = head;
    node->prev = head->prev;
    head->prev->next = node;
    head->prev = node;
    ++list.count;
}

}  // namespace

void Hook_HudUpdate(void* frame, std::int32_t elapsedMs) noexcept {
    host::HudUpdate(frame, elapsedMs);
    GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    if (player == nullptr) return;
    // While the settings window is open the player is stopped again on every frame.
    if (ConfiguratorOpenFlag.load(std::memory_order_relaxed)) host::Character::StopMoving(AsCharacter(player), true);

    auto* frameObject = static_cast<GAME::FrameObject*>(frame);
    // Set on every frame while the token is held; nothing here clears it.
    if (frameObject != nullptr && frameObject->ui != nullptr && host::Player::HasToken(player, HardcoreDeathToken())) {
        frameObject->ui->globeColour = kHardcoreDeathGrey;
        frameObject->ui->globeColourOn = 1;
    }

    HudCountdown -= elapsedMs;
    if (HudCountdown >= 0) return;
    // Reset before the teleport check, so a frame that skips the scan while teleporting still
    // waits a full interval for the next one.
    HudCountdown = kScanEveryMs;
    if (!host::Character::IsTeleporting(AsCharacter(player))) RebuildMonsterHealthTexts(player);
}

void Hook_LifeManaValueText(void* globeText, std::uint64_t a, std::uint64_t b, double value) noexcept {
    // A null globe text skips the rewrite but still reaches the original.
    GAME::Player* player = globeText != nullptr ? host::GameEngine::GetMainPlayer(GetGameEngine()) : nullptr;
    if (player != nullptr) {
        auto& globe = *static_cast<GAME::GlobeText*>(globeText);
        // The shown numbers are offsets from the globe's base.
        const std::int32_t current = globe.value - globe.base;
        const std::int32_t maximum = globe.limit - globe.base;
        const auto half = static_cast<float>(GetScreenWidth() / 2);
        const auto lifeLimit = static_cast<std::int32_t>(host::Character::GetLifeLimit(AsCharacter(player)));
        // The life globe is the one whose maximum equals the player's life limit and which lies
        // left of the screen's middle; the mana globe matches the mana limit and lies right of it.
        // A globe matching neither keeps the game's text.
        if (maximum == lifeLimit && globe.x < half) {
            globe.mode = kGlobeTextReplaced;
            // 12 s for the health potion and 25 s for the energy potion, the same as the info
            // box's potion lines.
            WriteGlobeText(globe, current, maximum, HealthPotionCooldownFraction, 12.0, HealthPotionCDColorCodeW);
        } else if (maximum == static_cast<std::int32_t>(host::Character::GetManaLimit(AsCharacter(player))) &&
                   globe.x > half) {
            globe.mode = kGlobeTextReplaced;
            WriteGlobeText(globe, current, maximum, EnergyPotionCooldownFraction, 25.0, EnergyPotionCDColorCodeW);
        }
    }
    // Runs in every case, after the mode and text above are set.
    host::LifeManaValueText(globeText, a, b, value);
}

void Hook_BuildLifeDisplayLine(void* format, void* lines, std::uint64_t a, std::uint64_t b) noexcept {
    host::BuildLifeDisplayLine(format, lines, a, b);
    if (!ReignOfTerrorActive.load(std::memory_order_relaxed) || format == nullptr || lines == nullptr) return;
    const auto& lineFormat = *static_cast<const GAME::LifeLineFormat*>(format);
    // Only the format keyed "LifeDisplayFormat" gets the extra line, which lands after all the
    // original's lines.
    if (lineFormat.formatKey.view() != kLifeDisplayFormat) return;
    GAME::FrameObject* frame = MainAppObject != nullptr ? MainAppObject->frame : nullptr;
    if (frame == nullptr || frame->ui == nullptr) return;

    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    if (localization == nullptr) return;
    GameWString label;
    host::LocalizationManager::GetText(localization, &label, "tagTutorialTip45Title");
    wchar_t text[kGlobeTextCapacity];
    // Reads "label (A / B)" from the UI's two life-line values, cut to the buffer and terminated
    // as in WriteGlobeText.
    std::swprintf(text, kGlobeTextCapacity, L"%ls (%d / %d)", label.c_str(), frame->ui->lifeLineValueA,
                  frame->ui->lifeLineValueB);
    text[kGlobeTextCapacity - 1] = L'\0';
    AppendLifeLine(*static_cast<GAME::LifeLineList*>(lines), lineFormat.textStyle,
                   std::wstring_view(text, std::wcslen(text)));
}
