// The DLL that silent_end_needs_dll.exe imports; the test never puts it beside the program.
extern "C" __declspec(dllexport) int SilentEnd_Missing() { return 0; }
