// Reading, correcting and writing the settings of "./Kelvane.ini"; the keys themselves are settings_table.cpp.
#include "startup/settings.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "hostapi/file_util.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "startup/report.h"
#include "startup/settings_file.h"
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
// switched to a decimal comma. The decimal number at the start of `text` (after blanks and one '+'), as the C
// library's conversion to double reads it: false when the text starts with no number (the words for infinity
// and not-a-number included); a number beyond a double's range is infinite, one too small for it 0.
bool LeadingNumber(const char* text, double& value) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+' && text[1] != '-') ++text;
    value = 0.0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error == std::errc::result_out_of_range) {
        value = !AtLeastOne(text, end) ? 0.0 : *text == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    return error == std::errc() && std::isfinite(value);
}

// What a number key's text gives.
enum class Reading : uint8_t { Usable, NotANumber, OutOfRange, ReadOtherwise };

// A float's number, narrowed as IEEE does (beyond the float range is infinite, which no key can hold).
Reading ParseNumber(const char* text, float& out) {
    double value = 0.0;
    if (!LeadingNumber(text, value)) return Reading::NotANumber;
    out = static_cast<float>(value);
    return std::isfinite(out) ? Reading::Usable : Reading::OutOfRange;
}

// What an integer key's text is: a plain decimal integer of 32 bits (Usable, its value in `plain`), text that starts
// with no digit after blanks and one sign, or other text, which the profile reader reads otherwise than it is
// written ("1e2" reads 1, "0x10" 16).
Reading IntegerReading(const char* text, int& plain) {
    while (*text != '\0' && static_cast<unsigned char>(*text) <= ' ') ++text;
    const bool sign = *text == '+' || *text == '-';
    const char* digits = text + (sign ? 1 : 0);
    if (*digits < '0' || *digits > '9') return Reading::NotANumber;
    long long value = 0;
    const auto [end, error] = std::from_chars(sign && *text == '-' ? text : digits, digits + std::strlen(digits), value);
    if (error != std::errc() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return Reading::ReadOtherwise;
    plain = static_cast<int>(value);
    return Reading::Usable;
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

bool IsFalseText(const char* text) {
    return std::strcmp(text, "False") == 0 || std::strcmp(text, "false") == 0 || std::strcmp(text, "FALSE") == 0;
}

// A report line shows 24 characters of the player's value ("%.24s"), then this.
const char* CutMark(const char* text) { return std::strlen(text) > 24 ? "..." : ""; }

// One profile reader strips the quotes around a value or a default and another may not.
void StripOneQuotePair(std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
}

void ReadValue(const char* path, const SettingKey& row, const char* defaultText, char (&buffer)[kValueBufferSize]) {
    buffer[0] = '\0';
    GetPrivateProfileStringA(row.section, row.key, defaultText, buffer, kValueBufferSize, path);
}

void ReadText(const char* path, const SettingKey& row, std::string& out) {
    char buffer[kValueBufferSize];
    ReadValue(path, row, row.text, buffer);
    out = buffer;
}

// The default of a number key as a player would write it: an integer, or a float in its shortest form ("8", "0.2").
void FormatDefault(const SettingKey& row, char* out, size_t size) {
    if (row.kind != SettingKind::Float) return FormatInt(static_cast<long long>(row.number), out, size);
    const auto result = std::to_chars(out, out + size - 1, static_cast<float>(row.number));
    *(result.ec == std::errc() ? result.ptr : out) = '\0';
}

// What a number key holds: its correction applied to the value read, or its default when the value cannot be used
// (a float that is not finite, or a value outside the range of a key that falls back to its default). Text that
// holds no number reads 0, as the platform's readers give it, and then gets the correction. The player is told, and
// of an integer that reads otherwise than it is written too.
template <class T>
T Settled(const char* path, const SettingKey& row, const char* text, T value, Reading reading) {
    const T lo = static_cast<T>(row.lo);
    const T hi = static_cast<T>(row.hi);
    const bool noNumber = reading == Reading::NotANumber;
    const bool readOtherwise = reading == Reading::ReadOtherwise;
    if (reading != Reading::OutOfRange && row.fix == SettingFix::ElseDefault && (value < lo || value > hi))
        reading = Reading::OutOfRange;
    if (reading == Reading::OutOfRange) {
        char shown[kValueBufferSize];
        FormatDefault(row, shown, sizeof shown);
        ReportProblem("%s [%s] %s=\"%.24s%s\" is %s; the default %s is used", path, row.section, row.key, text,
                      CutMark(text), noNumber ? "not a number" : "out of range", shown);
        return static_cast<T>(row.number);
    }
    if (noNumber)
        ReportProblem("%s [%s] %s=\"%.24s%s\" is not a number; it reads 0", path, row.section, row.key, text,
                      CutMark(text));
    if (readOtherwise)
        ReportProblem("%s [%s] %s=\"%.24s%s\" is not a plain whole number; it reads %lld", path, row.section, row.key,
                      text, CutMark(text), static_cast<long long>(value));
    switch (row.fix) {
        case SettingFix::Clamp: return value < lo ? lo : value > hi ? hi : value;
        case SettingFix::AtLeast: return value < lo ? lo : value;
        case SettingFix::None:
        case SettingFix::ElseDefault: break;
    }
    return value;
}

// A float key; an empty value is text with no number.
float ReadFloat(const char* path, const SettingKey& row) {
    char defaultText[kValueBufferSize];
    FormatFixed(static_cast<float>(row.number), 6, defaultText, sizeof defaultText);
    char text[kValueBufferSize];
    ReadValue(path, row, defaultText, text);
    float value = 0.0f;
    const Reading reading = ParseNumber(text, value);
    return Settled(path, row, text, value, reading);
}

// An integer key, as the platform's profile reader reads integers (GetPrivateProfileIntA): a missing or empty value
// gives the default; a sign, then digits ("0x" hex, "0o" octal, "0b" binary under Wine) up to the first other
// character, wrapping beyond 32 bits. Its text is read to tell the player what does not read as written; a plain
// decimal integer reads as itself with every such reader, so only other text is handed to the platform's.
int ReadInt(const char* path, const SettingKey& row) {
    char text[kValueBufferSize];
    ReadValue(path, row, "", text);
    if (text[0] == '\0') return static_cast<int>(row.number);
    int value = 0;
    const Reading reading = IntegerReading(text, value);
    if (reading != Reading::Usable)
        value = static_cast<int>(GetPrivateProfileIntA(row.section, row.key, static_cast<int>(row.number), path));
    return Settled(path, row, text, value, reading);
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

// The mod check writes the file only where the profile writer keeps everything else in it; otherwise, or when the
// write fails, the mod is off for this run only and the player is told why. `missing` says what was not found.
// Start-up runs inside the loader lock: it takes the file's lock only when no other game holds it.
void SwitchOffMissingModInFile(const char* path, const std::string& missing) {
    const SettingsFileCheck check = CheckSettingsFile(path);
    if (check.text != SettingsFileText::Kept) {
        char why[64] = "cannot be read";
        if (check.text == SettingsFileText::NulByte)
            std::snprintf(why, sizeof why, "holds a NUL byte at offset %zu", check.at);
        else if (check.text == SettingsFileText::NotText)
            std::snprintf(why, sizeof why, "is not text");
        else if (check.error == ERROR_FILE_TOO_LARGE)
            std::snprintf(why, sizeof why, "is larger than %llu MB",
                          static_cast<unsigned long long>(kMaxSettingsFileBytes >> 20));
        ReportProblem("%s %s, so it is left as it is: the Crucible mod \"%s\" is missing and off for this run only",
                      path, why, ModName.c_str());
        return;
    }
    const ProfileValue offInFile[] = {{"ModName", "NotAvailable"}, {"active", "False"}};
    if (WriteProfileValues(path, "CrucibleMod", offInFile, 0))
        ReportProblem("the Crucible mod \"%s\" is missing (%s): %s now says ModName=NotAvailable and active=False",
                      ModName.c_str(), missing.c_str(), path);
    else if (GetLastError() == ERROR_TIMEOUT)
        ReportProblem("%s is being written by another game, so it is left as it is: the Crucible mod \"%s\" is "
                      "missing and off for this run only",
                      path, ModName.c_str());
    else
        ReportProblem("%s cannot be written (error %lu): the Crucible mod \"%s\" is missing and off for this run only",
                      path, GetLastError(), ModName.c_str());
}

// Whether `text` is UTF-8 with at least one character beyond ASCII.
bool IsUtf8BeyondAscii(const std::string& text) {
    bool beyond = false;
    for (const char c : text) beyond = beyond || static_cast<unsigned char>(c) >= 0x80;
    return beyond && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0) > 0;
}

// `wide` in the ANSI code page, which the game's narrow texts and paths use; false when a letter has no place in it.
bool InCodePage(const std::wstring& wide, std::string& out) {
    const UINT codePage = GetACP();
    const bool utf8 = codePage == CP_UTF8;  // takes no flags and tells of no lost letter
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int units = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, utf8 ? nullptr : &lost);
    if (lost || (n == 0 && units != 0)) return false;
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), units, out.data(), n, nullptr, nullptr);
    return true;
}

// Whether the file starts with a byte-order mark (UTF-8 or UTF-16): the profile reader then decodes its text, and
// its narrow reading is that text put in the code page.
bool StartsWithByteOrderMark(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    unsigned char start[3] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, start, sizeof start, &got, nullptr);
    CloseHandle(file);
    if (!read || got < 2) return false;
    const bool utf16 = (start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF);
    return utf16 || (got == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF);
}

// Puts `ModName` in the ANSI code page; false, and the name left as read, when a letter of it has no place there
// (`meant` then holds the name in UTF-8, to be told). The profile reader hands over the bytes of a file without a
// byte-order mark as they stand: UTF-8 when they are valid UTF-8 (as most editors save), else the code page's own.
// From a file with a mark it gives a lookalike or '?' for a letter the code page lacks, with no sign of the loss:
// such a file's name is read wide.
bool ModNameInCodePage(const char* path, bool marked, std::string& meant) {
    std::wstring wide;
    if (marked) {
        std::wstring widePath;
        ToWideString(widePath, path);
        wchar_t value[kValueBufferSize] = {};
        GetPrivateProfileStringW(L"CrucibleMod", L"ModName", L"", value, kValueBufferSize, widePath.c_str());
        wide = value;
    } else if (IsUtf8BeyondAscii(ModName)) {
        Utf8ToWide(wide, ModName);
    } else {
        return true;
    }
    std::string name;
    if (!InCodePage(wide, name)) {
        WideToUtf8(wide, meant);
        return false;
    }
    ModName = std::move(name);
    return true;
}

}  // namespace

SettingsFileCheck CheckSettingsText(std::string_view bytes) {
    const auto starts = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        // UTF-16: whole units, none of them zero.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') return {SettingsFileText::NulByte, i};
        return {bytes.size() % 2 == 0 ? SettingsFileText::Kept : SettingsFileText::NotText, 0};
    }
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) return {SettingsFileText::NulByte, nul};
    const bool utf8 = starts("\xEF\xBB\xBF");
    const std::string_view body = utf8 ? bytes.substr(3) : bytes;
    if (body.empty()) return {SettingsFileText::Kept, 0};
    const int converted = MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, MB_ERR_INVALID_CHARS, body.data(),
                                              static_cast<int>(body.size()), nullptr, 0);
    return {converted > 0 ? SettingsFileText::Kept : SettingsFileText::NotText, 0};
}

SettingsFileCheck CheckSettingsFile(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? SettingsFileText::Kept : SettingsFileText::Unreadable, 0, error};
    }
    LARGE_INTEGER size{};
    std::unique_ptr<char[]> bytes;
    DWORD got = 0;
    DWORD error = 0;
    if (!GetFileSizeEx(file, &size))
        error = GetLastError();
    else if (static_cast<uint64_t>(size.QuadPart) > kMaxSettingsFileBytes)
        error = ERROR_FILE_TOO_LARGE;
    else if (bytes.reset(new (std::nothrow) char[size.QuadPart + 1]); bytes == nullptr)
        error = ERROR_NOT_ENOUGH_MEMORY;
    else if (!ReadFile(file, bytes.get(), static_cast<DWORD>(size.QuadPart), &got, nullptr))
        error = GetLastError();
    else if (got != static_cast<uint64_t>(size.QuadPart))
        error = ERROR_READ_FAULT;
    CloseHandle(file);
    if (error != 0) return {SettingsFileText::Unreadable, 0, error};
    return CheckSettingsText(std::string_view(bytes.get(), got));
}

bool ReadIniBool(const char* path, const char* section, const char* key, bool defaultValue) {
    char text[kValueBufferSize] = {};
    GetPrivateProfileStringA(section, key, BoolText(defaultValue), text, kValueBufferSize, path);
    if (IsTrueText(text)) return true;
    if (!IsFalseText(text))
        ReportProblem("%s [%s] %s=\"%.24s%s\" is not True or False; it reads False", path, section, key, text,
                      CutMark(text));
    return false;
}

float ReadIniFloat(const char* path, const char* section, const char* key, float defaultValue) {
    char defaultText[kValueBufferSize];
    FormatFixed(defaultValue, 6, defaultText, sizeof defaultText);
    char buffer[kValueBufferSize] = {};
    GetPrivateProfileStringA(section, key, defaultText, buffer, kValueBufferSize, path);
    float value = 0.0f;
    switch (ParseNumber(buffer, value)) {
        case Reading::Usable: return value;
        case Reading::NotANumber: return 0.0f;
        case Reading::OutOfRange: break;
    }
    return defaultValue;
}

bool WriteIniBool(const char* path, const char* section, const char* key, bool value) {
    return WriteProfileValue(path, section, key, BoolText(value));
}

bool WriteGameSpeed(const char* path) { return WriteSetting(path, *FindSettingKey(&GameSpeed)); }

void SetAmbianceTimeEnabled(bool enabled) { SetAmbianceTime(TimeOfDay, enabled); }

void ReadSetting(const char* path, const SettingKey& row) {
    switch (row.kind) {
        case SettingKind::Bool:
            row.asBool() = ReadIniBool(path, row.section, row.key, row.number != 0);
            break;
        case SettingKind::Int:
            row.asInt() = ReadInt(path, row);
            break;
        case SettingKind::Hour:
            row.asFloat() = static_cast<float>(ReadInt(path, row));
            break;
        case SettingKind::Float:
            row.asFloat() = ReadFloat(path, row);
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
        return WriteProfileValue(path, row.section, row.key, row.asText().c_str());
    char value[64];
    FormatSetting(row, value, sizeof value);
    return WriteProfileValue(path, row.section, row.key, value);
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

namespace {

// Where the game keeps a mod's database, asked of the game once.
class ModDatabases {
public:
    // Whether mod `name`'s database is there; else `missing` says what was not found. A name that could leave the
    // mods folder is a mod whose files are missing.
    bool has(const std::string& name) {
        missing_ = "not a plain folder name";
        if (!IsPlainModName(name)) return false;
        if (!asked_) looked_ = GetBaseDataPath(base_), asked_ = true;
        char relative[kModPathBufferSize];
        std::snprintf(relative, sizeof relative, "mods/%s/database/%s.arz", name.c_str(), name.c_str());
        const std::string archive = base_ + relative;
        missing_ = archive + " not found";
        return looked_ && archive.size() < MAX_PATH && FileExists(archive);
    }
    // False when the game could not be asked: nothing is known to be missing.
    bool looked() const { return looked_; }
    const std::string& missing() const { return missing_; }

private:
    std::string base_;
    bool asked_ = false;
    bool looked_ = true;
    std::string missing_;
};

}  // namespace

void CheckCrucibleMod(const char* path) {
    if (ModName.empty()) {
        CrucibleMod.active = false;
    } else if (CrucibleMod.active) {
        // Without a byte-order mark the name is looked up as its bytes are first, then as the UTF-8 they may also
        // be; a file with a mark holds text, whose name is read wide.
        ModDatabases databases;
        const bool marked = StartsWithByteOrderMark(path);
        const std::string written = ModName;
        std::string meant;
        bool present = !marked && databases.has(written);
        if (!present && !ModNameInCodePage(path, marked, meant)) {
            // No path the game is given can name the mod: nothing is known to be missing, so the file stays.
            CrucibleMod.active = false;
            ReportProblem("the Crucible mod name \"%s\" in %s has a character that the code page of the game's "
                          "texts (%u) cannot hold: Crucible with a mod is off for this run only",
                          meant.c_str(), path, GetACP());
        } else if (!present && (marked || ModName != written)) {
            present = databases.has(ModName);
        }
        if (CrucibleMod.active && !present) {
            CrucibleMod.active = false;
            if (databases.looked()) SwitchOffMissingModInFile(path, databases.missing());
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
