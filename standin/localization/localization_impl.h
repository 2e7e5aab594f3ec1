// The game's localisation behind the exported stubs (localization/localization.cpp). Plain C types only: both
// compilers see this header.
#pragma once
extern "C" {
// The text of `tag`, formatted with the caller's arguments (`args`: its va_list; null for none); "Tag not found:
// <tag>" for a tag in neither table. Valid until a few more texts have been asked for.
const unsigned short* Standin_Localize(void* manager, const char* tag, char* args);
// The same text unformatted, at most cap units, not terminated. Returns the length.
unsigned long long Standin_ManagerText(void* manager, const char* tag, unsigned short* out, unsigned long long cap);
// Fills one table from the language files: the one at + 0x70, or with `second` the one at + 0xb0.
void Standin_LoadTags(void* manager, bool second);
// Sets the language's name and loads both tables again, each through LoadTags's exported entry.
void Standin_ReloadLanguage(void* manager, const char* name, unsigned long long n);
}
