// The content group's game behaviour that the exported stubs call: databases, file-system sources, the engine's
// log, entities and the console's debug texts. Plain C types only: both
// compilers see this header.
#pragma once
extern "C" {
// Engine.dll (content/engine_content.cpp)
void Standin_LoadMainDatabase(void* engine);
bool Standin_LoadDatabase(void* engine, const char* path, unsigned long long n);
bool Standin_AddSource(void* fileSystem, int partition, const char* path, unsigned long long n, const char* name,
                       unsigned long long nameLength, bool a, bool b, bool c);
void Standin_NoteInternalLog(int priority, unsigned int channel, const char* text);
bool Standin_EntityVisible(const void* entity);
// The world's regions, levels and placed entities (content/engine_levels.cpp, see content/levels.h); GameEngine's
// CreateEntity (Game.dll) calls the last one.
void Standin_RegionAddEntity(void* region, void* entity, const void* coords, bool a, bool b);
void Standin_RegionRemoveEntity(void* region, void* entity, bool destroy);
bool Standin_RegionLevelLoaded(const void* region, bool fallback);
unsigned int Standin_RegionIdOf(const void* region, unsigned int fallback);
// Appends the level's entities to the game's vector `out` (its storage from the game's heap).
void Standin_LevelEntities(const void* level, void* out);
void* Standin_ObjectFromRecord(const char* record);
void Standin_SetEntityScale(void* actor, float scale);
void* Standin_CreateEntityAt(const void* coords, const char* record);
// Merchants' markets (content/market_msvc.cpp, see content/markets.h): the game's refresh restocks an empty market.
void Standin_MarketRestock(void* market);
// An item made from an item record whose base record is this (content/game_market.cpp); its randomizing noted.
void* Standin_ItemFromReplica(const char* record, unsigned long long n);
void Standin_NoteRandomize(const void* item);
// Game.dll (content/game_content.cpp)
unsigned long long Standin_ModBaseFolder(char* out, unsigned long long cap);
unsigned long long Standin_MonsterColorText(int classification, unsigned short* out, unsigned long long cap);
void Standin_NoteDebugText(const char* line, unsigned long long n);
}
