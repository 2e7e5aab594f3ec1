// The pointers of the binding table and their load-time lookup. All are defined in this one translation unit, null,
// and bound in table order by one initialiser after the tables.
#include "hostapi/host_functions.h"

#include <windows.h>

#include <iterator>
#include <type_traits>

#include "hostapi/decorated_name.h"
#include "hostapi/export_names.h"

namespace host {
namespace {

constexpr const wchar_t* kModule_engine = L"engine.dll";
constexpr const wchar_t* kModule_game = L"game.dll";

// The module handle is fetched for every lookup: a module that is not loaded simply yields null.
void* LookUp(const wchar_t* module, const char* decoratedName) noexcept {
    HMODULE handle = GetModuleHandleW(module);
    if (handle == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(handle, decoratedName));
}

}  // namespace
}  // namespace host

#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    namespace host::Class {                                               \
    Result(*Pointer) Params = nullptr;                                    \
    }
#define KV_HOST_STATIC KV_HOST_MEMBER
#define KV_HOST_PASS_THROUGH KV_HOST_MEMBER
#define KV_HOST_RESULT_UNREAD KV_HOST_MEMBER
#define KV_HOST_FREE(module, Pointer, decorated, Result, Params) \
    namespace host {                                             \
    Result(*Pointer) Params = nullptr;                           \
    }
#define KV_HOST_DATA(module, Class, Pointer, decorated, Type) \
    namespace host::Class {                                   \
    Type* Pointer = nullptr;                                  \
    }
#include "hostapi/host_functions.inc"
#undef KV_HOST_MEMBER
#undef KV_HOST_STATIC
#undef KV_HOST_PASS_THROUGH
#undef KV_HOST_RESULT_UNREAD
#undef KV_HOST_FREE
#undef KV_HOST_DATA

#define KV_HOST_PATTERN(Pointer, Result, Params) \
    namespace host {                             \
    Result(*Pointer) Params = nullptr;           \
    }
#include "hostapi/host_patterns.inc"
#undef KV_HOST_PATTERN

namespace host {
namespace {

constexpr const char* kGEngineName = "?gEngine@GAME@@3PEAVEngine@1@EA";
constexpr const char* kGGameEngineName = "?gGameEngine@GAME@@3PEAVGameEngine@1@EA";

}  // namespace

GAME::Engine** gEngine = nullptr;
GAME::GameEngine** gGameEngine = nullptr;

namespace {

#define KV_HOST_MARKED(module, Class, Pointer, decorated, marks) \
    {kModule_##module, decorated, #Class "::" #Pointer, reinterpret_cast<void**>(&host::Class::Pointer), marks},
#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    KV_HOST_MARKED(module, Class, Pointer, decorated, kNoRowMark)
#define KV_HOST_STATIC KV_HOST_MEMBER
#define KV_HOST_PASS_THROUGH(module, Class, Pointer, decorated, Result, Params) \
    KV_HOST_MARKED(module, Class, Pointer, decorated, kPassThrough)
#define KV_HOST_RESULT_UNREAD(module, Class, Pointer, decorated, Result, Params) \
    KV_HOST_MARKED(module, Class, Pointer, decorated, kResultUnread)
#define KV_HOST_FREE(module, Pointer, decorated, Result, Params) \
    {kModule_##module, decorated, #Pointer, reinterpret_cast<void**>(&host::Pointer)},
#define KV_HOST_DATA(module, Class, Pointer, decorated, Type) \
    {kModule_##module, decorated, #Class "::" #Pointer,                 \
     reinterpret_cast<void**>(const_cast<std::remove_const_t<Type>**>(&host::Class::Pointer))},
const HostBinding kFunctionTable[] = {
#include "hostapi/host_functions.inc"
};
#undef KV_HOST_MARKED
#undef KV_HOST_MEMBER
#undef KV_HOST_STATIC
#undef KV_HOST_PASS_THROUGH
#undef KV_HOST_RESULT_UNREAD
#undef KV_HOST_FREE
#undef KV_HOST_DATA

const HostBinding kGlobalTable[] = {
    {kModule_engine, kGEngineName, "gEngine", reinterpret_cast<void**>(&gEngine)},
    {kModule_game, kGGameEngineName, "gGameEngine", reinterpret_cast<void**>(&gGameEngine)},
};

#define KV_HOST_PATTERN(Pointer, Result, Params) {#Pointer, reinterpret_cast<void**>(&host::Pointer)},
const HostPatternPointer kPatternTable[] = {
#include "hostapi/host_patterns.inc"
};
#undef KV_HOST_PATTERN

// How each row of kFunctionTable was filled.
HostBindingOutcome g_outcomes[std::size(kFunctionTable)];

const HostBinding* RowOf(const HostBinding& binding) noexcept {
    const HostBinding* row = &binding;
    return row >= std::begin(kFunctionTable) && row < std::end(kFunctionTable) ? row : nullptr;
}

// Every export of a function of the same name begins with the decorated name up to its first '@' after the
// name's own start ("?GetActionState@", "??0WorldCoords@").
std::string_view NamePrefix(std::string_view decorated) noexcept {
    const std::size_t at = decorated.find('@', 2);
    return at == std::string_view::npos ? decorated : decorated.substr(0, at + 1);
}

// The names of `exports` that begin as `decorated` does up to its name's end: every function of that name.
std::vector<std::string_view> NamesLike(const ModuleExports& exports, std::string_view decorated,
                                        std::uint32_t& first) {
    const std::string_view prefix = NamePrefix(decorated);
    std::vector<std::string_view> names;
    first = exports.LowerBound(prefix);
    for (std::uint32_t i = first; i < exports.size() && exports.Name(i).substr(0, prefix.size()) == prefix; ++i)
        names.push_back(exports.Name(i));
    return names;
}

// The game function a missing row stands for under another reading of its declaration.
void BindByGameDeclaration(const HostBinding& b, const ModuleExports& exports, HostBindingOutcome& outcome) {
    std::uint32_t first = 0;
    const std::vector<std::string_view> names = NamesLike(exports, b.decoratedName, first);
    if (names.empty()) return;
    const GameChoice choice = ChooseGameDeclaration(b.decoratedName, b.marks, names);
    if (choice.taken < 0) return;
    void* address = exports.Address(first + static_cast<std::uint32_t>(choice.taken));
    if (address == nullptr) return;
    *b.slot = address;
    // The export table's text is terminated, and stays where it is while the game runs.
    outcome = {BoundBy::GameDeclaration, choice.relaxations, names[static_cast<std::size_t>(choice.taken)].data()};
}

}  // namespace

void BindMissingHostFunctions() noexcept {
    // Each module's export table is read once, and only when one of its names is missing.
    struct Module {
        const wchar_t* name;
        bool opened = false;
        ModuleExports exports{nullptr};
    } modules[] = {{kModule_engine}, {kModule_game}};
    try {
        for (std::size_t i = 0; i < std::size(kFunctionTable); ++i) {
            const HostBinding& b = kFunctionTable[i];
            if (*b.slot != nullptr) continue;
            g_outcomes[i] = {};
            Module& m = modules[b.module == kModule_engine ? 0 : 1];
            if (!m.opened) {
                m.opened = true;
                m.exports = ModuleExports(GetModuleHandleW(m.name));
            }
            if (m.exports.size() != 0) BindByGameDeclaration(b, m.exports, g_outcomes[i]);
        }
    } catch (...) {
        // Out of memory while reading names: what is not bound stays null, and start-up refuses it.
    }
}

namespace {

// While the DLL loads, after the tables above: one translation unit initialises in order.
[[maybe_unused]] const bool g_bound = (BindHostFunctions(), true);

}  // namespace

std::span<const HostBinding> HostFunctionTable() noexcept { return kFunctionTable; }
std::span<const HostBinding> HostGlobalTable() noexcept { return kGlobalTable; }
std::span<const HostPatternPointer> HostPatternTable() noexcept { return kPatternTable; }

std::vector<const HostBinding*> ListUnboundHostFunctions() {
    std::vector<const HostBinding*> unbound;
    for (const HostBinding& binding : kFunctionTable) {
        if (*binding.slot == nullptr) unbound.push_back(&binding);
    }
    for (const HostBinding& binding : kGlobalTable) {
        if (*binding.slot == nullptr) unbound.push_back(&binding);
    }
    return unbound;
}

void BindHostFunctions() noexcept {
    for (std::size_t i = 0; i < std::size(kFunctionTable); ++i) {
        const HostBinding& binding = kFunctionTable[i];
        *binding.slot = LookUp(binding.module, binding.decoratedName);
        g_outcomes[i] = {*binding.slot != nullptr ? BoundBy::Name : BoundBy::Nothing, 0, nullptr};
    }
    for (const HostBinding& binding : kGlobalTable) *binding.slot = LookUp(binding.module, binding.decoratedName);
    BindMissingHostFunctions();
}

HostBindingOutcome OutcomeOf(const HostBinding& binding) noexcept {
    if (const HostBinding* row = RowOf(binding)) return g_outcomes[row - kFunctionTable];
    return {*binding.slot != nullptr ? BoundBy::Name : BoundBy::Nothing, 0, nullptr};
}

std::vector<GameNameCandidate> GameNamesLike(const HostBinding& binding) {
    std::vector<GameNameCandidate> found;
    const HMODULE module = GetModuleHandleW(binding.module);
    if (module == nullptr) return found;
    std::uint32_t first = 0;
    const std::vector<std::string_view> names = NamesLike(ModuleExports(module), binding.decoratedName, first);
    const GameChoice choice = ChooseGameDeclaration(binding.decoratedName, binding.marks, names);
    for (const GameNameVerdict& v : choice.alike) {
        const bool taken = static_cast<int>(v.index) == choice.taken;
        found.push_back({std::string(names[v.index]), DescribeVerdict(choice, v), taken});
    }
    return found;
}

void UnbindHostFunction(const HostBinding& binding) noexcept {
    *binding.slot = nullptr;
    if (const HostBinding* row = RowOf(binding)) g_outcomes[row - kFunctionTable] = {};
}

}  // namespace host
