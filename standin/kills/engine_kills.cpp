// Engine.dll's side of kills and deaths (mingw): the screenshots the game saves, and its session's player name.
#define STANDIN_ENGINE_BUILD
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kills/kills_api.h"
#include "kills/kills_standin.h"
#include "runtime/standin_runtime.h"

namespace {

std::u16string g_playerName = u"Hero";

// The smallest file a picture viewer takes for a JPEG: start of image, an empty comment, end of image.
constexpr unsigned char kPicture[] = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x02, 0xFF, 0xD9};

}  // namespace

// The game writes the picture where it is told; a folder that does not stand fails it.
extern "C" bool Standin_SaveScreenShot(const char* path, int format) {
    char note[512];
    std::snprintf(note, sizeof note, "%s|%d", path != nullptr ? path : "(null)", format);
    Standin_JournalNote(kStandinNote, "screenshot", note);
    if (path == nullptr) return false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, kPicture, sizeof kPicture, &written, nullptr) && written == sizeof kPicture;
    CloseHandle(file);
    return ok;
}

extern "C" unsigned long long Standin_GameInfoPlayerName(unsigned short* out, unsigned long long cap) {
    if (cap == 0) return 0;
    const unsigned long long n = g_playerName.size() < cap ? g_playerName.size() : cap - 1;
    std::memcpy(out, g_playerName.data(), n * sizeof(unsigned short));
    out[n] = 0;
    return n;
}

STANDIN_KILLS_ENGINE_API void Standin_SetGameInfoPlayerName(const wchar_t* name) {
    g_playerName.assign(reinterpret_cast<const char16_t*>(name));
}
