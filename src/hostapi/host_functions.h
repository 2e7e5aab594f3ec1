// Every game function the DLL calls, as a process-global pointer of the function's exact lowered signature.
//
//   host::Engine::GetGameInfo(engine)             member: the object first
//   host::GameEngine::GetBaseFolder(&folder)      static returning a class: the result storage first
//   host::Player::GetClassNameA(player, &name)    member returning a class: the result storage after the object
//   host::IsGameTimePaused()                      free function of the game
//
// The pointers are filled while the DLL loads (BindHostFunctions, from one static initialiser) by looking each
// decorated name up in "engine.dll" or "game.dll". For a name the game does not export, the module's export table
// is read and the one export of the same scope, name and marks is taken when the row's lowered signature can call
// it safely (decorated_name.h); otherwise the pointer stays null. Start-up asks ListUnboundHostFunctions() and
// refuses to run with any null, so no caller ever tests a pointer. The hook installer may later swap a pointer
// for its trampoline through the slot the table gives.
//
// The game functions found by byte pattern (host::ConsoleInit ...) are declared here too; they stay null until
// the start-up searches fill them.
//
// Keep windows.h out of this header: the game has a member really named GetClassNameA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hostapi/game_types.h"

#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    namespace host::Class {                                               \
    extern Result(*Pointer) Params;                                       \
    }
#define KV_HOST_STATIC KV_HOST_MEMBER
#define KV_HOST_PASS_THROUGH KV_HOST_MEMBER
#define KV_HOST_RESULT_UNREAD KV_HOST_MEMBER
#define KV_HOST_FREE(module, Pointer, decorated, Result, Params) \
    namespace host {                                             \
    extern Result(*Pointer) Params;                              \
    }
#define KV_HOST_DATA(module, Class, Pointer, decorated, Type) \
    namespace host::Class {                                   \
    extern Type* Pointer;                                     \
    }
#include "hostapi/host_functions.inc"
#define KV_HOST_PATTERN(Pointer, Result, Params) \
    namespace host {                             \
    extern Result(*Pointer) Params;              \
    }
#include "hostapi/host_patterns.inc"
#undef KV_HOST_MEMBER
#undef KV_HOST_STATIC
#undef KV_HOST_PASS_THROUGH
#undef KV_HOST_RESULT_UNREAD
#undef KV_HOST_FREE
#undef KV_HOST_DATA
#undef KV_HOST_PATTERN

namespace host {

// The game's exported global objects; each pointer holds the address of the game's variable.
extern GAME::Engine** gEngine;
extern GAME::GameEngine** gGameEngine;

// One looked-up name: its module ("engine.dll" or "game.dll"), its decorated name, the pointer's name for
// messages ("Engine::GetGameInfo"), the pointer itself, seen as a void* slot, and the marks a person gave the row
// (RowMark of decorated_name.h).
struct HostBinding {
    const wchar_t* module;
    const char* decoratedName;
    const char* pointerName;
    void** slot;
    std::uint8_t marks = 0;
};

// One pointer filled by a start-up search: its name and slot.
struct HostPatternPointer {
    const char* pointerName;
    void** slot;
};

// Every looked-up game function (and the one static data member) in binding order; the same decorated name may
// appear twice, each time with its own pointer.
std::span<const HostBinding> HostFunctionTable() noexcept;

// The exported global objects, bound the same way.
std::span<const HostBinding> HostGlobalTable() noexcept;

// The pointers the start-up searches fill.
std::span<const HostPatternPointer> HostPatternTable() noexcept;

// The entries of both tables above whose lookup came back null, in table order; empty when the game exports
// everything the DLL needs.
std::vector<const HostBinding*> ListUnboundHostFunctions();

// Looks every name up and stores the results, then binds what is missing by the game's own declaration: what the
// DLL does once while it loads. A test that loads a module after the DLL calls it again.
void BindHostFunctions() noexcept;

// The second step of BindHostFunctions: binds each pointer left null by the game's own declaration where the rule
// allows. With no pointer null it only passes over the table.
void BindMissingHostFunctions() noexcept;

// How a looked-up pointer was filled.
enum class BoundBy : std::uint8_t { Nothing, Name, GameDeclaration };
struct HostBindingOutcome {
    BoundBy by = BoundBy::Nothing;
    std::uint8_t relaxations = 0;  // GameDeclaration: what the binding relies on (Relaxation of decorated_name.h)
    const char* gameName = nullptr;  // GameDeclaration: the game's own decorated name, in the game's image
};
HostBindingOutcome OutcomeOf(const HostBinding& binding) noexcept;

// An export of the binding's module with the binding's scope and function name, and why it was or was not taken.
struct GameNameCandidate {
    std::string name;
    std::string why;
    bool taken = false;
};
// Reads the module's export table: for reports only.
std::vector<GameNameCandidate> GameNamesLike(const HostBinding& binding);

// A binding start-up cannot use after all: its pointer goes back to null.
void UnbindHostFunction(const HostBinding& binding) noexcept;

}  // namespace host
