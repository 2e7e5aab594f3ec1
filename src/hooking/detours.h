// Inline hooks installed in transactions, with the calls and results of the well-known Windows hooking library.
//
//   DetourTransactionBegin();
//   DetourUpdateThread(GetCurrentThread());
//   DetourAttach(reinterpret_cast<void**>(&pointerToGameFunction), &Replacement);
//   DetourTransactionCommit();   // 0, or the error of the first attach that failed
//
// Until the commit nothing in the process changes. The commit then rewrites every target's entry with a jump to
// its replacement and sets each attached pointer to a trampoline that runs the original function; or, if any
// call of the transaction failed, it changes nothing at all, frees what the transaction took and returns that
// call's error. One transaction at a time, owned by the thread that began it. Hooks are never removed.
//
// DetourUpdateThread on the calling thread does nothing. Another thread is enlisted: the commit suspends it after
// everything is allocated, moves it out of any entry bytes it stopped in to the same place in the trampoline, and
// resumes it. Threads not enlisted may run through an entry while it is rewritten; the 5-byte jump is written in
// one store when it lies within an aligned 16 bytes, as compilers' 16-byte aligned entries do.
//
// Errors are Windows error codes: ERROR_INVALID_OPERATION (no transaction, another thread's, or one already
// open), ERROR_INVALID_HANDLE (null pointer or null target), ERROR_INVALID_PARAMETER (null replacement),
// ERROR_INVALID_BLOCK (a target whose entry cannot be moved, or whose own later code jumps back into the bytes the
// entry jump replaces, past the entry itself), ERROR_NOT_ENOUGH_MEMORY (no free memory within reach of a target, or
// more attaches or threads than one transaction holds).
#pragma once

#include <windows.h>

LONG DetourTransactionBegin();
LONG DetourTransactionAbort();
LONG DetourTransactionCommit();
LONG DetourUpdateThread(HANDLE thread);
LONG DetourAttach(PVOID* pointer, PVOID detour);
