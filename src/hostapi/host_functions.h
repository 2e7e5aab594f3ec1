// Every game function the DLL calls, as a process-global pointer of the function's exact lowered signature.
//
//   host::Engine::GetGameInfo(engine)             member: the object first
//   host::GameEngine::GetBaseFolder(&folder)      static returning a class: the result storage first
//   host::Player::GetClassNameA(player, &name)    member returning a class: the result storage after the object
//   host::IsGameTimePaused()                      free function of the game
//
// The pointers are filled while the DLL loads (static initialisers, in table order) by looking each decorated
// name up in "engine.dll" or "game.dll"; a name the game does not export leaves its pointer null. Start-up asks
// ListUnboundHostFunctions() and refuses to run with any null, so no caller ever tests a pointer. The hook
// installer may later swap a pointer for its trampoline through the slot the table gives.
//
// The game functions found by byte pattern (host::ConsoleInit ...) are declared here too; they stay null until
// the start-up searches fill them.
//
// Keep windows.h out of this header: the game has a member really named GetClassNameA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hostapi/game_types.h"

#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    namespace host::Class {                                               \
    extern Result(*Pointer) Params;                                       \
    }
#define KV_HOST_STATIC KV_HOST_MEMBER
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
#undef KV_HOST_FREE
#undef KV_HOST_DATA
#undef KV_HOST_PATTERN

namespace host {

// The game's exported global objects; each pointer holds the address of the game's variable.
extern GAME::Engine** gEngine;
extern GAME::GameEngine** gGameEngine;

// One looked-up name: its module ("engine.dll" or "game.dll"), its decorated name, the pointer's name for
// messages ("Engine::GetGameInfo") and the pointer itself, seen as a void* slot.
struct HostBinding {
    const wchar_t* module;
    const char* decoratedName;
    const char* pointerName;
    void** slot;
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

}  // namespace host
