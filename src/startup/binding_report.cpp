#include "startup/binding_report.h"

#include <windows.h>

#include <cstdio>

#include "hostapi/host_functions.h"

namespace startup {

void ReportHostBindings() noexcept {
    try {
        const auto unbound = host::ListUnboundHostFunctions();
        const size_t total = host::HostFunctionTable().size();
        size_t unboundFunctions = 0;
        for (const host::HostBinding* b : unbound) {
            if (b >= host::HostFunctionTable().data() && b < host::HostFunctionTable().data() + total) ++unboundFunctions;
        }
        char line[512];
        std::snprintf(line, sizeof line, "Kelvane: %zu of %zu game functions bound\n", total - unboundFunctions, total);
        OutputDebugStringA(line);
        for (const host::HostBinding* b : unbound) {
            std::snprintf(line, sizeof line, "Kelvane: not bound: %s (%ls %s)\n", b->pointerName, b->module,
                          b->decoratedName);
            OutputDebugStringA(line);
        }
    } catch (...) {
        // Listing allocates; without memory there is nothing to report.
    }
}

}  // namespace startup
