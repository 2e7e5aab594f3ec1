#include "startup/report.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "gameplay/console.h"

namespace {

constexpr std::int32_t kProblemSeverity = 1;  // shown in the console's colour of errors
constexpr std::size_t kLineSize = 512;
constexpr std::string_view kPrefix = "Kelvane: ";

// "Kelvane: " and the formatted text, ended by a line feed, in `line`; the text is what the line holds without it.
std::string_view FormatLine(char (&line)[kLineSize], const char* format, va_list args) noexcept {
    kPrefix.copy(line, kPrefix.size());
    const int n = std::vsnprintf(line + kPrefix.size(), kLineSize - kPrefix.size() - 1, format, args);
    std::size_t end = kPrefix.size() + (n < 0 ? 0 : static_cast<std::size_t>(n));
    if (end > kLineSize - 2) end = kLineSize - 2;
    line[end] = '\n';
    line[end + 1] = '\0';
    return {line, end};
}

}  // namespace

void ReportProblem(const char* format, ...) noexcept {
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    const std::string_view text = FormatLine(line, format, args);
    va_end(args);
    OutputDebugStringA(line);
    ConsoleReport(kProblemSeverity, text);
}

void ReportToDebugOutput(const char* format, ...) noexcept {
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    FormatLine(line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}
