// Between the exported stubs (clang, MSVC target) and the loot group's behaviour in Game.dll (mingw), and the game
// strings and load tables that the mingw side has the MSVC side make. Plain C types only: both compilers see this
// header.
#pragma once

extern "C" {
// ---- behaviour of Game.dll's exports (loot/game_loot.cpp)
// The game's beam record for an item of `classification`, assigned into the constructed string `result`.
void Standin_LootSparkleName(int classification, void* result);
// A randomizer loaded from the record `name`: its weight from the loot database. False for an unknown record.
bool Standin_LootLoadRandomizer(void* randomizer, const char* name, unsigned long long size, int index);
// The value of the variable `name` in a loot table's weight equation. False (value unchanged) for an unknown one.
bool Standin_LootResolveVariable(const void* table, const char* name, unsigned long long size, float* value);
// A load table's answers: the key's integer or `fallback`, and the key's text (`*text` null when it has none).
int Standin_LootTableInt(const void* table, const char* key, int fallback);
void Standin_LootTableText(const void* table, const char* key, int kind, const char* fallback, const char** text,
                           unsigned long long* size);
// A getter of a load table that the game's loot code never calls was called: journalled for the tests.
void Standin_LootUnexpectedSlot(int slot);

// ---- the game's own types, made by the MSVC side (loot/load_table.cpp)
// Constructs an empty game string in `storage`, or assigns `text` to an existing one.
void Standin_LootConstructString(void* storage);
void Standin_LootAssignString(void* string, const char* text, unsigned long long size);
void Standin_LootStringView(const void* string, const char** text, unsigned long long* size);
void Standin_LootDestroyString(void* string);
// Makes `storage` a load table (its table of virtual functions; the rest of the object is the mingw side's).
void Standin_LootConstructTable(void* storage);
// Calls a load table's integer getter as the game's own code does.
int Standin_LootTableGetInt(const void* table, const char* key, int fallback);
}
