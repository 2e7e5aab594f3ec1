// A DLL whose export the hooking tests reach through an import stub, as a call to another module often goes.
#include <cstdint>

extern "C" __declspec(dllexport) __attribute__((noipa)) int64_t HookFixtureTriple(int64_t x) { return x * 3; }
