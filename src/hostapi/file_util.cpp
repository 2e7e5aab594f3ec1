/*
 * Two file queries on narrow paths: FileExists reports whether a read stream opens, and
 * GetFileSizeByName opens a handle that lets others read and write.
 */
#include "hostapi/file_util.h"

#include <fstream>
#include <windows.h>

bool FileExists(const std::string& path)
{
    std::ifstream file(path);
    return file.good();
}

int64_t GetFileSizeByName(const std::string& path) noexcept
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER size;
    const BOOL ok = GetFileSizeEx(file, &size);
    // The handle is closed before ok is checked, so it is released on both paths.
    CloseHandle(file);
    return ok ? size.QuadPart : -1;
}
