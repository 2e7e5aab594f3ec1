/*
 * Reaches the game's root objects through the variables the binding table holds, and wraps small
 * reads that several features share. Most accessors test each object they reach and give a fixed
 * value (1920 by 1080, 0, false or empty text) rather than call the game with null;
 * GetSkillPetLimit passes its skill straight through.
 */
#include "hostapi/host_globals.h"

#include "hostapi/game/graphics_engine.h"
#include "hostapi/host_functions.h"

GAME::AppObject* MainAppObject = nullptr;

namespace {

constexpr std::int32_t kUiScaleOption = 11;

// The graphics engine's canvas, or null when the engine reports no graphics engine; the
// screen-size accessors then give their defaults.
GAME::GraphicsCanvas* Canvas() {
    const GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    return graphics != nullptr ? graphics->canvas : nullptr;
}

// The engine's ambiance manager; none while the game holds no engine.
GAME::AmbianceManager* Ambiance() {
    GAME::Engine* engine = GetEngine();
    return engine != nullptr ? engine->ambianceManager : nullptr;
}

}  // namespace

// The game may swap the object a global holds, never the global itself: the binding table keeps the variable's
// address, and every call reads the value the game holds at that moment.
GAME::Engine* GetEngine() noexcept {
    // A null binding means the module or its variable was not found at load; the double read picks
    // up whichever engine the game holds now.
    return host::gEngine == nullptr ? nullptr : *host::gEngine;
}

GAME::GameEngine* GetGameEngine() noexcept {
    return host::gGameEngine == nullptr ? nullptr : *host::gGameEngine;
}

std::uint32_t GetSkillPetLimit(GAME::Skill* skill) {
    // The level is read first and handed to the limit query, so the result follows the level the
    // skill has at this call.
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
    const GAME::GameInfo* info = host::Engine::GetGameInfo(GetEngine());
    return info != nullptr && host::GameInfo::GetIsSinglePlayer(info);
}

bool IsInEndlessDungeon(const GAME::Entity* entity) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    // Each missing link (no game engine, entity, generator or region) gives false before the next
    // game call.
    if (gameEngine == nullptr || entity == nullptr) return false;
    const GAME::EndlessDungeon_Generator* generator = host::GameEngine::GetDungeonGenerator(gameEngine);
    if (generator == nullptr) return false;
    GAME::Region* region = host::Entity::GetRegion(entity);
    return region != nullptr &&
           host::EndlessDungeon_Generator::IsRegionInDungeon(generator, host::Region::GetId(region), 0);
}

float GetUiScale() noexcept {
    GAME::Engine* engine = GetEngine();
    const GAME::Options* options = engine != nullptr ? host::Engine::GetOptions(engine) : nullptr;
    return options != nullptr ? host::Options::GetFloat(options, kUiScaleOption) : 0.0f;
}

void SetAmbianceTime(float hour, bool enabled) {
    GAME::AmbianceManager* ambiance = Ambiance();
    if (ambiance == nullptr) return;
    host::AmbianceManager::SetTime(ambiance, hour);
    host::AmbianceManager::SetTimeEnabled(ambiance, enabled);
}

float GetAmbianceTime() {
    const GAME::AmbianceManager* ambiance = Ambiance();
    return ambiance != nullptr ? host::AmbianceManager::GetTime(ambiance) : 0.0f;
}

const wchar_t* LocalizedText(const char* tag) noexcept {
    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    const wchar_t* text =
        localization != nullptr ? host::LocalizationManager::LocalizeWithoutParams(localization, tag) : nullptr;
    // A null result becomes an empty literal, so callers can use the text without a test.
    return text != nullptr ? text : L"";
}
