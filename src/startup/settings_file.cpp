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

// "<target>.lock", locked by one writer at a time. Closing a handle (a game that ends) lets its lock go.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() {
        if (file_ == INVALID_HANDLE_VALUE) return;
        OVERLAPPED range{};
        if (locked_) UnlockFileEx(file_, 0, 1, 0, &range);
        CloseHandle(file_);
    }

    // False with ERROR_TIMEOUT when another writer kept it for `waitMs`.
    bool Take(const std::wstring& target, DWORD waitMs) {
        file_ = CreateFileW((target + L".lock").c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) return false;
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            OVERLAPPED range{};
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
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool locked_ = false;
};

bool AllDigits(std::wstring_view text) {
    if (text.empty()) return false;
    for (const wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

// What a writer leaves beside the target while it writes: a copy ("<name>.<pid>.<count>.tmp", or "<name>.tmp" as
// earlier versions named it), and the whole new text of a file rewritten in place ("<name>.new").
enum class Leftover { None, Copy, NewText };

Leftover LeftoverKind(std::wstring_view file, std::wstring_view name) {
    if (file.size() <= name.size() + 1 || file.substr(0, name.size()) != name || file[name.size()] != L'.')
        return Leftover::None;
    std::wstring_view rest = file.substr(name.size() + 1);
    if (rest == L"new") return Leftover::NewText;
    if (rest == L"tmp") return Leftover::Copy;
    constexpr std::wstring_view kTmp = L".tmp";
    if (rest.size() <= kTmp.size() || rest.substr(rest.size() - kTmp.size()) != kTmp) return Leftover::None;
    rest.remove_suffix(kTmp.size());
    const size_t dot = rest.find(L'.');
    if (dot == std::wstring_view::npos) return Leftover::None;
    return AllDigits(rest.substr(0, dot)) && AllDigits(rest.substr(dot + 1)) ? Leftover::Copy : Leftover::None;
}

// Calls `each(full path, kind)` for every leftover beside the target.
template <class Each>
void ForEachLeftover(const std::wstring& target, Each&& each) {
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = target.substr(0, slash + 1);
    const std::wstring_view name = std::wstring_view(target).substr(slash + 1);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((target + L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const Leftover kind = LeftoverKind(found.cFileName, name);
        if (kind != Leftover::None && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            each(folder + found.cFileName, kind);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Removes a file of ours, even one that carries the read-only mark of the file it was copied from; the caller's
// error stays.
void Remove(const std::wstring& path) {
    const DWORD error = GetLastError();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    SetLastError(error);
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
        const DWORD error = GetLastError();
        CloseHandle(source);
        SetLastError(error);
        return InPlace::Untouched;
    }
    bool written = true;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        DWORD put = 0;
        if (!ReadFile(source, buffer, sizeof buffer, &got, nullptr)) written = false;
        if (!written || got == 0) break;
        if (!WriteFile(target, buffer, got, &put, nullptr) || put != got) written = false;
    }
    written = written && SetEndOfFile(target) && FlushFileBuffers(target);
    const DWORD error = GetLastError();
    CloseHandle(target);
    CloseHandle(source);
    SetLastError(error);
    return written ? InPlace::Written : InPlace::Cut;
}

// Under the lock, what an earlier writer left is its own: it ended while writing. Its copies are removed, never read
// as settings; a whole new text that it had begun to write in place is written again. False when that failed: the
// text stays for the next try and nothing else may be written meanwhile.
bool Tidy(const char* path, const Target& target) {
    bool tidy = true;
    ForEachLeftover(target.path, [&](const std::wstring& leftover, Leftover kind) {
        // A file that the player removed since stays removed.
        if (kind == Leftover::NewText && target.exists) {
            if (CopyInPlace(leftover, target.path) != InPlace::Written) {
                tidy = false;
                return;
            }
            ReportToDebugOutput("%s: a change that a game ending in the middle of its write had left unfinished is "
                                "written",
                                path);
        }
        Remove(leftover);
    });
    return tidy;
}

bool WriteUnderLock(const Target& target, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value) {
    if (!target.exists)
        return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), target.path.c_str());
    // The profile writer rewrites the whole file, and a game may end while it does: it writes a copy of its own.
    wchar_t suffix[48];
    std::swprintf(suffix, std::size(suffix), L".%lu.%lu.tmp", GetCurrentProcessId(),
                  static_cast<unsigned long>(++g_copyCount));
    const std::wstring copy = target.path + suffix;
    bool done = CopyFileW(target.path.c_str(), copy.c_str(), FALSE) &&
                WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), copy.c_str());
    if (done && !target.manyNames) {
        // The copy takes the file's place in one step.
        done = MoveFileExW(copy.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    } else if (done) {
        // Once the whole text is kept under its own name, a write in place that is cut short can be finished later.
        const std::wstring pending = target.path + L".new";
        done = MoveFileExW(copy.c_str(), pending.c_str(), MOVEFILE_WRITE_THROUGH);
        if (done) {
            const InPlace result = CopyInPlace(pending, target.path);
            if (result != InPlace::Cut) Remove(pending);
            done = result == InPlace::Written;
        }
    }
    if (!done) Remove(copy);
    return done;
}

}  // namespace

bool WriteProfileValue(const char* path, const char* section, const char* key, const char* value) noexcept {
    try {
        Target target;
        if (!FindTarget(path, target)) return false;
        WriterLock lock;
        if (!lock.Take(target.path, kSettingsLockWaitMs)) {
            const DWORD error = GetLastError();
            if (error == ERROR_TIMEOUT)
                ReportToDebugOutput("%s stayed locked by another writer for %u ms: [%s] %s is not written", path,
                                    kSettingsLockWaitMs, section, key);
            SetLastError(error);
            return false;
        }
        // Another writer may have made, replaced or linked the file while this one waited.
        return FindTarget(path, target) && Tidy(path, target) &&
               WriteUnderLock(target, Widen(section), Widen(key), Widen(value));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

void TidySettingsFile(const char* path) {
    Target target;
    if (!FindTarget(path, target)) return;
    bool any = false;
    ForEachLeftover(target.path, [&any](const std::wstring&, Leftover) { any = true; });
    if (!any) return;
    WriterLock lock;
    if (lock.Take(target.path, kSettingsLockWaitMs) && FindTarget(path, target)) Tidy(path, target);
}

void ReportUnusableSettingsFile(const char* path) {
    const SettingsFileCheck check = CheckSettingsFile(path);
    if (check.error == ERROR_FILE_NOT_FOUND || check.error == ERROR_PATH_NOT_FOUND) {
        ReportProblem("no Kelvane.ini in the game folder: every setting has its default");
        return;
    }
    if (check.error == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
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
