// What every exported stand-in function does unless it has behaviour of its own: it
// records the call (function, object, arguments) in the journal and returns a neutral
// value, or the value a test configured for it. Compiled by clang for the MSVC target.
#pragma once
#include "msvc_prelude.h"

typedef unsigned long long si_u64;

extern "C" {
// Engine.dll. Returns the configured result for `fn` and sets *configured, else 0.
__declspec(dllimport) si_u64 Standin_GameCall(const char* fn, const void* self, int argc, const si_u64* argv,
                                              int* configured);
// A zeroed block that a reference result points at when no test configured one.
__declspec(dllimport) void* Standin_NeutralObject(const char* fn);
// An argument outside what the function's declaration allows.
__declspec(dllimport) void Standin_ArgumentFault(const char* fn, const char* argument, si_u64 value);
}

namespace si {
template <class T> struct strip_ref { typedef T type; };
template <class T> struct strip_ref<T&> { typedef T type; };
template <class T> struct strip_ref<T&&> { typedef T type; };

template <class T> inline si_u64 arg(const T& v) {
    if constexpr (__is_floating_point(T)) {
        double d = v;
        si_u64 r;
        memcpy(&r, &d, sizeof r);
        return r;
    } else if constexpr (__is_integral(T) || __is_enum(T)) {
        return static_cast<si_u64>(static_cast<long long>(v));
    } else if constexpr (__is_pointer(T)) {
        return reinterpret_cast<si_u64>(v);
    } else {
        return reinterpret_cast<si_u64>(&v);  // classes are recorded by address
    }
}

template <class R, class... A> inline R call(const char* fn, const void* self, const A&... a) {
    const si_u64 argv[sizeof...(A) + 1] = {arg(a)..., 0};
    int configured = 0;
    const si_u64 r = Standin_GameCall(fn, self, int(sizeof...(A)), argv, &configured);
    if constexpr (__is_same(R, void)) {
        return;
    } else if constexpr (__is_reference(R)) {
        typedef typename strip_ref<R>::type Obj;
        void* p = configured ? reinterpret_cast<void*>(r) : Standin_NeutralObject(fn);
        return *static_cast<Obj*>(p);
    } else if constexpr (__is_pointer(R)) {
        return reinterpret_cast<R>(r);
    } else if constexpr (__is_floating_point(R)) {
        double d;
        memcpy(&d, &r, sizeof d);
        return configured ? static_cast<R>(d) : R(0);
    } else if constexpr (__is_integral(R) || __is_enum(R)) {
        return static_cast<R>(r);
    } else {
        return R();
    }
}
}  // namespace si

// Record the call of the member (or static/free function) whose body this is.
#define SI_CALL(R, ...) si::call<R>(__FUNCDNAME__, this, ##__VA_ARGS__)
#define SI_SCALL(R, ...) si::call<R>(__FUNCDNAME__, nullptr, ##__VA_ARGS__)
