// silent_end.exe HOW: a test program that ends without a word of its own, each way a test program can: it crashes,
// exits with a code, fails fast, hangs until it is killed, or cannot even start (silent_end_needs_dll.exe imports a
// DLL that is not there).
// What it wrote before goes unflushed, as a crashing program's buffered output does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef SILENT_END_IMPORTS_A_DLL
extern "C" __declspec(dllimport) int SilentEnd_Missing();
#endif

int main(int argc, char** argv) {
    std::printf("this line stays in the program's buffer\n");
#ifdef SILENT_END_IMPORTS_A_DLL
    return SilentEnd_Missing();
#endif
    const char* how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (std::strcmp(how, "exit") == 0) {
        ExitProcess(argc > 2 ? static_cast<UINT>(std::atoi(argv[2])) : 7);
    } else if (std::strcmp(how, "fail-fast") == 0) {
        RaiseFailFastException(nullptr, nullptr, 0);
    } else if (std::strcmp(how, "hang") == 0) {  // until the test kills it (half a minute at most)
        std::printf("working on, until killed\n");
        std::fflush(stdout);
        Sleep(30000);
    }
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
