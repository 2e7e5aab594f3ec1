// Writing "./Kelvane.ini": one writer at a time across processes, each write through a copy of its own, through a
// link to the file it names; and what start-up says of a file it could not use.
#include "startup/settings_file.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/crc32.h"
#include "hostapi/text_util.h"
#include "startup/report.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLockRetryMs = 10;

std::atomic<uint32_t> g_copyCount{0};

// The profile writer's narrow functions take their texts in the ANSI code page; so does this.
std::wstring Widen(const char* text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 1 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

// A path for a message, in the same code page; what it has no character for shows as '?'.
std::string Narrow(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 1 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The file that a write changes: the file a symbolic link names, or the named file itself.
struct Target {
    std::wstring path;       // in full
    bool exists = false;
    bool manyNames = false;  // hard-linked: replacing it would part its names, so it is rewritten in place
};

bool FindTarget(const char* path, Target& out) {
    const std::wstring given = Widen(path);
    const HANDLE file = CreateFileW(given.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A missing file has nothing to lose: the profile writer makes it.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        const DWORD n = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
        out.path.assign(n, L'\0');
        const DWORD got = n == 0 ? 0 : GetFullPathNameW(given.c_str(), n, out.path.data(), nullptr);
        if (got == 0 || got >= n) return false;
        out.path.resize(got);
        out.exists = false;
        out.manyNames = false;
        return true;
    }
    FILE_STANDARD_INFO info{};
    bool found = GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) != FALSE;
    const DWORD n = found ? GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED) : 0;
    out.path.assign(n, L'\0');
    const DWORD got = n == 0 ? 0 : GetFinalPathNameByHandleW(file, out.path.data(), n, FILE_NAME_NORMALIZED);
    found = found && got != 0 && got < n;
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!found) {
        SetLastError(error);
        return false;
    }
    out.path.resize(got);
    // The profile functions are given the plain form of a path that has one.
    if (out.path.starts_with(L"\\\\?\\UNC\\") && out.path.size() < MAX_PATH + 6)
        out.path.replace(0, 8, L"\\\\");
    else if (out.path.starts_with(L"\\\\?\\") && out.path.size() < MAX_PATH + 4 && out.path[5] == L':')
        out.path.erase(0, 4);
    out.exists = true;
    out.manyNames = info.NumberOfLinks > 1;
    return true;
}

// "<target>.lock", locked by one writer at a time. Closing a handle (a game that ends) lets its lock go. In a folder
// that takes no new files and has no lock file, the lock is a byte of the target itself, far beyond any text, which
// no write of the profile writer comes near; no copy can take the target's place there.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() {
        if (file_ == INVALID_HANDLE_VALUE) return;
        OVERLAPPED range = at_;
        if (locked_) UnlockFileEx(file_, 0, 1, 0, &range);
        CloseHandle(file_);
    }

    // False with ERROR_TIMEOUT when another writer kept it for `waitMs`.
    bool Take(const Target& target, DWORD waitMs) {
        file_ = CreateFileW((target.path + L".lock").c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED && target.exists) {
            file_ = CreateFileW(target.path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
            at_.OffsetHigh = kFarOffsetHigh;
        }
        if (file_ == INVALID_HANDLE_VALUE) return false;
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            OVERLAPPED range = at_;
            if (LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
                return locked_ = true;
            if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
            if (GetTickCount64() - start >= waitMs) {
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            Sleep(kLockRetryMs);
        }
    }

private:
    static constexpr DWORD kFarOffsetHigh = 0x40000000;  // 4 EB in
    HANDLE file_ = INVALID_HANDLE_VALUE;
    OVERLAPPED at_{};
    bool locked_ = false;
};

bool AllDigits(std::wstring_view text) {
    if (text.empty()) return false;
    for (const wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

constexpr size_t kChecksumDigits = 8;

bool ChecksumText(std::wstring_view text, uint32_t& crc) {
    if (text.size() != kChecksumDigits) return false;
    crc = 0;
    for (const wchar_t c : text) {
        const int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
        if (digit < 0) return false;
        crc = crc << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// What a writer leaves beside the target while it writes, under names that only it makes: a copy
// ("<name>.<pid>.<count>.tmp"), and the whole new text of a file rewritten in place, with its checksum
// ("<name>.<pid>.<count>.<crc>.new").
enum class Leftover { None, Copy, KeptText };

struct LeftoverName {
    Leftover kind = Leftover::None;
    uint32_t crc = 0;  // of a kept text
};

LeftoverName ParseLeftover(std::wstring_view file, std::wstring_view name) {
    if (file.size() <= name.size() + 1 || file.substr(0, name.size()) != name || file[name.size()] != L'.') return {};
    std::wstring_view rest = file.substr(name.size() + 1);
    const auto part = [&rest]() {
        const size_t dot = rest.find(L'.');
        const std::wstring_view first = rest.substr(0, dot);
        rest = dot == std::wstring_view::npos ? std::wstring_view() : rest.substr(dot + 1);
        return first;
    };
    if (!AllDigits(part()) || !AllDigits(part())) return {};
    if (rest == L"tmp") return {Leftover::Copy, 0};
    LeftoverName kept{Leftover::KeptText, 0};
    return ChecksumText(part(), kept.crc) && rest == L"new" ? kept : LeftoverName{};
}

// Calls `each(full path, what)` for every leftover beside the target.
template <class Each>
void ForEachLeftover(const std::wstring& target, Each&& each) {
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = target.substr(0, slash + 1);
    const std::wstring_view name = std::wstring_view(target).substr(slash + 1);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((target + L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::unique_ptr<void, decltype(&FindClose)> closed(search, &FindClose);
    do {
        const LeftoverName what = ParseLeftover(found.cFileName, name);
        if (what.kind != Leftover::None && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            each(folder + found.cFileName, what);
    } while (FindNextFileW(search, &found));
}

// Removes a file of ours, even one that carries the read-only mark of the file it was copied from; the caller's
// error stays. The error of the removal, ERROR_SUCCESS when it is gone.
DWORD Remove(const std::wstring& path) {
    const DWORD error = GetLastError();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    const DWORD removed = DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS
                                                                                                : GetLastError();
    SetLastError(error);
    return removed;
}

// Keeps the caller's error over the closing of a handle.
void CloseKeepingError(HANDLE handle) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
}

// The checksum of an open file's bytes, from where it is read to its end; false when it cannot be read.
bool FileCrc(HANDLE file, uint32_t& crc) {
    crc = 0;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
        if (got == 0) return true;
        crc = Crc32(buffer, got, crc);
    }
}

// The file's bytes on the disk before it is renamed, so that a power cut leaves the old text or the new, never
// a name over zeros; with `crc`, their checksum read back on the way.
bool Flush(const std::wstring& path, uint32_t* crc = nullptr) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool done = (crc == nullptr || FileCrc(file, *crc)) && FlushFileBuffers(file);
    CloseKeepingError(file);
    return done;
}

// Whether a kept text is the whole of what was kept: its checksum is the one its name holds.
bool IsWholeText(const std::wstring& path, uint32_t crc) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    uint32_t read = 0;
    const bool done = FileCrc(file, read);
    CloseHandle(file);
    return done && read == crc;
}

// Up to `size` bytes, fewer only at the end of the file; false when it cannot be read.
bool ReadUpTo(HANDLE file, char* buffer, DWORD size, DWORD& got) {
    got = 0;
    while (got < size) {
        DWORD more = 0;
        if (!ReadFile(file, buffer + got, size - got, &more, nullptr)) return false;
        if (more == 0) break;
        got += more;
    }
    return true;
}

// Whether the file holds a beginning of the kept text (the whole text included), then at most NUL bytes: all that a
// write in place cut short leaves, as it empties the file first, and a power cut may leave its last blocks zeros.
bool HoldsABeginningOf(const std::wstring& path, const std::wstring& kept) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const HANDLE text =
        CreateFileW(kept.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool same = text != INVALID_HANDLE_VALUE;
    bool zeros = false;  // past the beginning: only NUL bytes may follow
    char mine[8192];
    char theirs[8192];
    for (DWORD got = 0; same;) {
        same = ReadUpTo(file, mine, sizeof mine, got);
        DWORD i = 0;
        if (same && !zeros) {
            DWORD gotKept = 0;
            same = ReadUpTo(text, theirs, got, gotKept);
            while (i < gotKept && mine[i] == theirs[i]) ++i;
            zeros = i < got;
        }
        for (; same && i < got; ++i) same = mine[i] == '\0';
        if (got < sizeof mine) break;
    }
    if (text != INVALID_HANDLE_VALUE) CloseHandle(text);
    CloseHandle(file);
    return same;
}

// Whether the file was written after the kept text was made, by anything but a write in place of that text: the
// player's edit, which the kept text must not undo. Unknown times count as written.
bool ChangedSince(const std::wstring& path, const std::wstring& kept) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    WIN32_FILE_ATTRIBUTE_DATA text{};
    const bool after = !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file) ||
                       !GetFileAttributesExW(kept.c_str(), GetFileExInfoStandard, &text) ||
                       CompareFileTime(&file.ftLastWriteTime, &text.ftLastWriteTime) > 0;
    return after && !HoldsABeginningOf(path, kept);
}

enum class InPlace { Written, Untouched, Cut };

// Writes the whole of `from` over `to` without replacing it, so that every name of `to` sees it. Untouched when `to`
// could not be opened; Cut when it failed while writing.
InPlace CopyInPlace(const std::wstring& from, const std::wstring& to) {
    const HANDLE source =
        CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source == INVALID_HANDLE_VALUE) return InPlace::Untouched;
    const HANDLE target = CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        CloseKeepingError(source);
        return InPlace::Untouched;
    }
    // Emptied first, so that a write cut short leaves a beginning of the new text and nothing of the old.
    bool written = SetEndOfFile(target) != FALSE;
    if (!written) {
        CloseKeepingError(target);
        CloseKeepingError(source);
        return InPlace::Untouched;
    }
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        DWORD put = 0;
        if (!ReadFile(source, buffer, sizeof buffer, &got, nullptr)) written = false;
        if (!written || got == 0) break;
        if (!WriteFile(target, buffer, got, &put, nullptr) || put != got) written = false;
    }
    written = written && SetEndOfFile(target) && FlushFileBuffers(target);
    CloseKeepingError(target);
    CloseKeepingError(source);
    return written ? InPlace::Written : InPlace::Cut;
}

// ReportProblem at start-up; ReportToDebugOutput on the settings window's thread, which leaves the game's console to
// the game's main thread.
using Say = void (*)(const char* format, ...) noexcept;

// Under the lock, what an earlier writer left is its own: it ended while writing. Its copies are removed, never read
// as settings; a whole new text that it had begun to write in place is written again, while the file it was meant
// for still has several names. False when that failed: the text stays for the next try and nothing else may be
// written meanwhile.
bool Tidy(const char* path, const Target& target, Say say) {
    bool tidy = true;
    ForEachLeftover(target.path, [&](const std::wstring& leftover, LeftoverName what) {
        if (what.kind == Leftover::KeptText && target.exists) {
            // A file that now has one name was replaced or unlinked since, and one written since was edited: it is
            // the player's as it stands.
            const char* dropped = !target.manyNames                     ? "the file has one name now"
                                  : !IsWholeText(leftover, what.crc)    ? "it is not whole"
                                  : ChangedSince(target.path, leftover) ? "the file was changed after it"
                                                                        : nullptr;
            if (dropped != nullptr) {
                say("%s: a change that a game ending in the middle of its write had left unfinished is dropped (%s); "
                    "the file stays as it is",
                    path, dropped);
            } else if (CopyInPlace(leftover, target.path) == InPlace::Written) {
                say("%s: a change that a game ending in the middle of its write had left unfinished is written", path);
            } else {
                // Named first, so that a long path is not what a full line cuts off.
                const DWORD error = GetLastError();
                say("%s: %s holds a change that a game ending in the middle of its write had left unfinished, which "
                    "cannot be written (error %lu); nothing else is written until it is, at a later write, or until "
                    "that file is deleted",
                    path, Narrow(leftover).c_str(), error);
                tidy = false;
                return;
            }
        }
        // A file that the player removed since stays removed.
        if (const DWORD error = Remove(leftover); error != ERROR_SUCCESS)
            say("%s: %s, left by a game that ended while writing, cannot be removed (error %lu); it may be deleted",
                path, Narrow(leftover).c_str(), error);
    });
    return tidy;
}

bool WriteValues(const std::wstring& file, const std::wstring& section, std::span<const std::wstring> keysAndValues) {
    for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2)
        if (!WritePrivateProfileStringW(section.c_str(), keysAndValues[i].c_str(), keysAndValues[i + 1].c_str(),
                                        file.c_str()))
            return false;
    return true;
}

// A folder that takes no new files: the profile writer's own write, in place, of a file it may read and write.
bool WriteInPlace(const Target& target, const std::wstring& section, std::span<const std::wstring> keysAndValues) {
    const HANDLE file = CreateFileW(target.path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return WriteValues(target.path, section, keysAndValues);
}

bool WriteUnderLock(const Target& target, const std::wstring& section, std::span<const std::wstring> keysAndValues) {
    if (!target.exists) return WriteValues(target.path, section, keysAndValues);
    // The profile writer rewrites the whole file, and a game may end while it does: it writes a copy of its own.
    wchar_t stem[32];
    std::swprintf(stem, std::size(stem), L".%lu.%lu", GetCurrentProcessId(),
                  static_cast<unsigned long>(++g_copyCount));
    const std::wstring copy = target.path + stem + L".tmp";
    const HANDLE made =
        CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED && WriteInPlace(target, section, keysAndValues);
    CloseHandle(made);
    bool done = CopyFileW(target.path.c_str(), copy.c_str(), FALSE) && WriteValues(copy, section, keysAndValues);
    uint32_t crc = 0;
    if (done && !target.manyNames) {
        // The copy takes the file's place in one step.
        done = Flush(copy) &&
               MoveFileExW(copy.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    } else if (done && Flush(copy, &crc)) {
        // Once the whole text is kept under a name of its own, a write in place that is cut short can be finished.
        wchar_t checksum[16];
        std::swprintf(checksum, std::size(checksum), L".%08lx.new", static_cast<unsigned long>(crc));
        const std::wstring kept = target.path + stem + checksum;
        done = MoveFileExW(copy.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH);
        if (done) {
            const InPlace result = CopyInPlace(kept, target.path);
            if (result != InPlace::Cut) Remove(kept);
            done = result == InPlace::Written;
        }
    } else {
        done = false;
    }
    if (!done) Remove(copy);
    return done;
}

}  // namespace

bool WriteProfileValues(const char* path, const char* section, std::span<const ProfileValue> values,
                        uint32_t waitMs) noexcept {
    try {
        Target target;
        if (!FindTarget(path, target)) return false;
        WriterLock lock;
        if (!lock.Take(target, waitMs)) {
            const DWORD error = GetLastError();
            if (error == ERROR_TIMEOUT && waitMs != 0)
                ReportToDebugOutput("%s stayed locked by another writer for %u ms: [%s] %s is not written", path,
                                    waitMs, section, values.empty() ? "" : values[0].key);
            SetLastError(error);
            return false;
        }
        std::vector<std::wstring> keysAndValues;
        for (const ProfileValue& v : values) {
            keysAndValues.push_back(Widen(v.key));
            keysAndValues.push_back(Widen(v.value));
        }
        // Another writer may have made, replaced or linked the file while this one waited.
        return FindTarget(path, target) && Tidy(path, target, &ReportToDebugOutput) &&
               WriteUnderLock(target, Widen(section), keysAndValues);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool WriteProfileValue(const char* path, const char* section, const char* key, const char* value) noexcept {
    const ProfileValue one{key, value};
    return WriteProfileValues(path, section, std::span(&one, 1));
}

void TidySettingsFile(const char* path) {
    Target target;
    if (!FindTarget(path, target)) return;
    bool any = false;
    ForEachLeftover(target.path, [&any](const std::wstring&, LeftoverName) { any = true; });
    if (!any) return;
    WriterLock lock;
    if (!lock.Take(target, 0)) {
        if (GetLastError() == ERROR_TIMEOUT)
            ReportProblem("%s is being written by another game: what a game that ended while writing it left beside "
                          "it is seen to at the next write",
                          path);
        else
            ReportProblem("%s cannot be locked (error %lu): what a game that ended while writing it left beside it "
                          "is seen to at the next write",
                          path, GetLastError());
        return;
    }
    if (FindTarget(path, target)) Tidy(path, target, &ReportProblem);
}

void ReportUnusableSettingsFile(const char* path) {
    const SettingsFileCheck check = CheckSettingsFile(path);
    if (check.error == ERROR_FILE_NOT_FOUND || check.error == ERROR_PATH_NOT_FOUND) {
        ReportProblem("no Kelvane.ini in the game folder: every setting has its default");
        return;
    }
    if (check.error == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
    if (check.error == ERROR_FILE_TOO_LARGE) {
        // The profile reader reads it all the same; only Kelvane's own look at it, and its writes, stop short.
        ReportProblem("%s is larger than %llu MB: its settings are read, but Kelvane writes nothing into it", path,
                      static_cast<unsigned long long>(kMaxSettingsFileBytes >> 20));
        return;
    }
    if (check.text == SettingsFileText::Unreadable) {
        ReportProblem("%s cannot be read (error %u): every setting has its default", path, check.error);
        return;
    }
    if (check.text == SettingsFileText::Kept) return;
    // Text that the profile reader does not take whole may still hold sections it reads.
    constexpr DWORD kNamesSize = 32767;
    const std::unique_ptr<char[]> names(new char[kNamesSize]);
    const DWORD n = GetPrivateProfileSectionNamesA(names.get(), kNamesSize, path);
    for (const char* name = names.get(); name < names.get() + n && *name != '\0'; name += std::strlen(name) + 1)
        for (const SettingKey& row : SettingKeys())
            if (EqualsIgnoreCase(row.section, name)) return;
    char why[48] = "bytes that are no text in its encoding";
    if (check.text == SettingsFileText::NulByte) std::snprintf(why, sizeof why, "a NUL byte at offset %zu", check.at);
    ReportProblem("%s was not understood (%s): it is read as ANSI text, or as UTF-8 or UTF-16 after a byte-order "
                  "mark; every setting has its default",
                  path, why);
}
