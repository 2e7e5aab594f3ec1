// The stand-in game's C runtime DLL. See standin_runtime.h.
#define STANDIN_RUNTIME_BUILD
#include "standin_runtime.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// ------------------------------------------------------------------ tagged heap
// Every block carries a header with a mark; the set of live blocks is kept apart from the
// blocks themselves, so a foreign pointer is recognised without reading memory near it.
constexpr uint32_t kMark = 0x56485341;  // "ASHV"
// Sits directly before each user pointer: heap_alloc fills it, ash_realloc reads size to bound its
// copy, and ash_free clears mark before giving the whole block, header included, back to g_heap.
struct BlockHeader {
    uint32_t mark;
    uint32_t pad;
    uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16, "keeps blocks 16-byte aligned");

// Private heap created in DllMain at process attach; only tagged blocks come from it, while the
// live set, candidate table and journal use the process heap.
HANDLE g_heap;
SRWLOCK g_heapLock = SRWLOCK_INIT;
// The markers 0 and 1 can never clash with a real entry, since a user pointer is a non-null header
// address plus 16.
uintptr_t* g_live;  // open-addressing set of user pointers; 0 empty, 1 deleted
size_t g_liveCap;
// Counts tombstones as well as live pointers, so the load check in live_insert also sees how long
// probe chains have grown; live_rehash resets it to g_liveCount because tombstones are dropped
// there.
size_t g_liveUsed;  // occupied or deleted slots
uint64_t g_liveCount;
uint64_t g_foreignFrees;
const void* g_lastForeign;

// Drops the low four bits, which are shared by blocks of the same 16-byte alignment, then
// multiplies and masks; cap must be a power of two for the mask to give a slot in range.
size_t slot_of(uintptr_t p, size_t cap) { return (p >> 4) * 0x9E3779B97F4A7C15ull & (cap - 1); }

// Builds a zeroed table of cap slots and reinserts only real pointers, so every tombstone
// disappears; callers hold g_heapLock exclusively.
void live_rehash(size_t cap) {
    uintptr_t* fresh = static_cast<uintptr_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cap * sizeof(uintptr_t)));
    for (size_t i = 0; i < g_liveCap; ++i) {
        const uintptr_t p = g_live[i];
        if (p <= 1) continue;
        size_t s = slot_of(p, cap);
        while (fresh[s]) s = (s + 1) & (cap - 1);
        fresh[s] = p;
    }
    if (g_live) HeapFree(GetProcessHeap(), 0, g_live);
    g_live = fresh;
    g_liveCap = cap;
    g_liveUsed = g_liveCount;
}

void live_insert(uintptr_t p) {
    // Grows once occupied plus deleted slots would pass half: with cap 1024, an insert at
    // g_liveUsed 512 gives (513)*2 > 1024 and doubles to 2048, even if most of those slots are
    // tombstones. The first insert starts the table at 1024.
    if ((g_liveUsed + 1) * 2 > g_liveCap) live_rehash(g_liveCap ? g_liveCap * 2 : 1024);
    size_t s = slot_of(p, g_liveCap);
    while (g_live[s] > 1) s = (s + 1) & (g_liveCap - 1);
    // Only filling a never-used slot lengthens chains; reusing a tombstone leaves g_liveUsed
    // unchanged.
    if (g_live[s] == 0) ++g_liveUsed;
    g_live[s] = p;
    ++g_liveCount;
}

// Marks the slot 1 rather than 0 so pointers placed further along the same chain stay reachable;
// false on an empty table, which ash_free treats as a foreign pointer.
bool live_remove(uintptr_t p) {
    if (!g_liveCap) return false;
    for (size_t s = slot_of(p, g_liveCap);; s = (s + 1) & (g_liveCap - 1)) {
        if (g_live[s] == 0) return false;
        if (g_live[s] == p) {
            g_live[s] = 1;
            --g_liveCount;
            return true;
        }
    }
}

// Same probe as live_remove without writing, so Standin_HeapOwns and ash_realloc call it under a
// shared lock.
bool live_contains(uintptr_t p) {
    if (!g_liveCap) return false;
    for (size_t s = slot_of(p, g_liveCap);; s = (s + 1) & (g_liveCap - 1)) {
        if (g_live[s] == 0) return false;
        if (g_live[s] == p) return true;
    }
}

void record_foreign(const void* p);

// HeapAlloc runs outside the lock; only registering the user pointer needs it. On failure null is
// returned and the live set is untouched.
void* heap_alloc(size_t n, bool zero) {
    auto* h = static_cast<BlockHeader*>(HeapAlloc(g_heap, zero ? HEAP_ZERO_MEMORY : 0, n + sizeof(BlockHeader)));
    if (!h) return nullptr;
    h->mark = kMark;
    h->pad = 0;
    h->size = n;
    void* user = h + 1;
    AcquireSRWLockExclusive(&g_heapLock);
    live_insert(reinterpret_cast<uintptr_t>(user));
    ReleaseSRWLockExclusive(&g_heapLock);
    return user;
}

// ------------------------------------------------------------------ journal
SRWLOCK g_journalLock = SRWLOCK_INIT;
// Read without the journal lock by journal_add, Standin_JournalNote and Standin_GameCall; set
// through Standin_SetJournalQuiet.
volatile LONG g_journalQuiet;
StandinEntry* g_entries;
uint64_t g_entryCount;
uint64_t g_entryCap;

// A null source becomes empty; the copy is cut to cap-1 bytes and always terminated, so cap must
// be at least 1: with cap 4, "abcdef" becomes "abc".
void copy_text(char* dst, size_t cap, const char* src) {
    if (!src) src = "";
    size_t n = strlen(src);
    if (n >= cap) n = cap - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
}

// A configured return value, looked up by substring of the called function's name.
struct Result {
    char key[192];
    const void* self;  // only for calls on this object; null for every call
    uint64_t value;
};
constexpr int kMaxResults = 1024;
Result g_results[kMaxResults];
int g_resultCount;
uint64_t g_resultsGeneration = 1;  // changes with every key added, and when the results are cleared

// The results whose key is in a function's name, found once per function and generation of results, so that a game
// call looks at a few results rather than all of them. Under g_journalLock.
struct Candidates {
    const char* fn;  // the name's address as the stub passes it
    char name[192];  // and its text
    uint64_t generation;
    int count;  // -1: more than fit, look at every result
    // Positions in g_results, valid only while generation equals g_resultsGeneration.
    int index[128];
};
// The slot is taken from the top 11 bits of a 64-bit product (64 - 53), giving exactly 2048 slots;
// two functions on one slot overwrite each other and rebuild alternately.
constexpr size_t kCandidateSlots = 2048;
Candidates* g_candidates;

// Callers hold g_journalLock exclusively, since a miss rewrites the slot. Null only when the table
// cannot be allocated, and Standin_GameCall then scans every result.
const Candidates* candidates_of(const char* fn) {
    if (g_candidates == nullptr) {
        g_candidates = static_cast<Candidates*>(
            HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kCandidateSlots * sizeof(Candidates)));
        if (g_candidates == nullptr) return nullptr;
    }
    Candidates& c = g_candidates[(reinterpret_cast<uintptr_t>(fn) >> 3) * 0x9E3779B97F4A7C15ull >> 53];
    // The stubs pass their names as literals: the address tells, and the name's start guards against an address
    // that once held another name.
    if (c.fn == fn && c.generation == g_resultsGeneration && strncmp(c.name, fn, 32) == 0) return &c;
    c.fn = fn;
    copy_text(c.name, sizeof c.name, fn);
    c.generation = g_resultsGeneration;
    c.count = 0;
    // Collects each result whose key occurs in fn, e.g. key "IsGod" for
    // "?IsGod@Character@GAME@@..."; on the 129th match count becomes -1 and the loop stops.
    for (int i = 0; i < g_resultCount && c.count >= 0; ++i) {
        if (!strstr(fn, g_results[i].key)) continue;
        if (c.count == static_cast<int>(sizeof c.index / sizeof c.index[0]))
            c.count = -1;
        else
            c.index[c.count++] = i;
    }
    return &c;
}


// While quiet, every kind except foreign frees is dropped. The array doubles from 4096 entries; if
// growth fails the old entries stay and the new one is lost.
void journal_add(const StandinEntry& e) {
    if (g_journalQuiet != 0 && e.kind != kStandinForeignFree) return;
    AcquireSRWLockExclusive(&g_journalLock);
    if (g_entryCount == g_entryCap) {
        const uint64_t cap = g_entryCap ? g_entryCap * 2 : 4096;
        void* p = g_entries ? HeapReAlloc(GetProcessHeap(), 0, g_entries, cap * sizeof(StandinEntry))
                            : HeapAlloc(GetProcessHeap(), 0, cap * sizeof(StandinEntry));
        if (p) {
            g_entries = static_cast<StandinEntry*>(p);
            g_entryCap = cap;
        }
    }
    if (g_entryCount < g_entryCap) {
        g_entries[g_entryCount] = e;
        // The thread id is always stamped here, whatever the caller put in e.
        g_entries[g_entryCount++].thread = GetCurrentThreadId();
    }
    ReleaseSRWLockExclusive(&g_journalLock);
}

// Foreign frees pass journal_add's quiet check, so they are journalled even in benchmarks.
void record_foreign(const void* p) {
    StandinEntry e{};
    e.kind = kStandinForeignFree;
    copy_text(e.name, sizeof e.name, "free");
    e.argc = 1;
    e.args[0] = reinterpret_cast<uint64_t>(p);
    journal_add(e);
}

// ------------------------------------------------------------------ message boxes
// What a box holds: its text, whether its icon is the system's error icon, how many buttons it has.
struct BoxContents {
    // The entry being filled: args[1] becomes 1 for the error icon, args[2] counts visible
    // buttons.
    StandinEntry* entry;
    HICON errorIcon;
};

// Runs for each child of a box and always returns TRUE so enumeration continues; only the first
// non-empty static text is kept.
BOOL CALLBACK collect_contents(HWND child, LPARAM param) {
    auto* box = reinterpret_cast<BoxContents*>(param);
    StandinEntry* e = box->entry;
    char cls[32];
    GetClassNameA(child, cls, sizeof cls);
    if (_stricmp(cls, "Static") == 0) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            if (reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == box->errorIcon) e->args[1] = 1;
            return TRUE;
        }
        char text[512];
        GetWindowTextA(child, text, sizeof text);
        if (text[0] && !e->text[0]) copy_text(e->text, sizeof e->text, text);
    } else if (_stricmp(cls, "Button") == 0 && IsWindowVisible(child)) {
        ++e->args[2];
    }
    return TRUE;
}

// Boxes are recorded once; while boxes are held, they stay open until released. Only the watcher thread uses these.
volatile LONG g_holdBoxes;
// A ring of 64 windows: the index wraps modulo 64, so after 64 more boxes an old handle is
// forgotten and could be recorded again.
HWND g_recorded[64];
unsigned g_recordedCount;

bool recorded(HWND w) {
    for (unsigned i = 0; i < g_recordedCount && i < 64; ++i)
        if (g_recorded[i] == w) return true;
    return false;
}

// Looks only at visible dialog-class windows of this process. Each new one is recorded once; then,
// unless boxes are held, OK and close are posted on every pass, 50 ms apart, until the box goes
// away.
BOOL CALLBACK close_boxes(HWND w, LPARAM) {
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w)) return TRUE;
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") != 0) return TRUE;
    if (!recorded(w)) {
        StandinEntry e{};
        e.kind = kStandinMessageBox;
        e.self = w;
        e.argc = 3;
        e.args[0] = thread;
        GetWindowTextA(w, e.name, sizeof e.name);
        BoxContents box{&e, LoadIconW(nullptr, IDI_HAND)};
        // The box may be caught before its text is set.
        for (int tries = 0; tries < 20 && !e.text[0]; ++tries) {
            e.args[1] = e.args[2] = 0;
            EnumChildWindows(w, collect_contents, reinterpret_cast<LPARAM>(&box));
            if (!e.text[0]) Sleep(10);
        }
        journal_add(e);
        // Marked as recorded even if its text never appeared.
        g_recorded[g_recordedCount++ % 64] = w;
    }
    // Held boxes are left open; after release the next pass closes them.
    if (InterlockedCompareExchange(&g_holdBoxes, 0, 0) != 0) return TRUE;
    PostMessageA(w, WM_COMMAND, IDOK, 0);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return TRUE;
}

// Never returns; started by Standin_StartMessageBoxWatcher.
DWORD WINAPI watch_boxes(void*) {
    for (;;) {
        EnumWindows(close_boxes, 0);
        Sleep(50);
    }
}

// ------------------------------------------------------------------ debug strings
volatile LONG g_echoDebug;
constexpr DWORD kDebugPrintA = 0x40010006;  // DBG_PRINTEXCEPTION_C

// Vectored handler: the text pointer is the second exception parameter. It returns
// CONTINUE_SEARCH, so normal handling of the debug string goes on.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode == kDebugPrintA && r->NumberParameters >= 2) {
        const char* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
        StandinEntry e{};
        e.kind = kStandinDebugString;
        copy_text(e.name, sizeof e.name, "OutputDebugString");
        copy_text(e.text, sizeof e.text, text);
        journal_add(e);
        if (g_echoDebug) {
            fputs(e.text, stdout);
            // Adds a newline when the text lacks one; an empty text prints a blank line.
            if (!e.text[0] || e.text[strlen(e.text) - 1] != '\n') fputc('\n', stdout);
            fflush(stdout);
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// A null key matches every name.
bool matches(const char* name, const char* key) { return !key || strstr(name, key) != nullptr; }

}  // namespace

// ------------------------------------------------------------------ C runtime exports
extern "C" void* ash_malloc(size_t n) { return heap_alloc(n ? n : 1, false); }

// Returns null when count*size would overflow; zero bytes become 1, so count 2 and size 0 still
// yields a distinct block, zeroed by HEAP_ZERO_MEMORY.
extern "C" void* ash_calloc(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    const size_t bytes = count * size;
    return heap_alloc(bytes != 0 ? bytes : 1, true);
}

// Membership in the live set, not the header's mark, decides ownership; a foreign pointer is
// counted, remembered and journalled but left alone.
extern "C" void ash_free(void* p) {
    if (!p) return;
    AcquireSRWLockExclusive(&g_heapLock);
    const bool ours = live_remove(reinterpret_cast<uintptr_t>(p));
    if (!ours) {
        ++g_foreignFrees;
        g_lastForeign = p;
    }
    ReleaseSRWLockExclusive(&g_heapLock);
    if (!ours) {
        record_foreign(p);  // never handed to HeapFree: that would corrupt someone else's heap
        return;
    }
    auto* h = static_cast<BlockHeader*>(p) - 1;
    h->mark = 0;
    HeapFree(g_heap, 0, h);
}

// Never resizes in place: allocates, copies the smaller size, frees the old block. If allocation
// fails, the old block stays valid. A foreign pointer is journalled, untouched, and null is
// returned.
extern "C" void* ash_realloc(void* p, size_t n) {
    if (!p) return ash_malloc(n);
    if (!n) {
        ash_free(p);
        return nullptr;
    }
    AcquireSRWLockShared(&g_heapLock);
    const bool ours = live_contains(reinterpret_cast<uintptr_t>(p));
    ReleaseSRWLockShared(&g_heapLock);
    if (!ours) {
        ash_free(p);  // records the foreign block
        return nullptr;
    }
    const auto* h = static_cast<BlockHeader*>(p) - 1;
    void* fresh = ash_malloc(n);
    if (!fresh) return nullptr;
    // A 100-byte block resized to 40 copies 40 bytes; resized to 300 it copies 100.
    memcpy(fresh, p, h->size < n ? h->size : n);
    ash_free(p);
    return fresh;
}

// ------------------------------------------------------------------ API
STANDIN_API uint64_t Standin_HeapLiveBlocks() {
    AcquireSRWLockShared(&g_heapLock);
    const uint64_t n = g_liveCount;
    ReleaseSRWLockShared(&g_heapLock);
    return n;
}

STANDIN_API uint64_t Standin_HeapForeignFrees() {
    AcquireSRWLockShared(&g_heapLock);
    const uint64_t n = g_foreignFrees;
    ReleaseSRWLockShared(&g_heapLock);
    return n;
}

STANDIN_API const void* Standin_HeapLastForeign() {
    AcquireSRWLockShared(&g_heapLock);
    const void* p = g_lastForeign;
    ReleaseSRWLockShared(&g_heapLock);
    return p;
}

// 1 only for user pointers currently live, not for header addresses or pointers into a block.
STANDIN_API int Standin_HeapOwns(const void* block) {
    AcquireSRWLockShared(&g_heapLock);
    const bool ours = live_contains(reinterpret_cast<uintptr_t>(block));
    ReleaseSRWLockShared(&g_heapLock);
    return ours;
}

STANDIN_API uint64_t Standin_JournalSize() {
    AcquireSRWLockShared(&g_journalLock);
    const uint64_t n = g_entryCount;
    ReleaseSRWLockShared(&g_journalLock);
    return n;
}

// Copies the whole entry under the lock, so the caller's copy is unaffected when the array is
// later moved by growth.
STANDIN_API int Standin_JournalEntry(uint64_t index, StandinEntry* out) {
    AcquireSRWLockShared(&g_journalLock);
    const bool ok = index < g_entryCount;
    if (ok) *out = g_entries[index];
    ReleaseSRWLockShared(&g_journalLock);
    return ok;
}

// Keeps the allocated capacity; only the count goes back to zero.
STANDIN_API void Standin_JournalClear() {
    AcquireSRWLockExclusive(&g_journalLock);
    g_entryCount = 0;
    ReleaseSRWLockExclusive(&g_journalLock);
}

// Linear scan of every entry under the shared lock.
STANDIN_API uint64_t Standin_JournalCount(int kind, const char* key) {
    uint64_t n = 0;
    AcquireSRWLockShared(&g_journalLock);
    for (uint64_t i = 0; i < g_entryCount; ++i)
        if (g_entries[i].kind == kind && matches(g_entries[i].name, key)) ++n;
    ReleaseSRWLockShared(&g_journalLock);
    return n;
}

STANDIN_API void Standin_SetJournalQuiet(int quiet) { InterlockedExchange(&g_journalQuiet, quiet ? 1 : 0); }

STANDIN_API int Standin_JournalIsQuiet() { return g_journalQuiet != 0; }

STANDIN_API void Standin_JournalNote(int kind, const char* name, const char* text) {
    if (g_journalQuiet != 0) return;
    StandinEntry e{};
    e.kind = kind;
    copy_text(e.name, sizeof e.name, name);
    copy_text(e.text, sizeof e.text, text);
    journal_add(e);
}

namespace {
volatile LONG64 g_argumentFaults;
}  // namespace

// The counter is bumped before, and whatever the result of, journal_add's quiet check. Argument
// "x" with value 255 gives the text "x = 0xff".
STANDIN_API void Standin_ArgumentFault(const char* fn, const char* argument, uint64_t value) {
    InterlockedIncrement64(&g_argumentFaults);
    char text[256];
    snprintf(text, sizeof text, "%s = 0x%llx", argument, static_cast<unsigned long long>(value));
    StandinEntry e{};
    e.kind = kStandinNote;
    copy_text(e.name, sizeof e.name, fn);
    copy_text(e.text, sizeof e.text, text);
    journal_add(e);  // even while quiet
}

STANDIN_API uint64_t Standin_ArgumentFaults() {
    // Compare-exchange of 0 with 0 serves as an atomic read.
    return static_cast<uint64_t>(InterlockedCompareExchange64(&g_argumentFaults, 0, 0));
}

STANDIN_API void Standin_SetResult(const char* key, uint64_t value) { Standin_SetObjectResult(key, nullptr, value); }

// Under g_journalLock because candidates_of reads results there. The same key and self replace the
// value in place; a new pair is appended up to 1024, and later ones are dropped.
STANDIN_API void Standin_SetObjectResult(const char* key, const void* self, uint64_t value) {
    AcquireSRWLockExclusive(&g_journalLock);
    int i = 0;
    while (i < g_resultCount && (strcmp(g_results[i].key, key) != 0 || g_results[i].self != self)) ++i;
    if (i < kMaxResults) {
        copy_text(g_results[i].key, sizeof g_results[i].key, key);
        g_results[i].self = self;
        g_results[i].value = value;
        if (i == g_resultCount) {
            ++g_resultCount;
            ++g_resultsGeneration;  // a new key; a new value of a key is read where it stands
        }
    }
    ReleaseSRWLockExclusive(&g_journalLock);
}

// Bumping the generation makes every cached candidate list rebuild on its next call.
STANDIN_API void Standin_ClearResults() {
    AcquireSRWLockExclusive(&g_journalLock);
    g_resultCount = 0;
    ++g_resultsGeneration;
    ReleaseSRWLockExclusive(&g_journalLock);
}

// Up to 10 arguments are journalled while argc is kept as passed. A matching result for this self
// wins at once; otherwise the first matching general result is used. With ["Foo", null, 5] then
// ["Foo", A, 7], a call on A returns 7, on any other object 5.
STANDIN_API uint64_t Standin_GameCall(const char* fn, const void* self, int argc, const uint64_t* argv,
                                      int* configured) {
    if (g_journalQuiet == 0) {
        StandinEntry e{};
        e.kind = kStandinGameCall;
        copy_text(e.name, sizeof e.name, fn);
        e.self = self;
        e.argc = argc;
        for (int i = 0; i < argc && i < 10; ++i) e.args[i] = argv[i];
        journal_add(e);
    }

    uint64_t value = 0;
    *configured = 0;
    // A result for this very object wins over one for every call.
    AcquireSRWLockExclusive(&g_journalLock);
    // Exclusive, not shared, because candidates_of may rebuild its slot.
    const Candidates* c = candidates_of(fn);
    const bool known = c != nullptr && c->count >= 0;  // then every candidate's key is in the name
    const int count = known ? c->count : g_resultCount;
    for (int k = 0; k < count; ++k) {
        const Result& r = g_results[known ? c->index[k] : k];
        if ((r.self != nullptr && r.self != self) || (r.self == nullptr && *configured) ||
            (!known && !strstr(fn, r.key)))
            continue;
        value = r.value;
        *configured = 1;
        if (r.self != nullptr) break;
    }
    ReleaseSRWLockExclusive(&g_journalLock);
    return value;
}

// One static 16 KiB zeroed block is returned for every fn, so all callers share it.
STANDIN_API void* Standin_NeutralObject(const char*) {
    alignas(16) static unsigned char zero[0x4000];
    return zero;
}

STANDIN_API void Standin_StartMessageBoxWatcher() {
    static volatile LONG started;
    // The exchange lets only the first call start the thread; its handle is closed at once and the
    // thread keeps running.
    if (InterlockedExchange(&started, 1) == 0) CloseHandle(CreateThread(nullptr, 0, watch_boxes, nullptr, 0, nullptr));
}

STANDIN_API void Standin_HoldMessageBoxes(int hold) { InterlockedExchange(&g_holdBoxes, hold ? 1 : 0); }

// Polls every 20 ms; the unsigned tick difference stays right across wraparound. It counts box
// entries in the journal, so clearing the journal lowers the count.
STANDIN_API uint64_t Standin_WaitMessageBoxes(uint64_t count, uint32_t timeoutMs) {
    const DWORD start = GetTickCount();
    uint64_t seen = Standin_JournalCount(kStandinMessageBox, nullptr);
    while (seen < count && GetTickCount() - start < timeoutMs) {
        Sleep(20);
        seen = Standin_JournalCount(kStandinMessageBox, nullptr);
    }
    return seen;
}

// The echo flag changes on every call, while the handler is added only once, first in the chain.
STANDIN_API void Standin_CaptureDebugStrings(int echo) {
    static volatile LONG installed;
    InterlockedExchange(&g_echoDebug, echo ? 1 : 0);
    if (InterlockedExchange(&installed, 1) == 0) AddVectoredExceptionHandler(1, on_exception);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // g_heap is created once at process attach and never destroyed.
    if (reason == DLL_PROCESS_ATTACH) g_heap = HeapCreate(0, 0, 0);
    return TRUE;
}
