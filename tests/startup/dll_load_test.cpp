// The DLL a player drops into the game folder loads and unloads in a process that is not the game.
#include <gtest/gtest.h>
#include <windows.h>

TEST(KelvaneDll, LoadsAndUnloadsOutsideTheGame)
{
    HMODULE dll = LoadLibraryW(L"dist\\Kelvane.dll");
    ASSERT_NE(dll, nullptr) << "LoadLibrary failed: " << GetLastError();
    EXPECT_TRUE(FreeLibrary(dll));
}
