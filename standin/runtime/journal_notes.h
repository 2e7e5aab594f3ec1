// The journal's notes of one kind, for programs that read the journal without Ashvale.exe's helpers.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/standin_runtime.h"

inline std::vector<std::string> JournalNotes(const char* kind, uint64_t from = 0) {
    std::vector<std::string> notes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote && std::strcmp(e.name, kind) == 0) notes.push_back(e.text);
    return notes;
}
