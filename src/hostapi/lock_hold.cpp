/*
 * Maps RwLock onto the Windows slim reader/writer lock, kept alike in size and alignment by the
 * static_assert, so each hold acquires in its constructor and releases in its destructor.
 */
#include "hostapi/lock_hold.h"

#include <windows.h>

namespace {

static_assert(sizeof(RwLock) == sizeof(SRWLOCK) && alignof(RwLock) == alignof(SRWLOCK));

PSRWLOCK Slim(RwLock& lock) noexcept { return reinterpret_cast<PSRWLOCK>(&lock); }

}  // namespace

ExclusiveHold::ExclusiveHold(RwLock& lock) noexcept : lock_(lock) { AcquireSRWLockExclusive(Slim(lock_)); }
ExclusiveHold::~ExclusiveHold() { ReleaseSRWLockExclusive(Slim(lock_)); }

SharedHold::SharedHold(RwLock& lock) noexcept : lock_(lock) { AcquireSRWLockShared(Slim(lock_)); }
SharedHold::~SharedHold() { ReleaseSRWLockShared(Slim(lock_)); }
