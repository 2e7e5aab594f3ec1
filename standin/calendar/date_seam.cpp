#include "calendar/date_seam.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

std::tm g_date{};

std::tm* ScriptedLocalTime(const __time64_t*) { return &g_date; }

const char* DateOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--date=", 7) == 0) return argv[i] + 7;
    return nullptr;
}

}  // namespace

void Standin_PrepareDate(int argc, char** argv) {
    const char* text = DateOption(argc, argv);
    int year = 0, month = 0, day = 0;
    if (text == nullptr || std::sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return;
    g_date.tm_year = year - 1900;
    g_date.tm_mon = month - 1;
    g_date.tm_mday = day;
    g_date.tm_hour = 21;
    g_date.tm_isdst = -1;
    std::tm normalised = g_date;
    if (_mkgmtime(&normalised) != -1) g_date = normalised;  // fills the weekday and the day of the year
    // The runtime's own entry jumps here: every caller in the process, whatever module, sees the scripted day.
    void* entry = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_localtime64"));
    if (entry == nullptr) {
        std::fprintf(stderr, "Ashvale: no _localtime64 to script the date with\n");
        return;
    }
    unsigned char jump[12] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};  // mov rax, imm64; jmp rax
    const auto target = reinterpret_cast<uintptr_t>(&ScriptedLocalTime);
    std::memcpy(jump + 2, &target, sizeof target);
    DWORD old = 0;
    if (!VirtualProtect(entry, sizeof jump, PAGE_EXECUTE_READWRITE, &old)) return;
    std::memcpy(entry, jump, sizeof jump);
    VirtualProtect(entry, sizeof jump, old, &old);
    FlushInstructionCache(GetCurrentProcess(), entry, sizeof jump);
}
