#include "hostapi/time_util.h"

#include <ctime>

namespace {

std::string FormatLocalNow(const char* format)
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    // The reentrant form: stamps are taken from the game thread and the hotkey thread.
    if (_localtime64_s(&local, &now) != 0)
        return {};
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

} // namespace

std::string TimestampForFileName() { return FormatLocalNow("%Y-%m-%d_%H_%M_%S"); }

std::string TimeOfDayString() { return FormatLocalNow("%H:%M:%S"); }
