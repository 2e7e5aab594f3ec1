// File queries and local-time stamps, against real files under the platform's API.
#include "hostapi/file_util.h"
#include "hostapi/time_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// Each process gets its own folder under the temp path, so concurrent runs do not share files. A
// folder left over from an earlier run with the same process id is accepted.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        folder_ = std::string(temp) + "kv_file_util_" + std::to_string(GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }

    // Files go first, then sub, then the folder itself, since RemoveDirectoryA fails on a folder
    // that is not empty. Failures are ignored.
    void TearDown() override
    {
        for (const std::string& f : created_)
            DeleteFileA(f.c_str());
        RemoveDirectoryA((folder_ + "sub").c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // Written in binary mode, so the file size equals content.size(). The path is recorded even if
    // opening failed, so TearDown still tries it.
    std::string Write(const char* name, const std::string& content)
    {
        const std::string path = folder_ + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
        created_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> created_;
};

} // namespace

TEST_F(FileUtilTest, ExistenceAndSizeOfFilesFoldersAndMissingPaths)
{
    const std::string sub = folder_ + "sub";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    // A folder (sub) and the empty path both count as missing with size -1, the same as absent
    // files. 70000 checks a size above 0xFFFF.
    const struct {
        std::string path;
        bool exists;
        int64_t size;
    } cases[] = {
        {Write("empty.txt", ""), true, 0},
        {Write("five.txt", "12345"), true, 5},
        {Write("big.bin", std::string(70000, 'x')), true, 70000},
        {folder_ + "missing.txt", false, -1},
        {folder_ + "nofolder\\missing.txt", false, -1},
        {sub, false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(GetFileSizeByName(c.path), c.size) << c.path;
    }
}

// A log that is still open for writing elsewhere can be measured.
TEST_F(FileUtilTest, SizeOfAFileOpenForWriting)
{
    const std::string path = Write("open.log", "");
    // Sharing read and write lets the query by name open the file while this handle writes; the 10
    // bytes must show without closing.
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(GetFileSizeByName(path), 10);
    CloseHandle(writer);
}

// A file locked without sharing cannot be opened: both fold that into "no".
TEST_F(FileUtilTest, ExclusivelyLockedFileCountsAsUnreadable)
{
    const std::string path = Write("locked.txt", "abc");
    // Share mode 0 makes every other open fail, so both queries say no until CloseHandle, after
    // which they give 3 and true.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSizeByName(path), -1);
    EXPECT_FALSE(FileExists(path));
    CloseHandle(lock);
    EXPECT_EQ(GetFileSizeByName(path), 3);
    EXPECT_TRUE(FileExists(path));
}

namespace {

// Seconds between a stamp's fields and the platform's local time now.
int64_t SecondsFromNow(int year, int month, int day, int hour, int minute, int second)
{
    // Both times go through FileTimeToSystemTime's opposite as local fields with no zone shift.
    // Subtracting 100-nanosecond ticks and dividing by 10,000,000 gives seconds, so a stamp of
    // 12:00:00 read at 12:00:01 gives 1.
    SYSTEMTIME stamp{};
    stamp.wYear = static_cast<WORD>(year);
    stamp.wMonth = static_cast<WORD>(month);
    stamp.wDay = static_cast<WORD>(day);
    stamp.wHour = static_cast<WORD>(hour);
    stamp.wMinute = static_cast<WORD>(minute);
    stamp.wSecond = static_cast<WORD>(second);
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME a, b;
    EXPECT_TRUE(SystemTimeToFileTime(&stamp, &a));
    EXPECT_TRUE(SystemTimeToFileTime(&now, &b));
    // Joins the high and low 32-bit halves into one tick count.
    const auto ticks = [](FILETIME t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(b) - ticks(a)) / 10000000;
}

} // namespace

TEST(TimeStamps, AreTheLocalTimeInTheirFormats)
{
    const std::string stamp = TimestampForFileName();
    std::smatch m;
    // The format is YYYY-MM-DD_HH_MM_SS. The stamp is taken before "now", so it lags by 0 to 2
    // seconds.
    ASSERT_TRUE(std::regex_match(stamp, m, std::regex(R"((\d{4})-(\d\d)-(\d\d)_(\d\d)_(\d\d)_(\d\d))"))) << stamp;
    const int64_t off = SecondsFromNow(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                                       std::stoi(m[5]), std::stoi(m[6]));
    EXPECT_GE(off, 0) << stamp;
    EXPECT_LE(off, 2) << stamp;

    const std::string clock = TimeOfDayString();
    ASSERT_TRUE(std::regex_match(clock, m, std::regex(R"((\d\d):(\d\d):(\d\d))"))) << clock;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int64_t secondsOfDay = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    const int64_t stamped = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
    // Adding 86400 before the modulo covers midnight: a stamp of 23:59:59 read at 00:00:01 gives
    // (1 - 86399 + 86400) % 86400 = 2.
    const int64_t diff = (secondsOfDay - stamped + 86400) % 86400;
    EXPECT_LE(diff, 2) << clock;
}
