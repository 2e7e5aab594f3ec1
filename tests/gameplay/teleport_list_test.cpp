// The teleport list's file: reading (malformed records among good ones), the lines it writes, the built-in places
// of a missing file, a file that cannot be read, "Save Pos." and the character information file, against a small
// scripted game in a folder of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../standin/import_patch.h"
#include "../startup/debug_output.h"
#include "../startup/game_folder_fixture.h"
#include "gameplay/teleport_list.h"
#include "hostapi/host_functions.h"
#include "hostapi/text_util.h"
#include "startup/cross_thread_flags.h"

namespace {

// A TeleportLocation's display name, name and coordinates as a plain value, so whole lists compare
// with == and a failed comparison shows every field.
struct Place {
    std::wstring displayName;
    std::string name;
    float x, y, z;
    bool operator==(const Place&) const = default;
};

// Copies each place in list order, so the order the reader or the game kept is part of what the
// tests compare.
std::vector<Place> Places(const std::list<TeleportLocation>& list) {
    std::vector<Place> out;
    for (const TeleportLocation& p : list) out.push_back({p.displayName, p.name, p.x, p.y, p.z});
    return out;
}

// A whole file's bytes, read in one piece.
TeleportListFile ParseTeleportList(std::string_view bytes) {
    TeleportListReader reader;
    reader.feed(bytes);
    // finish hands back the reader's file by reference; it is moved into the result because the
    // reader ends when this returns.
    return std::move(reader.finish());
}

// malformed comes from the same parse, for tests that check both the places and the count of
// skipped records.
std::vector<Place> Parse(std::string_view text, std::size_t& malformed) {
    const TeleportListFile file = ParseTeleportList(text);
    malformed = file.malformed;
    return Places(file.places);
}

// UTF-8 text as UTF-16 bytes with the byte-order mark of `encoding`.
std::string Utf16Bytes(std::string_view utf8, TeleportListEncoding encoding) {
    std::wstring wide;
    Utf8ToWide(wide, utf8);
    // On Windows, wchar_t holds 16-bit units, so a character beyond U+FFFF arrives as two
    // surrogate units and is written as four bytes.
    const bool big = encoding == TeleportListEncoding::Utf16Be;
    // The mark leads the bytes: FE FF for high byte first, FF FE for low byte first.
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : wide) {
        // Each unit becomes two bytes in the chosen order: 'H' (0x0048) gives 48 00 low byte first
        // and 00 48 high byte first.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

TEST(TeleportListFile, ReadsPlacesAndSkipsMalformedRecords) {
    const Place a{L"Port_Town", "Port_Town", -3694.0f, -0.52f, -1241.0f};
    const Place b{L"Grove", "Grove", 1.5f, 2.0f, -3.25f};
    struct Case {
        const char* what;
        std::string text;
        std::vector<Place> places;
        std::size_t malformed;
    };
    // Fields end at a ',' or a line end, and blank fields are skipped, so a record may run over
    // lines that end in ','. A line ending without ',' closes its record, which is why three
    // fields before "\nGrove" count as one malformed record. An unfinished record at the very end
    // is dropped without being counted.
    const Case cases[] = {
        {"as written", "Port_Town, -3694.00, -0.52, -1241.00,\r\nGrove, 1.50, 2.00, -3.25,\r\n", {a, b}, 0},
        {"with a byte-order mark", "\xEF\xBB\xBFPort_Town, -3694.00, -0.52, -1241.00,\nGrove, 1.5, 2, -3.25,\n",
         {a, b}, 0},
        {"last line without its ','", "Port_Town, -3694, -0.52, -1241,\nGrove, 1.5, 2, -3.25", {a, b}, 0},
        {"a middle line without its ','", "Port_Town, -3694, -0.52, -1241\nGrove, 1.5, 2, -3.25,", {a, b}, 0},
        {"blank lines and fields", "\r\n  \r\nPort_Town, -3694, , -0.52,\t, -1241,\n\n,,Grove,1.5,2,-3.25,\n\n",
         {a, b}, 0},
        {"a record over two lines", "Port_Town,\n-3694, -0.52,\n-1241,\nGrove, 1.5, 2, -3.25,", {a, b}, 0},
        {"an unfinished last record", "Port_Town, -3694, -0.52, -1241,\nGrove, 1.5, 2,", {a}, 0},
        {"letters for a coordinate", "Port_Town, -3694, abc, -1241,\nGrove, 1.5, 2, -3.25,", {b}, 1},
        {"a number with letters after it", "Port_Town, -3694, -0.52, -1241x,\nGrove, 1.5, 2, -3.25,", {b}, 1},
        {"a coordinate missing", "Port_Town, -3694, -0.52\nGrove, 1.5, 2, -3.25,", {b}, 1},
        {"too large for a float", "Port_Town, 1e999, -0.52, -1241,\nGrove, 1.5, 2, -3.25,", {b}, 1},
        {"beyond a teleport's range", "Port_Town, 3e9, -0.52, -1241,\nGrove, 1.5, 2, -3.25,", {b}, 1},
        {"not a finite number", "Port_Town, nan, 0, 0,\nPort_Town, inf, 0, 0,\nGrove, 1.5, 2, -3.25,", {b}, 2},
        {"malformed records between good ones",
         "Grove, 1.5, 2, -3.25,\nPort_Town, x, y, z,\nPort_Town, -3694, -0.52, -1241,\nGrove, 1.5, , ,\nGrove, +1.5, 2, "
         "-3.25,",
         {b, a, b}, 2},
        {"empty", "", {}, 0},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}, 0},
    };
    // A coordinate must be a finite number with nothing after it, within a teleport's range: 3e9
    // fits a float yet is refused, while a leading '+' as in "+1.5" is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t malformed = 99;
        EXPECT_EQ(Parse(c.text, malformed), c.places);
        EXPECT_EQ(malformed, c.malformed);
    }
}

TEST(TeleportListFile, NamesReadAsUtf8OrByteForByte) {
    // In the second name, the byte E4 alone is not valid UTF-8; taken byte for byte it is U+00E4,
    // the same ä that C3 A4 decodes to.
    std::size_t malformed = 0;
    // UTF-8 as we write it, and the same name saved in a single-byte code page.
    const std::vector<Place> places = Parse("D\xC3\xA4mmerflur, 1, 2, 3,\nD\xE4mmerflur, 1, 2, 3,\n", malformed);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].displayName, L"D\u00e4mmerflur");
    EXPECT_EQ(places[1].displayName, L"D\u00e4mmerflur");
    // name keeps the file's own UTF-8 bytes; displayName holds the wide form.
    EXPECT_EQ(places[0].name, "D\xC3\xA4mmerflur");
}

TEST(TeleportListFile, EachEncodingWithItsByteOrderMarkReadsAlikeInPiecesOfAnySize) {
    // A name outside the first 65,536 characters too: a surrogate pair in UTF-16.
    const std::string text = "D\xC3\xA4mmerflur, 1, 2, 3,\r\nPort_Town, -3694, -0.52, -1241,\r\n\xF0\x9F\x8C\xB2 Grove, 4, 5, 6";
    // F0 9F 8C B2 is one four-byte UTF-8 character, U+1F332, which UTF-16 holds as a surrogate
    // pair. The text has no last line end, so every encoding ends mid-line.
    std::size_t malformed = 0;
    // The plain UTF-8 parse gives the expected places, which each encoding and piece size below
    // must match.
    const std::vector<Place> expected = Parse(text, malformed);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[2].displayName, L"\U0001F332 Grove");
    struct Case {
        const char* what;
        std::string bytes;
        TeleportListEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8", text, TeleportListEncoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, TeleportListEncoding::Utf8},
        {"UTF-16, low byte first", Utf16Bytes(text, TeleportListEncoding::Utf16Le), TeleportListEncoding::Utf16Le},
        {"UTF-16, high byte first", Utf16Bytes(text, TeleportListEncoding::Utf16Be), TeleportListEncoding::Utf16Be},
    };
    for (const Case& c : cases) {
        // Pieces of 1, 2, 3 and 7 bytes split marks, UTF-8 sequences and UTF-16 units across calls
        // to feed, so the reader must carry partial bytes from one call to the next. The whole
        // size feeds everything at once.
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << piece);
            TeleportListReader reader;
            // feed answers true while the reader still wants more; three places never reach its
            // limit.
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                ASSERT_TRUE(reader.feed(std::string_view(c.bytes).substr(at, piece)));
            const TeleportListFile& file = reader.finish();
            EXPECT_EQ(file.encoding, c.encoding);
            EXPECT_EQ(file.malformed, 0u);
            EXPECT_FALSE(file.endsWithLineEnd);
            EXPECT_EQ(Places(file.places), expected);
        }
    }
    // A last high surrogate without its pair reads as the replacement character.
    const TeleportListFile cut = ParseTeleportList(std::string("\xFF\xFEH\0o\0m\0e\0,\0001\0,\0002\0,\0003\0,\0\x3C\xD8", 26));
    ASSERT_EQ(cut.places.size(), 1u);
    // A textEnd of 26 shows the lone surrogate still counts as text, not as a broken tail.
    EXPECT_EQ(cut.textEnd, 26u);
}

// Damage as crashes and strange editors leave it: every whole place is read, each damaged line is skipped and
// counted, and the text ends before a tail of NUL bytes or half a UTF-16 unit, where "Save Pos." writes.
TEST(TeleportListFile, DamagedTextKeepsEveryWholePlace) {
    const std::string home = "Home, 1, 2, 3,\r\n";
    const std::string grove = "Grove, 4, 5, 6,\r\n";
    // Zeros at the end are a tail that textEnd leaves out; zeros with text after them form a NUL
    // line. In "a record cut by a line of zeros", "Home, 1," ends in ',' and runs on into that
    // line, so it is counted malformed, while textEnd reaches the end.
    const std::string zeros(4096, '\0');
    const std::string nulInside("Gr\0ve, 4, 5, 6,\r\n", 17);
    // Here the NUL falls after the last ',' and before the line end, and the line is still counted
    // as a NUL line and skipped.
    const std::string nulAtEnd("Home, 1, 2, 3,\0\r\n", 17);
    // The run of 'x' alone is kMaxTeleportLineBytes long, so the line is counted in longLines
    // rather than read.
    const std::string longLine = "Far, 1, 2, 3, " + std::string(kMaxTeleportLineBytes, 'x') + "\r\n";
    // Before its '\n', this line is exactly kMaxTeleportLineBytes bytes: (kMaxTeleportLineBytes -
    // 10) of name plus the 10 of ", 1, 2, 3,". That is the longest line that is read.
    const std::string longest = std::string(kMaxTeleportLineBytes - 10, 'n') + ", 1, 2, 3,\n";
    // The UTF-32 mark FF FE 00 00, then four bytes per character. Read as UTF-16 low byte first,
    // FF FE is the mark and each 00 00 is a NUL unit. The final '\n' leaves one 00 00 unit as a
    // tail, hence a textEnd of size - 2.
    std::string utf32 = "\xFF\xFE" + std::string(2, '\0');
    for (char c : home) utf32 += c + std::string(3, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::size_t nulLines, longLines, malformed;
        std::uint64_t textEnd;
        bool endsWithLineEnd;
    };
    // "UTF-16 without its mark": the 32 bytes are read as single bytes, "H\0o\0..." makes one NUL
    // line, and the 00 after the final '\n' is a zero tail, so textEnd is 31. "UTF-16 cut inside a
    // unit": 65 bytes are the mark, 31 whole units and half of one. textEnd is 2 + 62 = 64, ending
    // after Grove's last ',' with no line end, and Grove is still read.
    const Case cases[] = {
        {"a NUL in the middle", home + nulInside + grove, {"Home", "Grove"}, 1, 0, 0,
         (home + nulInside + grove).size(), true},
        {"a NUL ending a line", home + nulAtEnd + grove, {"Home", "Grove"}, 1, 0, 0, (home + nulAtEnd + grove).size(),
         true},
        {"a zero-filled tail", home + grove + zeros, {"Home", "Grove"}, 0, 0, 0, (home + grove).size(), true},
        {"a zero-filled tail after a last line without its line end", home + "Grove, 4, 5, 6" + zeros,
         {"Home", "Grove"}, 0, 0, 0, home.size() + 14, false},
        {"zeros only", zeros, {}, 0, 0, 0, 0, true},
        {"a record cut by a line of zeros", "Home, 1,\r\n" + zeros + "\r\n" + grove, {"Grove"}, 1, 0, 1,
         10 + zeros.size() + 2 + grove.size(), true},
        {"a line longer than a place can be", home + longLine + grove, {"Home", "Grove"}, 0, 1, 0,
         (home + longLine + grove).size(), true},
        {"a line as long as a place can be", home + longest, {"Home", longest.substr(0, kMaxTeleportLineBytes - 10)},
         0, 0, 0, (home + longest).size(), true},
        {"UTF-16 without its mark", Utf16Bytes(home, TeleportListEncoding::Utf16Le).substr(2), {}, 1, 0, 0,
         home.size() * 2 - 1, true},
        {"UTF-32 with its mark, read as UTF-16", utf32, {}, 1, 0, 0, utf32.size() - 2, true},
        {"UTF-16 cut inside a unit", Utf16Bytes(home + grove, TeleportListEncoding::Utf16Le).substr(0, 65),
         {"Home", "Grove"}, 0, 0, 0, 64, false},
        {"UTF-16 with a zero-filled tail", Utf16Bytes(home, TeleportListEncoding::Utf16Be) + zeros, {"Home"}, 0, 0, 0,
         2 + home.size() * 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is fed whole, byte by byte, and in pieces of 5, which split CRLF pairs, NUL
        // runs and UTF-16 units. The places, counts and textEnd must not depend on where pieces
        // break.
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{5}}) {
            TeleportListReader reader;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                reader.feed(std::string_view(c.bytes).substr(at, piece));
            const TeleportListFile& file = reader.finish();
            std::vector<std::string> names;
            for (const TeleportLocation& p : file.places) names.push_back(p.name);
            EXPECT_EQ(names, c.names) << "pieces of " << piece;
            EXPECT_EQ(file.nulLines, c.nulLines);
            EXPECT_EQ(file.longLines, c.longLines);
            EXPECT_EQ(file.malformed, c.malformed);
            EXPECT_EQ(file.textEnd, c.textEnd);
            EXPECT_EQ(file.endsWithLineEnd, c.endsWithLineEnd);
            // Damage never marks the list truncated; only the limits on places and bytes do.
            EXPECT_FALSE(file.truncated);
        }
    }
}

TEST(TeleportListFile, AListHoldsAtMostItsLimitOfPlaces) {
    std::string text;
    for (std::size_t i = 0; i < kMaxTeleportPlaces; ++i) text += "P" + std::to_string(i) + ", 1, 2, 3,\n";
    // Blank lines after the last allowed place are not a place beyond the limit.
    TeleportListFile full = ParseTeleportList(text + "\n  \n");
    EXPECT_EQ(full.places.size(), kMaxTeleportPlaces);
    EXPECT_FALSE(full.truncated);
    // One place past kMaxTeleportPlaces makes feed answer false and finish mark the file
    // truncated. The first kMaxTeleportPlaces places are kept, ending with P(kMaxTeleportPlaces -
    // 1).
    TeleportListReader reader;
    EXPECT_FALSE(reader.feed(text + "Beyond, 4, 5, 6,\n"));  // nothing more is wanted
    const TeleportListFile& beyond = reader.finish();
    EXPECT_EQ(beyond.places.size(), kMaxTeleportPlaces);
    EXPECT_TRUE(beyond.truncated);
    EXPECT_EQ(beyond.places.back().name, "P" + std::to_string(kMaxTeleportPlaces - 1));

    // Bytes beyond the most read: the places before them are read, the line cut off by the limit is not.
    std::string big = "Home, 1, 2, 3,\n";
    // Each filler line is kMaxTeleportLineBytes - 1 spaces and a '\n', so it stays within the line
    // limit and is blank. Filler grows the text to 10 bytes short of kMaxTeleportListBytes.
    const std::string blanks(kMaxTeleportLineBytes - 1, ' ');
    while (big.size() < kMaxTeleportListBytes - 10) big += blanks + "\n";
    // The resize may cut the last filler line short; it is still blank.
    big.resize(kMaxTeleportListBytes - 10);
    big += "Cut, 1, 2, 3.75,\n";  // beyond the limit from its "3."
    const TeleportListFile cut = ParseTeleportList(big);
    EXPECT_TRUE(cut.truncated);
    ASSERT_EQ(cut.places.size(), 1u);
    // Reading stops at kMaxTeleportListBytes, so only "Cut, 1, 2,", the first 10 bytes of that
    // line, are seen, and its record is not read.
    EXPECT_EQ(cut.size, kMaxTeleportListBytes);
}

TEST(TeleportListFile, LinesAreBuiltWhateverTheirLength) {
    struct Case {
        const char* what;
        std::wstring name;
        std::wstring fallback;
        float x, y, z;
        std::string line;
    };
    // Far longer than kMaxTeleportNameUnits, so the name is cut to that many units.
    const std::wstring longName(5000, L'n');
    // A ',' in a name becomes '_' and line breaks are dropped, so the name stays one field on one
    // line. A blank name takes the fallback (its ',' replaced too), and with both empty the name
    // is "Unnamed place". Coordinates are written fixed with two decimals, so 3.0e38f prints every
    // digit and 1.0e-30f prints 0.00. In the last case the unit limit falls between the two units
    // of U+1F332, and the whole pair goes rather than half of it.
    const Case cases[] = {
        {"plain", L"Port Valbury", L"tag", -3694.0f, -0.52f, -1241.0f, "Port Valbury, -3694.00, -0.52, -1241.00,\r\n"},
        {"a comma", L"Port, Town", L"tag", 0.27f, 0, 1844.0f, "Port_ Town, 0.27, 0.00, 1844.00,\r\n"},
        {"line breaks", L"Port\r\nTown", L"tag", 1, 2, 3, "PortTown, 1.00, 2.00, 3.00,\r\n"},
        {"non-ASCII", L"D\u00e4mmerflur", L"tag", 1, 2, 3, "D\xC3\xA4mmerflur, 1.00, 2.00, 3.00,\r\n"},
        {"blank: the fallback", L" \t", L"tagMap,Valbury", 1, 2, 3, "tagMap_Valbury, 1.00, 2.00, 3.00,\r\n"},
        {"no name at all", L"", L"", 1, 2, 3, "Unnamed place, 1.00, 2.00, 3.00,\r\n"},
        {"huge coordinates", L"far", L"", 3.0e38f, -3.0e38f, 1.0e-30f,
         "far, 300000000549775575777803994281145270272.00, -300000000549775575777803994281145270272.00, 0.00,\r\n"},
        {"a long name, cut", longName, L"", 1, 2, 3,
         std::string(kMaxTeleportNameUnits, 'n') + ", 1.00, 2.00, 3.00,\r\n"},
        {"a long name, cut before a pair", std::wstring(kMaxTeleportNameUnits - 1, L'n') + L"\U0001F332", L"", 1, 2, 3,
         std::string(kMaxTeleportNameUnits - 1, 'n') + ", 1.00, 2.00, 3.00,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatTeleportLine(c.name, c.fallback, c.x, c.y, c.z), c.line);
    }
}

TEST(TeleportListFile, WrittenLinesReadBack) {
    // The longest name, each unit three bytes of UTF-8: the longest line.
    const std::wstring names[] = {L"Port, Town", L"D\u00e4mmerflur", std::wstring(kMaxTeleportNameUnits, L'\u20ac'),
                                  L"  "};
    std::string text;
    // Every name gets the same fallback and coordinates, so each place read back can be checked
    // alike.
    for (const std::wstring& name : names) text += FormatTeleportLine(name, L"Fallback", -12.345f, 0.25f, 99999.99f);
    std::size_t malformed = 0;
    const std::vector<Place> places = Parse(text, malformed);
    EXPECT_EQ(malformed, 0u);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].displayName, L"Port_ Town");
    EXPECT_EQ(places[1].displayName, L"D\u00e4mmerflur");
    EXPECT_EQ(places[2].displayName, std::wstring(kMaxTeleportNameUnits, L'\u20ac'));
    // "  " is blank, so its line was written with the fallback, and the fallback is what reads
    // back.
    EXPECT_EQ(places[3].displayName, L"Fallback");
    for (const Place& p : places) {
        // Coordinates are written with two decimals: -12.345f is written as -12.35 and reads back
        // as that.
        EXPECT_FLOAT_EQ(p.x, -12.35f);
        EXPECT_FLOAT_EQ(p.y, 0.25f);
        EXPECT_FLOAT_EQ(p.z, 99999.99f);
    }
}

// ---- the scripted game

// When 0 or more, the number of the program's allocations that still succeed before one fails, once.
std::atomic<long> g_allocationsBeforeFailure{-1};

// What the game functions below report. Tests change it, and SetUp resets it to these values.
struct Game {
    std::map<std::string, std::wstring> texts;
    bool expansion1 = true;
    bool hasPlayer = true;
    bool hasRegion = true;
    bool allowed = true;
    // Saved places add the region offset to this: 10.25 + 1000 = 1010.25, -2.5 + 0 = -2.50, and 7
    // + (-2000) = -1993.00, the coordinates every saved line shows.
    GAME::Vec3 position{10.25f, -2.5f, 7.0f};
    GAME::IntVec3 offset{1000, 0, -2000};
    // Returned by FakeAreaTag. SetUp assigns "tagMapPortValbury", which localizes to "Port
    // Valbury".
    GameString areaTag;
    bool hasAreaTag = true;
    bool hasGameInfo = true;
    std::wstring playerName = L"Hero";
    std::int32_t challenge = 0;
    std::uint32_t difficulty = 0;
    std::uint32_t mode = 0;
    std::wstring modName;
} g;

// Gives each game pointer below its own address, 8 bytes apart in one aligned buffer. The
// functions check the pointers they receive against these.
alignas(16) unsigned char g_object[64];
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_object);
GAME::GameEngine* g_gameEngine = reinterpret_cast<GAME::GameEngine*>(g_object + 8);
auto* const g_player = reinterpret_cast<GAME::Player*>(g_object + 16);
auto* const g_region = reinterpret_cast<GAME::Region*>(g_object + 24);
auto* const g_gameInfo = reinterpret_cast<GAME::GameInfo*>(g_object + 32);
auto* const g_localization = reinterpret_cast<GAME::LocalizationManager*>(g_object + 40);
// Holds the last localized text, so the pointer FakeLocalize returns stays valid until its next
// call.
std::wstring g_localized;

GAME::LocalizationManager* FakeInstance() { return g_localization; }
const wchar_t* FakeLocalize(GAME::LocalizationManager* manager, const char* tag) {
    // The game's own memory is not Kelvane's to run out of: a failure counted down passes over this call.
    const long held = g_allocationsBeforeFailure.exchange(-1);
    // Restore's destructor runs after the returned text is built, so the countdown resumes at its
    // old value and nothing done here uses it up.
    struct Restore {
        long held;
        ~Restore() { g_allocationsBeforeFailure = held; }
    } restore{held};
    EXPECT_EQ(manager, g_localization);
    const auto found = g.texts.find(tag);
    // An unknown tag yields "Tag not found: " followed by the tag, widened byte by byte.
    g_localized = found != g.texts.end() ? found->second : L"Tag not found: " + std::wstring(tag, tag + std::strlen(tag));
    return g_localized.c_str();
}
bool FakeExpansion1(const GAME::Engine*) { return g.expansion1; }
GAME::Player* FakeMainPlayer(const GAME::GameEngine* gameEngine) {
    EXPECT_EQ(gameEngine, g_gameEngine);
    // With g.hasPlayer false, there is no main player.
    return g.hasPlayer ? g_player : nullptr;
}
GAME::Region* FakeRegion(const GAME::Entity* entity) {
    EXPECT_EQ(static_cast<const void*>(entity), g_player);
    return g.hasRegion ? g_region : nullptr;
}
bool FakeAllowed(const GAME::GameEngine*) { return g.allowed; }
// Every position comes back in g_region, with g.position as its place within it.
GAME::WorldCoords* FakeCoords(GAME::Entity*, GAME::WorldCoords* result) {
    *result = GAME::WorldCoords{g_region, g.position, 0, {}};
    return result;
}
const GAME::Vec3& FakeRegionPosition(const GAME::WorldVec3* at) { return at->position; }
GAME::IntVec3* FakeOffset(const GAME::Region* region, GAME::IntVec3* result) {
    EXPECT_EQ(region, g_region);
    *result = g.offset;
    return result;
}
// The game's reference may be null: an area without a tag.
const GameString* FakeAreaTag(const GAME::Engine*) { return g.hasAreaTag ? &g.areaTag : nullptr; }
GAME::GameInfo* FakeGameInfo(GAME::Engine*) { return g.hasGameInfo ? g_gameInfo : nullptr; }
// The name is constructed with placement new, as a fresh string in the caller's storage.
GameWString* FakePlayerName(GAME::GameInfo*, GameWString* result) {
    return new (result) GameWString(std::wstring_view(g.playerName));
}
std::int32_t FakeChallenge(const GAME::GameInfo*) { return g.challenge; }
void FakeModName(GAME::GameInfo*, GameWString& out) { out.assign(g.modName); }
std::uint32_t FakeDifficulty(GAME::GameEngine*) { return g.difficulty; }
std::uint32_t FakeMode(GAME::GameEngine*) { return g.mode; }

std::atomic<int> g_boxes{0};
std::wstring g_boxText;
std::wstring g_boxCaption;
UINT g_boxStyle = 0;
// Put into the program's import table in place of MessageBoxW. It records and counts the last box,
// and answers IDOK at once so nothing waits for a click.
int WINAPI RecordMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    EXPECT_EQ(owner, nullptr);
    g_boxText = text;
    g_boxCaption = caption;
    g_boxStyle = style;
    // Atomic because boxes arrive from another thread; the texts are read only after BoxesShown
    // has seen the count rise.
    g_boxes.fetch_add(1);
    return IDOK;
}

// The file's exact bytes, read in binary so CRLF and NUL bytes come through unchanged; a missing
// file gives "".
std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void PutFile(const char* path, std::string_view text) {
    // Binary mode, so the bytes land as given, with no '\n' turned into CRLF.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// While the countdown is 0 or more, each allocation takes one from it; the one that finds 0 sets
// it back to -1 and throws. A count of 2 lets two allocations through and fails the third, once. A
// request for 0 bytes asks malloc for 1, so it still gets a block of its own.
void* operator new(std::size_t size) {
    if (g_allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
        g_allocationsBeforeFailure.fetch_sub(1) == 0) {
        g_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

namespace {

// Each test runs in a game folder of its own, with every host function the list uses pointed at
// the functions above, so loading and saving work against g.
class TeleportListGame : public GameFolderTest {
protected:
    TeleportListGame() : GameFolderTest("kv-teleport-") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        // The import table stays patched for the rest of the process, so only the first SetUp
        // patches it.
        static bool patched = false;
        if (!patched) {
            patched = true;
            ASSERT_NE(PatchImport(GetModuleHandleW(nullptr), "user32.dll", "MessageBoxW",
                                  reinterpret_cast<void*>(&RecordMessageBoxW)),
                      nullptr);
        }
        // The game allocator is malloc and free themselves, which the countdown in operator new
        // does not see.
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::gEngine = &g_engine;
        host::gGameEngine = &g_gameEngine;
        host::LocalizationManager::Instance = &FakeInstance;
        host::LocalizationManager::LocalizeWithoutParams = &FakeLocalize;
        host::Engine::IsExpansion1Enabled = &FakeExpansion1;
        host::GameEngine::GetMainPlayer = &FakeMainPlayer;
        host::Entity::GetRegion = &FakeRegion;
        host::GameEngine::MainPlayerCanUsePersonalTeleport = &FakeAllowed;
        host::Entity::GetCoords = &FakeCoords;
        host::WorldVec3::GetRegionPosition = &FakeRegionPosition;
        host::Region::GetOffsetFromWorld = &FakeOffset;
        host::Engine::GetAreaNameTag = reinterpret_cast<decltype(host::Engine::GetAreaNameTag)>(&FakeAreaTag);
        host::Engine::GetGameInfo = &FakeGameInfo;
        host::GameInfo::GetPlayerName = &FakePlayerName;
        host::GameInfo::GetChallenge = &FakeChallenge;
        host::GameInfo::GetModName = &FakeModName;
        host::GameEngine::GetGameDifficulty = &FakeDifficulty;
        host::GameEngine::GetGameMode = &FakeMode;
        // Fresh game state for each test. The tags cover the built-in places, one whose text has a
        // ',' and one that localizes to "".
        g = Game{};
        g.texts = {{"tagUGBrokenHills02", L"Broken Hills"},
                   {"tagUGVoidlands01", L"Voidlands, East"},
                   {"tagAVX1UGAncientGrove01", L"Ancient Grove"},
                   {"tagMapPortValbury", L"Port Valbury"},
                   {"tagAVX1UGMalmouthAetherialFactory02", L"D\u00e4mmerflur"},
                   {"tagMapHollow", L""}};
        g.areaTag.assign("tagMapPortValbury");
        // Clears the list and the selection the previous test left.
        TeleportList.clear();
        TeleportIndex = 0;
        TeleportRequestFlag = false;
        TeleportListRequests.fetch_and(~std::uint64_t{0xFFFFFFFF});  // no request left; the count stays for the tickets
        g_boxes = 0;
    }
    // Boxes come from a thread of their own.
    int BoxesShown(int expected) {
        // Waits up to 200 × 10 ms for the expected boxes. When none are expected, it waits 100 ms
        // more so a late box would still be counted.
        for (int i = 0; i < 200 && g_boxes.load() < expected; ++i) Sleep(10);
        Sleep(expected == 0 ? 100 : 0);
        return g_boxes.load();
    }

    // The per-frame driver's turns until the list has been read after request `ticket`.
    static void ServeUntilLoaded(std::uint32_t ticket) {
        // Each turn is one frame: ServeTeleportListRequests hands requests over and reports
        // results. Up to 2000 turns of about 1 ms, until the ticket reads as loaded.
        for (int i = 0; i < 2000 && !TeleportListLoaded(ticket); ++i) {
            ServeTeleportListRequests();
            Sleep(1);
        }
        ASSERT_TRUE(TeleportListLoaded(ticket));
    }
    // The first frame, or the settings window opening; "Save Pos.".
    static void Load() { ServeUntilLoaded(RequestTeleportListLoad()); }
    // Like Load, this waits for its own ticket, so the caller sees the list and the file after the
    // work has finished.
    static void Save() { ServeUntilLoaded(RequestSaveCurrentPosition()); }

    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        // TeleportList is read while TeleportListGuard is held, since the file's work fills the
        // list.
        TeleportListGuard guard;
        for (const TeleportLocation& p : TeleportList) names.push_back(p.displayName);
        return names;
    }
};

TEST_F(TeleportListGame, AMissingFileGetsTheBuiltInPlaces) {
    const std::string all =
        "Broken Hills, -1759.00, 0.27, 1844.00,\r\n"
        "Voidlands_ East, -1733.00, -5.11, 4296.00,\r\n"
        "Ancient Grove, -325.00, -3.17, -3609.00,\r\n"
        "Port Valbury, -3694.00, -0.52, -1241.00,\r\n"
        "D\xC3\xA4mmerflur, 507.00, -1.37, -5364.00,\r\n";
    const std::string withoutExpansion =
        "Broken Hills, -1759.00, 0.27, 1844.00,\r\n"
        "Voidlands_ East, -1733.00, -5.11, 4296.00,\r\n"
        "Port Valbury, -3694.00, -0.52, -1241.00,\r\n";
    // Each run deletes the file first, so the load finds it missing and writes the built-in
    // places.
    for (const bool expansion1 : {true, false}) {
        SCOPED_TRACE(expansion1);
        DeleteFileA(kTeleportListPath);
        g.expansion1 = expansion1;
        Load();
        // With the expansion off, the two places whose tags start "tagAVX1" are left out. The ','
        // in "Voidlands, East" becomes '_'.
        EXPECT_EQ(FileText(kTeleportListPath), expansion1 ? all : withoutExpansion);
        EXPECT_EQ(Names().size(), expansion1 ? 5u : 3u);
    }
    EXPECT_EQ(Names()[1], L"Voidlands_ East");
    // A file that exists is never rewritten, not even an empty one.
    PutFile(kTeleportListPath, "");
    // WriteDefaultTeleportList answers false for a file that exists, even an empty one.
    EXPECT_FALSE(WriteDefaultTeleportList());
    Load();
    EXPECT_EQ(FileText(kTeleportListPath), "");
    // The empty file reads as no places and replaces the list from before.
    EXPECT_TRUE(Names().empty());
    // An empty file holds nothing malformed, so no box is shown.
    EXPECT_EQ(BoxesShown(0), 0);
}

TEST_F(TeleportListGame, AFileThatCannotBeReadIsLeftAlone) {
    const std::string mine = "Home, 1.00, 2.00, 3.00,\r\n";
    PutFile(kTeleportListPath, mine);
    Load();
    ASSERT_EQ(Names(), std::vector<std::wstring>{L"Home"});

    // Held open by another program without sharing.
    HANDLE held = CreateFileA(kTeleportListPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Load();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Home"});
    CloseHandle(held);
    EXPECT_EQ(FileText(kTeleportListPath), mine);

    // Not a file at all.
    ASSERT_TRUE(DeleteFileA(kTeleportListPath));
    // A folder under the list's name can be neither read nor replaced by a file: the list stays,
    // and the folder stays a folder.
    ASSERT_TRUE(CreateDirectoryA(kTeleportListPath, nullptr));
    Load();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Home"});
    EXPECT_EQ(GetFileAttributesA(kTeleportListPath) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(kTeleportListPath);
}

TEST_F(TeleportListGame, MalformedRecordsAreSkippedAndThePlayerToldOnce) {
    // "x" and "1e999" make B and D malformed.
    PutFile(kTeleportListPath, "A, 1, 2, 3,\nB, x, 2, 3,\nC, 1, 2, 3,\nD, 1e999, 0, 0,\nE, 4, 5, 6,\n");
    Load();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"C", L"E"}));
    // The second load finds the same damage, but the player is told only once.
    Load();
    EXPECT_EQ(BoxesShown(1), 1);
    EXPECT_EQ(g_boxText, L"Can't update Teleport List!!");
    EXPECT_EQ(g_boxCaption, L"Kelvane");
    // MB_ICONERROR alone means one OK button with the error icon.
    EXPECT_EQ(g_boxStyle, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(TeleportListGame, SavePositionAppendsAndSelectsTheNewPlace) {
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"after a whole line", "Home, 1.00, 2.00, 3.00,\r\n"},
        {"after a last line without its ','", "Home, 1.00, 2.00, 3.00"},
        {"after a last line without its line end", "Home, 1.00, 2.00, 3.00,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(kTeleportListPath, c.file);
        Load();
        Save();
        // Saved from g.position plus g.offset, named with the area tag's localized text.
        const std::string saved = "Port Valbury, 1010.25, -2.50, -1993.00,\r\n";
        // A file not ending in '\n' first gets "\r\n", so the new place starts its own line. A
        // last record without its ',' still reads, so Home stays.
        EXPECT_EQ(FileText(kTeleportListPath), c.file + (c.file.ends_with("\n") ? "" : "\r\n") + saved);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Port Valbury"}));
        // The new place is selected: index 1, after Home.
        EXPECT_EQ(TeleportIndex.load(), 1);
        // Reset so the next case starts with Home selected.
        TeleportIndex = 0;
    }

    // An area without a name, or one whose name has a comma.
    for (const auto& [tag, line] : {std::pair{"tagMapHollow", "tagMapHollow, 1010.25, -2.50, -1993.00,\r\n"},
                                    std::pair{"tagUGVoidlands01", "Voidlands_ East, 1010.25, -2.50, -1993.00,\r\n"}}) {
        // Each save starts from an empty file, so the file ends up holding just the one line
        // written. "tagMapHollow" localizes to "", so the tag itself names the place; the ',' in
        // "Voidlands, East" is made '_'.
        PutFile(kTeleportListPath, "");
        g.areaTag.assign(tag);
        Save();
        EXPECT_EQ(FileText(kTeleportListPath), line);
    }
    // An area with no tag at all.
    PutFile(kTeleportListPath, "");
    // With no area tag, the saved place is "Unnamed place".
    g.hasAreaTag = false;
    Save();
    EXPECT_EQ(FileText(kTeleportListPath), "Unnamed place, 1010.25, -2.50, -1993.00,\r\n");
}

TEST_F(TeleportListGame, SavePositionWritesInTheFilesOwnEncoding) {
    const std::string saved = "Port Valbury, 1010.25, -2.50, -1993.00,\r\n";
    struct Case {
        const char* what;
        std::string file;
        std::string after;
    };
    // The ö, as C3 B6, is non-ASCII, so each encoding must carry it in its own bytes.
    const std::string home = "H\xC3\xB6me, 1.00, 2.00, 3.00,";
    // The new place is written in the encoding whose mark was found. A "\r\n" in that encoding
    // comes first when the text does not end in one, and a file holding only a UTF-16 mark gets
    // just the line after its mark.
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + home + "\r\n", "\xEF\xBB\xBF" + home + "\r\n" + saved},
        {"UTF-16, low byte first", Utf16Bytes(home + "\r\n", TeleportListEncoding::Utf16Le),
         Utf16Bytes(home + "\r\n" + saved, TeleportListEncoding::Utf16Le)},
        {"UTF-16, high byte first, no last line end", Utf16Bytes(home, TeleportListEncoding::Utf16Be),
         Utf16Bytes(home + "\r\n" + saved, TeleportListEncoding::Utf16Be)},
        {"UTF-16, its mark alone", Utf16Bytes("", TeleportListEncoding::Utf16Le),
         Utf16Bytes(saved, TeleportListEncoding::Utf16Le)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(kTeleportListPath, c.file);
        Load();
        const std::size_t before = Names().size();
        // Resetting the selection shows the save itself moved it.
        TeleportIndex = 0;
        Save();
        EXPECT_EQ(FileText(kTeleportListPath), c.after);
        ASSERT_EQ(Names().size(), before + 1);
        EXPECT_EQ(Names().back(), L"Port Valbury");
        // The new place is selected at the count before the save, which is the end of the list.
        EXPECT_EQ(TeleportIndex.load(), static_cast<std::int32_t>(before));
    }
    // None of these files is damaged, so no box is shown.
    EXPECT_EQ(BoxesShown(0), 0);
}

TEST_F(TeleportListGame, AFullFileGetsNoPlace) {
    std::string full;
    // Exactly kMaxTeleportPlaces places, then the same with one more, which the load drops.
    for (std::size_t i = 0; i < kMaxTeleportPlaces; ++i) full += "P" + std::to_string(i) + ", 1, 2, 3,\r\n";
    for (const std::string& file : {full, full + "Beyond, 4, 5, 6,\r\n"}) {
        PutFile(kTeleportListPath, file);
        Load();
        EXPECT_EQ(Names().size(), kMaxTeleportPlaces);
        TeleportIndex = 0;
        DebugOutput output;
        Save();
        ServeTeleportListRequests();  // says what the work found
        // DebugOutput catches what ServeTeleportListRequests reports; the refusal is reported
        // once.
        EXPECT_EQ(output.Holding("holds the most a list may").size(), 1u);
        // A list at its limit takes no new place: the file stays as it was and the selection does
        // not move.
        EXPECT_EQ(FileText(kTeleportListPath), file);
        EXPECT_EQ(TeleportIndex.load(), 0);
    }
    EXPECT_EQ(BoxesShown(0), 0);
}

// A NUL byte in a line and the zero-filled tail that a crash leaves: the whole places are read, the player is told
// once, and "Save Pos." writes its place after the last text, over the zeros.
TEST_F(TeleportListGame, ADamagedFileKeepsItsPlacesAndTakesNewOnes) {
    // The "Gr\0ve" line holds a NUL and is skipped. "Hill" has no line end, and 512 zeros follow
    // it.
    const std::string text = "Home, 1.00, 2.00, 3.00,\r\n" + std::string("Gr\0ve, 4, 5, 6,\r\n", 17) + "Hill, 7, 8, 9,";
    PutFile(kTeleportListPath, text + std::string(512, '\0'));
    ServeUntilLoaded(RequestTeleportListLoad());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Hill"}));
    EXPECT_EQ(BoxesShown(1), 1);
    EXPECT_EQ(g_boxText, L"Can't update Teleport List!!");
    ServeUntilLoaded(RequestTeleportListLoad());  // the settings window opening: said already
    ServeUntilLoaded(RequestSaveCurrentPosition());
    // The save writes "\r\n" and its line right after "Hill, 7, 8, 9,". The file now ends with the
    // new line, and the zeros are gone.
    EXPECT_EQ(FileText(kTeleportListPath), text + "\r\nPort Valbury, 1010.25, -2.50, -1993.00,\r\n");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Hill", L"Port Valbury"}));
    // Index 2, because Home and Hill come before the new place.
    EXPECT_EQ(TeleportIndex.load(), 2);
    // Still one box: the damage was reported at the first load.
    EXPECT_EQ(BoxesShown(1), 1);
}

TEST_F(TeleportListGame, NothingIsSavedWithoutPlayerRegionOrPermission) {
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        PutFile(kTeleportListPath, "Home, 1.00, 2.00, 3.00,\r\n");
        Load();
        // missing 0 takes the player away, 1 the region, 2 the permission; the other two are kept
        // each time.
        g.hasPlayer = missing != 0;
        g.hasRegion = missing != 1;
        g.allowed = missing != 2;
        TeleportIndex = 0;
        Save();
        // In all three cases nothing is written and nothing is selected.
        EXPECT_EQ(FileText(kTeleportListPath), "Home, 1.00, 2.00, 3.00,\r\n");
        EXPECT_EQ(Names(), std::vector<std::wstring>{L"Home"});
        EXPECT_EQ(TeleportIndex.load(), 0);
    }
}

// The settings window asks from its own thread while the frames hand the requests over: a "Save Pos." said done has
// its place in the file. A load asked just before it gives the frame something to take between the two.
TEST_F(TeleportListGame, ASaveIsSaidDoneOnlyOnceItsPlaceIsSaved) {
    // The bytes each save adds to the file, which starts empty.
    const std::uint64_t line = std::string_view("Port Valbury, 1010.25, -2.50, -1993.00,\r\n").size();
    PutFile(kTeleportListPath, "");
    const auto fileSize = [] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(kTeleportListPath, GetFileExInfoStandard, &data);
        return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    };
    // Set by the window thread when its rounds end. Until then, this thread plays the frames and
    // serves requests.
    std::atomic<bool> stop{false};
    int early = 0, saves = 0;
    // Each round asks for a load, then a save. Once the save's ticket reads as loaded, the file
    // must hold one line per save so far. Otherwise the round counts as early and waits for the
    // line, so later rounds stay aligned.
    std::thread window([&] {
        const ULONGLONG end = GetTickCount64() + 3000;
        for (; saves < 1000 && GetTickCount64() < end; ++saves) {
            RequestTeleportListLoad();
            const std::uint32_t ticket = RequestSaveCurrentPosition();
            while (!TeleportListLoaded(ticket)) Sleep(0);
            if (fileSize() != (saves + 1) * line) {
                ++early;
                while (fileSize() < (saves + 1) * line) Sleep(0);
            }
        }
        stop = true;
    });
    while (!stop) ServeTeleportListRequests();
    window.join();
    EXPECT_EQ(early, 0) << "of " << saves;
    // More than a hundred rounds, within 3 seconds and at most 1000, must have run for the result
    // to count.
    EXPECT_GT(saves, 100);
}

TEST_F(TeleportListGame, TeleportToWaitsForAPlace) {
    // An empty list refuses and leaves TeleportRequestFlag down.
    EXPECT_FALSE(RequestTeleportTo(0));  // an empty list
    EXPECT_FALSE(TeleportRequestFlag.load());
    PutFile(kTeleportListPath, "A, 1, 2, 3,\nB, 4, 5, 6,\n");
    Load();
    // An index within the list is taken as asked. 2 and -1 lie outside the two places and select
    // 0, and the request is still made.
    for (const auto& [asked, index] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}, std::pair{-1, 0}}) {
        TeleportRequestFlag = false;
        TeleportIndex = 7;
        EXPECT_TRUE(RequestTeleportTo(asked));
        EXPECT_TRUE(TeleportRequestFlag.load());
        EXPECT_EQ(TeleportIndex.load(), index);
    }
    TeleportLocation place;
    EXPECT_TRUE(TeleportPlaceAt(1, place));
    EXPECT_EQ(place.displayName, L"B");
    EXPECT_EQ(place.z, 6.0f);
    // TeleportPlaceAt answers false outside 0 to size - 1.
    EXPECT_FALSE(TeleportPlaceAt(2, place));
    EXPECT_FALSE(TeleportPlaceAt(-1, place));
}

TEST_F(TeleportListGame, APlaceWithoutMemoryForItsCopyIsNoPlace) {
    PutFile(kTeleportListPath, "Aetherial Factory, 507, -1.37, -5364,\n");
    Load();
    TeleportLocation place;
    // 0 fails the very next allocation, the one copying the place out of the list.
    g_allocationsBeforeFailure = 0;
    EXPECT_FALSE(TeleportPlaceAt(0, place));
    // Back at -1, so the countdown was reached and the allocation inside TeleportPlaceAt did fail.
    EXPECT_EQ(g_allocationsBeforeFailure.load(), -1);
    // With memory available again, the same place is copied whole.
    ASSERT_TRUE(TeleportPlaceAt(0, place));
    EXPECT_EQ(place.displayName, L"Aetherial Factory");
}

// Each allocation of reading the list and of saving a place, as the frames hand them to the file's work, fails in
// turn: the game goes on, the file is closed again every time (opened alone afterwards) and left as it was, or with
// the whole place added, and a place that could not be saved is said. A missing file that a save could not fill stays
// missing, so that the next load writes the built-in places.
TEST_F(TeleportListGame, RunningOutOfMemoryLeavesTheListFileClosed) {
    const std::string file = "Home, 1.00, 2.00, 3.00,\r\n";
    const std::string place = "Port Valbury, 1010.25, -2.50, -1993.00,\r\n";
    // Opening with no sharing succeeds only if nothing still holds the file; a missing file also
    // passes.
    const auto closedOrMissing = [] {
        HANDLE alone = CreateFileA(kTeleportListPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (alone == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
        CloseHandle(alone);
        return true;
    };
    const struct {
        const char* what;
        bool save;
        bool missing;
    } cases[] = {{"reading", false, false}, {"saving", true, false}, {"saving into no file", true, true}};
    DebugOutput output;
    for (const auto& c : cases) {
        int failures = 0;
        // n counts up from 0, failing allocation n of each run, until a run in which the countdown
        // is never reached.
        for (long n = 0;; ++n) {
            SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(n));
            if (c.missing) DeleteFileA(kTeleportListPath);
            else PutFile(kTeleportListPath, file);
            g_allocationsBeforeFailure = n;
            ServeUntilLoaded(c.save ? RequestSaveCurrentPosition() : RequestTeleportListLoad());
            // The countdown reads -1 only if operator new threw and reset it. A value of 0 or more
            // means no allocation got that far, so the run completed.
            const bool failed = g_allocationsBeforeFailure.exchange(-1) == -1;
            ServeTeleportListRequests();  // says what the work found, with nothing left to fail
            EXPECT_TRUE(closedOrMissing());
            const bool exists = GetFileAttributesA(kTeleportListPath) != INVALID_FILE_ATTRIBUTES;
            const std::string before = c.missing ? "" : file;
            const std::string after = exists ? FileText(kTeleportListPath) : "";
            // With no file to start from, the file either stays missing or holds exactly the one
            // place. An existing file is left as it was, or on a save has the whole place added.
            if (c.missing) EXPECT_TRUE(!exists || after == place) << after;
            else EXPECT_TRUE(after == before || (c.save && after == before + place)) << after;
            if (!failed) {
                // A run with no failure must give the full result, and it ends the loop.
                EXPECT_EQ(after, c.save ? before + place : before);
                break;
            }
            ++failures;
        }
        // More than two runs failed, so several allocations lie on each path.
        EXPECT_GT(failures, 2);
    }
    // At least one failed save reported that its place was not saved.
    EXPECT_FALSE(output.Holding("out of memory while writing ./Kelvane_TeleportList.txt: the place is not saved")
                     .empty());
}

TEST_F(TeleportListGame, CharacterInformationFile) {
    struct Case {
        std::uint32_t difficulty;
        std::int32_t challenge;
        std::uint32_t mode;
        std::string second;
        std::string third;
    };
    // Tags for the difficulty, challenge and mode names. Any other tag localizes to "Tag not
    // found: ...".
    g.texts = {{"tagChallengeDifficulty", L"Challenge"},    {"tagRDifficultyTitle01", L"Normal"},
               {"tagRDifficultyTitle02", L"Veteran"},       {"tagRDifficultyTitle03", L"Elite"},
               {"tagPlayGameModeCampaign", L"Campaign"},    {"tagPlayGameModeSurvival", L"Survival"}};
    // Difficulty 0, 1 and 2 give titles 01, 02 and 03, and 3 gives an empty line. A set challenge
    // gives "Challenge" at difficulty 0 but not at 1. Mode 0 gives Campaign, 1 Survival, 2 the
    // mod's name, and 7 an empty line.
    const Case cases[] = {
        {0, 1, 0, "Challenge", "Campaign"}, {0, 0, 1, "Normal", "Survival"},     {1, 1, 2, "Veteran", "Dom"},
        {2, 0, 0, "Elite", "Campaign"},     {3, 0, 7, "", ""},
    };
    g.playerName = L"Dr\u00e4ko";
    g.modName = L"Dom";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.challenge << " " << c.mode);
        g.difficulty = c.difficulty;
        g.challenge = c.challenge;
        g.mode = c.mode;
        WriteCharacterInfoFile();
        // The name is written as UTF-8, and each of the three lines ends in "\r\n".
        EXPECT_EQ(FileText(kCharacterInfoPath), "Dr\xC3\xA4ko\r\n" + c.second + "\r\n" + c.third + "\r\n");
    }
    // A name with line breaks stays on its line.
    g.playerName = L"Dr\u00e4\nko\r\n";
    g.difficulty = 2;
    g.mode = 0;
    WriteCharacterInfoFile();
    // Both the lone '\n' and the "\r\n" are dropped from the name.
    EXPECT_EQ(FileText(kCharacterInfoPath), "Dr\xC3\xA4ko\r\nElite\r\nCampaign\r\n");
    // A long name is written whole.
    g.playerName.assign(2000, L'x');
    g.difficulty = 1;
    g.mode = 0;
    WriteCharacterInfoFile();
    // Unlike a teleport name, the player name has no unit limit.
    EXPECT_EQ(FileText(kCharacterInfoPath), std::string(2000, 'x') + "\r\nVeteran\r\nCampaign\r\n");
}

}  // namespace
