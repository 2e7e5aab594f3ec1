// What the load-time binding found, told to a debugger (and to the demo) at start-up.
#pragma once

namespace startup {

// Emits "Kelvane: N of M game functions bound" with OutputDebugStringA, then one line per pointer left null.
void ReportHostBindings() noexcept;

}  // namespace startup
