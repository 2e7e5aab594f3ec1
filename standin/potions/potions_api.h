// Between the exported stubs (clang, MSVC target) and the potions group's behaviour in Game.dll (mingw), and the
// game's callers built for the MSVC target. Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// ---- behind the exported stubs (game_potions.cpp)
// A potion option's cooldown completion: the part of a whole cooldown of its type already run, from the last
// cooldown of its type in its controller's map; 0 while none runs or without controller.
float Standin_PotionCooldownCompletion(const void* option);
int Standin_PotionsAvailable(const void* option);
// The game engine adds the look of an item to the collection, in the slot of its class: whether it was new.
bool Standin_AddItemToTransmutes(unsigned int itemId, const char* record, unsigned long long length);
// An enemy's dispel creates its projectile: each argument is checked against what the cast under way passed
// (`fn` names the function in a fault). The projectile comes back.
void* Standin_DispelProjectile(const char* fn, const void* skill, const void* caster, const void* coords,
                              unsigned int targetId, float speed, int skillLevel, double lifetime);

// ---- the game's own calls that pass its strings (game_calls.cpp, MSVC target), through an exported `entry`
bool Standin_CallAddItemToTransmutes(void* entry, void* gameEngine, unsigned int itemId, const char* record,
                                     unsigned long long length);
void Standin_CallAttachItem(void* entry, void* item, void* character, const char* slot, unsigned long long length);
}
