// The rules group's game code in Game.dll: the game's item rolls (one value, and an attribute's list found by
// pattern), characters' first update and proxies' limits.
#define STANDIN_GAME_BUILD
#include "rules/rules.h"

#include <cstdio>
#include <cstring>

#include "items/items.h"
#include "loot/loot.h"
#include "objects/host_objects.h"
#include "rules/rules_api.h"
#include "runtime/standin_runtime.h"

using namespace standin::rules;

namespace {

// The game's generator: Park-Miller's minimal standard, its state the first field.
float NextUnit(void* generator) {
    uint32_t state;
    // memcpy reads the state from the generator's first field without assuming its alignment.
    std::memcpy(&state, generator, sizeof state);
    // The product is taken in 64 bits because a state near 2^31 times 16807 overflows 32. State 1
    // becomes 16807, and state 0 stays 0 forever.
    state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 16807u) % 2147483647u);
    std::memcpy(generator, &state, sizeof state);
    // The unit value lies in [0, 1]; state 16807 gives about 7.8e-6.
    return static_cast<float>(state) / 2147483647.0f;
}

// A roll of `value` within `percent` of it either way.
float Roll(float value, float percent, void* generator) {
    // percent 20 gives p = 0.2, so the factor runs from 0.8 at unit 0 to 1.2 at unit 1, and value
    // 10 rolls into [8, 12].
    const float p = percent * 0.01f;
    return value * (1.0f - p + 2.0f * p * NextUnit(generator));
}

// Each new character takes the next id, counting up from 0x23001.
uint32_t g_nextId = 0x23001;
// Sixteen proxies in static storage, zeroed at start and never reused; Standin_RulesNewProxy
// answers null after the sixteenth.
unsigned char g_proxies[16][kProxySize];
size_t g_proxyCount;

}  // namespace

extern "C" float Standin_GameJitter(float value, float percent, void* generator) {
    return Roll(value, percent, generator);
}

// noipa stops the compiler from inlining or specialising the function, so callers reach this very
// address, where the hook lies.
STANDIN_RULES_GAME_API __attribute__((noipa)) void Standin_AttributeJitter(void* attribute, float percent,
                                                                          void* generator) {
    Standin_JournalNote(kStandinGameCall, "AttributeJitter", "");
    float* values[2];
    // The attribute holds a begin and an end pointer at kAttributeValues. Every float between them
    // is rolled in place, in order, and each roll moves the generator once.
    std::memcpy(values, static_cast<char*>(attribute) + kAttributeValues, sizeof values);
    for (float* v = values[0]; v != values[1]; ++v) *v = Roll(*v, percent, generator);
}

extern "C" void Standin_CharacterInitialUpdate(const void* character) {
    char effect[64];
    // Read into 64 bytes and journalled as it stands when the game's body is reached.
    Standin_LootReadString(character, kCharacterDeathEffect, effect, sizeof effect);
    Standin_JournalNote(kStandinNote, "initial update", effect);
}

extern "C" void Standin_ProxyDesignerLimits(void* proxy) {
    const uint32_t level = STANDIN_PROXY_LEVEL;
    std::memcpy(static_cast<char*>(proxy) + kProxyLevelLimit, &level, sizeof level);
}

STANDIN_RULES_GAME_API void* Standin_RulesNewCharacter(const char* className, const char* record, const char* tag,
                                                       const char* deathEffect) {
    // Null when the object manager creates no object; no strings are set then.
    void* character = Standin_AddObject(className, g_nextId++);
    if (character == nullptr) return nullptr;
    Standin_SetObjectString(character, standin::kItemRecord, record);
    Standin_SetObjectString(character, kCharacterDescriptionTag, tag);
    Standin_SetObjectString(character, kCharacterDeathEffect, deathEffect);
    return character;
}

STANDIN_RULES_GAME_API void* Standin_RulesNewProxy() {
    return g_proxyCount < sizeof g_proxies / sizeof g_proxies[0] ? g_proxies[g_proxyCount++] : nullptr;
}
