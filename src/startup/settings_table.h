// The one table of every (section, key) of "./Kelvane.ini". Reading at start-up, writing a changed value and
// the settings window's plain check boxes all walk it; no key is handled by code of its own except the few
// rules that tie two keys together (startup/settings.cpp).
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "startup/settings.h"

enum class SettingKind : uint8_t {
    Bool,
    Int,
    Float,
    Hour,   // read and written as an integer, held as a float hour
    Color,  // a colour escape, one pair of surrounding double quotes stripped
    Text,
};

// What start-up does to a number right after reading it. All comparisons are strict.
enum class SettingFix : uint8_t {
    None,
    Clamp,          // below lo becomes lo, above hi becomes hi
    ElseDefault,    // outside lo..hi becomes the default
    AtLeast,        // below lo becomes lo
};

// The value `PowerOff` forces.
enum class PowerOffValue : uint8_t { None, False, True, Zero };

struct SettingKey {
    const char* section;
    const char* key;
    SettingKind kind;
    void* value;          // RelaxedAtomic<bool>, <int>, <float>, ColorCode or std::string, by kind
    double number;        // the default of a bool (0/1), int or number
    const char* text;     // the default of a colour code or text
    SettingFix fix;
    double lo;
    double hi;
    PowerOffValue powerOff;
    ColorCodeW* wide;     // the wide copy of a colour code, or null
    int decimals;         // digits after the point when a float is written

    RelaxedAtomic<bool>& asBool() const { return *static_cast<RelaxedAtomic<bool>*>(value); }
    RelaxedAtomic<int>& asInt() const { return *static_cast<RelaxedAtomic<int>*>(value); }
    RelaxedAtomic<float>& asFloat() const { return *static_cast<RelaxedAtomic<float>*>(value); }
    std::string& asText() const { return *static_cast<std::string*>(value); }
};

// Every key, in the order start-up reads them.
std::span<const SettingKey> SettingKeys();

// The row of a key (sections and keys compared without regard to case, as the profile API does), or null.
const SettingKey* FindSettingKey(const char* section, const char* key);

// The row that fills a given global, or null.
const SettingKey* FindSettingKey(const void* value);

// Reads one key into its global (the default when absent) and applies its correction.
void ReadSetting(const char* path, const SettingKey& row);

// The current value of a global as its key is written: "True"/"False", decimal, "%f" (or fewer decimals)
// or the text. Always terminated; cut to fit.
void FormatSetting(const SettingKey& row, char* out, size_t size);

// Writes the current value of one global into its key. Returns false when the file could not be written.
bool WriteSetting(const char* path, const SettingKey& row);
