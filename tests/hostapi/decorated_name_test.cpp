// The binding rule on real decorated names: each case of fixtures/two_readings.cpp declared in the binding
// table's reading and in the game's, both decorated by clang for the MSVC target.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hostapi/decorated_name.h"
#include "hostapi/host_functions.h"

namespace {

using namespace host;

struct ReadingName {
    const char* reading;  // "table" or "game"
    const char* cls;
    const char* name;
};
const ReadingName kNames[] = {
#include "two_readings.inc"
};

struct Case {
    const char* cls;
    std::uint8_t marks;
    bool taken;
    std::uint8_t relaxations;  // of the one taken
    const char* why;           // for the game's first name of the case
};

const Case kCases[] = {
    {"UnsignedForInt", kNoRowMark, true, kIntegerKinds, "it fits: integer kinds"},
    {"EnumResult", kNoRowMark, true, kIntegerKinds, "it fits: integer kinds"},
    {"EnumArgument", kNoRowMark, true, kIntegerKinds, "it fits: integer kinds"},
    {"LongForInt", kNoRowMark, true, kIntegerKinds, "it fits: integer kinds"},
    {"BoolForInt", kNoRowMark, true, kBoolAsInteger, "it fits: a bool passed as an integer"},
    {"PointeeConst", kNoRowMark, true, kPointeeConst, "it fits: the const of what a pointer points to"},
    {"ReferenceConst", kNoRowMark, true, kPointeeConst, "it fits: the const of what a pointer points to"},
    {"BackReference", kNoRowMark, true, kPointeeConst, "it fits: the const of what a pointer points to"},
    {"BoolResultUnread", kResultUnread, true, kBoolResultUnread, "it fits: an unread bool result for none"},
    {"NoResultForBool", kNoRowMark, true, kVoidResult, "it fits: no result for a bool"},
    {"PassThrough", kPassThrough, true, kAnyParameters, "it fits: its parameters passed on as they are"},
    {"PassThroughResult", kPassThrough, true, kAnyParameters | kAnyResult,
     "it fits: its parameters passed on as they are, its result passed back as it is"},
    {"PassThroughResultOnly", kPassThrough, true, kAnyResult, "it fits: its result passed back as it is"},
    {"OneOfTheSameMarks", kNoRowMark, true, kIntegerKinds, "it fits: integer kinds"},

    {"ArgumentCount", kNoRowMark, false, 0, "the number of parameters differs"},
    {"TextPointerForString", kNoRowMark, false, 0, "parameter 1 differs"},
    {"ValueForReference", kNoRowMark, false, 0, "the result differs"},
    {"FloatForInt", kNoRowMark, false, 0, "parameter 1 differs"},
    {"IntForBool", kNoRowMark, false, 0, "parameter 1 differs"},
    {"Int64ForInt", kNoRowMark, false, 0, "parameter 1 differs"},
    {"ClassOfConstPointers", kNoRowMark, false, 0, "parameter 1 differs"},
    {"ResultRead", kNoRowMark, false, 0, "it returns nothing where Kelvane may read a bool"},
    {"ConstObject", kNoRowMark, false, 0, "the const of the object differs"},
    {"Access", kNoRowMark, false, 0, "the access differs"},
    {"Virtual", kNoRowMark, false, 0, "virtual, static or member differs"},
    {"TwoCandidates", kNoRowMark, false, 0, "one of 2 alike, so none is taken"},
    {"PassThroughClassResult", kPassThrough, false, 0,
     "it returns a class by value, which moves the arguments that Kelvane reads"},
    // The marks are what a person checked: without them the same names are refused.
    {"BoolResultUnread", kNoRowMark, false, 0, "it returns nothing where Kelvane may read a bool"},
    {"PassThrough", kNoRowMark, false, 0, "the number of parameters differs"},
    {"PassThroughResultOnly", kNoRowMark, false, 0, "the result differs"},
    // A pass-through entry passes on what the caller set, but is still called as the game's marks say.
    {"Virtual", kPassThrough, false, 0, "virtual, static or member differs"},
};

struct Readings {
    std::string_view table;
    std::vector<std::string_view> game;
};

Readings ReadingsOf(std::string_view cls) {
    Readings r;
    for (const ReadingName& n : kNames) {
        if (cls != n.cls) continue;
        if (std::string_view(n.reading) == "table") r.table = n.name;
        else r.game.push_back(n.name);
    }
    return r;
}

TEST(BindingRule, EachCaseOfTheTwoReadings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cls);
        const Readings r = ReadingsOf(c.cls);
        ASSERT_FALSE(r.table.empty());
        ASSERT_FALSE(r.game.empty());
        // The readings differ: the table's name is not among the game's.
        for (std::string_view name : r.game) EXPECT_NE(name, r.table);

        const GameChoice choice = ChooseGameDeclaration(r.table, c.marks, r.game);
        ASSERT_EQ(choice.alike.size(), r.game.size());
        EXPECT_EQ(choice.taken >= 0, c.taken);
        EXPECT_EQ(choice.relaxations, c.relaxations);
        EXPECT_EQ(DescribeVerdict(choice, choice.alike.front()), c.why);
    }
}

TEST(BindingRule, TheOneOfTheRowsMarksIsTakenNotItsConstOverload) {
    const Readings r = ReadingsOf("OneOfTheSameMarks");
    ASSERT_FALSE(r.table.empty());
    const GameChoice choice = ChooseGameDeclaration(r.table, kNoRowMark, r.game);
    ASSERT_EQ(choice.alike.size(), 2u);
    EXPECT_EQ(choice.sameMarks, 1);
    ASSERT_GE(choice.taken, 0);
    EXPECT_NE(r.game[static_cast<std::size_t>(choice.taken)].find("@QEAAX"), std::string_view::npos);
}

// Back-references written out: a type spelled as a back-reference in one name and in full in another reads the
// same.
TEST(DecoratedName, BackReferencesReadAsTheTypesTheyStandFor) {
    Declaration table;
    Declaration game;
    const Readings r = ReadingsOf("BackReference");
    ASSERT_EQ(r.game.size(), 1u);
    ASSERT_TRUE(ReadDecoratedName(r.table, table));
    ASSERT_TRUE(ReadDecoratedName(r.game[0], game));
    EXPECT_EQ(table.name, "Pair");
    EXPECT_EQ(table.scope, "BackReference@GAME@@");
    ASSERT_EQ(table.parameters.size(), 4u);
    ASSERT_EQ(game.parameters.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(table.parameters[i].text, game.parameters[i].text) << i;
    EXPECT_EQ(table.parameters[1].text, "PEAVItem@GAME@@");
    EXPECT_EQ(table.parameters[2].text,
              "AEAV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@std@@@std@@");
    EXPECT_EQ(table.parameters[3].text, table.parameters[2].text);
}

// Names of another scope or function are passed over.
TEST(BindingRule, OnlyNamesOfTheRowsScopeAndFunctionCount) {
    const std::vector<std::string_view> others = {ReadingsOf("ArgumentCount").game.at(0),
                                                  ReadingsOf("EnumArgument").game.at(0)};
    const std::string_view table = ReadingsOf("UnsignedForInt").table;
    ASSERT_FALSE(table.empty());
    const GameChoice choice = ChooseGameDeclaration(table, kNoRowMark, others);
    EXPECT_TRUE(choice.alike.empty());
    EXPECT_EQ(choice.taken, -1);
}

// Every name the DLL binds is one the reader reads, so that any of them can be bound by the game's declaration.
TEST(DecoratedName, ReadsEveryFunctionNameOfTheBindingTable) {
    for (const HostBinding& b : HostFunctionTable()) {
        Declaration d;
        const std::string_view name = b.decoratedName;
        if (name.find("@2V") != std::string_view::npos) continue;  // the static data member
        EXPECT_TRUE(ReadDecoratedName(name, d)) << name;
    }
}

// What it does not read it refuses whole, whatever is cut short or made up.
TEST(DecoratedName, RefusesWhatItDoesNotRead) {
    const char* const unread[] = {
        "?noName@Name@GAME@@2V12@B",                                   // data
        "?gEngine@GAME@@3PEAVEngine@1@EA",                             // data
        "?Fp@X@GAME@@SAXP6AXH@ZH@Z",                                   // a function pointer
        "?F@?A0x1234@GAME@@YAXXZ",                                     // an anonymous namespace
        "?F@X@GAME@@W7EAAXXZ",                                         // a thunk
        "?F@X@GAME@@QEAAXPEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@"
        "PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@PEAV?$A@H@@@@@@@@@@@@@@@@@@@Z",  // nested too deep
        "?F@X@GAME@@QEAAX9@Z",                                         // a back-reference to nothing
        "?F@X@GAME@@QEAAXH@ZZ",                                        // more after the end
        "F@X@GAME@@QEAAXH@Z",                                          // no '?'
        "",
    };
    for (const char* name : unread) {
        Declaration d;
        EXPECT_FALSE(ReadDecoratedName(name, d)) << name;
    }
    // Every name of the table cut short anywhere.
    for (const HostBinding& b : HostFunctionTable()) {
        const std::string_view name = b.decoratedName;
        for (std::size_t n = 0; n < name.size(); ++n) {
            Declaration d;
            ASSERT_FALSE(ReadDecoratedName(name.substr(0, n), d)) << name.substr(0, n);
        }
    }
}

}  // namespace
