// The game's localisation as the stand-in models it (Engine.dll): the localization manager with its language's
// name and its two tag tables, each the game library's unordered map of tag to text (tag_table.cpp, built for the
// MSVC target). A text is looked up in the table at + 0x70 first, then in the one at + 0xb0; a tag in neither
// reads "Tag not found: <tag>", as the game's own tables answer.
//
// The tables are loaded from language files, "tag=text" lines ("\n" a line feed, "#" a comment line):
//   text\<language>.txt of the game's folder (the working folder), and of every source mounted in partition 0,
//   into the table at + 0x70 (LoadTags(false));
//   text\<language>.txt of every source mounted in partition 2 (a mod's) into the table at + 0xb0 (LoadTags(true)).
#pragma once
#include <cstddef>

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_LOCALIZATION_API extern "C" __declspec(dllexport)
#else
#define STANDIN_LOCALIZATION_API extern "C" __declspec(dllimport)
#endif

namespace standin::localization {
// The localization manager (game).
constexpr size_t kLanguageName = 0x48;  // narrow string
constexpr size_t kThousands = 0x68;     // i32: 0 when "," groups thousands
constexpr size_t kTags = 0x70;          // tag table filled by LoadTags(false)
constexpr size_t kModTags = 0xb0;       // tag table filled by LoadTags(true)
}  // namespace standin::localization

// Sets the text of a tag in the table at + 0x70 (until the next load of the language); null takes it out.
// Localize uses the text as a wide printf format for its arguments; in a text with "%t", "%s" copies a wide text as
// the game's wide formats do, "%hs" a narrow one, and "%t" puts in the text of a narrow tag (the game's
// "GenderFormat" is "%s%t": a wide gender marker, then the text of a tag). LocalizeWithoutParams returns the text
// as it stands.
STANDIN_LOCALIZATION_API void Standin_SetTagText(const char* tag, const wchar_t* text);

STANDIN_LOCALIZATION_API void* Standin_LocalizationManager();
STANDIN_LOCALIZATION_API void Standin_SetThousandsField(int value);
// The game reloads its language (its own call of ReloadLanguage).
STANDIN_LOCALIZATION_API void Standin_GameReloadLanguage(const char* language);
// A table (second: the one at + 0xb0): its size, and 0 when it is sound, else 1 with what is wrong in `why`.
STANDIN_LOCALIZATION_API size_t Standin_TagTableSize(int second);
STANDIN_LOCALIZATION_API size_t Standin_TagTableFault(int second, char* why, size_t cap);

// Called when the engine is made: the manager exists, and LocalizationManager::Instance answers with it.
void Standin_SetupLocalization();
// Called by the file system for a folder it mounts: its language files count from the next load on.
void Standin_AddTextSource(int partition, const char* folder);
// Called by the file system when the game takes the folders of a partition away.
void Standin_RemoveMountedFolders(int partition);
// The folders mounted now, in mount order (the Lua manager finds scripts in them).
size_t Standin_MountedFolderCount();
const char* Standin_MountedFolder(size_t i);
