// Settings read: none (each request carries its value). Flags written: ConfiguratorOpenFlag.
#include "configurator/game_requests.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdio>

#include "gameplay/console.h"
#include "gameplay/teleport_list.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

namespace {

// Number of request kinds; each kind has its own waiting flag and value slot below, indexed by its
// enum value.
constexpr std::size_t kKinds = static_cast<std::size_t>(GameRequest::Count);
// A kind waits at most once, so the ring never holds more than kKinds.
constexpr std::uint32_t kSlots = 8;
// A power-of-two size keeps tail % kSlots continuous when the 32-bit counters wrap: 4294967295 % 8
// is 7 and 0 % 8 is 0.
static_assert(kSlots >= kKinds && std::has_single_bit(kSlots));

constexpr std::int32_t kHeldOption = 10;  // Options::FloatName
// The value the held option is set to while it is held; the game's own value waits in
// g_keptOption.
constexpr float kHeldValue = 1.0f;
constexpr std::int32_t kErrorSeverity = 1;  // a console report in the colour of errors

// A single-producer, single-consumer queue of request kinds stored as bytes; each kind's value
// lives in g_value, not in the ring.
constinit std::array<std::atomic<std::uint8_t>, kSlots> g_ring{};
constinit std::atomic<std::uint32_t> g_head{0};  // the next to serve; written by the main thread
constinit std::atomic<std::uint32_t> g_tail{0};  // the next free slot; written by the hotkey thread
constinit std::array<std::atomic<bool>, kKinds> g_waiting{};
constinit std::array<std::atomic<std::uint64_t>, kKinds> g_value{};

// The game state's answer: the main thread answers every question asked up to g_asked at once.
constinit std::atomic<std::uint32_t> g_asked{0};
// The g_asked count the main thread read before it last filled g_state; any ticket up to this
// count is answered.
constinit std::atomic<std::uint32_t> g_answered{0};
// Guards g_state, which is copied whole on both threads.
SRWLOCK g_stateLock = SRWLOCK_INIT;
GameState g_state;

// The game's main thread only.
float g_keptOption = 0;
// Set only by a hold that found the options, so a restore without a hold still saves the options
// but leaves the value alone.
bool g_holdingOption = false;

// Queues a kind, or only replaces its value if it is already queued: RequestTimeScale(1.5) then
// RequestTimeScale(2.0) before the main thread serves gives one TimeScale request served with 2.0.
// The value is stored before the flag is tested, and the server clears the flag before reading the
// value, so a queued kind always sees the newest value.
void Ask(GameRequest kind, std::uint64_t value) noexcept {
    const auto k = static_cast<std::size_t>(kind);
    g_value[k].store(value);
    if (g_waiting[k].exchange(true)) return;  // still waiting: it is served with the new value
    // Only Ask stores g_tail, so a relaxed load returns its own last store.
    const std::uint32_t tail = g_tail.load(std::memory_order_relaxed);
    g_ring[tail % kSlots].store(static_cast<std::uint8_t>(kind), std::memory_order_relaxed);
    // Release makes the slot's kind visible before the main thread's acquire load sees the new
    // tail.
    g_tail.store(tail + 1, std::memory_order_release);
}

void AnswerGameState() noexcept {
    // Read before the state is gathered: a ticket taken during gathering stays unanswered until
    // the next ReadGameState, which its own ask queues.
    const std::uint32_t asked = g_asked.load();
    GameState state;
    state.screenWidth = GetScreenWidth();
    state.screenHeight = GetScreenHeight();
    state.singlePlayer = IsSinglePlayer();
    state.ambianceHour = GetAmbianceTime();
    state.teleportAllowed = IsPersonalTeleportAllowed();
    AcquireSRWLockExclusive(&g_stateLock);
    g_state = state;
    ReleaseSRWLockExclusive(&g_stateLock);
    // Stored after the lock is released, so a reader that sees this count and then takes the lock
    // finds a state at least this new.
    g_answered.store(asked);
}

void HoldOption(GAME::Engine* engine) noexcept {
    GAME::Options* options = host::Engine::GetOptions(engine);
    // Without options nothing is kept and g_holdingOption stays as it was.
    if (options == nullptr) return;
    g_keptOption = host::Options::GetFloat(options, kHeldOption);
    host::Options::SetFloat(options, kHeldOption, kHeldValue);
    g_holdingOption = true;
}

void RestoreOption(GAME::Engine* engine) noexcept {
    GAME::Options* options = host::Engine::GetOptions(engine);
    if (options == nullptr) return;
    // The kept value goes back only after a successful hold; the options are then saved to the
    // game's normal settings path either way.
    if (g_holdingOption) host::Options::SetFloat(options, kHeldOption, g_keptOption);
    g_holdingOption = false;
    GameString path;
    host::Engine::GetNormalSettingsPath(engine, &path);
    host::Options::Save(options, path);
}

void TellSettingNotWritten(std::uint64_t index) noexcept {
    const auto keys = SettingKeys();
    // An index outside the key table is dropped without a report.
    if (index >= keys.size()) return;
    // snprintf cuts a longer report to 159 characters plus the terminator.
    char line[160];
    std::snprintf(line, sizeof line, "Kelvane: %s could not be written: [%s] %s", SettingsFilePath,
                  keys[index].section, keys[index].key);
    ConsoleReport(kErrorSeverity, line);
}

void Serve(GameRequest kind, std::uint64_t value) noexcept {
    GAME::Engine* engine = GetEngine();
    if (engine == nullptr) {  // nothing can be asked of the game; the window's closing still counts
        if (kind == GameRequest::RestoreOptionFloat) SetRelaxed(ConfiguratorOpenFlag, false);
        return;
    }
    // Fog, AmbianceTime and TimeScale carry their value in the low 32 bits; SettingNotWritten uses
    // the whole value.
    const auto low = static_cast<std::uint32_t>(value);
    switch (kind) {
        case GameRequest::ReadGameState: AnswerGameState(); break;
        case GameRequest::HoldOptionFloat: HoldOption(engine); break;
        case GameRequest::RestoreOptionFloat:
            RestoreOption(engine);
            SetRelaxed(ConfiguratorOpenFlag, false);
            break;
        case GameRequest::Fog:
            if (GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(engine))
                host::GraphicsEngine::EnableFog(graphics, low != 0);
            break;
        // Bit 32 is the cycleRuns flag packed by RequestAmbianceTime.
        case GameRequest::AmbianceTime: SetAmbianceTime(std::bit_cast<float>(low), (value >> 32) != 0); break;
        case GameRequest::TimeScale: host::SetTimeScale(std::bit_cast<float>(low)); break;
        case GameRequest::SettingNotWritten: TellSettingNotWritten(value); break;
        case GameRequest::Count: break;
    }
}

}  // namespace

void RequestGame(GameRequest kind) noexcept { Ask(kind, 0); }

void RequestFog(bool enabled) noexcept { Ask(GameRequest::Fog, enabled ? 1 : 0); }

void RequestAmbianceTime(float hour, bool cycleRuns) noexcept {
    // The hour's float bits fill the low 32 bits and cycleRuns sets bit 32.
    Ask(GameRequest::AmbianceTime, std::bit_cast<std::uint32_t>(hour) | (std::uint64_t{cycleRuns} << 32));
}

void RequestTimeScale(float scale) noexcept { Ask(GameRequest::TimeScale, std::bit_cast<std::uint32_t>(scale)); }

void RequestSettingNotWrittenNotice(const SettingKey& key) noexcept {
    // Sends the key's position in SettingKeys() rather than a pointer, and the main thread looks
    // the key up again; key must be an element of that table.
    Ask(GameRequest::SettingNotWritten, static_cast<std::uint64_t>(&key - SettingKeys().data()));
}

std::uint32_t AskGameState() noexcept {
    // The ticket is the count after this ask; GameStateAnswered compares it with g_answered.
    const std::uint32_t asked = g_asked.fetch_add(1) + 1;
    RequestGame(GameRequest::ReadGameState);
    return asked;
}

bool GameStateAnswered(std::uint32_t ticket, GameState& state) noexcept {
    // The signed difference holds across wraparound: answered 2 against ticket 4294967295 gives 3,
    // answered; answered 4294967295 against ticket 2 gives -3, not yet. Without an answer, state
    // is left unchanged.
    if (static_cast<std::int32_t>(g_answered.load() - ticket) < 0) return false;
    AcquireSRWLockShared(&g_stateLock);
    state = g_state;
    ReleaseSRWLockShared(&g_stateLock);
    return true;
}

void ServeGameRequests() noexcept {
    std::uint32_t head = g_head.load(std::memory_order_relaxed);
    // The tail is read once, so requests queued while these are served wait for the next call;
    // acquire pairs with Ask's release so each slot's kind is visible.
    const std::uint32_t tail = g_tail.load(std::memory_order_acquire);
    while (head != tail) {
        const auto kind = static_cast<GameRequest>(g_ring[head % kSlots].load(std::memory_order_relaxed));
        g_head.store(++head, std::memory_order_release);
        const auto k = static_cast<std::size_t>(kind);
        // Cleared before the value is read: a value asked for after this point queues the kind again.
        g_waiting[k].store(false);
        Serve(kind, g_value[k].load());
    }
}
