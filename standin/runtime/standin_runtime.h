// The stand-in game's C runtime (ashcrt.dll): the game's allocator, a tagged heap that
// catches frees of blocks it never handed out, and the journal that tests read.
// Programs built with mingw (Ashvale.exe, tests) link its API through libashcrt_api.a,
// which exports no malloc/free, so their own C++ runtime keeps its own heap.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_RUNTIME_BUILD
#define STANDIN_API extern "C" __declspec(dllexport)
#else
#define STANDIN_API extern "C" __declspec(dllimport)
#endif

// ---- tagged heap (malloc, free, realloc and calloc are exported under their C names)
STANDIN_API uint64_t Standin_HeapLiveBlocks();       // blocks handed out and not yet freed
STANDIN_API uint64_t Standin_HeapForeignFrees();     // frees of pointers this heap never handed out
STANDIN_API const void* Standin_HeapLastForeign();   // the last such pointer
STANDIN_API int Standin_HeapOwns(const void* block);  // 1 when block is a live block of this heap

// ---- journal: what the DLL asked of the game
enum StandinEntryKind : int {
    kStandinGameCall = 1,    // an exported game function ran (name = its decorated name)
    kStandinMessageBox = 2,  // a message box was shown (name = caption, text = its text, self = its window,
                             // args: the thread that shows it, 1 when its icon is the error icon, its buttons)
    kStandinDebugString = 3, // OutputDebugString (text)
    kStandinForeignFree = 4, // free of a foreign block (args[0] = pointer)
    kStandinNote = 5,        // anything else the stand-in records (name = kind, text)
};

struct StandinEntry {
    int kind;
    int argc;
    char name[192];
    char text[512];
    const void* self;
    uint64_t args[10];
    uint32_t thread;  // the thread that made the entry
};

STANDIN_API uint64_t Standin_JournalSize();
STANDIN_API int Standin_JournalEntry(uint64_t index, StandinEntry* out);  // 0 when out of range
STANDIN_API void Standin_JournalClear();
// Entries of `kind` whose name contains `key` (a decorated-name fragment such as
// "?IsGod@Character@GAME@@"); key may be null for all of that kind.
STANDIN_API uint64_t Standin_JournalCount(int kind, const char* key);
STANDIN_API void Standin_JournalNote(int kind, const char* name, const char* text);
// While quiet, game calls and notes are not journalled (foreign frees still are): benchmarks time the game's functions
// without the bookkeeping the tests read.
STANDIN_API void Standin_SetJournalQuiet(int quiet);
STANDIN_API int Standin_JournalIsQuiet();

// ---- arguments the game's functions check on arrival
// A game function got an argument outside what its declaration allows (a value, with the register's bits
// beyond the type's own), or its caller a result other than it returned; journalled as a note under the function's
// decorated name. Never expected: every
// scenario fails with one.
STANDIN_API void Standin_ArgumentFault(const char* fn, const char* argument, uint64_t value);
STANDIN_API uint64_t Standin_ArgumentFaults();
// One argument of a call as it arrived: whether it is what the caller passed, and its bits.
struct StandinArrival {
    const char* name;
    bool arrived;
    uint64_t value;
};
inline uint64_t Standin_DoubleBits(double d) {
    uint64_t bits;
    __builtin_memcpy(&bits, &d, sizeof bits);
    return bits;
}
// A fault for each argument that did not arrive as passed; true when all did.
template <size_t N>
bool Standin_CheckArrivals(const char* fn, const StandinArrival (&arrivals)[N]) {
    bool whole = true;
    for (const StandinArrival& a : arrivals) {
        if (a.arrived) continue;
        Standin_ArgumentFault(fn, a.name, a.value);
        whole = false;
    }
    return whole;
}

// ---- configured results of game functions that have no behaviour of their own.
// `key` matches like Standin_JournalCount; the value is the result's bits (an integer, a
// pointer, or a double's bit pattern for float results; for a reference result, the
// address of the object referred to).
STANDIN_API void Standin_SetResult(const char* key, uint64_t value);
// The same for calls on one object only (its `this`); it wins over a result for every call.
STANDIN_API void Standin_SetObjectResult(const char* key, const void* self, uint64_t value);
STANDIN_API void Standin_ClearResults();

// ---- called by the exported stubs (clang side)
STANDIN_API uint64_t Standin_GameCall(const char* fn, const void* self, int argc, const uint64_t* argv,
                                      int* configured);
STANDIN_API void* Standin_NeutralObject(const char* fn);

// ---- process helpers
// Records every message box of this process and closes it.
STANDIN_API void Standin_StartMessageBoxWatcher();
// While held, boxes are recorded but left open; released, they are closed.
STANDIN_API void Standin_HoldMessageBoxes(int hold);
// Waits until `count` boxes have been recorded or `timeoutMs` have passed; returns how many there are.
STANDIN_API uint64_t Standin_WaitMessageBoxes(uint64_t count, uint32_t timeoutMs);
// Records OutputDebugString texts in the journal; with echo, also prints them on stdout.
STANDIN_API void Standin_CaptureDebugStrings(int echo);
