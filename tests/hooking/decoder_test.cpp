// The instruction decoder: exact lengths on a list of encodings, the facts relocation relies on, and refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hooking/decoder.h"

using namespace kelvane::hooking;

namespace {

// The included text becomes one string that LoadCases reads line by line. Only lines holding a '|'
// yield a case, and the hex bytes before the first bar are the encoding.
const char* const kCases =
#include "decoder_cases.inc"
    ;

// The bytes are the encoding under test. The text is the whole source line, bar included, and is
// streamed after each assertion so a failure names the encoding it came from.
struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
};

// Splits on whitespace and reads each token as base 16, keeping the low byte. For example "0f 1f
// 00" gives {0x0F, 0x1F, 0x00}. An empty or blank string gives an empty vector, and std::stoul
// throws on a token that is not hex.
std::vector<uint8_t> Hex(const std::string& s) {
    std::vector<uint8_t> out;
    std::istringstream in(s);
    std::string h;
    while (in >> h) out.push_back(static_cast<uint8_t>(std::stoul(h, nullptr, 16)));
    return out;
}

std::vector<Case> LoadCases() {
    std::vector<Case> cases;
    std::istringstream in(kCases);
    std::string line;
    while (std::getline(in, line)) {
        const auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        // The label keeps the full line rather than the text after the bar, so the hex itself
        // shows in failure messages.
        cases.push_back({Hex(line.substr(0, bar)), line});
    }
    return cases;
}

}  // namespace

// Each case is checked three ways: followed by sixteen zero bytes the reported length must still
// equal the case's size; with exactly its own bytes the decode must succeed; and with one byte
// fewer it must fail.
TEST(Decoder, MeasuresEveryListedEncodingExactly) {
    const auto cases = LoadCases();
    // This fails before any decoding if the include yields 400 or fewer parsed lines, so a
    // truncated case list cannot pass by testing little.
    ASSERT_GT(cases.size(), 400u);
    for (const Case& c : cases) {
        // Zero bytes after it: the decoder must not take them as part of the instruction.
        std::vector<uint8_t> padded = c.bytes;
        padded.resize(c.bytes.size() + 16, 0);
        Instruction in;
        ASSERT_TRUE(Decode(padded.data(), padded.size(), in)) << c.text;
        // For example, a 3-byte case padded to 19 bytes must report 3, not a length that swallows
        // some of the zeros.
        EXPECT_EQ(in.length, c.bytes.size()) << c.text;
        // Exactly the instruction's bytes available: nothing beyond them is read or needed.
        EXPECT_TRUE(Decode(c.bytes.data(), c.bytes.size(), in)) << c.text;
        // One byte short: refused, never guessed.
        EXPECT_FALSE(Decode(c.bytes.data(), c.bytes.size() - 1, in)) << c.text;
    }
}

// Every case is laid end to end in one buffer, and the start of each is recorded. Decoding then
// walks from the front, advancing by each reported length. One wrong length moves every later
// start, and the ASSERT names the first case whose boundary was missed.
TEST(Decoder, WalksTheWholeListAsOneStreamLandingOnEachBoundary) {
    const auto cases = LoadCases();
    std::vector<uint8_t> stream;
    std::vector<size_t> starts;
    for (const Case& c : cases) {
        starts.push_back(stream.size());
        stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
    }
    size_t at = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(at, starts[i]) << "drifted before " << cases[i].text;
        Instruction in;
        ASSERT_TRUE(Decode(stream.data() + at, stream.size() - at, in)) << cases[i].text;
        at += in.length;
    }
    // The last reported length must end exactly at the buffer's end, so the final case can neither
    // overrun nor stop short.
    EXPECT_EQ(at, stream.size());
}

// Each row pins the facts relocation depends on: the flow class, where the relative field starts
// and how wide it is, whether the operand is RIP-relative, and whether the instruction counts as
// filler. For example, "3e 74 05" has one prefix byte ahead of the opcode, so its rel8 sits at
// offset 2, not 1.
TEST(Decoder, ReportsWhatRelocationNeeds) {
    struct Row {
        const char* hex;
        Flow flow;
        uint8_t relOffset, relSize;
        bool rip, filler;
    };
    // A row with relOffset 0 and relSize 0 has no relative field. Rows marked rip true give the
    // offset of the 4-byte displacement inside a memory operand instead.
    const Row rows[] = {
        {"eb 10", Flow::JumpRel, 1, 1, false, false},
        {"e9 00 01 00 00", Flow::JumpRel, 1, 4, false, false},
        {"e8 00 01 00 00", Flow::CallRel, 1, 4, false, false},
        {"74 05", Flow::CondRel, 1, 1, false, false},
        {"3e 74 05", Flow::CondRel, 2, 1, false, false},
        {"0f 84 00 01 00 00", Flow::CondRel, 2, 4, false, false},
        {"e2 fe", Flow::LoopRel, 1, 1, false, false},
        {"67 e3 fe", Flow::LoopRel, 2, 1, false, false},
        {"c7 f8 00 01 00 00", Flow::OtherRel, 2, 4, false, false},
        {"c3", Flow::Return, 0, 0, false, false},
        {"c2 08 00", Flow::Return, 0, 0, false, false},
        {"ff 25 00 00 00 00", Flow::JumpIndirect, 2, 4, true, false},
        {"41 ff e3", Flow::JumpIndirect, 0, 0, false, false},
        {"ff 15 00 00 00 00", Flow::Next, 2, 4, true, false},
        {"cc", Flow::Stop, 0, 0, false, true},
        {"0f 0b", Flow::Stop, 0, 0, false, false},
        {"90", Flow::Next, 0, 0, false, true},
        {"66 90", Flow::Next, 0, 0, false, true},
        {"41 90", Flow::Next, 0, 0, false, false},  // xchg r8d, eax
        {"f3 90", Flow::Next, 0, 0, false, false},  // pause
        {"0f 1f 00", Flow::Next, 0, 0, false, true},
        {"66 66 2e 0f 1f 84 00 00 00 00 00", Flow::Next, 0, 0, false, true},
        {"0f 1f 05 10 00 00 00", Flow::Next, 3, 4, true, true},
        {"0f 18 05 10 00 00 00", Flow::Next, 3, 4, true, false},  // prefetch, not padding
        {"48 8d 05 10 00 00 00", Flow::Next, 3, 4, true, false},
        {"80 3d 10 00 00 00 00", Flow::Next, 2, 4, true, false},
        {"48 81 3d 10 00 00 00 78 56 34 12", Flow::Next, 3, 4, true, false},
        {"f7 05 10 00 00 00 01 00 00 00", Flow::Next, 2, 4, true, false},
        {"c4 e2 7d 18 05 10 00 00 00", Flow::Next, 5, 4, true, false},
        {"62 f1 7c 48 28 05 10 00 00 00", Flow::Next, 6, 4, true, false},
        {"48 8b 04 25 10 00 00 00", Flow::Next, 0, 0, false, false},  // absolute via SIB, not RIP-relative
        {"67 8b 05 10 00 00 00", Flow::Next, 3, 4, true, false},
    };
    for (const Row& r : rows) {
        const auto bytes = Hex(r.hex);
        Instruction in;
        ASSERT_TRUE(Decode(bytes.data(), bytes.size(), in)) << r.hex;
        // The length must cover the whole row, so a row cannot pass by being read as a shorter
        // instruction.
        EXPECT_EQ(in.length, bytes.size()) << r.hex;
        EXPECT_EQ(in.flow, r.flow) << r.hex;
        EXPECT_EQ(in.relOffset, r.relOffset) << r.hex;
        EXPECT_EQ(in.relSize, r.relSize) << r.hex;
        EXPECT_EQ(in.ripRelative, r.rip) << r.hex;
        EXPECT_EQ(in.filler, r.filler) << r.hex;
    }
}

// Every listed byte string must be refused. Then a 15-byte string of fourteen 0x66 prefixes and a
// final 0x90 must be accepted at length 15. Together with the 16-byte row above, this fixes the
// length limit between 15 and 16.
TEST(Decoder, RefusesWhatItCannotDecode) {
    const char* const rows[] = {
        "06", "27", "60", "9a 00 00 00 00 00 00", "ce", "d4 0a", "ea 00 00 00 00 00 00", "82 c0 01",  // not in 64-bit
        "0f 04", "0f 0a", "0f 24 c0", "0f 7a c0", "0f 38 50 c0", "0f 3a 00 c0 00",                 // undefined
        "66 e8 00 01", "66 e9 00 01", "66 0f 84 00 01",  // rel16 on some processors, rel32 on others
        "8f e8 78 c0 c1 01",                             // XOP
        "fe d0", "ff f8", "c6 c8 00", "c7 c8 00 00 00 00",  // undefined group members
        "66 c5 f8 77", "48 c5 f8 77", "f3 62 f1 7c 48 58 c2",  // legacy prefix or REX before VEX/EVEX
        "62 f1 78 48 58 c2",                                  // EVEX with a reserved bit wrong
        "62 f4 7c 48 58 c2", "62 f7 7c 48 58 c2",             // EVEX maps we do not know
        "c4 e4 7d 18 c0", "c4 e5 7c 58 c2",                   // VEX maps that do not exist
        "66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 90",    // 16 bytes: longer than any instruction
        "48", "0f", "66", "c4 e2 7d", "48 8b 05 00 00", "e8 00 00",  // cut short
    };
    for (const char* hex : rows) {
        const auto bytes = Hex(hex);
        Instruction in;
        EXPECT_FALSE(Decode(bytes.data(), bytes.size(), in)) << hex;
    }
    const auto longest = Hex("66 66 66 66 66 66 66 66 66 66 66 66 66 66 90");
    Instruction in;
    ASSERT_TRUE(Decode(longest.data(), longest.size(), in));
    EXPECT_EQ(in.length, 15);
}
