// Local-time stamps for file names and on-screen lines.
#pragma once

#include <string>

// "%Y-%m-%d_%H_%M_%S", e.g. 2022-08-21_14_05_09; empty if the time cannot be formatted.
std::string TimestampForFileName();

// "%H:%M:%S", e.g. 14:05:09; empty if the time cannot be formatted.
std::string TimeOfDayString();
