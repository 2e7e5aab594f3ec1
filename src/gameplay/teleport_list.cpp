#include "gameplay/teleport_list.h"

#include <windows.h>

#include <array>
#include <charconv>
#include <iterator>

#include "hostapi/game/engine.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/report.h"
#include "startup/startup.h"

std::list<TeleportLocation> TeleportList;
std::atomic<std::uint32_t> TeleportListRequests{kLoadTeleportList};

namespace {

RwLock g_lock;

struct BuiltInPlace {
    const char* areaTag;
    float x, y, z;
    bool needsExpansion1;
};
constexpr std::array<BuiltInPlace, 5> kBuiltInPlaces{{
    {"tagUGBrokenHills02", -1759.0f, 0.27f, 1844.0f, false},
    {"tagUGVoidlands01", -1733.0f, -5.11f, 4296.0f, false},
    {"tagAVX1UGAncientGrove01", -325.0f, -3.17f, -3609.0f, true},
    {"tagMapPortValbury", -3694.0f, -0.52f, -1241.0f, false},
    {"tagAVX1UGMalmouthAetherialFactory02", 507.0f, -1.37f, -5364.0f, true},
}};

// The teleport truncates coordinates to 32-bit integers.
constexpr float kCoordinateLimit = 2147483648.0f;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
constexpr std::wstring_view kUnnamedPlace = L"Unnamed place";
constexpr wchar_t kMalformedText[] = L"Can't update Teleport List!!";

bool IsBlank(std::string_view field) { return field.find_first_not_of(WhitespaceChars) == std::string_view::npos; }

bool IsBlank(std::wstring_view text) {
    for (wchar_t c : text)
        if (c > 0x7f || WhitespaceChars.find(static_cast<char>(c)) == std::string_view::npos) return false;
    return true;
}

// A coordinate: blanks around one decimal number, nothing else.
bool ParseCoordinate(std::string_view field, float& value) {
    const std::size_t first = field.find_first_not_of(WhitespaceChars);
    const std::size_t last = field.find_last_not_of(WhitespaceChars);
    if (first == std::string_view::npos) return false;
    const char* begin = field.data() + first;
    const char* end = field.data() + last + 1;
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc{} && stop == end && value >= -kCoordinateLimit && value < kCoordinateLimit;
}

// Names are written in UTF-8; a file saved in a single-byte code page reads back byte for byte.
std::wstring DisplayName(std::string_view name) {
    std::wstring wide;
    Utf8ToWide(wide, name);
    if (wide.find(L'\xFFFD') != std::wstring::npos && name.find(kUtf8Replacement) == std::string_view::npos)
        ToWideString(wide, name);
    return wide;
}

void StartPlace(TeleportLocation& place, std::string_view field) {
    place.name.assign(field);
    std::erase(place.name, '\r');
    place.displayName = DisplayName(place.name);
}

std::wstring Widen(std::string_view text) {
    std::wstring wide;
    ToWideString(wide, text);
    return wide;
}

std::wstring_view Localized(const char* tag) {
    const wchar_t* text = host::LocalizationManager::LocalizeWithoutParams(host::LocalizationManager::Instance(), tag);
    return text != nullptr ? std::wstring_view(text) : std::wstring_view();
}

void AppendNumber(std::string& line, float value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    line.append(digits, result.ec == std::errc{} ? result.ptr : digits);
}

// The whole file; false with the system's error when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string& text, DWORD& error) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (std::int64_t{1} << 30);
    if (ok) {
        text.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        ok = text.empty() || (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) &&
                              read == text.size());
    }
    error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    return ok;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Writes `bytes` into a file opened with `disposition`; false (and reported) when it cannot be.
bool WriteFileBytes(const char* path, DWORD disposition, std::string_view bytes) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ReportProblem("%s cannot be written (error %lu)", path, GetLastError());
        return false;
    }
    const bool ok = WriteAll(file, bytes);
    if (!ok) ReportProblem("%s could not be written whole (error %lu)", path, GetLastError());
    CloseHandle(file);
    return ok;
}

// Appends `line` to the list's file, first ending a last line that has no line end, so that the new place can
// never run into the one before it.
bool AppendLine(std::string_view line) {
    HANDLE file = CreateFileA(kTeleportListPath, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ReportProblem("%s cannot be written (error %lu): the place is not saved", kTeleportListPath, GetLastError());
        return false;
    }
    char last = '\n';
    LARGE_INTEGER back{};
    back.QuadPart = -1;
    DWORD read = 0;
    if (!SetFilePointerEx(file, back, nullptr, FILE_END) || !ReadFile(file, &last, 1, &read, nullptr) || read != 1)
        last = '\n';  // an empty file
    const bool ok = (last == '\n' || WriteAll(file, "\r\n")) && WriteAll(file, line);
    if (!ok) ReportProblem("%s could not be written whole (error %lu)", kTeleportListPath, GetLastError());
    CloseHandle(file);
    return ok;
}

void ReplaceList(std::list<TeleportLocation>& places) {
    TeleportListGuard guard;
    TeleportList.swap(places);
}

GAME::GameInfo* GameInfoOfEngine() {
    GAME::Engine* engine = GetEngine();
    return engine != nullptr ? host::Engine::GetGameInfo(engine) : nullptr;
}

std::wstring_view DifficultyText(std::uint32_t difficulty, GAME::GameInfo* info) {
    switch (difficulty) {
        case 0:
            return Localized(info != nullptr && host::GameInfo::GetChallenge(info) == 1 ? "tagChallengeDifficulty"
                                                                                        : "tagRDifficultyTitle01");
        case 1: return Localized("tagRDifficultyTitle02");
        case 2: return Localized("tagRDifficultyTitle03");
        default: return {};  // a difficulty the game has no title for
    }
}

void AppendUtf8Line(std::string& out, std::wstring_view line) {
    std::string utf8;
    WideToUtf8(line, utf8);
    out += utf8;
    out += "\r\n";
}

}  // namespace

TeleportListGuard::TeleportListGuard() noexcept : ExclusiveHold(g_lock) {}

std::list<TeleportLocation> ParseTeleportList(std::string_view text, std::size_t& malformed) {
    malformed = 0;
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    std::list<TeleportLocation> places;
    TeleportLocation place;
    int taken = 0;  // fields of the current record
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        bool firstOnLine = true;
        while (true) {
            const std::size_t comma = line.find(',');
            std::string_view field = line.substr(0, comma);
            if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
            const bool last = comma == std::string_view::npos;
            if (!IsBlank(field)) {
                const bool startsLine = firstOnLine;
                firstOnLine = false;
                float* coordinate[] = {nullptr, &place.x, &place.y, &place.z};
                if (taken == 0) {
                    StartPlace(place, field);
                    taken = 1;
                } else if (ParseCoordinate(field, *coordinate[taken])) {
                    if (++taken == 4) {
                        places.push_back(std::move(place));
                        place = TeleportLocation{};
                        taken = 0;
                    }
                } else {
                    ++malformed;
                    taken = 0;
                    if (!startsLine) break;  // the rest of the line belongs to the broken record
                    StartPlace(place, field);  // the record before was cut short: this line starts a new one
                    taken = 1;
                }
            }
            if (last) break;
            line.remove_prefix(comma + 1);
        }
    }
    return places;
}

std::string FormatTeleportLine(std::wstring_view name, std::wstring_view fallbackName, float x, float y, float z) {
    // A name never holds the separator, nor a line end that would split its line.
    const auto writable = [](std::wstring_view text) {
        std::wstring out;
        for (wchar_t c : text)
            if (c != L'\r' && c != L'\n') out += c == L',' ? L'_' : c;
        return out;
    };
    std::wstring shown = writable(name);
    if (IsBlank(shown)) shown = writable(fallbackName);
    if (IsBlank(shown)) shown = kUnnamedPlace;
    std::string line;
    WideToUtf8(shown, line);
    for (float value : {x, y, z}) {
        line += ", ";
        AppendNumber(line, value);
    }
    line += ",\r\n";
    return line;
}

void RequestSaveCurrentPosition() noexcept { TeleportListRequests.fetch_or(kSaveCurrentPosition); }

bool RequestTeleportTo(std::int32_t index) noexcept {
    TeleportListGuard guard;
    if (TeleportList.empty()) return false;
    if (index < 0 || static_cast<std::size_t>(index) >= TeleportList.size()) index = 0;
    RequestTeleport(index);
    return true;
}

void ServeTeleportListRequests() noexcept {
    if (TeleportListRequests.load(std::memory_order_relaxed) == 0) return;
    const std::uint32_t requests = TeleportListRequests.exchange(0);
    if (requests & kSaveCurrentPosition) {
        std::size_t before;
        {
            TeleportListGuard guard;
            before = TeleportList.size();
        }
        const bool saved = AppendCurrentLocationToTeleportList();
        LoadTeleportList();
        TeleportListGuard guard;
        if (saved && TeleportList.size() > before) TeleportIndex.store(static_cast<std::int32_t>(before), std::memory_order_relaxed);
    } else if (requests & kLoadTeleportList) {
        LoadTeleportList();
    }
}

bool TeleportPlaceAt(std::int32_t index, TeleportLocation& place) noexcept {
    TeleportListGuard guard;
    if (index < 0 || static_cast<std::size_t>(index) >= TeleportList.size()) return false;
    try {
        place = *std::next(TeleportList.begin(), index);
    } catch (...) {
        return false;  // the per-frame driver asks inside the game's frame: nothing may leave
    }
    return true;
}

void LoadTeleportList() noexcept {
    try {
        std::string text;
        DWORD error = ERROR_SUCCESS;
        if (!ReadWholeFile(kTeleportListPath, text, error)) {
            if (error != ERROR_FILE_NOT_FOUND) {
                // Locked or not ours to read: the player's places stay in the file, and the list stays as it was.
                ReportProblem("%s cannot be read (error %lu); the teleport list is left as it was", kTeleportListPath,
                              error);
                return;
            }
            WriteDefaultTeleportList();
            if (!ReadWholeFile(kTeleportListPath, text, error)) text.clear();
        }
        std::size_t malformed = 0;
        std::list<TeleportLocation> places = ParseTeleportList(text, malformed);
        ReplaceList(places);
        if (malformed != 0) {
            ReportProblem("%s: %llu malformed place(s) skipped", kTeleportListPath,
                          static_cast<unsigned long long>(malformed));
            ShowErrorBoxAside(L"Kelvane", kMalformedText);
        }
    } catch (...) {
        ReportProblem("out of memory while reading %s", kTeleportListPath);
    }
}

bool WriteDefaultTeleportList() noexcept {
    try {
        const bool expansion1 = host::Engine::IsExpansion1Enabled(GetEngine());
        std::string text;
        for (const BuiltInPlace& place : kBuiltInPlaces) {
            if (place.needsExpansion1 && !expansion1) continue;
            text += FormatTeleportLine(Localized(place.areaTag), Widen(place.areaTag), place.x, place.y, place.z);
        }
        return WriteFileBytes(kTeleportListPath, CREATE_NEW, text);
    } catch (...) {
        return false;
    }
}

bool AppendCurrentLocationToTeleportList() noexcept {
    try {
        GAME::GameEngine* gameEngine = GetGameEngine();
        GAME::Player* player = host::GameEngine::GetMainPlayer(gameEngine);
        if (player == nullptr) return false;
        auto* entity = reinterpret_cast<GAME::Entity*>(player);
        GAME::Region* region = host::Entity::GetRegion(entity);
        if (region == nullptr || !host::GameEngine::MainPlayerCanUsePersonalTeleport(gameEngine)) return false;

        GAME::WorldCoords coords;
        host::Entity::GetCoords(entity, &coords);
        const GAME::Vec3 position =
            host::WorldVec3::GetRegionPosition(reinterpret_cast<const GAME::WorldVec3*>(&coords));
        GAME::IntVec3 offset;
        host::Region::GetOffsetFromWorld(region, &offset);

        // The game returns the tag by reference; called as returning the pointer underneath, a missing tag shows.
        const auto areaTag = reinterpret_cast<const GameString* (*)(const GAME::Engine*)>(host::Engine::GetAreaNameTag);
        const GameString* tag = areaTag(GetEngine());
        const std::string name(tag != nullptr ? tag->view() : std::string_view());
        const std::wstring_view localized = tag != nullptr ? Localized(name.c_str()) : std::wstring_view();
        return AppendLine(FormatTeleportLine(localized, Widen(name), position.x + static_cast<float>(offset.x),
                                             position.y + static_cast<float>(offset.y),
                                             position.z + static_cast<float>(offset.z)));
    } catch (...) {
        return false;
    }
}

bool IsPersonalTeleportAllowed() { return host::GameEngine::MainPlayerCanUsePersonalTeleport(GetGameEngine()); }

void WriteCharacterInfoFile() noexcept {
    try {
        GAME::GameEngine* gameEngine = GetGameEngine();
        GAME::GameInfo* info = GameInfoOfEngine();
        std::string text;

        GameWString playerName;
        if (info != nullptr) host::GameInfo::GetPlayerName(info, &playerName);
        AppendUtf8Line(text, playerName.view());

        AppendUtf8Line(text, DifficultyText(host::GameEngine::GetGameDifficulty(gameEngine), info));

        GameWString modName;
        switch (host::GameEngine::GetGameMode(gameEngine)) {
            case 0: AppendUtf8Line(text, Localized("tagPlayGameModeCampaign")); break;
            case 1: AppendUtf8Line(text, Localized("tagPlayGameModeSurvival")); break;
            case 2:
                if (info != nullptr) host::GameInfo::GetModName(info, modName);
                AppendUtf8Line(text, modName.view());
                break;
            default: AppendUtf8Line(text, {}); break;
        }
        WriteFileBytes(kCharacterInfoPath, CREATE_ALWAYS, text);
    } catch (...) {
        ReportProblem("out of memory while writing %s", kCharacterInfoPath);
    }
}
