// The pointers of the binding table and their load-time lookup. All are defined in this one translation unit so
// that their initialisers run in table order.
#include "hostapi/host_functions.h"

#include <windows.h>

#include <type_traits>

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

template <class Pointer>
Pointer BindAs(const wchar_t* module, const char* decoratedName) noexcept {
    return reinterpret_cast<Pointer>(LookUp(module, decoratedName));
}

}  // namespace
}  // namespace host

#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    namespace host::Class {                                               \
    Result(*Pointer) Params = BindAs<Result(*) Params>(kModule_##module, decorated); \
    }
#define KV_HOST_STATIC KV_HOST_MEMBER
#define KV_HOST_FREE(module, Pointer, decorated, Result, Params) \
    namespace host {                                             \
    Result(*Pointer) Params = BindAs<Result(*) Params>(kModule_##module, decorated); \
    }
#define KV_HOST_DATA(module, Class, Pointer, decorated, Type) \
    namespace host::Class {                                   \
    Type* Pointer = BindAs<Type*>(kModule_##module, decorated); \
    }
#include "hostapi/host_functions.inc"
#undef KV_HOST_MEMBER
#undef KV_HOST_STATIC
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

GAME::Engine** gEngine = BindAs<GAME::Engine**>(kModule_engine, kGEngineName);
GAME::GameEngine** gGameEngine = BindAs<GAME::GameEngine**>(kModule_game, kGGameEngineName);

namespace {

#define KV_HOST_MEMBER(module, Class, Pointer, decorated, Result, Params) \
    {kModule_##module, decorated, #Class "::" #Pointer, reinterpret_cast<void**>(&host::Class::Pointer)},
#define KV_HOST_STATIC KV_HOST_MEMBER
#define KV_HOST_FREE(module, Pointer, decorated, Result, Params) \
    {kModule_##module, decorated, #Pointer, reinterpret_cast<void**>(&host::Pointer)},
#define KV_HOST_DATA(module, Class, Pointer, decorated, Type) \
    {kModule_##module, decorated, #Class "::" #Pointer,                 \
     reinterpret_cast<void**>(const_cast<std::remove_const_t<Type>**>(&host::Class::Pointer))},
const HostBinding kFunctionTable[] = {
#include "hostapi/host_functions.inc"
};
#undef KV_HOST_MEMBER
#undef KV_HOST_STATIC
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

}  // namespace host
