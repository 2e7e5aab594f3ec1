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
// Game.dll (content/game_content.cpp)
unsigned long long Standin_ModBaseFolder(char* out, unsigned long long cap);
unsigned long long Standin_MonsterColorText(int classification, unsigned short* out, unsigned long long cap);
void Standin_NoteDebugText(const char* line, unsigned long long n);
}
