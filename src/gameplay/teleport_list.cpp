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
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr std::int64_t kLargestFile = std::int64_t{1} << 30;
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

void AppendNumber(std::string& line, float value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    line.append(digits, result.ec == std::errc{} ? result.ptr : digits);
}

// The file's places, read from an open file until its end or until the list is full; false with the system's
// error when it cannot be read.
bool ReadList(HANDLE file, TeleportListFile& out, DWORD& error) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = GetLastError();
        return false;
    }
    if (size.QuadPart >= kLargestFile) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    TeleportListReader reader;
    std::string piece(kReadPiece, '\0');
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (read == 0 || !reader.feed(std::string_view(piece.data(), read))) break;
    }
    out = std::move(reader.finish());
    error = ERROR_SUCCESS;
    return true;
}

// A line's UTF-8 text in the file's encoding.
std::string Encoded(std::string_view utf8, TeleportListEncoding encoding) {
    if (encoding == TeleportListEncoding::Utf8) return std::string(utf8);
    std::wstring wide;
    Utf8ToWide(wide, utf8);
    const int high = encoding == TeleportListEncoding::Utf16Be ? 0 : 1;  // the byte that holds the unit's top
    std::string bytes(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<std::uint16_t>(wide[i]);
        bytes[2 * i + high] = static_cast<char>(unit >> 8);
        bytes[2 * i + 1 - high] = static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// An open file, closed however the work on it ends, running out of memory included: a handle left open would keep
// the list locked against every later save until the game ends.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
    ~FileHandle() { reset(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = handle;
    }
    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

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

// Appends `line` to the list's file in the file's own encoding, first ending a last line that has no line end, so
// that the new place can never run into the one before it. Only a file read whole, as text, and not full yet.
bool AppendLine(std::string_view line) {
    FileHandle file(CreateFileA(kTeleportListPath, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ReportProblem("%s cannot be written (error %lu): the place is not saved", kTeleportListPath, GetLastError());
        return false;
    }
    TeleportListFile list;
    DWORD error = ERROR_SUCCESS;
    bool ok = ReadList(file.get(), list, error);
    if (!ok) {
        ReportProblem("%s cannot be read (error %lu): the place is not saved", kTeleportListPath, error);
    } else if (!list.understood) {
        ReportProblem("%s is not text that is read: the place is not saved", kTeleportListPath);
        ok = false;
    } else if (list.places.size() >= kMaxTeleportPlaces) {
        ReportProblem("%s holds %llu places, the most a list may: the place is not saved", kTeleportListPath,
                      static_cast<unsigned long long>(kMaxTeleportPlaces));
        ok = false;
    } else {
        std::string text(list.endsWithLineEnd ? "" : "\r\n");
        text += line;
        ok = WriteAll(file.get(), Encoded(text, list.encoding));
        if (!ok) ReportProblem("%s could not be written whole (error %lu)", kTeleportListPath, GetLastError());
    }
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
            return LocalizedText(info != nullptr && host::GameInfo::GetChallenge(info) == 1 ? "tagChallengeDifficulty"
                                                                                            : "tagRDifficultyTitle01");
        case 1: return LocalizedText("tagRDifficultyTitle02");
        case 2: return LocalizedText("tagRDifficultyTitle03");
        default: return {};  // a difficulty the game has no title for
    }
}

// A line of the character information file: whatever a name holds, it stays on its line.
void AppendUtf8Line(std::string& out, std::wstring_view line) {
    std::wstring oneLine(line);
    std::erase_if(oneLine, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    std::string utf8;
    WideToUtf8(oneLine, utf8);
    out += utf8;
    out += "\r\n";
}

}  // namespace

TeleportListGuard::TeleportListGuard() noexcept : ExclusiveHold(g_lock) {}

bool TeleportListReader::feed(std::string_view bytes) {
    if (wanted()) {
        if (!started_) {
            carry_.append(bytes);  // until the byte-order mark can be seen
            if (carry_.size() >= kUtf8Bom.size()) start();
        } else if (file_.encoding == TeleportListEncoding::Utf8) {
            take(bytes);
        } else {
            carry_.append(bytes);
            takeUtf16();
        }
    }
    return wanted();
}

TeleportListFile& TeleportListReader::finish() {
    if (!started_) start();
    if (wanted() && !carry_.empty()) {  // UTF-16
        if (carry_.size() % 2 != 0) {
            file_.understood = false;  // half a unit: the file was cut, or it is not UTF-16
        } else {
            carry_.clear();
            take(kUtf8Replacement);  // a last unpaired surrogate
        }
    }
    if (wanted() && !pending_.empty()) {
        std::string last;
        last.swap(pending_);
        line(last);
    }
    if (!file_.understood) {
        file_ = TeleportListFile{};
        file_.understood = false;
    }
    return file_;
}

// Tells the encoding by the byte-order mark at the start of `carry_`, and takes the text after it.
void TeleportListReader::start() {
    started_ = true;
    std::string bytes;
    bytes.swap(carry_);
    std::string_view text(bytes);
    if (text.starts_with(kUtf16LeBom) || text.starts_with(kUtf16BeBom)) {
        file_.encoding =
            text.starts_with(kUtf16LeBom) ? TeleportListEncoding::Utf16Le : TeleportListEncoding::Utf16Be;
        carry_.assign(text.substr(kUtf16LeBom.size()));
        takeUtf16();
        return;
    }
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    take(text);
}

// The whole UTF-16 units and pairs in `carry_`, as UTF-8; a high surrogate at its end waits for its pair.
void TeleportListReader::takeUtf16() {
    const bool bigEndian = file_.encoding == TeleportListEncoding::Utf16Be;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(carry_[2 * i]);
        const auto b = static_cast<unsigned char>(carry_[2 * i + 1]);
        return static_cast<wchar_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::size_t units = carry_.size() / 2;
    if (units != 0 && unitAt(units - 1) >= 0xD800 && unitAt(units - 1) < 0xDC00) --units;
    std::wstring wide(units, L'\0');
    for (std::size_t i = 0; i < units; ++i) wide[i] = unitAt(i);
    carry_.erase(0, 2 * units);
    std::string text;
    WideToUtf8(wide, text);
    take(text);
}

// UTF-8 text: whole lines are read at once, the unfinished last one waits.
void TeleportListReader::take(std::string_view text) {
    if (text.empty()) return;
    if (text.find('\0') != std::string_view::npos) {
        file_.understood = false;
        return;
    }
    file_.endsWithLineEnd = text.back() == '\n';
    while (wanted()) {
        const std::size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos) {
            pending_.append(text);
            return;
        }
        if (pending_.empty()) {
            line(text.substr(0, lineEnd));
        } else {
            pending_.append(text.substr(0, lineEnd));
            std::string whole;
            whole.swap(pending_);
            line(whole);
        }
        text.remove_prefix(lineEnd + 1);
    }
}

void TeleportListReader::line(std::string_view text) {
    bool firstOnLine = true;
    while (true) {
        const std::size_t comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
        const bool last = comma == std::string_view::npos;
        if (!IsBlank(field)) {
            if (file_.places.size() >= kMaxTeleportPlaces) {
                file_.truncated = true;
                return;
            }
            const bool startsLine = firstOnLine;
            firstOnLine = false;
            float* coordinate[] = {nullptr, &place_.x, &place_.y, &place_.z};
            if (taken_ == 0) {
                StartPlace(place_, field);
                taken_ = 1;
            } else if (ParseCoordinate(field, *coordinate[taken_])) {
                if (++taken_ == 4) {
                    file_.places.push_back(std::move(place_));
                    place_ = TeleportLocation{};
                    taken_ = 0;
                }
            } else {
                ++file_.malformed;
                taken_ = 0;
                if (!startsLine) return;  // the rest of the line belongs to the broken record
                StartPlace(place_, field);  // the record before was cut short: this line starts a new one
                taken_ = 1;
            }
        }
        if (last) return;
        text.remove_prefix(comma + 1);
    }
}

TeleportListFile ParseTeleportList(std::string_view bytes) {
    TeleportListReader reader;
    reader.feed(bytes);
    return std::move(reader.finish());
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
        const auto open = [] {
            return CreateFileA(kTeleportListPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        TeleportListFile list;
        DWORD error = ERROR_SUCCESS;
        FileHandle file(open());
        if (!file && (error = GetLastError()) == ERROR_FILE_NOT_FOUND) {
            WriteDefaultTeleportList();
            file.reset(open());  // still none when it could not be written: no places
        }
        const bool read = file ? ReadList(file.get(), list, error) : error == ERROR_FILE_NOT_FOUND;
        file.reset();
        if (!read) {
            // Locked or not ours to read: the player's places stay in the file, and the list stays as it was.
            ReportProblem("%s cannot be read (error %lu); the teleport list is left as it was", kTeleportListPath,
                          error);
            return;
        }
        if (!list.understood) {
            ReportProblem("%s is not text that is read (UTF-8, or UTF-16 with its byte-order mark); the teleport list "
                          "is left as it was", kTeleportListPath);
            ShowErrorBoxAside(L"Kelvane", kMalformedText);
            return;
        }
        ReplaceList(list.places);
        if (list.truncated)
            ReportProblem("%s: only its first %llu places are read, the most a list holds", kTeleportListPath,
                          static_cast<unsigned long long>(kMaxTeleportPlaces));
        if (list.malformed != 0) {
            ReportProblem("%s: %llu malformed place(s) skipped", kTeleportListPath,
                          static_cast<unsigned long long>(list.malformed));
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
            text += FormatTeleportLine(LocalizedText(place.areaTag), Widen(place.areaTag), place.x, place.y, place.z);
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
        const std::wstring_view localized = tag != nullptr ? LocalizedText(name.c_str()) : L"";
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
            case 0: AppendUtf8Line(text, LocalizedText("tagPlayGameModeCampaign")); break;
            case 1: AppendUtf8Line(text, LocalizedText("tagPlayGameModeSurvival")); break;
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
