/*
 * Sets up the game folder before Kelvane is loaded, following command-line knobs: it writes or
 * rewrites Kelvane.ini and other files, takes a snapshot of the settings file into g_before, then
 * opens handles and locks that stay for the whole process. The knobs run in a fixed order, so
 * --settings-bytes overrides --settings-with-nul, --settings-padded prefixes whatever the earlier
 * knobs left, and --ini-nines edits that result. Standin_GatedHookCounts later reads the journal
 * for start-up's hook-count lines.
 */
#include "startup/startup_knobs.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/standin_runtime.h"

namespace {

// Empty until Standin_PrepareStartup runs, and empty afterwards if the settings file could not be
// opened.
std::string g_before;

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

// A file that cannot be opened is left as it was, with nothing written.
void WriteFileBytes(const char* path, const std::string& bytes) {
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteWhole(const std::string& bytes) { WriteFileBytes("Kelvane.ini", bytes); }

// A settings file as a player keeps it, some five kilobytes, with a NUL byte in the mod's name.
std::string SettingsWithNul() {
    std::string text = "; Kelvane settings, kept by hand\r\n[Settings]\r\n";
    // The first loop adds numbered note and flag pairs until the text reaches 3000 bytes, so the
    // Crucible section lies past that point; the second loop pads [Mine] with keys until 5200
    // bytes.
    for (int i = 0; text.size() < 3000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "; note %d\r\nShowSomething%d=True\r\n", i, i);
        text += line;
    }
    text += "[CrucibleMod]\r\nactive=True\r\nModName=Mi";
    // Appended as a char because a string literal would end at the NUL, so the mod name is 'Mi', a
    // NUL byte, then 'ssing'.
    text += '\0';
    text += "ssing\r\n[Mine]\r\n";
    for (int i = 0; text.size() < 5200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Kept%d=value %d\r\n", i, i);
        text += line;
    }
    return text;
}

}  // namespace

std::string Standin_PercentDecoded(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // substr starts at i + 1, which never passes the size, so near the end hex is shorter than
        // 2 and the '%' is copied as it is: "ab%4" stays "ab%4", while "%41x" gives the byte 0x41
        // then 'x'.
        const std::string_view hex = text.substr(i + 1, 2);
        const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (text[i] == '%' && hex.size() == 2 && isHex(hex[0]) && isHex(hex[1])) {
            bytes += static_cast<char>(std::strtol(std::string(hex).c_str(), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::string Standin_ReadSettingsFile() {
    std::string bytes;
    if (FILE* f = std::fopen("Kelvane.ini", "rb")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0; a missing file gives an empty string.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

const std::string& Standin_SettingsFileBefore() { return g_before; }

void Standin_PrepareStartup(int argc, char** argv) {
    if (Flag(argc, argv, "--settings-with-nul")) WriteWhole(SettingsWithNul());
    // Each occurrence rewrites the whole file, so the last --settings-bytes wins.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--settings-bytes=", 17) == 0) WriteWhole(Standin_PercentDecoded(argv[i] + 17));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--put=", 6) != 0) continue;
        const std::string item = argv[i] + 6;
        const size_t equals = item.find('=');
        // Split at the first '=', so the bytes may themselves hold '='; an item with no '=' writes
        // nothing.
        if (equals != std::string::npos)
            WriteFileBytes(item.substr(0, equals).c_str(), Standin_PercentDecoded(item.substr(equals + 1)));
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--settings-padded=", 18) != 0) continue;
        // N << 20, less the four bytes of "; " and "\r\n", makes the comment exactly N MiB: N = 2
        // gives 2097148 dots and 2097152 bytes in all, placed before the file as the earlier knobs
        // left it.
        std::string text = "; " + std::string((std::atoi(argv[i] + 18) << 20) - 4, '.') + "\r\n";
        WriteWhole(text + Standin_ReadSettingsFile());
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ini-nines=", 12) != 0) continue;
        const std::string item = argv[i] + 12;
        const size_t dot = item.find('.');
        // Split at the first dot, so the section name holds no dot but the key may; an item
        // without a dot is skipped.
        if (dot == std::string::npos) continue;
        WritePrivateProfileStringA(item.substr(0, dot).c_str(), item.substr(dot + 1).c_str(),
                                   std::string(10000, '9').c_str(), "./Kelvane.ini");
    }
    // Taken after every write and before the handles below are opened, so it holds what Kelvane
    // will find, and the exclusive open of --settings-unreadable cannot refuse this read.
    g_before = Standin_ReadSettingsFile();
    if (Flag(argc, argv, "--settings-locked")) {
        // Never closed: the other program keeps it open while the game runs.
        CreateFileA("Kelvane.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (Flag(argc, argv, "--settings-lock-held")) {
        // Never let go: the other game writes for as long as this one runs.
        HANDLE lock = CreateFileA("Kelvane.ini.lock", GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr);
        OVERLAPPED range{};
        // An exclusive lock on the lock file's first byte, through a handle that is never closed,
        // so it stays held for the whole process.
        LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range);
    }
    if (Flag(argc, argv, "--settings-unreadable"))
        CreateFileA("Kelvane.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (Flag(argc, argv, "--hold-boxes")) Standin_HoldMessageBoxes(1);
}

std::vector<int> Standin_GatedHookCounts() {
    std::vector<int> counts;
    StandinEntry e{};
    // Walks the journal from index 0 until Standin_JournalEntry reports no entry.
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        int attached = 0;
        int end = 0;
        // %n stores how many characters the scan consumed; end > 0 shows the scan got that far,
        // and the NUL test there rejects lines with text after it, so only exact hook-count lines
        // count.
        if (e.kind == kStandinDebugString && std::sscanf(e.text, "Kelvane: %d hooks attached\n%n", &attached, &end) == 1 &&
            e.text[end] == '\0' && end > 0)
            counts.push_back(attached);
    }
    return counts;
}
