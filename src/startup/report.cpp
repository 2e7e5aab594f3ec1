#include "startup/report.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

void ReportProblem(const char* format, ...) noexcept {
    char line[512] = "Kelvane: ";
    constexpr size_t kPrefix = sizeof("Kelvane: ") - 1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line + kPrefix, sizeof line - kPrefix - 1, format, args);
    va_end(args);
    size_t end = kPrefix + (n < 0 ? 0 : static_cast<size_t>(n));
    if (end > sizeof line - 2) end = sizeof line - 2;
    line[end] = '\n';
    line[end + 1] = '\0';
    OutputDebugStringA(line);
}
