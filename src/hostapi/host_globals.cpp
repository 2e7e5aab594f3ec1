#include "hostapi/host_globals.h"

#include <windows.h>

#include <atomic>

#include "hostapi/game/graphics_engine.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

GAME::AppObject* MainAppObject = nullptr;

namespace {

// The game may swap the object a global holds, never the global itself: its address is looked up until found,
// then kept. Every call reads the value the game holds at that moment.
template <class T>
T* ReadGameGlobal(std::atomic<T**>& cached, const wchar_t* module, const char* name) noexcept {
    T** variable = cached.load(std::memory_order_relaxed);
    if (variable == nullptr) {
        const HMODULE handle = GetModuleHandleW(module);
        if (handle == nullptr) return nullptr;
        variable = reinterpret_cast<T**>(GetProcAddress(handle, name));
        if (variable == nullptr) return nullptr;
        cached.store(variable, std::memory_order_relaxed);
    }
    return *variable;
}

std::atomic<GAME::Engine**> g_engineVariable{nullptr};
std::atomic<GAME::GameEngine**> g_gameEngineVariable{nullptr};

GAME::GraphicsCanvas* Canvas() {
    return host::Engine::GetGraphicsEngine(GetEngine())->canvas;
}

}  // namespace

GAME::Engine* GetEngine() noexcept {
    return ReadGameGlobal(g_engineVariable, L"engine.dll", hostapi::kEngineVariable);
}

GAME::GameEngine* GetGameEngine() noexcept {
    return ReadGameGlobal(g_gameEngineVariable, L"game.dll", hostapi::kGameEngineVariable);
}

std::uint32_t GetSkillPetLimit(GAME::Skill* skill) {
    return host::Skill::GetPetLimit(skill, host::Skill::GetCurrentLevel(skill));
}

std::int32_t GetScreenWidth() {
    GAME::GraphicsCanvas* canvas = Canvas();
    return canvas == nullptr ? hostapi::kDefaultScreenWidth : host::GraphicsCanvas::GetWidth(canvas);
}

std::int32_t GetScreenHeight() {
    GAME::GraphicsCanvas* canvas = Canvas();
    return canvas == nullptr ? hostapi::kDefaultScreenHeight : host::GraphicsCanvas::GetHeight(canvas);
}

bool IsSinglePlayer() {
    return host::GameInfo::GetIsSinglePlayer(host::Engine::GetGameInfo(GetEngine()));
}

void SetAmbianceTimeEnabled(bool enabled) {
    GAME::AmbianceManager* ambiance = GetEngine()->ambianceManager;
    host::AmbianceManager::SetTime(ambiance, TimeOfDay);
    host::AmbianceManager::SetTimeEnabled(ambiance, enabled);
}

float GetAmbianceTime() {
    return host::AmbianceManager::GetTime(GetEngine()->ambianceManager);
}
