#include "hostapi/decorated_name.h"

#include <cstring>
#include <exception>

namespace host {
namespace {

// A name written out grows with every back-reference it repeats; past this it is no name of the game's.
constexpr std::size_t kMaxText = 4096;
constexpr int kMaxDepth = 32;
constexpr int kMaxBackrefs = 10;

// The names and the function's parameter types seen so far, which a digit refers back to. Each template's
// arguments start a table of their own.
struct Backrefs {
    std::string names[kMaxBackrefs];
    int nameCount = 0;
    DeclType types[kMaxBackrefs];
    int typeCount = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The one-letter types, and how the rule sorts them.
struct Primitive {
    char code;
    TypeClass kind;
};
constexpr Primitive kPrimitives[] = {
    {'C', TypeClass::Other},      {'D', TypeClass::Other},      {'E', TypeClass::Other},
    {'F', TypeClass::Other},      {'G', TypeClass::Other},      {'H', TypeClass::Integer32},
    {'I', TypeClass::Integer32},  {'J', TypeClass::Integer32},  {'K', TypeClass::Integer32},
    {'M', TypeClass::Other},      {'N', TypeClass::Other},      {'O', TypeClass::Other},
};
// After '_': bool, 64-bit integers, wchar_t and the sized characters.
constexpr char kExtendedPrimitives[] = "NJKWSUQ";

// The letter after the scope: access and kind of the function. Thunks and data are not read.
struct FunctionCode {
    char code;
    DeclAccess access;
    DeclKind kind;
};
constexpr FunctionCode kFunctionCodes[] = {
    {'A', DeclAccess::Private, DeclKind::Member},     {'B', DeclAccess::Private, DeclKind::Member},
    {'C', DeclAccess::Private, DeclKind::Static},     {'D', DeclAccess::Private, DeclKind::Static},
    {'E', DeclAccess::Private, DeclKind::Virtual},    {'F', DeclAccess::Private, DeclKind::Virtual},
    {'I', DeclAccess::Protected, DeclKind::Member},   {'J', DeclAccess::Protected, DeclKind::Member},
    {'K', DeclAccess::Protected, DeclKind::Static},   {'L', DeclAccess::Protected, DeclKind::Static},
    {'M', DeclAccess::Protected, DeclKind::Virtual},  {'N', DeclAccess::Protected, DeclKind::Virtual},
    {'Q', DeclAccess::Public, DeclKind::Member},      {'R', DeclAccess::Public, DeclKind::Member},
    {'S', DeclAccess::Public, DeclKind::Static},      {'T', DeclAccess::Public, DeclKind::Static},
    {'U', DeclAccess::Public, DeclKind::Virtual},     {'V', DeclAccess::Public, DeclKind::Virtual},
    {'Y', DeclAccess::None, DeclKind::Free},          {'Z', DeclAccess::None, DeclKind::Free},
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    bool Function(Declaration& out) {
        if (!Eat('?')) return false;
        if (!UnqualifiedName(out.name) || !Scope(out.scope)) return false;
        if (in_.empty()) return false;
        const FunctionCode* code = nullptr;
        for (const FunctionCode& c : kFunctionCodes)
            if (c.code == in_[0]) code = &c;
        if (code == nullptr) return false;
        in_.remove_prefix(1);
        out.access = code->access;
        out.kind = code->kind;
        if (out.kind == DeclKind::Member || out.kind == DeclKind::Virtual) {
            // A 64-bit object, then its const/volatile.
            if (!Eat('E') || in_.empty() || in_[0] < 'A' || in_[0] > 'D') return false;
            out.objectQualifier = Take();
        }
        if (in_.empty() || in_[0] < 'A' || in_[0] > 'Z') return false;
        out.convention = Take();
        if (Eat('@')) {
            out.hasResult = false;
        } else if (!Result(out.result)) {
            return false;
        }
        if (!Parameters(out)) return false;
        return Eat('Z') && in_.empty();
    }

private:
    bool Eat(char c) {
        if (in_.empty() || in_[0] != c) return false;
        in_.remove_prefix(1);
        return true;
    }
    bool Eat(std::string_view prefix) {
        if (in_.substr(0, prefix.size()) != prefix) return false;
        in_.remove_prefix(prefix.size());
        return true;
    }
    char Take() {
        const char c = in_[0];
        in_.remove_prefix(1);
        return c;
    }
    bool Append(std::string& out, std::string_view text) {
        if (out.size() + text.size() > kMaxText) return false;
        out.append(text);
        return true;
    }

    // "Name@" as it stands.
    bool Identifier(std::string& text) {
        const std::size_t at = in_.find('@');
        if (at == 0 || at == std::string_view::npos) return false;
        for (char c : in_.substr(0, at))
            if (c == '?' || c == '$') return false;
        text.assign(in_.substr(0, at + 1));
        in_.remove_prefix(at + 1);
        return true;
    }

    void MemorizeName(const std::string& text) {
        if (refs_.nameCount == kMaxBackrefs) return;
        for (int i = 0; i < refs_.nameCount; ++i)
            if (refs_.names[i] == text) return;
        refs_.names[refs_.nameCount++] = text;
    }

    // A name of a scope or a class: a back-reference, a template instance or a plain name.
    bool NamePart(std::string& out) {
        if (in_.empty()) return false;
        if (IsDigit(in_[0])) {
            const int index = Take() - '0';
            return index < refs_.nameCount && Append(out, refs_.names[index]);
        }
        std::string text;
        if (Eat("?$")) {
            if (!TemplateInstance(text)) return false;
        } else if (!Identifier(text)) {
            return false;
        }
        MemorizeName(text);
        return Append(out, text);
    }

    // "?$name@arguments@", its arguments read with back-references of their own.
    bool TemplateInstance(std::string& text) {
        if (++depth_ > kMaxDepth) return false;
        Backrefs outer;
        std::swap(outer, refs_);
        std::string name;
        bool ok = Identifier(name);
        if (ok) {
            MemorizeName(name);
            text = "?$" + name;
            while (ok && !Eat('@')) ok = TemplateArgument(text);
        }
        std::swap(outer, refs_);
        --depth_;
        return ok && Append(text, "@");
    }

    bool TemplateArgument(std::string& out) {
        if (Eat("$0")) {  // an integer: digits for 1 to 10, else hexadecimal letters closed by '@'
            if (!Append(out, "$0")) return false;
            if (!in_.empty() && IsDigit(in_[0])) return Append(out, std::string(1, Take()));
            std::string digits;
            if (!Identifier(digits)) return false;
            return Append(out, digits);
        }
        DeclType type;
        return Type(type, false, false) && Append(out, type.text);
    }

    // The function's own name: a plain name, a constructor or destructor ("?0", "?1") or another operator.
    bool UnqualifiedName(std::string& name) {
        if (Eat('?')) {
            if (in_.empty() || in_[0] == '$' || in_[0] == '?') return false;
            name = "?";
            if (in_[0] == '_') name += Take();
            if (in_.empty()) return false;
            name += Take();
            return true;
        }
        if (!Identifier(name)) return false;
        MemorizeName(name);
        name.pop_back();  // the '@'
        return true;
    }

    // The enclosing classes and namespaces, closed by '@'.
    bool Scope(std::string& scope) {
        while (!Eat('@'))
            if (!NamePart(scope)) return false;
        return Append(scope, "@");
    }

    bool Result(DeclType& out) {
        if (Eat('?')) {
            // A class or enumeration returned by value, its own const or not.
            if (in_.empty() || (in_[0] != 'A' && in_[0] != 'B')) return false;
            const char storage = Take();
            if (!Type(out, true, false)) return false;
            out.text.insert(0, std::string("?") + storage);
            return true;
        }
        return Type(out, true, false);
    }

    bool Parameters(Declaration& out) {
        if (Eat('X')) return true;
        while (true) {
            if (Eat('@')) return true;
            if (Eat('Z')) {
                out.variadic = true;
                return true;
            }
            DeclType type;
            const std::size_t before = in_.size();
            if (!Type(type, true, true)) return false;
            // A type of more than one letter may be referred back to by the parameters after it.
            if (before - in_.size() > 1 && refs_.typeCount < kMaxBackrefs) refs_.types[refs_.typeCount++] = type;
            out.parameters.push_back(std::move(type));
        }
    }

    // `dropPointee`: the const of what a pointer or reference points to does not count (a parameter or result;
    // inside a template argument it names another class). `backrefs`: a digit stands for an earlier parameter.
    bool Type(DeclType& out, bool dropPointee, bool backrefs) {
        if (in_.empty() || ++depth_ > kMaxDepth) return false;
        const bool ok = ReadType(out, dropPointee, backrefs);
        --depth_;
        return ok;
    }

    bool ReadType(DeclType& out, bool dropPointee, bool backrefs) {
        const char c = in_[0];
        if (IsDigit(c)) {
            if (!backrefs) return false;
            const int index = Take() - '0';
            if (index >= refs_.typeCount) return false;
            out = refs_.types[index];
            return true;
        }
        for (const Primitive& p : kPrimitives) {
            if (p.code == c) {
                in_.remove_prefix(1);
                out.kind = p.kind;
                out.text.assign(1, c);
                return true;
            }
        }
        if (c == 'X') {
            in_.remove_prefix(1);
            out.kind = TypeClass::Void;
            out.text = "X";
            return true;
        }
        if (c == '_') {
            if (in_.size() < 2 || std::strchr(kExtendedPrimitives, in_[1]) == nullptr) return false;
            out.kind = in_[1] == 'N' ? TypeClass::Bool : TypeClass::Other;
            out.text.assign(in_.substr(0, 2));
            in_.remove_prefix(2);
            return true;
        }
        out.kind = TypeClass::Other;
        if (c == 'P' || c == 'Q' || c == 'R' || c == 'S' || c == 'A') {
            in_.remove_prefix(1);
            return Indirection(std::string(1, c), out, dropPointee);
        }
        if (Eat("$$Q")) return Indirection("$$Q", out, dropPointee);
        if (c == 'V' || c == 'U' || c == 'T') {
            in_.remove_prefix(1);
            out.text.assign(1, c);
            return Scope(out.text);
        }
        if (c == 'W') {
            // An enumeration. Microsoft's compiler writes '4' for every one, whatever its underlying type (clang
            // too, for `: unsigned char` and `: long long` alike), so the name cannot tell its size: the game's
            // enumerations are taken to be plain ones, of int's size, as the game passes them. Other digits, which
            // older compilers wrote for other sizes, are not taken as integers.
            if (in_.size() < 2 || in_[1] < '0' || in_[1] > '7') return false;
            out.kind = in_[1] == '4' ? TypeClass::Integer32 : TypeClass::Other;
            out.text.assign(in_.substr(0, 2));
            in_.remove_prefix(2);
            return Scope(out.text);
        }
        return false;
    }

    // A pointer or reference: "E" (64-bit), the const/volatile of what it points to, then that type.
    bool Indirection(const std::string& kind, DeclType& out, bool dropPointee) {
        if (!Eat('E') || in_.empty() || in_[0] < 'A' || in_[0] > 'D') return false;
        const char pointee = Take();
        if (!in_.empty() && in_[0] == '6') return false;  // a function
        DeclType target;
        if (!Type(target, dropPointee, false)) return false;
        out.text = kind + 'E' + (dropPointee ? 'A' : pointee);
        if (dropPointee) out.pointeeQualifiers = pointee + target.pointeeQualifiers;
        return Append(out.text, target.text);
    }

    std::string_view in_;
    Backrefs refs_;
    int depth_ = 0;
};

}  // namespace

bool ReadDecoratedName(std::string_view decorated, Declaration& out) noexcept {
    try {
        out = Declaration{};
        return Reader(decorated).Function(out);
    } catch (const std::exception&) {
        return false;  // out of memory: not read
    }
}

namespace {

// The relaxation that lets the row's type stand for the game's in any place: 0 for the same type, kPointeeConst
// for the same but for the const of what it points to, kIntegerKinds; -1 for none.
// The const is ignored both ways: a game function without it could write where Kelvane passes read-only memory
// (a string literal), which a game taking text it only reads is not taken to do.
int SameOrInteger(const DeclType& row, const DeclType& game) {
    if (row.text == game.text) return row.pointeeQualifiers == game.pointeeQualifiers ? 0 : kPointeeConst;
    if (row.kind == TypeClass::Integer32 && game.kind == TypeClass::Integer32) return kIntegerKinds;
    return -1;
}

// "?A" or "?B" (a result by value, its own const or not), then a class, structure or union.
bool ReturnedThroughMemory(const DeclType& result) {
    return result.text.size() > 2 && result.text[0] == '?' && std::strchr("VUT", result.text[2]) != nullptr;
}

DeclMismatch CompareMarks(const Declaration& row, const Declaration& game) {
    if (row.access != game.access) return DeclMismatch::Access;
    if (row.kind != game.kind) return DeclMismatch::Kind;
    if (row.objectQualifier != game.objectQualifier) return DeclMismatch::ObjectQualifier;
    if (row.convention != game.convention) return DeclMismatch::Convention;
    return DeclMismatch::None;
}

DeclMismatch CompareResult(const Declaration& row, const Declaration& game, std::uint8_t rowMarks,
                           std::uint8_t& relaxed) {
    if (row.hasResult != game.hasResult) return DeclMismatch::Result;
    if (!row.hasResult) return DeclMismatch::None;
    const DeclType& mine = row.result;
    const DeclType& theirs = game.result;
    if (rowMarks & kPassThrough) {
        const int same = SameOrInteger(mine, theirs);
        if (same == 0) return DeclMismatch::None;
        // A class by value comes back through memory whose address takes the first argument register after the
        // object, moving each argument that the entry's steps read by its register.
        if (ReturnedThroughMemory(mine) || ReturnedThroughMemory(theirs)) return DeclMismatch::ResultThroughMemory;
        // Anything else comes back in RAX or XMM0, which the entry hands back as the game's function left them.
        relaxed |= kAnyResult;
        return DeclMismatch::None;
    }
    if (const int same = SameOrInteger(mine, theirs); same >= 0) {
        relaxed |= static_cast<std::uint8_t>(same);
    } else if (mine.kind == TypeClass::Bool && theirs.kind == TypeClass::Void) {
        if (!(rowMarks & kResultUnread)) return DeclMismatch::ResultRead;
        relaxed |= kBoolResultUnread;
    } else if (mine.kind == TypeClass::Void && theirs.kind == TypeClass::Bool) {
        relaxed |= kVoidResult;
    } else {
        return DeclMismatch::Result;
    }
    return DeclMismatch::None;
}

DeclMismatch CompareParameters(const Declaration& row, const Declaration& game, std::uint8_t rowMarks,
                               std::uint8_t& relaxed, int& position) {
    const bool sameCount = row.variadic == game.variadic && row.parameters.size() == game.parameters.size();
    if (rowMarks & kPassThrough) {
        bool same = sameCount;
        for (std::size_t i = 0; same && i < row.parameters.size(); ++i)
            same = SameOrInteger(row.parameters[i], game.parameters[i]) == 0;
        if (!same) relaxed |= kAnyParameters;
        return DeclMismatch::None;
    }
    if (!sameCount) return DeclMismatch::ParameterCount;
    for (std::size_t i = 0; i < row.parameters.size(); ++i) {
        const DeclType& mine = row.parameters[i];
        const DeclType& theirs = game.parameters[i];
        if (const int same = SameOrInteger(mine, theirs); same >= 0) {
            relaxed |= static_cast<std::uint8_t>(same);
        } else if (mine.kind == TypeClass::Bool && theirs.kind == TypeClass::Integer32) {
            relaxed |= kBoolAsInteger;
        } else {
            position = static_cast<int>(i) + 1;
            return DeclMismatch::Parameter;
        }
    }
    return DeclMismatch::None;
}

}  // namespace

DeclComparison CompareDeclarations(const Declaration& row, const Declaration& game, std::uint8_t rowMarks) noexcept {
    DeclComparison r;
    std::uint8_t relaxed = 0;
    r.mismatch = CompareMarks(row, game);
    if (r.mismatch == DeclMismatch::None) r.mismatch = CompareResult(row, game, rowMarks, relaxed);
    if (r.mismatch == DeclMismatch::None) r.mismatch = CompareParameters(row, game, rowMarks, relaxed, r.parameter);
    if (r.mismatch == DeclMismatch::None) r.relaxations = relaxed;
    return r;
}

GameChoice ChooseGameDeclaration(std::string_view rowName, std::uint8_t rowMarks,
                                 const std::vector<std::string_view>& gameNames) {
    GameChoice choice;
    Declaration row;
    Declaration game;
    if (!ReadDecoratedName(rowName, row)) return choice;
    for (std::size_t i = 0; i < gameNames.size(); ++i) {
        if (!ReadDecoratedName(gameNames[i], game) || game.name != row.name || game.scope != row.scope) continue;
        const GameNameVerdict verdict{i, CompareMarks(row, game) == DeclMismatch::None,
                                      CompareDeclarations(row, game, rowMarks)};
        if (verdict.sameMarks) {
            ++choice.sameMarks;
            choice.taken = verdict.comparison.mismatch == DeclMismatch::None ? static_cast<int>(i) : -1;
            choice.relaxations = verdict.comparison.relaxations;
        }
        choice.alike.push_back(verdict);
    }
    if (choice.sameMarks != 1) choice = {-1, 0, choice.sameMarks, std::move(choice.alike)};
    return choice;
}

namespace {

std::string DescribeMismatch(const DeclComparison& c) {
    switch (c.mismatch) {
        case DeclMismatch::None: return "";
        case DeclMismatch::Access: return "the access differs";
        case DeclMismatch::Kind: return "virtual, static or member differs";
        case DeclMismatch::ObjectQualifier: return "the const of the object differs";
        case DeclMismatch::Convention: return "the calling convention differs";
        case DeclMismatch::ParameterCount: return "the number of parameters differs";
        case DeclMismatch::Parameter: return "parameter " + std::to_string(c.parameter) + " differs";
        case DeclMismatch::Result: return "the result differs";
        case DeclMismatch::ResultRead: return "it returns nothing where Kelvane may read a bool";
        case DeclMismatch::ResultThroughMemory:
            return "it returns a class by value, which moves the arguments that Kelvane reads";
    }
    return "";
}

}  // namespace

std::string DescribeRelaxations(std::uint8_t relaxations) {
    static constexpr struct {
        std::uint8_t bit;
        const char* words;
    } kWords[] = {
        {kIntegerKinds, "integer kinds"},
        {kBoolAsInteger, "a bool passed as an integer"},
        {kBoolResultUnread, "an unread bool result for none"},
        {kVoidResult, "no result for a bool"},
        {kAnyParameters, "its parameters passed on as they are"},
        {kPointeeConst, "the const of what a pointer points to"},
        {kAnyResult, "its result passed back as it is"},
    };
    std::string text;
    for (const auto& w : kWords) {
        if (!(relaxations & w.bit)) continue;
        if (!text.empty()) text += ", ";
        text += w.words;
    }
    return text.empty() ? "the same declaration" : text;
}

std::string DescribeVerdict(const GameChoice& choice, const GameNameVerdict& verdict) {
    if (verdict.sameMarks && choice.sameMarks > 1)
        return "one of " + std::to_string(choice.sameMarks) + " alike, so none is taken";
    if (verdict.comparison.mismatch != DeclMismatch::None) return DescribeMismatch(verdict.comparison);
    return "it fits: " + DescribeRelaxations(verdict.comparison.relaxations);
}

}  // namespace host
