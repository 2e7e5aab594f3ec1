// What the stand-in's end-to-end tests share besides the journal reader: whether a game entry carries a hook, and
// the rows of Kelvane's hook table picked by the game function they replace.
#pragma once
#include <windows.h>

#include <vector>

#include "runtime/journal_reading.h"

// Whether a game entry starts with the jump that a hook lays; a missing entry carries none.
inline bool Hooked(const void* entry) { return entry != nullptr && *static_cast<const unsigned char*>(entry) == 0xE9; }

// An export of the game's modules by its decorated name (game.dll's, else engine.dll's); null when neither has it.
inline const void* GameExportEntry(const char* decorated) {
    for (const wchar_t* module : {L"game.dll", L"engine.dll"})
        if (HMODULE handle = GetModuleHandleW(module))
            if (FARPROC entry = GetProcAddress(handle, decorated)) return reinterpret_cast<const void*>(entry);
    return nullptr;
}
inline bool Hooked(const char* decorated) { return Hooked(GameExportEntry(decorated)); }

// For programs that link Kelvane's code: the rows of its hook table (`HookTable()`) that rewrite these pointers
// (`&host::GameFrame`, ...), in table order, so that a test names the game functions it needs hooked, not row
// numbers. A pointer that two rows rewrite gives both; their gates never let both attach.
template <class Table, class... Pointers>
auto HookRowsReplacing(const Table& table, Pointers*... targets) {
    const void* const wanted[] = {static_cast<const void*>(targets)...};
    std::vector<typename Table::value_type> rows;
    for (const auto& row : table)
        for (const void* target : wanted)
            if (static_cast<const void*>(row.target) == target) rows.push_back(row);
    return rows;
}
