// The game's localisation as the stand-in models it (Engine.dll): a table of tags and their texts. A tag not in
// the table reads "Tag not found: <tag>", as the game's own table answers.
#pragma once

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_LOCALIZATION_API extern "C" __declspec(dllexport)
#else
#define STANDIN_LOCALIZATION_API extern "C" __declspec(dllimport)
#endif

// Sets the text of a tag; null makes the tag unknown again. Localize uses the text as a wide printf format for
// its arguments; LocalizeWithoutParams returns it as it stands.
STANDIN_LOCALIZATION_API void Standin_SetTagText(const char* tag, const wchar_t* text);

// Called when the engine is made: LocalizationManager::Instance answers from then on.
void Standin_SetupLocalization();
