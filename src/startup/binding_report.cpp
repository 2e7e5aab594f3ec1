/*
 * Tells the debug output how the load-time binding of game functions went, and undoes bindings
 * that a replacement would make unsafe. ReportHostBindings counts the host function table against
 * the list of unbound entries. It then names each pointer bound by the game's own declaration, and
 * each pointer left unbound together with the game's functions of that scope and name.
 * RefuseBindingsUnsafeToReplace walks the hook rows that attach under the given settings and
 * unbinds any matching table entry whose declaration binding carries kUnsafeWhenReplaced. Both
 * write only through OutputDebugStringA and swallow every exception.
 */
#include "startup/binding_report.h"

#include <windows.h>

#include <string>

#include "hostapi/decorated_name.h"
#include "hostapi/host_functions.h"
#include "startup/hook_table.h"

namespace startup {
namespace {

void Say(const std::string& line) { OutputDebugStringA(line.c_str()); }

// Narrows each wide character to its low byte, so a module name in plain ASCII such as L"game.dll"
// comes out as "game.dll".
std::string ModuleName(const wchar_t* module) {
    std::string name;
    for (const wchar_t* c = module; *c != L'\0'; ++c) name += static_cast<char>(*c);
    return name;
}

// "Character::IsGod (game.dll ?IsGod@Character@GAME@@QEBA_NXZ)"
std::string RowAndName(const host::HostBinding& b) {
    return std::string(b.pointerName) + " (" + ModuleName(b.module) + " " + b.decoratedName + ")";
}

// What the game has in place of a name it lacks: its functions of the same scope and name.
void ReportGameNames(const host::HostBinding& b) {
    const std::vector<host::GameNameCandidate> names = host::GameNamesLike(b);
    if (names.empty()) Say("Kelvane:   the game has no function of that scope and name\n");
    for (const host::GameNameCandidate& c : names)
        Say("Kelvane:   the game has " + c.name + ": " + c.why +
            (c.taken ? ", but its code is in another module" : "") + "\n");
}

}  // namespace

void ReportHostBindings() noexcept {
    try {
        const auto unbound = host::ListUnboundHostFunctions();
        const auto table = host::HostFunctionTable();
        size_t unboundFunctions = 0;
        for (const host::HostBinding* b : unbound) {
            // Only entries that lie inside the table's own array are counted, by address, so an
            // unbound entry from anywhere else does not lower the bound count; with 80 entries of
            // which 3 are unbound, the line reads 77 of 80.
            if (b >= table.data() && b < table.data() + table.size()) ++unboundFunctions;
        }
        Say("Kelvane: " + std::to_string(table.size() - unboundFunctions) + " of " + std::to_string(table.size()) +
            " game functions bound\n");
        size_t byDeclaration = 0;
        for (const host::HostBinding& b : table)
            byDeclaration += host::OutcomeOf(b).by == host::BoundBy::GameDeclaration ? 1 : 0;
        if (byDeclaration != 0)
            Say("Kelvane: " + std::to_string(byDeclaration) +
                " of them by the game's own declaration, whose name differs from Kelvane's\n");
        for (const host::HostBinding& b : table) {
            const host::HostBindingOutcome outcome = host::OutcomeOf(b);
            if (outcome.by != host::BoundBy::GameDeclaration) continue;
            Say("Kelvane: bound by the game's declaration: " + std::string(b.pointerName) + " (" +
                ModuleName(b.module) + " " + outcome.gameName + " for " + b.decoratedName + "; " +
                host::DescribeRelaxations(outcome.relaxations) + ")\n");
        }
        for (const host::HostBinding* b : unbound) {
            Say("Kelvane: not bound: " + RowAndName(*b) + "\n");
            ReportGameNames(*b);
        }
    } catch (...) {
        // Listing allocates; without memory there is nothing to report.
    }
}

void RefuseBindingsUnsafeToReplace(const HookSettings& settings) noexcept {
    try {
        for (const HookRow& row : HookTable()) {
            if (!RowAttaches(row, settings)) continue;
            for (const host::HostBinding& b : host::HostFunctionTable()) {
                if (b.slot != row.target) continue;
                // Only a binding made by the game's declaration with a relaxation in
                // kUnsafeWhenReplaced is undone; a row whose target matches no table entry leaves
                // nothing to undo.
                const host::HostBindingOutcome outcome = host::OutcomeOf(b);
                if (outcome.by != host::BoundBy::GameDeclaration || !(outcome.relaxations & host::kUnsafeWhenReplaced))
                    continue;
                // The game calls the replacement with its own declaration: what is safe for Kelvane's calls is not.
                host::UnbindHostFunction(b);
                // kBoolAsInteger picks the integer reason; any other unsafe relaxation gets the
                // return-value reason.
                const char* why = (outcome.relaxations & host::kBoolAsInteger)
                                      ? "which would read a bool where the game passes an integer"
                                      : "which would return nothing where the game's callers read a bool";
                Say("Kelvane: not bound: " + RowAndName(b) + ": Kelvane replaces the game's " + outcome.gameName +
                    ", " + why + "\n");
            }
        }
    } catch (...) {
        // Only the line needs memory, and the binding is undone before it.
    }
}

}  // namespace startup
