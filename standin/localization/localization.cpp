// Engine.dll's localisation (mingw): the tag table behind LocalizationManager::Localize and
// LocalizeWithoutParams.
#define STANDIN_ENGINE_BUILD
#include "localization/localization.h"

#include <cstdarg>
#include <cwchar>
#include <map>
#include <string>

#include "items/items_api.h"
#include "runtime/standin_runtime.h"

namespace {
std::map<std::string, std::wstring, std::less<>> g_tags;

// The game hands out texts that stay valid for a while: a few buffers in turn.
constexpr size_t kTextUnits = 2048;
wchar_t g_texts[8][kTextUnits];
unsigned g_nextText;

alignas(16) unsigned char g_manager[0x100];
}  // namespace

void Standin_SetupLocalization() {
    Standin_SetResult("?Instance@LocalizationManager@GAME@@", reinterpret_cast<uint64_t>(g_manager));
}

STANDIN_LOCALIZATION_API void Standin_SetTagText(const char* tag, const wchar_t* text) {
    if (text == nullptr)
        g_tags.erase(tag);
    else
        g_tags[tag] = text;
}

extern "C" const unsigned short* Standin_Localize(const char* tag, char* args) {
    wchar_t* out = g_texts[g_nextText++ % 8];
    const std::string_view key = tag != nullptr ? tag : "";
    const auto found = g_tags.find(key);
    if (found == g_tags.end()) {
        const std::wstring missing = L"Tag not found: " + std::wstring(key.begin(), key.end());
        std::wcsncpy(out, missing.c_str(), kTextUnits - 1);
        out[kTextUnits - 1] = L'\0';
    } else if (args != nullptr) {
        std::vswprintf(out, kTextUnits, found->second.c_str(), reinterpret_cast<va_list>(args));
    } else {
        std::wcsncpy(out, found->second.c_str(), kTextUnits - 1);
        out[kTextUnits - 1] = L'\0';
    }
    return reinterpret_cast<const unsigned short*>(out);
}
