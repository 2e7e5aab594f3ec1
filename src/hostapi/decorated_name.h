// The game's decorated function names (Microsoft's x64 scheme) read into what a binding compares, and the rule that
// says when a row of the binding table may call a game function whose name differs from the row's.
//
// The game's headers are not ours: where its declaration is open to more than one reading (an integer kind, an
// enumeration, the const of what a pointer points to), the game may export a name that differs from the row's in
// a way that is still safe to call through the row's lowered signature. The rule accepts only such differences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class DeclAccess : std::uint8_t { None, Private, Protected, Public };
enum class DeclKind : std::uint8_t { Free, Member, Virtual, Static };

// What the rule sorts a parameter or result type into.
enum class TypeClass : std::uint8_t {
    Void,
    Bool,
    Integer32,  // int, unsigned, long, unsigned long, an enumeration
    Other,
};

struct DeclType {
    TypeClass kind = TypeClass::Other;
    // Its encoding with every back-reference written out, and with the const (or volatile) of whatever a
    // parameter's or the result's pointers and references point to left out: equal texts are the same type
    // but for those qualifiers.
    std::string text;
    std::string pointeeQualifiers;  // the qualifiers left out, one letter per pointer or reference
};

struct Declaration {
    std::string name;   // the function's own name ("GetActionState"; "?0" for a constructor)
    std::string scope;  // its classes and namespaces, innermost first, each closed by '@' ("Character@GAME@@")
    DeclAccess access = DeclAccess::None;
    DeclKind kind = DeclKind::Free;
    char objectQualifier = 0;  // members: 'A' plain object, 'B' const, 'C' volatile, 'D' both
    char convention = 0;       // 'A': the platform's x64 convention
    bool hasResult = true;     // false for a constructor
    DeclType result;
    std::vector<DeclType> parameters;
    bool variadic = false;
};

// Reads a decorated function name. False for what this reader does not read (data, thunks, function pointers,
// anonymous namespaces, a name cut short or malformed): such a name is never bound by its declaration.
bool ReadDecoratedName(std::string_view decorated, Declaration& out) noexcept;

// Marks that only a person can give a row, after reading every caller of its pointer.
enum RowMark : std::uint8_t {
    kNoRowMark = 0,
    kPassThrough = 1,   // its one caller is a pass-through entry (pass_through.h), whose steps read no result
    kResultUnread = 2,  // no caller reads the result
};

// The differences a binding by the game's declaration relies on.
enum Relaxation : std::uint8_t {
    kIntegerKinds = 1,      // a 32-bit integer kind in the place of another
    kBoolAsInteger = 2,     // a bool argument where the game takes a 32-bit integer (g++ passes it widened)
    kBoolResultUnread = 4,  // the row's bool result where the game returns nothing (a kResultUnread row)
    kVoidResult = 8,        // the row returns nothing where the game returns a bool
    kAnyParameters = 16,    // a kPassThrough row: whatever parameters the game's function has
    kPointeeConst = 32,     // another const (or volatile) of what a pointer or reference points to
    kAnyResult = 64,        // a kPassThrough row: whatever the game's function returns in a register
};

// What holds for a call from Kelvane may not hold where the game calls Kelvane's replacement with its own
// declaration: the replacement would read a bool where the game passes an integer, or hand the game's callers
// no bool where they read one.
constexpr std::uint8_t kUnsafeWhenReplaced = kBoolAsInteger | kVoidResult;

enum class DeclMismatch : std::uint8_t {
    None,
    Access,
    Kind,             // virtual, static, a member or a free function
    ObjectQualifier,  // the const of the object
    Convention,
    ParameterCount,
    Parameter,
    Result,
    ResultRead,  // bool for nothing where a caller may read the result
    ResultThroughMemory,  // a kPassThrough row: a class by value in the place of another result
};

struct DeclComparison {
    DeclMismatch mismatch = DeclMismatch::None;
    int parameter = 0;             // 1-based, for DeclMismatch::Parameter
    std::uint8_t relaxations = 0;  // when it matches
};

// Both of the same scope and name. Matches when the row's lowered signature can call the game's function safely.
DeclComparison CompareDeclarations(const Declaration& row, const Declaration& game, std::uint8_t rowMarks) noexcept;

// A game's function of the row's scope and name, as the rule judges it for the row.
struct GameNameVerdict {
    std::size_t index = 0;  // in the names given
    bool sameMarks = false;
    DeclComparison comparison;
};
struct GameChoice {
    int taken = -1;                      // the index of the name the row may be bound to; -1 for none
    std::uint8_t relaxations = 0;        // what binding it relies on
    int sameMarks = 0;                   // how many have the row's marks
    std::vector<GameNameVerdict> alike;  // every name of the row's scope and name
};
// Of the game's names (any names: those of another scope or name are passed over), the one a row may be bound
// to: the only one of the row's scope, name and marks, when the rule lets the row's signature call it. None when
// two or more have the row's marks.
GameChoice ChooseGameDeclaration(std::string_view rowName, std::uint8_t rowMarks,
                                 const std::vector<std::string_view>& gameNames);

// "the const of the object differs", "parameter 2 differs", "one of 2 alike": why a game function was not taken;
// for the one taken, what the binding relies on.
std::string DescribeVerdict(const GameChoice& choice, const GameNameVerdict& verdict);

// "integer kinds, a bool passed as an integer": what a binding relies on.
std::string DescribeRelaxations(std::uint8_t relaxations);

}  // namespace host
