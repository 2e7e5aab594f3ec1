#include "hooking/detours.h"

#include <atomic>
#include <cstring>

#include "hooking/near_memory.h"
#include "hooking/relocate.h"

using namespace kelvane::hooking;

namespace {

// Fixed capacity: a transaction never takes the heap, so it cannot fail halfway for want of memory nor wait on a
// heap lock held by a thread it suspended.
constexpr size_t kMaxAttaches = 1024;
constexpr size_t kMaxThreads = 128;

// Slot layout: the trampoline from offset 0, the relay (FF 25 jump to the replacement) at the end.
constexpr size_t kRelayOffset = kSlotSize - 16;
static_assert(kMaxTrampoline <= kRelayOffset);

struct Attach {
    void** pointer;
    uint8_t* target;
    uint8_t* slot;
    DWORD oldProtect;
    CopyPlan plan;
};

Attach g_attaches[kMaxAttaches];
size_t g_attachCount = 0;
struct Enlisted {
    HANDLE handle;
    bool suspended;
};
Enlisted g_threads[kMaxThreads];
size_t g_threadCount = 0;
LONG g_pendingError = NO_ERROR;
std::atomic<DWORD> g_owner{0};  // id of the thread whose transaction is open; 0 when none

bool OwnsTransaction() { return g_owner.load() == GetCurrentThreadId(); }

LONG Fail(LONG error) {
    if (g_pendingError == NO_ERROR) g_pendingError = error;
    return error;
}

// Bytes of committed executable memory from `p` on (at most kScanLimit: more is never decoded).
size_t ExecutableBytesAt(const uint8_t* p) {
    constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    size_t total = 0;
    while (total < kScanLimit) {
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(p + total, &mbi, sizeof mbi) == 0) break;
        if (mbi.State != MEM_COMMIT || (mbi.Protect & kExecutable) == 0 || (mbi.Protect & PAGE_GUARD)) break;
        total = reinterpret_cast<const uint8_t*>(mbi.BaseAddress) + mbi.RegionSize - p;
    }
    return total < kScanLimit ? total : kScanLimit;
}

bool InRange(const uint8_t* p, const uint8_t* base, DWORD rva, DWORD size) {
    return p >= base + rva && p < base + rva + size;
}

// Whether `slot` is an entry of an import address table of the module that holds `code`.
bool IsImportSlot(const uint8_t* code, const uint8_t* slot) {
    HMODULE module;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(code), &module))
        return false;
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return false;
    const auto& dirs = nt->OptionalHeader.DataDirectory;
    const auto& iat = dirs[IMAGE_DIRECTORY_ENTRY_IAT];
    if (iat.Size != 0) return InRange(slot, base, iat.VirtualAddress, iat.Size);
    const auto& imports = dirs[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) return false;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name != 0 && d->FirstThunk != 0; ++d) {
        const auto* thunk = reinterpret_cast<const uint64_t*>(base + d->FirstThunk);
        size_t n = 0;
        while (thunk[n] != 0) ++n;
        if (slot >= reinterpret_cast<const uint8_t*>(thunk) && slot < reinterpret_cast<const uint8_t*>(thunk + n))
            return true;
    }
    return false;
}

// An import stub (jmp [rip+slot] whose slot is an import table entry) leads to the imported function.
uint8_t* FollowImport(uint8_t* code) {
    const size_t available = ExecutableBytesAt(code);
    const size_t rex = available > 0 && code[0] == 0x48 ? 1 : 0;
    if (available < rex + 6 || code[rex] != 0xFF || code[rex + 1] != 0x25) return code;
    int32_t disp;
    std::memcpy(&disp, code + rex + 2, 4);
    uint8_t* slot = code + rex + 6 + disp;
    if (!IsImportSlot(code, slot)) return code;
    uint8_t* imported;
    std::memcpy(&imported, slot, sizeof imported);
    return imported != nullptr ? imported : code;
}

// Where the code of a function really starts: past an import stub, and past a hot-patch short jump when it leads
// to a long jump or an import stub. A short jump that starts an ordinary function is kept and copied instead, so
// the hook sits at the function's entry rather than somewhere inside it.
uint8_t* CodeOf(uint8_t* code) {
    code = FollowImport(code);
    if (ExecutableBytesAt(code) < 2 || code[0] != 0xEB) return code;
    uint8_t* dest = code + 2 + static_cast<int8_t>(code[1]);
    if (uint8_t* imported = FollowImport(dest); imported != dest) return imported;
    if (ExecutableBytesAt(dest) >= 5 && dest[0] == 0xE9) {
        int32_t rel;
        std::memcpy(&rel, dest + 1, 4);
        return dest + 5 + rel;
    }
    return code;
}

bool OverlapsPending(const uint8_t* target, size_t size) {
    for (size_t i = 0; i < g_attachCount; ++i) {
        const Attach& a = g_attaches[i];
        if (target < a.target + a.plan.overwrittenBytes && a.target < target + size) return true;
    }
    return false;
}

bool CompareExchange16(uint64_t* p, uint64_t expectLo, uint64_t expectHi, uint64_t lo, uint64_t hi) {
    bool ok;
    asm volatile("lock cmpxchg16b %1"
                 : "=@ccz"(ok), "+m"(*reinterpret_cast<volatile uint64_t(*)[2]>(p)), "+a"(expectLo), "+d"(expectHi)
                 : "b"(lo), "c"(hi)
                 : "memory");
    return ok;
}

// Writes the 5-byte entry jump in one store when it lies inside an aligned 8 or 16 bytes, so a thread that was not
// enlisted and runs through the entry meanwhile sees either the old bytes or the new ones, never a mix.
void StoreEntryJump(uint8_t* at, const uint8_t (&jump)[kEntryJumpSize]) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(at);
    if ((a & 7) <= 8 - kEntryJumpSize) {
        auto* q = reinterpret_cast<uint64_t*>(a & ~uintptr_t{7});
        uint64_t v = __atomic_load_n(q, __ATOMIC_RELAXED);
        std::memcpy(reinterpret_cast<uint8_t*>(&v) + (a & 7), jump, kEntryJumpSize);
        __atomic_store_n(q, v, __ATOMIC_SEQ_CST);
    } else if ((a & 15) <= 16 - kEntryJumpSize) {
        auto* q = reinterpret_cast<uint64_t*>(a & ~uintptr_t{15});
        for (;;) {
            uint64_t old[2] = {__atomic_load_n(q, __ATOMIC_RELAXED), __atomic_load_n(q + 1, __ATOMIC_RELAXED)};
            uint64_t v[2] = {old[0], old[1]};
            std::memcpy(reinterpret_cast<uint8_t*>(v) + (a & 15), jump, kEntryJumpSize);
            if (CompareExchange16(q, old[0], old[1], v[0], v[1])) break;
        }
    } else {
        std::memcpy(at, jump, kEntryJumpSize);
    }
}

void ResumeThreads() {
    for (size_t i = 0; i < g_threadCount; ++i) {
        if (g_threads[i].suspended) ResumeThread(g_threads[i].handle);
        g_threads[i].suspended = false;
    }
}

// Suspends every enlisted thread; on failure resumes those already stopped and returns the error.
LONG SuspendThreads() {
    for (size_t i = 0; i < g_threadCount; ++i) {
        Enlisted& t = g_threads[i];
        if (SuspendThread(t.handle) == static_cast<DWORD>(-1)) {
            const LONG error = static_cast<LONG>(GetLastError());
            ResumeThreads();
            return error != NO_ERROR ? error : ERROR_INVALID_HANDLE;
        }
        t.suspended = true;
        // Suspension may complete after SuspendThread returns; reading the context waits for it.
        alignas(16) CONTEXT ctx{};
        ctx.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(t.handle, &ctx);
    }
    return NO_ERROR;
}

// Restores the protection of the first `count` entries, in reverse: two entries on one page each saw the page as
// the one before had left it.
void RelockEntries(size_t count) {
    while (count-- > 0) {
        DWORD unused;
        VirtualProtect(g_attaches[count].target, kEntryJumpSize, g_attaches[count].oldProtect, &unused);
    }
}

void EndTransaction() {
    g_attachCount = 0;
    g_threadCount = 0;
    g_pendingError = NO_ERROR;
    g_owner.store(0);
}

void DiscardTransaction() {
    for (size_t i = 0; i < g_attachCount; ++i) FreeSlot(g_attaches[i].slot);
    SealSlots();
    ResumeThreads();
    EndTransaction();
}

// A suspended thread stopped on an instruction whose bytes the entry jump replaced continues at its copy.
void MoveOutOfEntries(HANDLE thread) {
    alignas(16) CONTEXT ctx{};
    ctx.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(thread, &ctx)) return;
    const auto* rip = reinterpret_cast<const uint8_t*>(ctx.Rip);
    for (size_t i = 0; i < g_attachCount; ++i) {
        const Attach& a = g_attaches[i];
        if (rip < a.target || rip >= a.target + a.plan.overwrittenBytes) continue;
        size_t index;
        if (FindCopied(a.plan, static_cast<size_t>(rip - a.target), index)) {
            ctx.Rip = reinterpret_cast<DWORD64>(a.slot + a.plan.dstOffset[index]);
            SetThreadContext(thread, &ctx);
        }
        return;
    }
}

}  // namespace

LONG DetourTransactionBegin() {
    DWORD none = 0;
    if (!g_owner.compare_exchange_strong(none, GetCurrentThreadId())) return ERROR_INVALID_OPERATION;
    g_attachCount = 0;
    g_threadCount = 0;
    g_pendingError = NO_ERROR;
    return NO_ERROR;
}

LONG DetourTransactionAbort() {
    if (!OwnsTransaction()) return ERROR_INVALID_OPERATION;
    DiscardTransaction();
    return NO_ERROR;
}

LONG DetourUpdateThread(HANDLE thread) {
    if (!OwnsTransaction()) return ERROR_INVALID_OPERATION;
    if (g_pendingError != NO_ERROR) return g_pendingError;
    if (thread == GetCurrentThread() || GetThreadId(thread) == GetCurrentThreadId()) return NO_ERROR;
    if (GetThreadId(thread) == 0) return Fail(ERROR_INVALID_HANDLE);
    if (g_threadCount == kMaxThreads) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // Suspended by the commit, once every allocation of the transaction is done: a thread stopped while holding
    // the heap's lock would otherwise block our own allocations.
    g_threads[g_threadCount++] = {thread, false};
    return NO_ERROR;
}

LONG DetourAttach(PVOID* pointer, PVOID detour) {
    if (!OwnsTransaction()) return ERROR_INVALID_OPERATION;
    if (g_pendingError != NO_ERROR) return g_pendingError;
    if (pointer == nullptr || *pointer == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (detour == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (g_attachCount == kMaxAttaches) return Fail(ERROR_NOT_ENOUGH_MEMORY);

    uint8_t* target = CodeOf(static_cast<uint8_t*>(*pointer));
    uint8_t* replacement = CodeOf(static_cast<uint8_t*>(detour));
    Attach& a = g_attaches[g_attachCount];
    const size_t available = ExecutableBytesAt(target);
    if (available == 0 || PlanCopy(target, available, a.plan) != PlanResult::Ok) return Fail(ERROR_INVALID_BLOCK);
    // A second attach to the same entry would write over the first one's jump and lose it.
    if (OverlapsPending(target, a.plan.overwrittenBytes)) return Fail(ERROR_INVALID_BLOCK);
    Window window;
    if (!ReachWindow(a.plan, target, kBlockSize, window)) return Fail(ERROR_INVALID_BLOCK);
    uint8_t* slot = AllocateSlot(window.lo, window.hi, reinterpret_cast<uintptr_t>(target));
    if (slot == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);

    std::memset(slot, 0xCC, kSlotSize);
    uint8_t* relay = slot + kRelayOffset;
    const int64_t entryRel = relay - (target + kEntryJumpSize);
    if (!EmitTrampoline(a.plan, target, slot) || entryRel < INT32_MIN || entryRel > INT32_MAX) {
        FreeSlot(slot);
        return Fail(ERROR_INVALID_BLOCK);
    }
    relay[0] = 0xFF, relay[1] = 0x25;  // jmp [rip+0]
    std::memset(relay + 2, 0, 4);
    std::memcpy(relay + 6, &replacement, sizeof replacement);

    a.pointer = reinterpret_cast<void**>(pointer);
    a.target = target;
    a.slot = slot;
    ++g_attachCount;
    return NO_ERROR;
}

LONG DetourTransactionCommit() {
    if (!OwnsTransaction()) return ERROR_INVALID_OPERATION;
    if (g_pendingError != NO_ERROR) {
        const LONG error = g_pendingError;
        DiscardTransaction();
        return error;
    }

    // Unlock every entry before writing any, so a page that refuses leaves all targets untouched.
    for (size_t i = 0; i < g_attachCount; ++i) {
        Attach& a = g_attaches[i];
        if (!VirtualProtect(a.target, kEntryJumpSize, PAGE_EXECUTE_READWRITE, &a.oldProtect)) {
            const LONG error = static_cast<LONG>(GetLastError());
            RelockEntries(i);
            DiscardTransaction();
            return error != NO_ERROR ? error : ERROR_INVALID_BLOCK;
        }
    }
    SealSlots();  // trampolines and relays are final before any entry leads to them

    // Only now, with nothing left to allocate or protect, are the enlisted threads stopped.
    if (const LONG error = SuspendThreads(); error != NO_ERROR) {
        RelockEntries(g_attachCount);
        DiscardTransaction();
        return error;
    }
    // Pointers first: a replacement already entered on another thread must reach the original, not itself.
    for (size_t i = 0; i < g_attachCount; ++i)
        __atomic_store_n(g_attaches[i].pointer, static_cast<void*>(g_attaches[i].slot), __ATOMIC_SEQ_CST);
    for (size_t i = 0; i < g_attachCount; ++i) {
        const Attach& a = g_attaches[i];
        uint8_t jump[kEntryJumpSize] = {0xE9};
        const int32_t rel = static_cast<int32_t>(a.slot + kRelayOffset - (a.target + kEntryJumpSize));
        std::memcpy(jump + 1, &rel, 4);
        StoreEntryJump(a.target, jump);
        FlushInstructionCache(GetCurrentProcess(), a.target, kEntryJumpSize);
    }
    for (size_t i = 0; i < g_threadCount; ++i) MoveOutOfEntries(g_threads[i].handle);
    ResumeThreads();
    RelockEntries(g_attachCount);
    KeepSlots();
    EndTransaction();
    return NO_ERROR;
}
