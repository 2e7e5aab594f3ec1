// The settings file under the conditions a player's folder meets: two games writing it at once, a game ending in
// the middle of a write, a file that is a link to a profile kept elsewhere, a file start-up cannot use.
#include "startup/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hostapi/crc32.h"
#include "startup/settings.h"
#include "startup/settings_table.h"
#include "debug_output.h"
#include "game_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

// A child process of this program: writes one [Settings] key ("<key>|<path>"), switching it on and off, until
// killed.
constexpr char kWriterVariable[] = "KELVANE_TEST_KEEP_WRITING";
const bool kWriterChild = [] {
    char order[MAX_PATH + 64];
    const DWORD n = GetEnvironmentVariableA(kWriterVariable, order, sizeof order);
    if (n == 0 || n >= sizeof order) return false;
    char* bar = std::strchr(order, '|');
    if (bar == nullptr) return false;
    *bar = '\0';
    const SettingKey* row = FindSettingKey("Settings", order);
    for (bool on = false; row != nullptr; on = !on) {
        row->asBool() = on;
        WriteSetting(bar + 1, *row);
    }
    return true;
}();

class Writer {
public:
    Writer(const char* key, const std::string& path) {
        const std::string order = std::string(key) + "|" + path;
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=-*";
        SetEnvironmentVariableA(kWriterVariable, order.c_str());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        started_ = CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_);
        SetEnvironmentVariableA(kWriterVariable, nullptr);
    }
    ~Writer() { Kill(); }
    bool Started() const { return started_; }
    // Ends it at whatever point of its writing it is.
    void Kill() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 1);
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, 10000), WAIT_OBJECT_0);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        started_ = false;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Read as another program would, without keeping anyone from replacing the file.
std::string Bytes(const fs::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    for (DWORD got = 0; ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0;) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(fs::absolute(path).parent_path());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    if (const size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A settings file as a player keeps it: 51 sections, some five kilobytes.
std::string PlayersFile() {
    std::string text = "; Kelvane settings\r\n[Settings]\r\nShowKills=True\r\nShowItems=True\r\n";
    for (int s = 0; s < 50; ++s) {
        text += "[Mine" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 6; ++k) text += "Key" + std::to_string(k) + "=value " + std::to_string(s * 6 + k) + "\r\n";
    }
    return text;
}

enum class Kind { Plain, Symbolic, Hard };
const char* Name(Kind kind) { return kind == Kind::Plain ? "plain" : kind == Kind::Symbolic ? "symbolic" : "hard"; }

// "Kelvane.ini" as it stands in the game folder: the file itself, or a link to "profiles/Kelvane.ini".
class SettingsFileWriters : public GameFolderTest {
protected:
    SettingsFileWriters() : GameFolderTest("kv-settings-file-") {}

    static const SettingKey& Row(const char* key) { return *FindSettingKey("Settings", key); }
    static fs::path Profile(Kind kind) { return kind == Kind::Plain ? "Kelvane.ini" : "profiles/Kelvane.ini"; }

    void Make(Kind kind, const std::string& text) {
        Put(Profile(kind), text);
        if (kind == Kind::Hard) {
            ASSERT_TRUE(CreateHardLinkW(L"Kelvane.ini", L"profiles\\Kelvane.ini", nullptr)) << GetLastError();
        }
        // Wine's symbolic links are those of the Linux side, which its CreateSymbolicLinkW does not make.
        if (kind == Kind::Symbolic) {
            ASSERT_TRUE(OnLinux(L"/bin/ln -s profiles/Kelvane.ini Kelvane.ini", true));
        }
        ASSERT_TRUE(Linked(kind));
    }

    // Wine deletes the file that a symbolic link names, not the link.
    static void Unmake(Kind kind) {
        if (kind == Kind::Symbolic) {
            EXPECT_TRUE(OnLinux(L"/bin/rm Kelvane.ini", false));
        } else {
            DeleteFileW(L"Kelvane.ini");
        }
        fs::remove_all("profiles");
    }

    // Runs a command of the Linux side in this folder, until "Kelvane.ini" is listed or not: Wine gives no handle to
    // wait for.
    static bool OnLinux(const wchar_t* command, bool listed) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::wstring line = command;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        for (int i = 0; i < 500; ++i) {
            WIN32_FIND_DATAW found;
            const HANDLE search = FindFirstFileW(L"Kelvane.ini", &found);
            if (search != INVALID_HANDLE_VALUE) FindClose(search);
            if ((search != INVALID_HANDLE_VALUE) == listed) return true;
            Sleep(10);
        }
        return false;
    }

    // The game folder's name still leads to the profile.
    static bool Linked(Kind kind) {
        if (kind == Kind::Plain) return true;
        const HANDLE file = CreateFileW(L"Kelvane.ini", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        wchar_t final[MAX_PATH] = {};
        GetFinalPathNameByHandleW(file, final, MAX_PATH, 0);
        BY_HANDLE_FILE_INFORMATION info{};
        GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        if (kind == Kind::Hard) return info.nNumberOfLinks == 2 && Bytes("Kelvane.ini") == Bytes(Profile(kind));
        return std::wstring_view(final).ends_with(L"\\profiles\\Kelvane.ini");
    }

    // Every file of the game folder and of the profiles folder but the settings file and its lock.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {dir_, dir_ / "profiles"}) {
            if (!fs::exists(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name != "Kelvane.ini" && name != "Kelvane.ini.lock" && name != "profiles") found.push_back(name);
            }
        }
        return found;
    }
};

TEST_F(SettingsFileWriters, TwoGamesWritingAtOnceKeepTheWholeFile) {
    const std::string file = PlayersFile();
    ASSERT_GT(file.size(), 5000u);
    Put("Kelvane.ini", file);
    const std::string path = fs::absolute("Kelvane.ini").string();
    Writer kills("ShowKills", path);
    Writer items("ShowItems", path);
    ASSERT_TRUE(kills.Started() && items.Started());
    // Each round the file holds every line, each of the two keys with one of its values.
    bool killsWritten = false;
    bool itemsWritten = false;
    for (int round = 0; round < 100; ++round) {
        Sleep(20);
        const std::string now = Bytes("Kelvane.ini");
        killsWritten = killsWritten || now.find("ShowKills=False") != std::string::npos;
        itemsWritten = itemsWritten || now.find("ShowItems=False") != std::string::npos;
        const std::string whole =
            Replaced(Replaced(now, "ShowKills=False", "ShowKills=True"), "ShowItems=False", "ShowItems=True");
        if (whole != file) {
            ADD_FAILURE() << "round " << round << ": " << now.size() << " bytes:\n" << now.substr(0, 200);
            break;
        }
    }
    EXPECT_TRUE(killsWritten && itemsWritten);
    kills.Kill();
    items.Kill();

    // Their copies, wherever they were killed, are gone at the next write, which changes one key.
    ShowKills = false;
    ShowItems = true;
    ASSERT_TRUE(WriteSetting(SettingsFilePath, Row("ShowItems")));
    ASSERT_TRUE(WriteSetting(SettingsFilePath, Row("ShowKills")));
    EXPECT_EQ(Bytes("Kelvane.ini"), Replaced(file, "ShowKills=True", "ShowKills=False"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SettingsFileWriters, ALinkedFileIsWrittenThroughItsLink) {
    const std::string file = "; kept elsewhere\r\n[Settings]\r\nShowKills=True\r\nInfoBoxPosX=12\r\n[Mine]\r\nKept=1\r\n";
    for (const Kind kind : {Kind::Symbolic, Kind::Hard}) {
        SCOPED_TRACE(Name(kind));
        Make(kind, file);
        ShowKills = false;
        InfoBoxPosX = 7;
        EXPECT_TRUE(WriteSetting(SettingsFilePath, Row("ShowKills")));
        EXPECT_TRUE(WriteSetting(SettingsFilePath, Row("InfoBoxPosX")));
        EXPECT_EQ(Bytes(Profile(kind)), Replaced(Replaced(file, "ShowKills=True", "ShowKills=False"), "InfoBoxPosX=12",
                                                 "InfoBoxPosX=7"));
        EXPECT_TRUE(Linked(kind));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        Unmake(kind);
    }
}

// The game may go down while the settings window writes a key: whenever it does, the player's file is whole once the
// next game starts, and at once where the copy takes the file's place in one step.
TEST_F(SettingsFileWriters, AWriterKilledAtAnyMomentLeavesTheWholeFile) {
    std::string file = "; Kelvane settings\r\n[Settings]\r\nShowKills=True\r\n";
    for (int i = 0; i < 400; ++i) file += "Key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    file += "[Last]\r\nKept=1\r\n";
    for (const Kind kind : {Kind::Plain, Kind::Symbolic, Kind::Hard}) {
        Make(kind, file);
        const std::string path = fs::absolute("Kelvane.ini").string();
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(Name(kind)) + " " + std::to_string(round));
            Writer writer("ShowKills", path);
            ASSERT_TRUE(writer.Started());
            // Once it writes, at a different moment of its writing each round.
            const std::string start = Bytes(Profile(kind));
            int waited = 0;
            for (; waited < 20000 && Bytes(Profile(kind)) == start; waited += 2) Sleep(2);
            EXPECT_LT(waited, 20000) << "the writer never wrote";
            Sleep(round);
            writer.Kill();
            const auto expected = [&file](const std::string& after) {
                return after.find("ShowKills=False") == std::string::npos
                           ? file
                           : Replaced(file, "ShowKills=True", "ShowKills=False");
            };
            if (kind != Kind::Hard) {
                EXPECT_EQ(Bytes(Profile(kind)), expected(Bytes(Profile(kind))));
            }
            TidySettingsFile(SettingsFilePath);
            EXPECT_EQ(Bytes(Profile(kind)), expected(Bytes(Profile(kind))));
            EXPECT_TRUE(Linked(kind));
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
        Unmake(kind);
    }
}

// The name under which a writer keeps the whole new text of a hard-linked file aside while it writes it in place.
std::string KeptTextName(const std::string& text, const char* stem = "Kelvane.ini.77.1") {
    char name[64];
    std::snprintf(name, sizeof name, "%s.%08lx.new", stem, static_cast<unsigned long>(Crc32(text.data(), text.size())));
    return name;
}

// What a killed writer left: its copies go unread, and a whole new text that it was writing into a hard-linked file
// is written, by the next start or the next write. Every other file beside it is someone else's and stays as it is:
// an installer's "Kelvane.ini.new" above all.
TEST_F(SettingsFileWriters, WhatAKilledWriterLeftIsFinishedOrRemoved) {
    const std::string file = "[Settings]\r\nShowKills=True\r\n[Mine]\r\nKept=1\r\n";
    Put("Kelvane.ini", file);
    Put("Kelvane.ini.4242.7.tmp", "[Settings]\r\nShowKills=Fa");
    Put("Kelvane.ini.tmp", "[Settings]\r\n");
    SetFileAttributesW(L"Kelvane.ini.tmp", FILE_ATTRIBUTE_READONLY);
    Put("Kelvane.ini.bak", "the player's");
    Put("Kelvane.ini.1.tmp", "the player's too");
    Put("Kelvane.ini.new", "[Settings]\r\nShowKills=False\r\n; an installer's default\r\n");
    Put("Kelvane.ini.4242.8.0badf00d.new", "[Settings]\r\n");  // a name like ours, for a file with one name
    DebugOutput output;
    TidySettingsFile(SettingsFilePath);
    EXPECT_EQ(Bytes("Kelvane.ini"), file);
    std::vector<std::string> left = Leftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Kelvane.ini.1.tmp", "Kelvane.ini.bak", "Kelvane.ini.new",
                                              "Kelvane.ini.tmp"}));
    EXPECT_EQ(Bytes("Kelvane.ini.new"), "[Settings]\r\nShowKills=False\r\n; an installer's default\r\n");
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"Kelvane: ./Kelvane.ini: a change that a game ending in the "
                                                       "middle of its write had left unfinished is dropped (the file "
                                                       "has one name now); the file stays as it is\n"});
    // Written to, the file is still the player's and nothing else is touched.
    ShowKills = false;
    EXPECT_TRUE(WriteSetting(SettingsFilePath, Row("ShowKills")));
    EXPECT_EQ(Bytes("Kelvane.ini"), Replaced(file, "ShowKills=True", "ShowKills=False"));
    std::vector<std::string> after = Leftovers();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, left);
    // And without a settings file, an installer's new one is not removed either.
    DeleteFileW(L"Kelvane.ini");
    TidySettingsFile(SettingsFilePath);
    EXPECT_EQ(Bytes("Kelvane.ini.new"), "[Settings]\r\nShowKills=False\r\n; an installer's default\r\n");
    SetFileAttributesW(L"Kelvane.ini.tmp", FILE_ATTRIBUTE_NORMAL);
    for (const std::string& name : left) DeleteFileA(name.c_str());

    // A hard-linked file cut in the middle of its write in place.
    const std::string next = Replaced(file, "Kept=1", "Kept=2");
    Make(Kind::Hard, next.substr(0, 20));
    Put(KeptTextName(next), next);
    Put("Kelvane.ini.77.1.tmp", next);
    output.Clear();
    TidySettingsFile(SettingsFilePath);
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), next);
    EXPECT_TRUE(Linked(Kind::Hard));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    const std::vector<std::string> finished = {
        "Kelvane: ./Kelvane.ini: a change that a game ending in the middle of its write had left unfinished is "
        "written\n"};
    EXPECT_EQ(output.Lines(), finished);

    // The same, found by a write.
    Put("Kelvane.ini", next.substr(0, 20));
    Put(KeptTextName(next), next);
    output.Clear();
    ShowKills = false;
    EXPECT_TRUE(WriteSetting(SettingsFilePath, Row("ShowKills")));
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), Replaced(next, "ShowKills=True", "ShowKills=False"));
    EXPECT_TRUE(Linked(Kind::Hard));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(output.Lines(), finished);

    // A kept text that is not whole is never written.
    const std::string cut = next.substr(0, 20);
    Put("Kelvane.ini", cut);
    Put(KeptTextName(next), next.substr(0, 30));
    output.Clear();
    TidySettingsFile(SettingsFilePath);
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), cut);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"Kelvane: ./Kelvane.ini: a change that a game ending in the "
                                                       "middle of its write had left unfinished is dropped (it is not "
                                                       "whole); the file stays as it is\n"});

    // One that cannot be written now is said, and stays for the next try.
    Put(KeptTextName(next), next);
    const HANDLE held = CreateFileW(L"Kelvane.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    output.Clear();
    TidySettingsFile(SettingsFilePath);
    CloseHandle(held);
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), cut);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{KeptTextName(next)});
    // Every write waits for it meanwhile: the player is told which file to delete to write again.
    const std::vector<std::string> named = output.Holding("\\" + KeptTextName(next) + " holds a change");
    ASSERT_EQ(named.size(), 1u) << testing::PrintToString(output.Lines());
    EXPECT_TRUE(named[0].starts_with("Kelvane: ./Kelvane.ini: ")) << named[0];
    EXPECT_TRUE(named[0].ends_with(" holds a change that a game ending in the middle of its write had left "
                                   "unfinished, which cannot be written (error 32); nothing else is written until it "
                                   "is, at a later write, or until that file is deleted\n"))
        << named[0];
    EXPECT_EQ(output.Lines().size(), 1u);
    TidySettingsFile(SettingsFilePath);
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), next);
    Unmake(Kind::Hard);
}

// A kept text is a change to the file as its writer found it: a file written since, to hold more than a beginning
// of that text (and the zeros a power cut leaves after it), is the player's edit and stays as they left it.
TEST_F(SettingsFileWriters, AKeptTextNeverUndoesThePlayersEdit) {
    const std::string before = "[Settings]\r\nShowKills=True\r\n[Mine]\r\nKept=1\r\n";
    const std::string next = Replaced(before, "ShowKills=True", "ShowKills=False");
    const std::string edited = Replaced(before, "Kept=1", "Kept=2");
    struct Case {
        const char* what;
        std::string file;
        bool writtenAfter;  // than the kept text
        bool finished;
    };
    const Case cases[] = {
        {"edited by the player after the game ended", edited, true, false},
        {"as the writer found it", before, false, true},
        {"cut in the middle of the write", next.substr(0, 17), true, true},
        {"cut by a power cut that left zeros", next.substr(0, 17) + std::string(29, '\0'), true, true},
        {"edited, and zeros after", edited + std::string(29, '\0'), true, false},
        {"emptied by the write", "", true, true},
        {"written whole, the kept text not yet removed", next, true, true},
    };
    const auto setWritten = [](const std::string& name, const FILETIME& time) {
        const HANDLE file = CreateFileA(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(Kind::Hard, c.file);
        Put(KeptTextName(next), next);
        FILETIME kept{};
        GetSystemTimeAsFileTime(&kept);
        ULARGE_INTEGER at{{kept.dwLowDateTime, kept.dwHighDateTime}};
        at.QuadPart = c.writtenAfter ? at.QuadPart + 600000000ull : at.QuadPart - 600000000ull;  // a minute
        setWritten(KeptTextName(next), kept);
        setWritten("Kelvane.ini", FILETIME{at.LowPart, at.HighPart});
        DebugOutput output;
        TidySettingsFile(SettingsFilePath);
        EXPECT_EQ(Bytes(Profile(Kind::Hard)), c.finished ? next : c.file);
        EXPECT_TRUE(Linked(Kind::Hard));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(output.Lines(), std::vector<std::string>{
                                      c.finished ? "Kelvane: ./Kelvane.ini: a change that a game ending in the middle "
                                                   "of its write had left unfinished is written\n"
                                                 : "Kelvane: ./Kelvane.ini: a change that a game ending in the middle "
                                                   "of its write had left unfinished is dropped (the file was changed "
                                                   "after it); the file stays as it is\n"});
        Unmake(Kind::Hard);
    }

    // A kept text that cannot be removed is named, for the player to delete.
    Make(Kind::Hard, next.substr(0, 17));
    Put(KeptTextName(next), next);
    const HANDLE held = CreateFileA(KeptTextName(next).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DebugOutput output;
    TidySettingsFile(SettingsFilePath);
    CloseHandle(held);
    EXPECT_EQ(Bytes(Profile(Kind::Hard)), next);
    const std::vector<std::string> named = output.Holding("\\" + KeptTextName(next) + ", left by a game");
    ASSERT_EQ(named.size(), 1u) << testing::PrintToString(output.Lines());
    EXPECT_TRUE(named[0].ends_with(", left by a game that ended while writing, cannot be removed (error 32); it may "
                                   "be deleted\n"))
        << named[0];
    DeleteFileA(KeptTextName(next).c_str());
    Unmake(Kind::Hard);
}

TEST_F(SettingsFileWriters, AWriterGivesUpWhenAnotherKeepsTheFileTooLong) {
    const std::string file = "[Settings]\r\nShowKills=True\r\n";
    Put("Kelvane.ini", file);
    const HANDLE other = CreateFileW(L"Kelvane.ini.lock", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED range{};
    ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range));
    DebugOutput output;
    ShowKills = false;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(WriteSetting(SettingsFilePath, Row("ShowKills")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited + 20, kSettingsLockWaitMs);
    EXPECT_LT(waited, kSettingsLockWaitMs + 1000);
    EXPECT_EQ(Bytes("Kelvane.ini"), file);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"Kelvane: ./Kelvane.ini stayed locked by another writer for "
                                                       "2000 ms: [Settings] ShowKills is not written\n"});
    UnlockFileEx(other, 0, 1, 0, &range);
    CloseHandle(other);
    EXPECT_TRUE(WriteSetting(SettingsFilePath, Row("ShowKills")));
    EXPECT_EQ(Bytes("Kelvane.ini"), Replaced(file, "ShowKills=True", "ShowKills=False"));
}

class SettingsFileAtStart : public GameFolderTest {
protected:
    SettingsFileAtStart() : GameFolderTest("kv-settings-start-") {}
};

// Start-up says why every setting has its default; a file whose text is read says nothing.
TEST_F(SettingsFileAtStart, SaysWhyNoSettingIsRead) {
    const auto utf16 = [](const std::string& text) {
        std::string out;
        for (const char c : text) out += {c, '\0'};
        return out;
    };
    std::string binary;
    for (int i = 0; i < 600; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    const std::string kept = "[Settings]\r\nShowKills=False\r\n";
    const std::string defaults = "every setting has its default\n";
    struct Case {
        const char* what;
        std::string bytes;  // none: no file
        bool folder;
        bool heldByAnother;
        std::string said;
    };
    const Case cases[] = {
        {"missing", "", false, false, "Kelvane: no Kelvane.ini in the game folder: " + defaults},
        {"held by a program that lets nobody read it", kept, false, true,
         "Kelvane: ./Kelvane.ini cannot be read (error 32): " + defaults},
        {"a folder", "", true, false, "Kelvane: ./Kelvane.ini cannot be read (error 5): " + defaults},
        {"UTF-16 without its byte-order mark", utf16(kept), false, false,
         "Kelvane: ./Kelvane.ini was not understood (a NUL byte at offset 1): it is read as ANSI text, or as UTF-8 or "
         "UTF-16 after a byte-order mark; " + defaults},
        {"binary", binary, false, false,
         "Kelvane: ./Kelvane.ini was not understood (a NUL byte at offset 0): it is read as ANSI text, or as UTF-8 or "
         "UTF-16 after a byte-order mark; " + defaults},
        {"UTF-8 that is not", "\xEF\xBB\xBF\xFF\xFE\xC3(", false, false,
         "Kelvane: ./Kelvane.ini was not understood (bytes that are no text in its encoding): it is read as ANSI text, "
         "or as UTF-8 or UTF-16 after a byte-order mark; " + defaults},
        {"a NUL byte after its settings", kept + std::string("\0[Mine]\r\n", 9), false, false, ""},
        {"text", kept, false, false, ""},
        {"empty", "", false, false, ""},
        {"UTF-16 with its byte-order mark", "\xFF\xFE" + utf16(kept), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool missing = std::string_view(c.what) == "missing";
        if (c.folder) fs::create_directory("Kelvane.ini");
        else if (!missing) Put("Kelvane.ini", c.bytes);
        const HANDLE held = c.heldByAnother ? CreateFileW(L"Kelvane.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                                            : INVALID_HANDLE_VALUE;
        DebugOutput output;
        ReportUnusableSettingsFile(SettingsFilePath);
        EXPECT_EQ(output.Lines(), c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said});
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        fs::remove_all("Kelvane.ini");
    }
}

}  // namespace
