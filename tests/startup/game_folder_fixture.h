// A test that runs in a fresh folder of its own, which is also the working folder (the game's engine, its functions
// and its allocator are put back after every test by the test program itself).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"

class GameFolderTest : public ::testing::Test {
protected:
    explicit GameFolderTest(const char* prefix) : prefix_(prefix) {}

    void SetUp() override {
        char previous[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, previous);
        previous_ = previous;
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(SetCurrentDirectoryA(dir_.string().c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(previous_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
    std::string previous_;
};
