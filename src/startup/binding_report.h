// What the load-time binding found, told to a debugger (and to the demo) at start-up.
#pragma once

#include "startup/hook_table.h"

namespace startup {

// Emits "Kelvane: N of M game functions bound" with OutputDebugStringA, then one line per pointer bound by the
// game's own declaration (both names), and one per pointer left null with the game's functions of its scope and
// name.
void ReportHostBindings() noexcept;

// A game function that Kelvane replaces under `settings` is called by the game with the game's declaration: a
// binding by that declaration that is safe only for Kelvane's own calls (decorated_name.h, kUnsafeWhenReplaced)
// is undone, and said on the debug output.
void RefuseBindingsUnsafeToReplace(const HookSettings& settings) noexcept;

}  // namespace startup
