// Text helpers shared by start-up, overlay and hooks. They run inside game hooks, so
// malformed input never throws: bad UTF-8 / UTF-16 becomes U+FFFD.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == 2, "wide text is the game's 16-bit units");

// Put between digit groups by FormatThousands; "," until the game's localisation says
// otherwise. Written on the game thread, read from the settings window's thread too.
inline constinit std::atomic<wchar_t> ThousandsSeparator{L','};

// One 16-bit unit per byte, zero-extended (byte 0xE9 becomes U+00E9). Callers pass
// ASCII settings values, colour codes and record names.
void ToWideString(std::wstring& out, std::string_view in);

// UTF-8 to UTF-16. Code points above U+FFFF become surrogate pairs; each maximal
// ill-formed subsequence becomes one U+FFFD.
void Utf8ToWide(std::wstring& out, std::string_view in);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD. Always returns 0.
int WideToUtf8(std::wstring_view in, std::string& out);

// memcmp-like over exactly n bytes, eight at a time: 0 when equal, else a[i] - b[i] of
// the first unequal pair (both as 0..255). Reads nothing past n.
int CompareFast(const char* a, const char* b, uint32_t n) noexcept;

// "1,234,567" with the current ThousandsSeparator.
void FormatThousands(int32_t value, std::wstring& out);

// '_' for a character Windows rejects in a file name, else ch.
char SanitizeFileNameChar(char ch) noexcept;

// Replaces every occurrence of from in s; text just inserted is not searched again.
// An empty from leaves s unchanged. from and to are copies, so they may alias s.
void ReplaceAll(std::string& s, std::string from, std::string to);

// ASCII case-insensitive equality (only A-Z fold).
bool EqualsNoCase(const char* first1, const char* last1, const char* first2, const char* last2) noexcept;
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;
