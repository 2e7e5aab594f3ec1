// Engine.dll's side of a game session (mingw): gendered texts, the mod name and the log folder. Texts by tag come
// from the stand-in's localisation (localization/).
#define STANDIN_ENGINE_BUILD
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "impl_api.h"
#include "overlay/session_standin.h"

namespace {

using Units = std::basic_string<unsigned short>;
using UnitsView = std::basic_string_view<unsigned short>;

Units g_modName;
std::string g_logFolder = "Logs\\";  // under the game's folder
Units g_gendered;  // handed out until the next call, as the game's localisation hands out its texts

bool IsGenderMarker(UnitsView text, size_t at) {
    if (at + 4 > text.size() || text[at] != '[' || text[at + 3] != ']') return false;
    const unsigned short g = text[at + 1];
    const unsigned short n = text[at + 2];
    return (g == 'm' || g == 'f') && (n == 's' || n == 'p');
}

}  // namespace

extern "C" const unsigned short* Standin_GenderizeText(bool male, const unsigned short* text, bool plural) {
    const UnitsView all = text ? UnitsView(text) : UnitsView();
    const unsigned short wanted[2] = {static_cast<unsigned short>(male ? 'm' : 'f'),
                                      static_cast<unsigned short>(plural ? 'p' : 's')};
    bool marked = false;
    Units chosen;
    for (size_t at = 0; at < all.size(); ++at) {
        if (!IsGenderMarker(all, at)) continue;
        marked = true;
        if (all[at + 1] != wanted[0] || all[at + 2] != wanted[1]) continue;
        size_t end = at + 4;
        while (end < all.size() && !IsGenderMarker(all, end)) ++end;
        if (end > at + 4) {  // the first marked part that has text
            chosen = all.substr(at + 4, end - at - 4);
            break;
        }
    }
    g_gendered = marked ? chosen : Units(all);
    return g_gendered.c_str();
}

extern "C" unsigned long long Standin_ModName(unsigned short* out, unsigned long long cap) {
    if (cap == 0) return 0;
    const unsigned long long n = g_modName.size() < cap ? g_modName.size() : cap - 1;
    std::memcpy(out, g_modName.data(), n * sizeof(unsigned short));
    out[n] = 0;
    return n;
}

extern "C" unsigned long long Standin_LogPath(char* out, unsigned long long cap) {
    char base[MAX_PATH + 2];
    Standin_BaseDataPath(base, sizeof base);
    const int n = std::snprintf(out, cap, "%s%s", base, g_logFolder.c_str());
    return n < 0 ? 0 : (static_cast<unsigned long long>(n) < cap ? n : cap - 1);
}

extern "C" __declspec(dllexport) void Standin_SetGameModName(const wchar_t* name) {
    g_modName.clear();
    for (; *name; ++name) g_modName += static_cast<unsigned short>(*name);
}

extern "C" __declspec(dllexport) void Standin_SetLogFolder(const char* folder) { g_logFolder = folder; }
