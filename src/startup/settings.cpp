// Reading, correcting and writing the settings of "./Kelvane.ini"; the keys themselves are settings_table.cpp.
#include "startup/settings.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hostapi/file_util.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "startup/settings_table.h"

namespace {

// The profile API reads and writes values of at most this many bytes, terminator included.
constexpr DWORD kValueBufferSize = 255;

// Whether a decimal number (as from_chars matched it) is at least 1 in magnitude. Only the power of ten of
// its leading digit counts, which is all that tells an overflow from an underflow.
bool AtLeastOne(const char* first, const char* last) {
    if (first != last && *first == '-') ++first;
    long long intDigits = 0;        // digits before the point, leading zeros left out
    long long zerosAfterPoint = 0;  // zeros between the point and the first other digit
    bool point = false;
    bool nonZero = false;
    for (; first != last && *first != 'e' && *first != 'E'; ++first) {
        if (*first == '.') {
            point = true;
        } else if (*first != '0' || nonZero) {
            nonZero = true;
            if (!point) ++intDigits;
        } else if (point) {
            ++zerosAfterPoint;
        }
    }
    long long exponent = 0;
    if (first != last) {
        ++first;
        const bool negative = first != last && *first == '-';
        if (first != last && (*first == '-' || *first == '+')) ++first;
        constexpr long long kSaturated = 1'000'000;  // far beyond any double, far below overflow
        for (; first != last; ++first)
            if (exponent < kSaturated) exponent = exponent * 10 + (*first - '0');
        if (negative) exponent = -exponent;
    }
    const long long lead = intDigits > 0 ? intDigits - 1 : -(zerosAfterPoint + 1);
    return lead + exponent >= 0;
}

// Numbers are parsed and formatted without the C locale, which another module of the process may have
// switched to a decimal comma. The result is the C library's conversion to double narrowed to float: a
// number too large for either is infinite (the corrections clamp it), one too small is 0.
float ParseFloat(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+' && text[1] != '-') ++text;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error == std::errc::result_out_of_range) {
        if (!AtLeastOne(text, end)) return 0.0f;
        return *text == '-' ? -HUGE_VALF : HUGE_VALF;
    }
    // Text that is no number, and the words for infinity and not-a-number, read as 0.
    if (error != std::errc() || !std::isfinite(value)) return 0.0f;
    return static_cast<float>(value);  // IEEE narrowing: beyond the float range is infinite
}

void FormatFixed(double value, int decimals, char* out, size_t size) {
    const auto result = std::to_chars(out, out + size - 1, value, std::chars_format::fixed, decimals);
    *(result.ec == std::errc() ? result.ptr : out) = '\0';
}

void FormatInt(long long value, char* out, size_t size) {
    const auto result = std::to_chars(out, out + size - 1, value);
    *(result.ec == std::errc() ? result.ptr : out) = '\0';
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

bool IsTrueText(const char* text) {
    return std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0 || std::strcmp(text, "TRUE") == 0;
}

// One profile reader strips the quotes around a value or a default and another may not.
void StripOneQuotePair(std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
}

template <class T>
T Corrected(const SettingKey& row, T value) {
    const T lo = static_cast<T>(row.lo);
    const T hi = static_cast<T>(row.hi);
    switch (row.fix) {
        case SettingFix::None: return value;
        case SettingFix::Clamp: return value < lo ? lo : value > hi ? hi : value;
        case SettingFix::ElseDefault: return value < lo || value > hi ? static_cast<T>(row.number) : value;
        case SettingFix::AtLeast: return value < lo ? lo : value;
    }
    return value;
}

void ReadText(const char* path, const SettingKey& row, std::string& out) {
    char buffer[kValueBufferSize] = {};
    GetPrivateProfileStringA(row.section, row.key, row.text, buffer, kValueBufferSize, path);
    out = buffer;
}

// The game's base data path, ending in a separator. False when the game cannot be asked.
bool GetBaseDataPath(std::string& out) {
    const auto query = host::Engine::GetBaseDataPathFromOptions;
    GAME::Engine* engine = GetEngine();
    if (query == nullptr || engine == nullptr) return false;
    GameString path;
    query(engine, path, false);
    out.assign(path.view());
    return true;
}

// `ModName` fills "mods/%s/database/%s.arz" in a 256-byte buffer; a longer name would be cut.
constexpr size_t kModPathBufferSize = 256;
constexpr size_t kMaxModNameLength = (kModPathBufferSize - 1 - (sizeof("mods//database/.arz") - 1)) / 2;

}  // namespace

bool ReadIniBool(const char* path, const char* section, const char* key, bool defaultValue) {
    char defaultText[kValueBufferSize];
    std::snprintf(defaultText, sizeof defaultText, "%s", BoolText(defaultValue));
    char buffer[kValueBufferSize] = {};
    GetPrivateProfileStringA(section, key, defaultText, buffer, kValueBufferSize, path);
    return IsTrueText(buffer);
}

float ReadIniFloat(const char* path, const char* section, const char* key, float defaultValue) {
    char defaultText[kValueBufferSize];
    FormatFixed(defaultValue, 6, defaultText, sizeof defaultText);
    char buffer[kValueBufferSize] = {};
    GetPrivateProfileStringA(section, key, defaultText, buffer, kValueBufferSize, path);
    return ParseFloat(buffer);
}

bool WriteIniBool(const char* path, const char* section, const char* key, bool value) {
    return WritePrivateProfileStringA(section, key, BoolText(value), path) != FALSE;
}

bool WriteGameSpeed(const char* path) { return WriteSetting(path, *FindSettingKey(&GameSpeed)); }

void ReadSetting(const char* path, const SettingKey& row) {
    switch (row.kind) {
        case SettingKind::Bool:
            row.asBool() = ReadIniBool(path, row.section, row.key, row.number != 0);
            break;
        case SettingKind::Int:
            row.asInt() = Corrected(row, static_cast<int>(GetPrivateProfileIntA(
                                             row.section, row.key, static_cast<int>(row.number), path)));
            break;
        case SettingKind::Hour:
            row.asFloat() = static_cast<float>(
                static_cast<int>(GetPrivateProfileIntA(row.section, row.key, static_cast<int>(row.number), path)));
            break;
        case SettingKind::Float:
            row.asFloat() =
                Corrected(row, ReadIniFloat(path, row.section, row.key, static_cast<float>(row.number)));
            break;
        case SettingKind::Color:
            ReadText(path, row, row.asText());
            StripOneQuotePair(row.asText());
            if (row.wide != nullptr) ToWideString(*row.wide, row.asText());
            break;
        case SettingKind::Text:
            ReadText(path, row, row.asText());
            break;
    }
}

void FormatSetting(const SettingKey& row, char* out, size_t size) {
    if (size == 0) return;
    switch (row.kind) {
        case SettingKind::Bool:
            std::snprintf(out, size, "%s", BoolText(row.asBool()));
            break;
        case SettingKind::Int:
            FormatInt(row.asInt(), out, size);
            break;
        case SettingKind::Hour:
            FormatInt(static_cast<long long>(row.asFloat()), out, size);
            break;
        case SettingKind::Float:
            FormatFixed(row.asFloat(), row.decimals, out, size);
            break;
        case SettingKind::Color:
        case SettingKind::Text:
            std::snprintf(out, size, "%s", row.asText().c_str());
            break;
    }
}

bool WriteSetting(const char* path, const SettingKey& row) {
    if (row.kind == SettingKind::Color || row.kind == SettingKind::Text)
        return WritePrivateProfileStringA(row.section, row.key, row.asText().c_str(), path) != FALSE;
    char value[64];
    FormatSetting(row, value, sizeof value);
    return WritePrivateProfileStringA(row.section, row.key, value, path) != FALSE;
}

const SettingKey* FindSettingKey(const char* section, const char* key) {
    for (const SettingKey& row : SettingKeys())
        if (EqualsIgnoreCase(row.section, section) && EqualsIgnoreCase(row.key, key)) return &row;
    return nullptr;
}

const SettingKey* FindSettingKey(const void* value) {
    for (const SettingKey& row : SettingKeys())
        if (row.value == value) return &row;
    return nullptr;
}

void ReadSettings(const char* path) {
    for (const SettingKey& row : SettingKeys()) ReadSetting(path, row);

    // The rules that tie keys together. Reading a key that a rule then overrides is never observable.
    if (!FileExists("./Hoverlook.dll")) UseHoverlookDll = false;
    if (UseHoverlookDll) PatchFrustumDistance = true;
    if (AutoPickupOnly) {
        PowerOff = true;
        AutoPickup = true;
    }
    if (InfoBoxAlignRight && InfoBoxPosX < 40) InfoBoxPosX = 40;
    if (InfoBox2AlignRight && InfoBox2PosX < 40) InfoBox2PosX = 40;
}

bool IsPlainModName(const std::string& name) {
    if (name.empty() || name.size() > kMaxModNameLength || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

void CheckCrucibleMod(const char* path) {
    if (ModName.empty()) {
        CrucibleMod.active = false;
    } else if (CrucibleMod.active) {
        // A name that could leave the mods folder is treated as a mod whose files are missing.
        bool present = false;
        bool looked = true;
        if (IsPlainModName(ModName)) {
            std::string base;
            looked = GetBaseDataPath(base);
            char relative[kModPathBufferSize];
            std::snprintf(relative, sizeof relative, "mods/%s/database/%s.arz", ModName.c_str(), ModName.c_str());
            const std::string archive = base + relative;
            present = looked && archive.size() < MAX_PATH && FileExists(archive);
        }
        if (!present) {
            CrucibleMod.active = false;
            // Without the game's answer nothing is known to be missing: keep the user's file as it is.
            if (looked) {
                WritePrivateProfileStringA("CrucibleMod", "ModName", "NotAvailable", path);
                WriteIniBool(path, "CrucibleMod", "active", false);
            }
        }
    }
    if (!CrucibleMod.active) CrucibleModFound = 0;
}

void ApplyPowerOff() {
    if (!PowerOff) return;
    for (const SettingKey& row : SettingKeys()) {
        switch (row.powerOff) {
            case PowerOffValue::None: break;
            case PowerOffValue::False: row.asBool() = false; break;
            case PowerOffValue::True: row.asBool() = true; break;
            case PowerOffValue::Zero: row.asFloat() = 0.0f; break;
        }
    }
}
