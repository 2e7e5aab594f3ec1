// A folder of the benchmark's own under the temporary folder, made the current one for its life; the benchmark
// deletes what it wrote there, and the folder goes when it is empty.
#pragma once

#include <windows.h>

#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const char* name) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        parent_ = temp;
        path_ = parent_ + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
        SetCurrentDirectoryA(path_.c_str());
    }
    ~ScratchFolder() {
        SetCurrentDirectoryA(parent_.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::string parent_;
    std::string path_;
};
