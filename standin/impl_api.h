// The stand-in's implementations (compiled by mingw) that the exported stubs call.
// Plain C types only: both compilers see this header.
#pragma once
extern "C" {
// Engine.dll
void Standin_EntityCoords(const void* entity, void* coords, unsigned long long size);
void Standin_RegionOffset(const void* region, int* xyz);
// The game's folder (the working folder) with a trailing separator; at most cap - 1 units, terminated.
unsigned long long Standin_BaseDataPath(char* out, unsigned long long cap);
void Standin_Int2Option(int name, int* first, int* second);  // patterns/engine_targets.cpp
// Journals a cinematic text: title, text, its flag and the colour the pointer leads to.
void Standin_NoteCinematic(const unsigned short* title, unsigned long long titleSize, const unsigned short* text,
                           unsigned long long textSize, int flag, const void* scale);
// Every object's id and record path (a game string).
unsigned int Standin_ObjectId(const void* object);
const void* Standin_ObjectName(const void* object);
// Game.dll
unsigned long long Standin_PlayerFolder(const char* name, unsigned long long n, bool a, bool b, char* out,
                                        unsigned long long cap);
unsigned long long Standin_BaseFolder(char* out, unsigned long long cap);
// The game's combat (overlay/combat.cpp).
bool Standin_CombatApplyDamage(void* manager, float damage);
bool Standin_CombatTakeAttack(void* manager, const void* params);
unsigned int Standin_CombatAttackerId(const void* manager);
double Standin_CharacterLife(const void* character);
unsigned int Standin_CharacterLifeState(const void* character);
void* Standin_CharacterPetPen(const void* character);
}
