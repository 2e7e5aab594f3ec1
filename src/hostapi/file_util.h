// File queries on narrow (ANSI code page) paths.
#pragma once

#include <cstdint>
#include <string>

// True when the file can be opened for reading; a folder or a missing file gives false.
bool FileExists(const std::string& path);

// Size in bytes, or -1 when the file cannot be opened or has no size (a folder included).
int64_t GetFileSizeByName(const std::string& path) noexcept;
