/*
 * Keeps one process-wide SessionLists behind one reader/writer lock. A reader or writer holds the
 * lock from construction to destruction and reaches the lists only through its operators, and
 * publishing swaps a whole new set in under a writer.
 */
#include "overlay/session_lists.h"

#include <windows.h>

#include <utility>

namespace {

RwLock g_lock;
SessionLists g_lists;

}  // namespace

SessionListsReader::SessionListsReader() noexcept : SharedHold(g_lock) {}
const SessionLists& SessionListsReader::operator*() const noexcept { return g_lists; }
const SessionLists* SessionListsReader::operator->() const noexcept { return &g_lists; }

SessionListsWriter::SessionListsWriter() noexcept : ExclusiveHold(g_lock) {}
SessionLists& SessionListsWriter::operator*() const noexcept { return g_lists; }
SessionLists* SessionListsWriter::operator->() const noexcept { return &g_lists; }

void PublishSessionLists(SessionLists&& built) noexcept {
    {
        SessionListsWriter lists;
        // After the swap `built` holds the lists that were current, and the inner scope ends the
        // exclusive hold before they are released.
        std::swap(*lists, built);
    }
    built = SessionLists{};  // the previous session's lists, freed outside the lock
}
