// Between the exported stubs (clang, MSVC target) and the rules group's behaviour in Game.dll and Engine.dll
// (mingw). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// ---- Engine.dll (rules/engine_rules.cpp)
// The engine starts: journals the processors its thread may run on. Each argument is checked against what the
// game's start passes (`fn` names the function in a fault); the answer is whether all arrived so.
bool Standin_EngineInitialize(const char* fn, const void* engine, const void* instance, float gamma,
                              const char* commandLine, int width, int height, double frameSeconds);

// ---- Game.dll (rules/game_rules.cpp)
// The game's roll of one value by `percent`, with the generator whose state is the first field of `generator`.
float Standin_GameJitter(float value, float percent, void* generator);
// A character's first update: journals its death effect as it stands.
void Standin_CharacterInitialUpdate(const void* character);
// A proxy's designer limits: its level limit becomes the game's.
void Standin_ProxyDesignerLimits(void* proxy);
}

// The game's caps and limits that the rule tweaks lift (the stand-in's choice).
#define STANDIN_ATTACK_SPEED_CAP 2.0f
#define STANDIN_RUN_SPEED_CAP 1.5f
#define STANDIN_CAST_SPEED_CAP 2.5f
#define STANDIN_MAX_LEVEL 100u
#define STANDIN_PROXY_LEVEL 50u

// What the game's start hands Engine::Initialize besides its module and command line (the stand-in's choice).
#define STANDIN_ENGINE_GAMMA 2.2f
#define STANDIN_ENGINE_WIDTH 1920
#define STANDIN_ENGINE_HEIGHT 1080
#define STANDIN_ENGINE_FRAME_SECONDS (1.0 / 60)
