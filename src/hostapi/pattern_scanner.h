#pragma once
// Finding game code by byte pattern, and changing game code and virtual tables in place.

#include <cstddef>
#include <cstdint>

// Mask character j governs pattern byte j: '?' is a wildcard, any other character a byte that must
// be equal. The pattern's length is the mask's length (the pattern may hold zero bytes).
// Returns the address of the first (lowest) match, or 0. An empty mask matches at `image`.
uintptr_t FindPatternInRange(const uint8_t* image, size_t size, const uint8_t* pattern, const char* mask);

// Searches the whole image of a module loaded in this process, named as GetModuleHandleA takes it
// (e.g. "x64/Game.dll"). A module that is not loaded yields 0.
uintptr_t FindPattern(const char* moduleName, const uint8_t* pattern, const char* mask);

// Writes `length` bytes over code and gives the pages their earlier protection back. Returns false,
// having written nothing, when the pages cannot be made writable (or the length is negative).
bool PatchBytes(void* destination, const void* source, int32_t length);

// Replaces entry `index` of the object's virtual table (its first word) and returns the entry it held.
// Returns null, having written nothing, when the table cannot be made writable.
void* HookVTableSlot(void* object, void* newFunction, uint64_t index);
