// Settings read: CrucibleMod.active, ModName.
#include "gameplay/crucible_saves.h"

#include <atomic>

#include "gameplay/crucible_mod.h"
#include "hostapi/console_output.h"
#include "hostapi/game/checked_reader.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

// -1 until a session starts (the setting decides), then 0 or 1 as the last session start found the setting.
std::atomic<std::int8_t> g_sessionRedirection{-1};

// The game modes as these hooks see them: below 2 the game keeps its own places; 2 is a mod game.
constexpr std::uint32_t kModGameMode = 2;

// The shared saves that follow the mod: the kinds 0, 1 and 4 of the game's SharedSave.
bool FollowsMod(GAME::SharedSave kind) noexcept { return kind == 0 || kind == 1 || kind == 4; }

// The mod's folder name while saves are redirected; empty otherwise.
std::string_view RedirectionModName() noexcept { return SavesRedirected() ? CrucibleModName() : std::string_view(); }

bool StartsFolder(std::string_view path, std::size_t at) noexcept {
    return at == 0 || path[at - 1] == '\\' || path[at - 1] == '/';
}

// The last place where `folder` begins a folder of `path`; npos when nowhere.
std::size_t LastFolder(std::string_view path, std::string_view folder) noexcept {
    std::size_t at = path.rfind(folder);
    while (at != std::string_view::npos && !StartsFolder(path, at))
        at = at == 0 ? std::string_view::npos : path.rfind(folder, at - 1);
    return at;
}

// The game's function runs as if a mod game were on: game mode 2 and the mod's name, then both as they were.
// A save tells the console which save it wrote.
void RunAsModGame(GAME::GameEngine* self, void (*original)(GAME::GameEngine*), std::string_view saving) noexcept {
    const std::string_view mod = RedirectionModName();
    GAME::Engine* engine = GetEngine();
    GAME::GameInfo* info = mod.empty() || engine == nullptr ? nullptr : host::Engine::GetGameInfo(engine);
    const std::uint32_t mode = info == nullptr ? 0 : host::GameEngine::GetGameMode(self);
    if (info == nullptr || mode >= kModGameMode) {
        original(self);
        return;
    }
    GameWString previous;
    host::GameInfo::GetModName(info, previous);
    FixedWideText<128> wideMod;
    wideMod.AppendBytes(mod);
    host::GameInfo::SetModName(info, GameWString(wideMod.view()));
    host::GameEngine::SetGameMode(self, kModGameMode);

    original(self);

    host::GameInfo::SetModName(info, previous);
    host::GameEngine::SetGameMode(self, mode);
    if (!saving.empty()) {
        GameString line(saving);
        if (line.insert(line.size(), self->saveName.view())) ConsolePrint(line.view());
    }
}

// A reference the game may hand over as null: the compiler must not assume it cannot be.
template <class T>
const T* AddressOf(const T& object) noexcept {
    const T* address = &object;
    __asm__("" : "+r"(address));
    return address;
}

}  // namespace

bool SavesRedirected() noexcept {
    const std::int8_t fixed = g_sessionRedirection.load(std::memory_order_relaxed);
    return fixed < 0 ? static_cast<bool>(CrucibleMod.active) : fixed != 0;
}

void FixSaveRedirectionForSession() noexcept {
    g_sessionRedirection.store(CrucibleMod.active ? 1 : 0, std::memory_order_relaxed);
}

bool InsertModFolderAfterSave(GameString& path, std::string_view modName) noexcept {
    constexpr std::string_view kSave = "save\\";
    const std::size_t at = LastFolder(path.view(), kSave);
    if (at == std::string_view::npos) return false;
    GameString folder(modName);
    if (folder.size() != modName.size() || !folder.insert(folder.size(), "\\")) return false;
    return path.insert(at + kSave.size(), folder.view());
}

bool MainToUserFolder(GameString& path) noexcept {
    const std::size_t back = LastFolder(path.view(), "save\\main\\");
    const std::size_t forward = LastFolder(path.view(), "save\\Main/");
    std::size_t at = back;
    if (at == std::string_view::npos || (forward != std::string_view::npos && forward > at)) at = forward;
    if (at == std::string_view::npos) return false;
    constexpr std::string_view kUser = "user";
    for (std::size_t i = 0; i < kUser.size(); ++i) path.data()[at + 5 + i] = kUser[i];
    return true;
}

GameString* Hook_GameEngine_GetPlayerFolder(const GAME::GameEngine* self, GameString* result, const GameString& name,
                                            bool, bool b) noexcept {
    GameString* folder = host::GameEngine::GetPlayerFolder(self, result, name, false, b);
    if (SavesRedirected()) MainToUserFolder(*folder);
    return folder;
}

void Hook_GameEngine_GetSharedSavePath(const GAME::GameEngine* self, GAME::SharedSave kind, GameString& path, bool a,
                                       bool b, bool c) noexcept {
    host::GameEngine::GetSharedSavePath(self, kind, path, a, b, c);
    const std::string_view mod = RedirectionModName();
    if (mod.empty() || !FollowsMod(kind)) return;
    if (host::GameEngine::GetGameMode(const_cast<GAME::GameEngine*>(self)) == kModGameMode) return;
    InsertModFolderAfterSave(path, mod);
}

void Hook_GameEngine_LoadPlayerFormulas(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::LoadPlayerFormulas, {});
}

void Hook_GameEngine_LoadPlayerTransmutes(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::LoadPlayerTransmutes, {});
}

void Hook_GameEngine_LoadPlayerTransfer(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::LoadPlayerTransfer, {});
}

void Hook_GameEngine_SaveFormulas(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::SaveFormulas, "Saving Formulas: ");
}

void Hook_GameEngine_SaveTransmutes(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::SaveTransmutes, "Saving Transmutes: ");
}

void Hook_GameEngine_SaveTransferStash(GAME::GameEngine* self) noexcept {
    RunAsModGame(self, host::GameEngine::SaveTransferStash, "Saving TransferStash: ");
}

bool Hook_Player_ReadNewFormatHeader(GAME::CheckedReader& reader, GameWString& name, bool& a, GameString& className,
                                     std::uint32_t& level, bool& b, std::uint8_t& c) noexcept {
    SetRelaxed(CharacterHeaderFlag, false);
    const bool read = host::Player::ReadNewFormatHeader(reader, name, a, className, level, b, c);
    if (const GAME::CheckedReader* r = AddressOf(reader); r != nullptr)
        SetRelaxed(CharacterHeaderFlag, r->headerValue == 0);
    return read;
}
