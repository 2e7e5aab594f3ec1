// The binding table against the game's interface list, the decoration rules and the names the game is known by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "hostapi/host_functions.h"

namespace {

// One row of the interface list. Rows are compared as strings against what Decode yields for bound
// names, so class and member must be spelled the way Decode builds them, while marks may come in
// any order because the first test normalises them.
struct ListedFunction {
    const char* module;
    const char* cls;
    const char* member;
    const char* marks;
};

// The first test counts each row under a key of module, class, member and normalised marks, so a
// function listed twice must also be bound twice.
const ListedFunction kListed[] = {
#include "game_function_list.inc"
};

// What a decorated name says about the declaration it came from.
struct Decoded {
    std::string cls;     // "" for a free function; "Singleton<GAME::ObjectManager>" for a class template instance
    std::string member;  // the class name again for a constructor
    std::string marks;   // the same words the interface list uses, in its order
    // Set only when the whole name was read up to its code letter (and the this-qualifier where
    // one is required); when it is false, callers must ignore the other fields.
    bool ok = false;
};

// "VObjectManager@GAME@@" or "VPlayer@2@" (2 = GAME, the third name of the enclosing name) -> "GAME::ObjectManager".
bool ReadTemplateArgument(std::string_view& s, std::string& out) {
    // Only class-type arguments, marked 'V', are accepted. Any other kind of argument makes Decode
    // refuse the whole name.
    if (s.empty() || s[0] != 'V') return false;
    s.remove_prefix(1);
    const size_t at = s.find('@');
    if (at == std::string_view::npos) return false;
    const std::string name(s.substr(0, at));
    s.remove_prefix(at + 1);
    // The name must be followed either by the spelled-out GAME scope or by one digit and '@'. Both
    // forms give a GAME:: prefix; the digit itself is not looked up.
    if (s.substr(0, 6) == "GAME@@") {
        s.remove_prefix(6);
    } else if (s.size() >= 2 && std::isdigit(static_cast<unsigned char>(s[0])) && s[1] == '@') {
        s.remove_prefix(2);
    } else {
        return false;
    }
    out = "GAME::" + name;
    return true;
}

// Reads "?Member@Class@GAME@@<code>...", "??0Class@GAME@@<code>...", "?Name@GAME@@YA..." and the class template form
// "?Member@?$Template@Args@@GAME@@<code>...". Parameter and result types are not read: the stand-in game checks
// those through the real lookup.
Decoded Decode(std::string_view name) {
    Decoded d;
    bool constructor = false;
    // The constructor prefix is tested first because it also starts with '?'. A constructor has no
    // member name before its class, so member is filled from the class further down.
    if (name.substr(0, 3) == "??0") {
        constructor = true;
        name.remove_prefix(3);
    } else if (name.substr(0, 1) == "?") {
        name.remove_prefix(1);
    } else {
        // Names without a leading '?', such as a plain "GetTimeScale", leave ok false.
        return d;
    }
    if (!constructor) {
        const size_t at = name.find('@');
        if (at == std::string_view::npos) return d;
        d.member = std::string(name.substr(0, at));
        name.remove_prefix(at + 1);
    }
    // A free function has GAME@@ straight after its member name, so cls stays empty.
    if (name.substr(0, 6) == "GAME@@") {  // free function
        name.remove_prefix(6);
    } else {
        // Example: after "Get@", the text "?$Singleton@VObjectManager@GAME@@@GAME@@SA..." gives
        // the template "Singleton" and one argument "GAME::ObjectManager". The '@' that closes the
        // list is dropped and GAME@@ is then checked, so cls becomes
        // "Singleton<GAME::ObjectManager>".
        if (name.substr(0, 2) == "?$") {
            name.remove_prefix(2);
            const size_t at = name.find('@');
            if (at == std::string_view::npos) return d;
            std::string cls(name.substr(0, at));
            name.remove_prefix(at + 1);
            std::vector<std::string> args;
            // Arguments are read up to the '@' that closes the list. Running out of input before
            // that '@' means the name is cut short, and the name is refused.
            while (!name.empty() && name[0] != '@') {
                std::string arg;
                if (!ReadTemplateArgument(name, arg)) return d;
                args.push_back(arg);
            }
            if (name.empty()) return d;
            name.remove_prefix(1);
            cls += "<";
            for (size_t i = 0; i < args.size(); ++i) cls += (i ? ", " : "") + args[i];
            d.cls = cls + ">";
        } else {
            const size_t at = name.find('@');
            if (at == std::string_view::npos) return d;
            d.cls = std::string(name.substr(0, at));
            name.remove_prefix(at + 1);
        }
        // Only classes that sit directly in the GAME scope are accepted. Any other enclosing scope
        // leaves ok false.
        if (name.substr(0, 6) != "GAME@@") return d;
        name.remove_prefix(6);
        if (constructor) d.member = d.cls;
    }
    if (name.empty()) return d;

    // The letter after the scope gives the access and kind. Q, U and S are the public plain,
    // virtual and static forms; I, M and K are the protected ones; A, E and C the private ones; Y
    // is a free function and 2 a static data member. Any other letter, such as the 'Z' in the
    // decoder test, is refused.
    const char code = name[0];
    bool isVirtual = false, isStatic = false, isMember = true, isData = false;
    std::string access;
    switch (code) {
        case 'Q': break;
        case 'U': isVirtual = true; break;
        case 'S': isStatic = true; break;
        case 'I': access = "protected"; break;
        case 'M': access = "protected"; isVirtual = true; break;
        case 'K': access = "protected"; isStatic = true; break;
        case 'A': access = "private"; break;
        case 'E': access = "private"; isVirtual = true; break;
        case 'C': access = "private"; isStatic = true; break;
        case 'Y': isMember = false; break;
        case '2': isData = true; break;
        default: return d;
    }
    bool isConst = false;
    // A data member carries no this-qualifier, so its marks are fixed and reading stops here.
    if (isData) {
        d.marks = "static data member";
        d.ok = true;
        return d;
    }
    // Static members and free functions have no this, so no qualifier follows their code letter.
    if (isMember && !isStatic) {
        // "E" (64-bit this), then the cv-qualifier of this: A none, B const.
        if (name.size() < 3 || name[1] != 'E' || (name[2] != 'A' && name[2] != 'B')) return d;
        isConst = name[2] == 'B';
    }
    // Words are added in the fixed order constructor, access, virtual, static, const. That is the
    // order normalise produces, so both sides compare as plain strings.
    std::vector<std::string> marks;
    if (constructor) marks.push_back("constructor");
    if (!access.empty()) marks.push_back(access);
    if (isVirtual) marks.push_back("virtual");
    if (isStatic) marks.push_back("static");
    if (isConst) marks.push_back("const");
    for (size_t i = 0; i < marks.size(); ++i) d.marks += (i ? ", " : "") + marks[i];
    d.ok = true;
    return d;
}

// Each wide character is cast to char one at a time, which leaves ASCII names unchanged. The
// result is compared with the list's narrow module strings.
std::string ModuleName(const wchar_t* module) { return std::string(module, module + std::wcslen(module)); }

using Key = std::tuple<std::string, std::string, std::string, std::string>;  // module, class, member, marks

// Compares the listed rows and the decoded bound names as counted multisets, in both directions,
// so a missing binding and an extra one both fail.
TEST(HostBindingTable, EveryNameDecodesToTheDeclarationTheInterfaceListMarks) {
    // Canonical order of marks in the list: access first, then virtual, static, const.
    auto normalise = [](std::string marks) {
        static const char* kOrder[] = {"constructor", "protected", "private", "virtual", "static", "const",
                                       "static data member"};
        std::string out;
        // A data member's marks pass through unchanged. For every other row, the words found are
        // written out again in kOrder, and any other text is dropped.
        if (marks == "static data member") return marks;
        for (const char* word : kOrder) {
            const std::string w(word);
            size_t pos = 0;
            bool found = false;
            while ((pos = marks.find(w, pos)) != std::string::npos) {
                // A word counts only when it has the start, a space or a comma before it and the
                // end or a comma after it. So "const" is not found inside "constructor" (an 'r'
                // follows), and "static" is not found inside "static data member".
                const bool startOk = pos == 0 || marks[pos - 1] == ' ' || marks[pos - 1] == ',';
                const bool endOk = pos + w.size() == marks.size() || marks[pos + w.size()] == ',';
                if (startOk && endOk) found = true;
                pos += w.size();
            }
            if (found) out += (out.empty() ? "" : ", ") + w;
        }
        return out;
    };

    std::map<Key, int> expected;
    // Counting keys, rather than inserting them into a set, keeps duplicate rows in the list
    // visible.
    for (const ListedFunction& f : kListed) expected[{f.module, f.cls, f.member, normalise(f.marks)}]++;

    std::map<Key, int> bound;
    std::set<std::string> seen;
    for (const host::HostBinding& b : host::HostFunctionTable()) {
        if (!seen.insert(b.decoratedName).second) continue;  // a name bound twice is one game function
        const Decoded d = Decode(b.decoratedName);
        // ASSERT ends the test at the first name the decoder refuses, and prints that name.
        ASSERT_TRUE(d.ok) << b.decoratedName;
        bound[{ModuleName(b.module), d.cls, d.member, d.marks}]++;
    }

    // Each listed key must be bound exactly as many times as it is listed. The second loop then
    // catches keys that are bound but never listed.
    for (const auto& [key, count] : expected) {
        const auto it = bound.find(key);
        EXPECT_TRUE(it != bound.end() && it->second == count)
            << std::get<0>(key) << " " << std::get<1>(key) << "::" << std::get<2>(key) << " (" << std::get<3>(key)
            << ") is listed " << count << " time(s) but bound " << (it == bound.end() ? 0 : it->second);
    }
    for (const auto& [key, count] : bound) {
        EXPECT_TRUE(expected.count(key))
            << std::get<0>(key) << " " << std::get<1>(key) << "::" << std::get<2>(key) << " (" << std::get<3>(key)
            << ") is bound but not listed";
    }
}

// A decoding check of the decoder itself, so a broken decoder cannot pass the comparison above by accident.
TEST(HostBindingTable, DecoderReadsEveryKindOfName) {
    // Each case pairs a decorated name with the class, member and marks Decode must give. The
    // cases cover public, protected and private forms, a free function, a data member, template
    // classes with one and two arguments (the second written as a back-reference) and a
    // constructor.
    struct Case {
        const char* name;
        const char* cls;
        const char* member;
        const char* marks;
    } cases[] = {
        {"?GetRTTIClassInfo@Monster@GAME@@UEBAAEBVRTTI_ClassInfo@2@XZ", "Monster", "GetRTTIClassInfo",
         "virtual, const"},
        {"?InternalLog@Engine@GAME@@AEBAXW4LogPriority@2@IPEBD@Z", "Engine", "InternalLog", "private, const"},
        {"?GetText@LocalizationManager@GAME@@IEAA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@PEBD@Z",
         "LocalizationManager", "GetText", "protected"},
        {"?IsGameTimePaused@GAME@@YA_NXZ", "", "IsGameTimePaused", ""},
        {"?noName@Name@GAME@@2V12@B", "Name", "noName", "static data member"},
        {"?Get@?$Singleton@VObjectManager@GAME@@@GAME@@SAPEAVObjectManager@2@XZ", "Singleton<GAME::ObjectManager>", "Get",
         "static"},
        {"?GetCharacter@?$ControllerAIStateT@VControllerPlayer@GAME@@VPlayer@2@@GAME@@IEBAPEAVCharacter@2@XZ",
         "ControllerAIStateT<GAME::ControllerPlayer, GAME::Player>", "GetCharacter", "protected, const"},
        {"??0WorldVec3@GAME@@QEAA@PEAVRegion@1@AEBVVec3@1@@Z", "WorldVec3", "WorldVec3", "constructor"},
        {"?Jitter@DamageAttributeAbs@GAME@@MEAAMMMAEAVRandomUniform@2@@Z", "DamageAttributeAbs", "Jitter",
         "protected, virtual"},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.name);
        EXPECT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.cls, c.cls) << c.name;
        EXPECT_EQ(d.member, c.member) << c.name;
        EXPECT_EQ(d.marks, c.marks) << c.name;
    }
    // An undecorated name and an unknown code letter 'Z' must both leave ok false.
    EXPECT_FALSE(Decode("GetTimeScale").ok);
    EXPECT_FALSE(Decode("?GetTimeScale@GAME@@ZAMXZ").ok);
}

// Each known name must be found exactly once across the function and global tables together, and
// under the given module.
TEST(HostBindingTable, HoldsTheNamesTheGameIsKnownBy) {
    struct Known {
        const wchar_t* module;
        const char* name;
    } known[] = {
        {L"game.dll",
         "?GetPlayerFolder@GameEngine@GAME@@QEBA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@AEBV34@_N1@Z"},
        {L"engine.dll",
         "?GetText@LocalizationManager@GAME@@IEAA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@PEBD@Z"},
        {L"game.dll", "?GetRTTIClassInfo@Monster@GAME@@UEBAAEBVRTTI_ClassInfo@2@XZ"},
        {L"engine.dll",
         "?GetEntitiesInSphere@World@GAME@@QEBAXAEAV?$vector@PEAVEntity@GAME@@@mem@@PEAVRegion@2@AEBVSphere@2@_NW4EntityListType@2@@Z"},
        {L"engine.dll", "?IsGameTimePaused@GAME@@YA_NXZ"},
        {L"engine.dll", "?InternalLog@Engine@GAME@@AEBAXW4LogPriority@2@IPEBD@Z"},
        {L"engine.dll", "?noName@Name@GAME@@2V12@B"},
        {L"engine.dll", "?gEngine@GAME@@3PEAVEngine@1@EA"},
        {L"game.dll", "?gGameEngine@GAME@@3PEAVGameEngine@1@EA"},
    };
    for (const Known& k : known) {
        int found = 0;
        // The two tables are searched in turn, so a name present in both would be counted twice
        // and fail the check.
        for (auto table : {host::HostFunctionTable(), host::HostGlobalTable()}) {
            for (const host::HostBinding& b : table) {
                if (std::string_view(b.decoratedName) == k.name) {
                    ++found;
                    EXPECT_STREQ(b.module, k.module) << k.name;
                }
            }
        }
        EXPECT_EQ(found, 1) << k.name;
    }
}

// Pins the function table's size, the uniqueness of every slot and every pointer name, and the
// exact set of names bound by two rows.
TEST(HostBindingTable, OnePointerPerRowAndOnlyTheTwoKnownNamesBoundTwice) {
    const auto table = host::HostFunctionTable();
    EXPECT_EQ(table.size(), 381u);

    std::set<void**> slots;
    std::set<std::string> pointerNames;
    std::map<std::string, std::vector<std::string>> byName;
    for (const host::HostBinding& b : table) {
        // A shared slot would let one binding overwrite another's pointer.
        EXPECT_TRUE(slots.insert(b.slot).second) << b.pointerName;
        EXPECT_TRUE(pointerNames.insert(b.pointerName).second) << b.pointerName;
        byName[b.decoratedName].push_back(b.pointerName);
    }
    std::set<std::string> twice;
    for (const auto& [name, pointers] : byName) {
        EXPECT_LE(pointers.size(), 2u) << name;
        if (pointers.size() == 2) twice.insert(name);
    }
    EXPECT_EQ(twice, (std::set<std::string>{"?GetCoords@Entity@GAME@@QEAA?AVWorldCoords@2@XZ",
                                             "?GetBool@Options@GAME@@QEBA_NW4BoolName@12@@Z"}));
    // Two names with two rows each make the count of distinct names two below the row count: 381 −
    // 2 = 379.
    EXPECT_EQ(byName.size(), 379u);
    EXPECT_EQ(host::HostPatternTable().size(), 23u);
}

}  // namespace
