// own_desktop.exe PROGRAM [ARGS...]: runs one test program on a desktop of its own and returns its
// exit code. FindWindow and the foreground window look at one desktop only, so programs that open
// a game window can run side by side under one wineserver without seeing each other's windows.
// Every process the program starts is in one job, ended with it: none outlives its test.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The system's words for an error code, on one line.
std::string ErrorText(DWORD error) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                   sizeof text, nullptr);
    std::string out(text, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "no text for it" : out;
}

int Fail(const char* what) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "own_desktop: %s failed: %s (error %lu)\n", what, ErrorText(error).c_str(), error);
    return 125;
}

// The statuses a Windows program ends with when it did not end itself: an exception nobody caught, or the loader
// refusing to start it.
struct EndStatus {
    DWORD code;
    const char* meaning;
};
constexpr EndStatus kEndStatuses[] = {
    {0xC0000005, "an access violation"},
    {0xC00000FD, "a stack overflow"},
    {0xC000001D, "an illegal instruction"},
    {0xC0000096, "a privileged instruction"},
    {0xC0000094, "an integer division by zero"},
    {0x80000003, "a breakpoint"},
    {0xC0000374, "a corrupted heap"},
    {0xC0000409, "a fail-fast exit (a stack buffer overrun, or the runtime ending the program at once)"},
    {0xC0000602, "a fail-fast exit (the program or its runtime ended it at once)"},
    {0xC0000135, "it could not start: a DLL it needs was not found"},
    {0xC0000139, "it could not start: a function it imports is missing from its DLL"},
    {0xC0000142, "it could not start: a DLL it needs failed to initialise"},
    {0xC000007B, "it could not start: a module it loads is not a valid 64-bit image"},
    {0xC0000017, "it ran out of memory"},
    {0xC000013A, "it was interrupted (Ctrl+C)"},
};

// One line on how the program ended, for a test log that may hold nothing else.
void ReportEnd(DWORD code) {
    for (const EndStatus& s : kEndStatuses) {
        if (s.code != code) continue;
        std::fprintf(stderr, "own_desktop: the program ended with status 0x%08lX: %s\n", code, s.meaning);
        return;
    }
    if (code >= 0xC0000000)
        std::fprintf(stderr, "own_desktop: the program ended with status 0x%08lX (an exception or error status)\n",
                     code);
    else
        std::fprintf(stderr, "own_desktop: the program ended with exit code %lu\n", code);
}

// Our own command line without its first word (this program): the test's, quoted as it came.
wchar_t* CommandAfterOurName() {
    wchar_t* at = GetCommandLineW();
    if (*at == L'"') {
        ++at;
        while (*at && *at != L'"') ++at;
        if (*at) ++at;
    } else {
        while (*at && *at != L' ' && *at != L'\t') ++at;
    }
    while (*at == L' ' || *at == L'\t') ++at;
    return at;
}

}  // namespace

int main() {
    wchar_t* command = CommandAfterOurName();
    if (*command == 0) {
        std::fprintf(stderr, "usage: own_desktop.exe PROGRAM [ARGS...]\n");
        return 2;
    }
    std::wstring name = L"kelvane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount64());
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop) return Fail("CreateDesktop");
    // A new process takes its threads' desktop from the thread that creates it (Wine gives later
    // threads that one, not the one named in the start-up information), so move there first.
    if (!SetThreadDesktop(desktop)) return Fail("SetThreadDesktop");
    // The desktop's window comes up with the first thread that asks for it; two threads of the test asking at
    // once (its window and a watcher, say) may both try to make it, and one of them then gets no window.
    if (GetDesktopWindow() == nullptr) return Fail("GetDesktopWindow");

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return Fail("CreateJobObject");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return Fail("SetInformationJobObject");

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.lpDesktop = name.data();
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // Now and then, on a loaded machine, Wine's new process dies before it starts (internal error): none of
    // the test ran, so start it again.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
            break;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) {
            const DWORD error = GetLastError();
            std::fprintf(stderr, "own_desktop: could not start %ls: %s (error %lu)\n", command,
                          ErrorText(error).c_str(), error);
            return 125;
        }
        std::fprintf(stderr, "own_desktop: the program did not start (internal error); starting it again\n");
        Sleep(100);
    }
    if (!AssignProcessToJobObject(job, pi.hProcess)) {
        TerminateProcess(pi.hProcess, 125);
        return Fail("AssignProcessToJobObject");
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);

    DWORD rc = 1;
    if (WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(pi.hProcess, &rc))
        return Fail("waiting for the program");
    if (rc != 0) ReportEnd(rc);
    // What the program left running goes with it, before the next test starts.
    TerminateJobObject(job, 1);
    for (int i = 0; i < 200; ++i) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr) ||
            info.ActiveProcesses == 0)
            break;
        Sleep(10);
    }
    return static_cast<int>(rc);
}
