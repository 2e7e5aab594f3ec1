#include "gameplay/teleport_list.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hostapi/game/engine.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/report.h"
#include "startup/startup.h"

std::list<TeleportLocation> TeleportList;
std::atomic<std::uint64_t> TeleportListRequests{kLoadTeleportList};

namespace {

RwLock g_lock;
std::atomic<bool> g_working{false};  // the file's work is under way
std::atomic<std::uint32_t> g_loadsDone{0};  // the number of the last request answered
constexpr std::uint64_t kOneRequest = std::uint64_t{1} << 32;
constexpr std::uint64_t kRequestBits = kOneRequest - 1;

// What the file's work has to tell the player, told by the game's main thread, whose console it is.
SRWLOCK g_toSayLock = SRWLOCK_INIT;
std::vector<std::string> g_toSay;  // under g_toSayLock
std::atomic<bool> g_somethingToSay{false};

__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) noexcept {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    AcquireSRWLockExclusive(&g_toSayLock);
    try {
        g_toSay.emplace_back(line);
    } catch (...) {
        // Out of memory: the line goes unsaid.
    }
    ReleaseSRWLockExclusive(&g_toSayLock);
    g_somethingToSay.store(true);
}

void SayWhatTheWorkFound() noexcept {
    if (!g_somethingToSay.load(std::memory_order_relaxed) || !g_somethingToSay.exchange(false)) return;
    std::vector<std::string> lines;
    AcquireSRWLockExclusive(&g_toSayLock);
    lines.swap(g_toSay);
    ReleaseSRWLockExclusive(&g_toSayLock);
    for (const std::string& line : lines) ReportProblem("%s", line.c_str());
}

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

// The file's places, read from an open file until its end or until the list is at its most; false with the
// system's error when it cannot be read.
bool ReadList(HANDLE file, TeleportListFile& out, DWORD& error) {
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

// Appends `line` to the list's file in the file's own encoding, after its last text: over a tail of NUL bytes that a
// crash left, and after a line end when the last line has none, so that the new place can never run into the one
// before it. Not into a file that is at the most a list may hold.
bool AppendTo(HANDLE file, std::string_view line) {
    TeleportListFile list;
    DWORD error = ERROR_SUCCESS;
    bool ok = ReadList(file, list, error);
    if (!ok) {
        Say("%s cannot be read (error %lu): the place is not saved", kTeleportListPath, error);
    } else if (list.truncated || list.places.size() >= kMaxTeleportPlaces) {
        Say("%s holds the most a list may (%llu places, %llu MB): the place is not saved", kTeleportListPath,
            static_cast<unsigned long long>(kMaxTeleportPlaces),
            static_cast<unsigned long long>(kMaxTeleportListBytes >> 20));
        ok = false;
    } else {
        std::string text(list.endsWithLineEnd ? "" : "\r\n");
        text += line;
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(list.textEnd);
        ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && WriteAll(file, Encoded(text, list.encoding)) &&
             SetEndOfFile(file);
        if (!ok) Say("%s could not be written whole (error %lu)", kTeleportListPath, GetLastError());
    }
    return ok;
}

bool AppendLine(std::string_view line) {
    FileHandle file(CreateFileA(kTeleportListPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        Say("%s cannot be written (error %lu): the place is not saved", kTeleportListPath, GetLastError());
        return false;
    }
    // A file made here goes again when its place is not saved: a missing file stays missing, and the next load
    // writes the built-in places into it.
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
    const auto unmake = [&] {
        file.reset();
        if (made) DeleteFileA(kTeleportListPath);
    };
    bool ok = false;
    try {
        ok = AppendTo(file.get(), line);
    } catch (...) {
        unmake();
        throw;
    }
    if (!ok) unmake();
    return ok;
}

void ReplaceList(std::list<TeleportLocation>& places) {
    TeleportListGuard guard;
    TeleportList.swap(places);
}

// The line of the main player's place, asked of the game (its main thread only); false when there is no player,
// region or permission to teleport.
bool CurrentLocationLine(std::string& line) {
    GAME::GameEngine* gameEngine = GetGameEngine();
    GAME::Player* player = host::GameEngine::GetMainPlayer(gameEngine);
    if (player == nullptr) return false;
    auto* entity = reinterpret_cast<GAME::Entity*>(player);
    GAME::Region* region = host::Entity::GetRegion(entity);
    if (region == nullptr || !host::GameEngine::MainPlayerCanUsePersonalTeleport(gameEngine)) return false;

    GAME::WorldCoords coords;
    host::Entity::GetCoords(entity, &coords);
    const GAME::Vec3 position = host::WorldVec3::GetRegionPosition(reinterpret_cast<const GAME::WorldVec3*>(&coords));
    GAME::IntVec3 offset;
    host::Region::GetOffsetFromWorld(region, &offset);

    // The game returns the tag by reference; called as returning the pointer underneath, a missing tag shows.
    const auto areaTag = reinterpret_cast<const GameString* (*)(const GAME::Engine*)>(host::Engine::GetAreaNameTag);
    const GameString* tag = areaTag(GetEngine());
    const std::string name(tag != nullptr ? tag->view() : std::string_view());
    const std::wstring_view localized = tag != nullptr ? LocalizedText(name.c_str()) : L"";
    line = FormatTeleportLine(localized, Widen(name), position.x + static_cast<float>(offset.x),
                              position.y + static_cast<float>(offset.y), position.z + static_cast<float>(offset.z));
    return true;
}

// What was skipped in the file, said once until it changes: the first frame, each opening of the settings window
// and each "Save Pos." read the same file again.
struct Skipped {
    std::size_t malformed = 0, nulLines = 0, longLines = 0;
    bool truncated = false;
    bool operator==(const Skipped&) const = default;
};
Skipped g_skippedSaid;        // the file's work only, one at a time
std::uint64_t g_tailSaid = 0;

void AppendCount(std::string& out, std::size_t count, const char* what) {
    if (count == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(count);
    out += what;
}

void ReportSkipped(const TeleportListFile& list) {
    const Skipped now{list.malformed, list.nulLines, list.longLines, list.truncated};
    if (now != g_skippedSaid) {
        g_skippedSaid = now;
        if (now.truncated)
            Say("%s: only its first %llu places or %llu MB are read, the most a list holds", kTeleportListPath,
                static_cast<unsigned long long>(kMaxTeleportPlaces),
                static_cast<unsigned long long>(kMaxTeleportListBytes >> 20));
        std::string skipped;
        AppendCount(skipped, now.malformed, " malformed place(s)");
        AppendCount(skipped, now.nulLines, " line(s) holding NUL bytes");
        AppendCount(skipped, now.longLines, " line(s) longer than a place can be");
        if (!skipped.empty()) {
            Say("%s: skipped %s; every whole place is read", kTeleportListPath, skipped.c_str());
            ShowErrorBoxAside(L"Kelvane", kMalformedText);
        }
    }
    const std::uint64_t tail = list.truncated ? 0 : list.size - list.textEnd;
    if (tail != g_tailSaid && tail != 0)
        Say("%s ends in %llu byte(s) that hold no text, as a crash leaves a file; \"Save Pos.\" writes over them",
            kTeleportListPath, static_cast<unsigned long long>(tail));
    g_tailSaid = tail;
}

// Reads the file into the list; a file that cannot be read leaves the list as it was.
void ReadListFile() noexcept {
    try {
        TeleportListFile list;
        DWORD error = ERROR_SUCCESS;
        FileHandle file(CreateFileA(kTeleportListPath, GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) error = GetLastError();
        // A missing file is no place: one that could not be written with the built-in places.
        const bool read = file ? ReadList(file.get(), list, error) : error == ERROR_FILE_NOT_FOUND;
        if (!read) {
            // Locked or not ours to read: the player's places stay in the file, and the list stays as it was.
            Say("%s cannot be read (error %lu); the teleport list is left as it was", kTeleportListPath, error);
            return;
        }
        file.reset();
        ReportSkipped(list);
        ReplaceList(list.places);
    } catch (...) {
        Say("out of memory while reading %s", kTeleportListPath);
    }
}

// The file's work, one piece at a time: a place to save first, then the list read anew.
struct FileWork {
    std::string line;              // empty: nothing to save
    std::uint32_t loadsAsked = 0;  // the requests it answers
};

void DoFileWork(const FileWork& work) noexcept {
    std::size_t before = 0;
    {
        TeleportListGuard guard;
        before = TeleportList.size();
    }
    bool saved = false;
    try {
        saved = !work.line.empty() && AppendLine(work.line);
    } catch (...) {
        // Out of memory before a byte was written: the file, and so the list read from it, stay as they were (a
        // missing one missing).
        Say("out of memory while writing %s: the place is not saved", kTeleportListPath);
    }
    ReadListFile();
    if (saved) {
        TeleportListGuard guard;
        if (TeleportList.size() > before)
            TeleportIndex.store(static_cast<std::int32_t>(before), std::memory_order_relaxed);
    }
    // Release: whoever sees the number sees the list and the selected place as this work left them.
    g_loadsDone.store(work.loadsAsked, std::memory_order_release);
    g_working.store(false);
}

void CALLBACK RunFileWork(PTP_CALLBACK_INSTANCE, void* context) {
    const std::unique_ptr<FileWork> work(static_cast<FileWork*>(context));
    DoFileWork(*work);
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
    if (!wanted()) return false;
    const bool beyond = bytes.size() > kMaxTeleportListBytes - file_.size;
    if (beyond) bytes = bytes.substr(0, static_cast<std::size_t>(kMaxTeleportListBytes - file_.size));
    if (const std::size_t text = bytes.find_last_not_of('\0'); text != std::string_view::npos)
        textBytes_ = file_.size + text + 1;
    file_.size += bytes.size();
    if (!started_) {
        carry_.append(bytes);  // until the byte-order mark can be seen
        if (carry_.size() >= kUtf8Bom.size()) start();
    } else if (file_.encoding == TeleportListEncoding::Utf8) {
        take(bytes);
    } else {
        carry_.append(bytes);
        takeUtf16();
    }
    if (beyond) file_.truncated = true;
    return wanted();
}

TeleportListFile& TeleportListReader::finish() {
    if (!started_) start();
    // UTF-16: a last high surrogate without its pair; a byte after it, or alone, is half a unit and no text.
    if (wanted() && carry_.size() >= 2) take(kUtf8Replacement);
    carry_.clear();
    if (wanted()) endLine(true);  // a line cut off by the most bytes read stays unread
    taken_ = 0;                   // an unfinished last record
    if (file_.encoding == TeleportListEncoding::Utf8) {
        file_.textEnd = textBytes_;
    } else {
        const std::uint64_t mark = kUtf16LeBom.size();
        const std::uint64_t whole = mark + (file_.size - mark) / 2 * 2;
        const std::uint64_t text = textBytes_ <= mark ? mark : mark + (textBytes_ - mark + 1) / 2 * 2;
        file_.textEnd = std::min(text, whole);
    }
    file_.endsWithLineEnd = last_ == '\n';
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

// UTF-8 text, line by line; the unfinished last line waits for the rest.
void TeleportListReader::take(std::string_view text) {
    while (!text.empty() && wanted()) {
        const std::size_t lineEnd = text.find('\n');
        add(text.substr(0, lineEnd));
        if (lineEnd == std::string_view::npos) return;
        last_ = '\n';
        endLine(false);
        text.remove_prefix(lineEnd + 1);
    }
}

// A piece of the current line. Its last NUL characters wait: text after them puts the line aside, the end of the
// file does not. A line put aside is not kept, whatever its length.
void TeleportListReader::add(std::string_view piece) {
    const std::size_t text = piece.find_last_not_of('\0');
    if (text == std::string_view::npos) {
        lineNuls_ += piece.size();
        return;
    }
    last_ = piece[text];
    if (skip_ == Skip::None && (lineNuls_ != 0 || piece.substr(0, text).find('\0') != std::string_view::npos))
        skip_ = Skip::Nul;
    lineNuls_ = piece.size() - text - 1;
    if (skip_ == Skip::None && line_.size() + text + 1 > kMaxTeleportLineBytes) skip_ = Skip::Long;
    if (skip_ == Skip::None)
        line_.append(piece.substr(0, text + 1));
    else
        line_.clear();
}

void TeleportListReader::endLine(bool lastOfFile) {
    if (!lastOfFile && lineNuls_ != 0 && skip_ == Skip::None) skip_ = Skip::Nul;
    if (skip_ == Skip::None) {
        fields(line_);
    } else {
        ++(skip_ == Skip::Nul ? file_.nulLines : file_.longLines);
        dropRecord();
    }
    line_.clear();
    lineNuls_ = 0;
    skip_ = Skip::None;
}

void TeleportListReader::dropRecord() {
    if (taken_ == 0) return;
    ++file_.malformed;
    taken_ = 0;
}

void TeleportListReader::fields(std::string_view text) {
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
                dropRecord();
                if (!startsLine) return;  // the rest of the line belongs to the broken record
                StartPlace(place_, field);  // the record before was cut short: this line starts a new one
                taken_ = 1;
            }
        }
        if (last) return;
        text.remove_prefix(comma + 1);
    }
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
    if (shown.size() > kMaxTeleportNameUnits) {
        std::size_t units = kMaxTeleportNameUnits;
        if (shown[units - 1] >= 0xD800 && shown[units - 1] < 0xDC00) --units;  // never half a pair
        shown.resize(units);
    }
    std::string line;
    WideToUtf8(shown, line);
    for (float value : {x, y, z}) {
        line += ", ";
        AppendNumber(line, value);
    }
    line += ",\r\n";
    return line;
}

namespace {

// Counts the request and sets its bit in one step: a frame that takes the bits takes the count with them.
std::uint32_t Request(TeleportListRequest request) noexcept {
    std::uint64_t word = TeleportListRequests.load(std::memory_order_relaxed);
    while (!TeleportListRequests.compare_exchange_weak(word, (word + kOneRequest) | request)) {
    }
    return static_cast<std::uint32_t>((word + kOneRequest) >> 32);
}

}  // namespace

std::uint32_t RequestTeleportListLoad() noexcept { return Request(kLoadTeleportList); }

std::uint32_t RequestSaveCurrentPosition() noexcept { return Request(kSaveCurrentPosition); }

bool TeleportListLoaded(std::uint32_t ticket) noexcept {
    // Acquire: with the number, what the work did before it (the list, the selected place) is seen.
    return static_cast<std::int32_t>(g_loadsDone.load(std::memory_order_acquire) - ticket) >= 0;
}

bool RequestTeleportTo(std::int32_t index) noexcept {
    TeleportListGuard guard;
    if (TeleportList.empty()) return false;
    if (index < 0 || static_cast<std::size_t>(index) >= TeleportList.size()) index = 0;
    RequestTeleport(index);
    return true;
}

void ServeTeleportListRequests() noexcept {
    SayWhatTheWorkFound();
    if ((TeleportListRequests.load(std::memory_order_relaxed) & kRequestBits) == 0 || g_working.load()) return;
    // The bits and the count in one step: every request counted up to it has its bit taken, now or by a work before.
    const std::uint64_t taken = TeleportListRequests.fetch_and(~kRequestBits);
    const auto requests = static_cast<std::uint32_t>(taken & kRequestBits);
    std::unique_ptr<FileWork> work(new (std::nothrow) FileWork);
    if (work == nullptr) {
        TeleportListRequests.fetch_or(requests);  // the next frame tries again, with the count then
        return;
    }
    work->loadsAsked = static_cast<std::uint32_t>(taken >> 32);
    try {
        const bool save = (requests & kSaveCurrentPosition) != 0;
        if (save && !CurrentLocationLine(work->line)) work->line.clear();
        // "Save Pos." makes the file with its place alone; a load writes the built-in places first.
        if (!save && GetFileAttributesA(kTeleportListPath) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            WriteDefaultTeleportList();
    } catch (...) {
        work->line.clear();  // out of memory for the place's line: the list is read all the same
    }
    g_working.store(true);
    if (TrySubmitThreadpoolCallback(&RunFileWork, work.get(), nullptr)) {
        work.release();
    } else {
        DoFileWork(*work);  // no thread to be had: here, once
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
