// Reading the journal in tests and scenarios: the game calls of one function, the notes of one kind or several,
// and the floating-point arguments that the exported stubs record as doubles.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "standin_runtime.h"

// The game calls whose decorated name contains `key`, in journal order, from the entry `from` on.
inline std::vector<StandinEntry> JournalCalls(const char* key, uint64_t from = 0) {
    std::vector<StandinEntry> calls;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strstr(e.name, key)) calls.push_back(e);
    return calls;
}
inline uint64_t JournalCallCount(const char* key, uint64_t from = 0) { return JournalCalls(key, from).size(); }

// The first entry of `kind` whose name contains `key`, from the entry `from` on; the journal's size when none.
inline uint64_t JournalIndexOf(int kind, const char* key, uint64_t from = 0) {
    StandinEntry e{};
    uint64_t i = from;
    for (; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kind && std::strstr(e.name, key) != nullptr) break;
    return i;
}

// The texts of the notes of `kind`, in journal order, from the entry `from` on.
inline std::vector<std::string> JournalNotes(const char* kind, uint64_t from = 0) {
    std::vector<std::string> notes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote && std::strcmp(e.name, kind) == 0) notes.push_back(e.text);
    return notes;
}

// The notes of any of `kinds`, each as "kind: text", in journal order, from the entry `from` on.
inline std::vector<std::string> JournalNotesOf(std::initializer_list<const char*> kinds, uint64_t from = 0) {
    std::vector<std::string> notes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinNote) continue;
        for (const char* kind : kinds)
            if (std::strcmp(e.name, kind) == 0) notes.push_back(std::string(kind) + ": " + e.text);
    }
    return notes;
}

// Argument `i` of a recorded call whose parameter is a float or a double.
inline double JournalDouble(const StandinEntry& e, int i) {
    double d;
    std::memcpy(&d, &e.args[i], sizeof d);
    return d;
}

// The game's member functions called on a null object since the entry `from`, by decorated name: in the game each
// would read through its null `this`. A member's decorated name goes on after its class with its access and then
// E for its 64-bit `this` (QEAA, UEBA, AEAA, ...). Class-record getters are left out: the game answers them
// without looking at their object.
inline std::vector<std::string> JournalCallsOnNull(uint64_t from = 0) {
    std::vector<std::string> calls;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinGameCall || e.self != nullptr) continue;
        const char* access = std::strstr(e.name, "@@");
        if (access == nullptr || access[2] == '\0' || std::strchr("AEIMQU", access[2]) == nullptr || access[3] != 'E')
            continue;
        if (std::strstr(e.name, "?GetRTTIClassInfo@") == nullptr) calls.emplace_back(e.name);
    }
    return calls;
}
