// Text helpers: conversions that must never throw inside a hook, digit grouping,
// file-name filtering, replacement and case folding.
#include "hostapi/text_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds a wide string one code unit at a time, so expected results can hold U+FFFD, lone
// surrogates and values 0x80..0xFF as plain numbers.
std::wstring Units(std::initializer_list<unsigned> units)
{
    std::wstring s;
    for (unsigned u : units)
        s.push_back(static_cast<wchar_t>(u));
    return s;
}

// Turns each unit into four uppercase hex digits and a space, so a failing comparison shows the
// code units. The cast through uint16_t keeps only the low 16 bits: 0xD83D prints as "D83D ".
std::string Hex(std::wstring_view s)
{
    std::string out;
    // "FFFF " plus the terminator is 6 characters, which fits in 8.
    char buf[8];
    for (wchar_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(static_cast<uint16_t>(c)));
        out += buf;
    }
    return out;
}

} // namespace

// Bytes 0x80..0xFF must become units 0x0080..0x00FF, e.g. "\xE9" to 0x00E9, and not a
// sign-extended value. The embedded NUL case shows that the length comes from the std::string and
// not from a terminator.
TEST(ToWideString, WidensEachByteWithoutSignExtension)
{
    const struct {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"", L""},
        {"Mods", L"Mods"},
        {"\x7F", Units({0x7F})},
        {"\x80", Units({0x80})},
        {"a\xE9z", Units({'a', 0xE9, 'z'})},
        {"\xFF", Units({0xFF})},
        {std::string("a\0b", 3), Units({'a', 0, 'b'})},
    };
    for (const auto& c : cases) {
        // The stale text is longer than every input, so a result that only overwrites a prefix or
        // appends would leave visible leftovers.
        std::wstring out = L"previous contents that are longer";
        ToWideString(out, c.in);
        EXPECT_EQ(Hex(out), Hex(c.out)) << "input of " << c.in.size() << " bytes";
    }
}

TEST(Utf8ToWide, DecodesOneToFourByteSequences)
{
    const struct {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"", L""},
        {"A", L"A"},
        {"\xC3\xA9", Units({0xE9})},                  // é
        {"\xE2\x82\xAC", Units({0x20AC})},            // €
        {"\xEF\xBF\xBF", Units({0xFFFF})},
        {"\xF0\x90\x80\x80", Units({0xD800, 0xDC00})}, // U+10000
        {"\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})}, // U+1F600
        {"\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})}, // U+10FFFF
        {"x\xC3\xA9y", Units({'x', 0xE9, 'y'})},
    };
    for (const auto& c : cases) {
        // Utf8ToWide must replace this text, not add to it.
        std::wstring out = L"stale";
        Utf8ToWide(out, c.in);
        EXPECT_EQ(Hex(out), Hex(c.out)) << "input: " << c.in;
    }
}

// Malformed text from files or other players must not end the game: each maximal
// ill-formed subsequence becomes one U+FFFD and decoding goes on.
TEST(Utf8ToWide, SubstitutesReplacementCharacterForMalformedInput)
{
    // Each case's count of R follows the well-formed byte ranges. "\xC0" can never lead, so C0 AF
    // gives two. E0 needs a second byte in A0..BF and ED needs one in 80..9F, so E0 80 AF and ED
    // A0 80 give three. F4 needs 80..8F, so F4 90 80 80 gives four. "\xE2\x82" is a valid prefix
    // cut short, so it gives one.
    constexpr unsigned R = 0xFFFD;
    const struct {
        const char* what;
        std::string in;
        std::wstring out;
    } cases[] = {
        {"lone continuation", "a\x80z", Units({'a', R, 'z'})},
        {"truncated at end", "a\xE2\x82", Units({'a', R})},
        {"truncated before ASCII", "\xE2\x82z", Units({R, 'z'})},
        {"truncated before lead", "\xC3\xC3\xA9", Units({R, 0xE9})},
        {"overlong two-byte", "\xC0\xAF", Units({R, R})},
        {"overlong three-byte", "\xE0\x80\xAF", Units({R, R, R})},
        {"UTF-8 encoded surrogate", "\xED\xA0\x80", Units({R, R, R})},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Units({R, R, R, R})},
        {"invalid lead bytes", "\xF5\xFE\xFF", Units({R, R, R})},
        {"four-byte truncated", "\xF0\x9F\x98", Units({R})},
    };
    for (const auto& c : cases) {
        std::wstring out;
        // The call sits inside EXPECT_NO_THROW, so a thrown exception fails only this case and the
        // loop goes on.
        EXPECT_NO_THROW(Utf8ToWide(out, c.in)) << c.what;
        EXPECT_EQ(Hex(out), Hex(c.out)) << c.what;
    }
}

TEST(WideToUtf8, EncodesPairsAndReplacesUnpairedSurrogates)
{
    const struct {
        const char* what;
        std::wstring in;
        std::string out;
    } cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"Kelvane", "Kelvane"},
        {"two-byte", Units({0xE9}), "\xC3\xA9"},
        {"three-byte", Units({0x20AC}), "\xE2\x82\xAC"},
        {"surrogate pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"high surrogate at end", Units({'a', 0xD83D}), "a\xEF\xBF\xBD"},
        {"lone low surrogate", Units({0xDE00, 'b'}), "\xEF\xBF\xBD" "b"},
        {"high then non-low", Units({0xD83D, 'c'}), "\xEF\xBF\xBD" "c"},
        {"two highs then low", Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    // The result must be 0 even when surrogates were replaced, so replacing a surrogate does not
    // count as failure. In "two highs then low", the first high is unpaired and becomes EF BF BD,
    // and the second pairs with the low.
    for (const auto& c : cases) {
        std::string out = "stale";
        int result = -1;
        EXPECT_NO_THROW(result = WideToUtf8(c.in, out)) << c.what;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(WideToUtf8, RoundTripsEveryCodePoint)
{
    std::wstring all;
    // Covers every scalar value from U+0001 to U+10FFFF and skips D800..DFFF, which are not scalar
    // values by themselves.
    for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (cp < 0x10000) {
            all.push_back(static_cast<wchar_t>(cp));
        } else {
            // Worked example for U+1F600: cp - 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D;
            // 0xF600 & 0x3FF = 0x200 gives 0xDE00.
            all.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    std::string utf8;
    WideToUtf8(all, utf8);

    // The platform's own encoder is the oracle.
    const int n = WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), nullptr, 0, nullptr, nullptr);
    std::string expected(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), expected.data(), n, nullptr, nullptr);
    // Uses ASSERT_TRUE with == so that a failure does not print two multi-megabyte strings. It
    // also stops the test before the round trip.
    ASSERT_TRUE(utf8 == expected);

    std::wstring back;
    Utf8ToWide(back, utf8);
    EXPECT_TRUE(back == all);
}

TEST(CompareFast, GivesTheDifferenceOfTheFirstUnequalByte)
{
    // 19 bytes are two groups of 8 plus a 3-byte tail, which matches the positions named in the
    // case comments.
    const std::string base = "0123456789abcdefXYZ";
    const struct {
        size_t pos; // where b differs from a (npos: equal)
        char byte;  // b's byte there
        uint32_t n;
        int expected;
    } cases[] = {
        {std::string::npos, 0, 0, 0},
        {std::string::npos, 0, 19, 0},
        {0, '1', 0, 0},          // n = 0 reads nothing
        {0, '1', 19, '0' - '1'},
        {6, '0', 19, '6' - '0'}, // inside the first group
        {7, 'z', 19, '7' - 'z'}, // last byte of the first group
        {8, '0', 19, '8' - '0'}, // first byte of the second group
        {9, '0', 19, '9' - '0'},
        {15, '0', 19, 'f' - '0'},
        {18, 'A', 19, 'Z' - 'A'}, // in the byte-by-byte tail
        {18, 'A', 18, 0},         // the difference lies beyond n
        {8, '\x80', 19, '8' - 0x80}, // bytes compared as 0..255
        {3, '\xFF', 8, '3' - 0xFF},
    };
    for (const auto& c : cases) {
        std::string b = base;
        if (c.pos != std::string::npos)
            b[c.pos] = c.byte;
        EXPECT_EQ(CompareFast(base.data(), b.data(), c.n), c.expected) << "pos " << c.pos << " n " << c.n;
        if (c.expected != 0) {
            // Swapping the arguments must negate the exact value, not just flip the sign.
            EXPECT_EQ(CompareFast(b.data(), base.data(), c.n), -c.expected) << "swapped, pos " << c.pos;
        }
    }
}

// Texts ending right before an inaccessible page: any read past n faults.
TEST(CompareFast, ReadsNothingBeyondTheCount)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // Four pages; pages 1 and 3 are then made inaccessible. a ends right before page 1 and b right
    // before page 3, so a read of even one byte past n faults.
    auto* mem = static_cast<char*>(VirtualAlloc(nullptr, 4 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(mem, nullptr);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(mem + page, page, PAGE_NOACCESS, &old));
    ASSERT_TRUE(VirtualProtect(mem + 3 * page, page, PAGE_NOACCESS, &old));
    char* endA = mem + page;
    char* endB = mem + 3 * page;
    // n from 0 to 21 covers zero bytes, part of a group, whole groups and tails.
    for (uint32_t n = 0; n <= 21; ++n) {
        char* a = endA - n;
        char* b = endB - n;
        // Each pass starts one byte earlier and rewrites all n bytes, so the 'A' left at the last
        // byte by the previous pass is overwritten.
        for (uint32_t i = 0; i < n; ++i)
            a[i] = b[i] = static_cast<char>('a' + i);
        EXPECT_EQ(CompareFast(a, b, n), 0) << n;
        if (n > 0) {
            b[n - 1] = 'A';
            // Only the last byte differs, so the compare must reach it. For example, n = 1 gives
            // 'a' - 'A' = 32.
            EXPECT_EQ(CompareFast(a, b, n), ('a' + static_cast<int>(n) - 1) - 'A') << n;
        }
    }
    // Size 0 with MEM_RELEASE frees the whole reservation, including the inaccessible pages.
    VirtualFree(mem, 0, MEM_RELEASE);
}

TEST(FormatThousands, GroupsDigitsWithTheCurrentSeparator)
{
    const struct {
        int32_t value;
        wchar_t separator;
        std::wstring out;
    } cases[] = {
        {0, L',', L"0"},
        {7, L',', L"7"},
        {-1, L',', L"-1"},
        {999, L',', L"999"},
        {1000, L',', L"1,000"},
        {-123, L',', L"-123"},
        {-1234, L',', L"-1,234"},
        {100000, L',', L"100,000"},
        {-100000, L',', L"-100,000"},
        {1234567, L',', L"1,234,567"},
        {INT32_MAX, L',', L"2,147,483,647"},
        {INT32_MIN, L',', L"-2,147,483,648"},
        {1234567, L'.', L"1.234.567"},
        {-999999, L'.', L"-999.999"},
    };
    // ThousandsSeparator is shared state, so it is restored afterwards; SeparatorIsACommaAtLoad
    // expects the comma.
    const wchar_t saved = ThousandsSeparator.load();
    for (const auto& c : cases) {
        ThousandsSeparator = c.separator;
        std::wstring out = L"stale";
        FormatThousands(c.value, out);
        EXPECT_EQ(out, c.out) << c.value;
    }
    ThousandsSeparator = saved;
}

// Every value gives the very text the runtime's "%.0f" gives: the health texts print their percentages this way.
TEST(FormatRounded, WritesWhatPercentZeroFWrites)
{
    // 0.49999999999999994 is the largest double below 0.5 and must print "0". Adding 0.5 and
    // truncating would give 1, because that sum rounds to 1.0. -0.0 and -0.4 print "-0" under
    // "%.0f".
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 3.5, 0.49999999999999994, 0.5000000000000001, 49.5, 66.5,
                                  99.5, 100.0, 33.333333, 1e9 + 0.5, 2147483647.5, 4294967296.5,
                                  4503599627370495.5, 9007199254740991.0, 9007199254740992.0, 1e20, 1e300,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), -0.4, -1.5, -2.5, -1e300};
    // Percentages as the health texts compute them, and halves up to a million.
    for (const float maximum : {1.0f, 7.0f, 800.0f, 1000.0f, 1500.0f, 12345.0f})
        for (int life = 0; life <= 20000; ++life)
            values.push_back(static_cast<float>(life / static_cast<double>(maximum) * 100.0));
    for (int k = 0; k < 1000000; k += 7)
        values.push_back(k + 0.5);
    for (const double v : values) {
        wchar_t expected[kRoundedTextCapacity];
        std::swprintf(expected, kRoundedTextCapacity, L"%.0f", v);
        wchar_t out[kRoundedTextCapacity];
        // DBL_MAX prints as 309 digits, so both buffers depend on kRoundedTextCapacity holding
        // that many digits plus the terminator. The returned count must equal the text's length.
        const size_t n = FormatRounded(v, out);
        ASSERT_EQ(std::wstring(out), std::wstring(expected)) << v;
        ASSERT_EQ(n, std::wcslen(expected)) << v;
    }
    wchar_t out[kRoundedTextCapacity];
    FormatRounded(2.5, out);
    EXPECT_EQ(std::wstring(out), L"2");  // halves go to the even neighbour
    FormatRounded(99.5, out);
    EXPECT_EQ(std::wstring(out), L"100");
}

TEST(FormatThousands, SeparatorIsACommaAtLoad)
{
    EXPECT_EQ(ThousandsSeparator.load(), L',');
}

TEST(SanitizeFileNameChar, ReplacesEveryCharacterWindowsRejects)
{
    const std::string rejected = "\\/:?\"<>|*";
    // Looping over int and casting to char also reaches the negative char values of bytes
    // 0x80..0xFF, which must pass through unchanged.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool bad = c < 0x20 || rejected.find(ch) != std::string::npos;
        EXPECT_EQ(SanitizeFileNameChar(ch), bad ? '_' : ch) << "character " << c;
    }
}

// A name made of every printable and control character can be created once sanitised.
TEST(SanitizeFileNameChar, SanitisedNameCanBeCreated)
{
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    std::string name = "kv_sanitize_";
    // Starts at 1, because a NUL would end the path that CreateFileA reads from c_str().
    for (int c = 1; c < 0x7F; ++c)
        name.push_back(SanitizeFileNameChar(static_cast<char>(c)));
    name += ".txt";
    const std::string path = std::string(folder) + name;
    // GetTempPathA returns a path ending in a backslash, so the name can be appended directly.
    // CREATE_ALWAYS with no sharing makes creation itself the check.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name << " error " << GetLastError();
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce)
{
    const struct {
        std::string s, from, to, out;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, // inserted text is not searched again
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"abc", "", "zz", "abc"}, // empty search text: unchanged, and it returns
        {"", "", "zz", ""},
        {"a.b.c", ".", "", "abc"},
        {"{^w}x{^w}", "{^w}", "{^y}", "{^y}x{^y}"},
        {"aXbXc", "X", "XX", "aXXbXXc"},
        {"abab", "ab", "b", "bb"},
    };
    for (const auto& c : cases) {
        std::string s = c.s;
        ReplaceAll(s, c.from, c.to);
        EXPECT_EQ(s, c.out) << "'" << c.s << "' '" << c.from << "' -> '" << c.to << "'";
    }
}

TEST(ReplaceAll, SearchTextMayBeTheStringItself)
{
    std::string s = "abc";
    // s is both the string being changed and the search text, so the search text is the object
    // being modified. One replacement must result.
    ReplaceAll(s, s, s + s);
    EXPECT_EQ(s, "abcabc");
}

TEST(EqualsIgnoreCase, FoldsOnlyAsciiLetters)
{
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Mods", "MODS", true},
        {"mods", "MoDs", true},
        {"", "", true},
        {"Mods", "Mod", false},
        {"Mod", "Mods", false},
        {"", "a", false},
        {"[", "{", false},   // differ by 0x20 but are not letters
        {"@", "`", false},
        {"\xC9", "\xE9", false}, // Latin-1 É and é: only A-Z fold
        {"\xE9", "\xE9", true},
        {"x\xFF", "X\xFF", true},
        {"\xFF", "\x7F", false},
    };
    // Another module of the process may switch the C library's locale to one that folds Latin-1 letters.
    struct RestoreLocale {
        // The pointer setlocale returns can be overwritten by the next setlocale call, so its text
        // is copied. The destructor restores the locale even when an ASSERT returns early.
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~RestoreLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    } restore;
    // In a 1252 locale the C library's own case functions fold É and é, yet the results must not
    // change.
    for (const char* locale : {"C", "German_Germany.1252"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const auto& c : cases) {
            EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << locale << ": '" << c.a << "' vs '" << c.b << "'";
            // EqualsNoCase takes begin and end pointer pairs and must agree with EqualsIgnoreCase
            // on every case.
            EXPECT_EQ(EqualsNoCase(c.a.data(), c.a.data() + c.a.size(), c.b.data(), c.b.data() + c.b.size()),
                      c.equal);
        }
    }
}

TEST(FixedWideText, CutsWhatDoesNotFitAndStaysTerminated)
{
    FixedWideText<8> text;  // seven units and the terminator
    // "Fire" is 4 units and the widened bytes "\xE9xy" are 3, which fills all 7 places, so "never"
    // adds nothing.
    text.Append(L"Fire").AppendBytes("\xE9xy").Append(L"never");
    EXPECT_EQ(text.view(), Units({'F', 'i', 'r', 'e', 0xE9, 'x', 'y'}));
    EXPECT_EQ(text.c_str()[7], L'\0');
    text.Append(L"more");
    EXPECT_EQ(text.size(), 7u);

    // Numbers as "%d" and "%x" write them, cut like any other text.
    FixedWideText<32> numbers;
    // The whole text is 20 units and fits in 31. AppendHex writes lowercase with no prefix, and 0
    // is written as "0".
    numbers.AppendDecimal(INT_MIN).Append(L" ").AppendDecimal(0).Append(L" ").AppendHex(0xBEEF).Append(L" ");
    numbers.AppendHex(0);
    EXPECT_EQ(numbers.view(), L"-2147483648 0 beef 0");
    FixedWideText<4> cut;
    // Only the leading three digits fit beside the terminator.
    cut.AppendDecimal(123456);
    EXPECT_EQ(cut.view(), L"123");
}
