// Text helpers shared by start-up, overlay and hooks. They run inside game hooks, so
// malformed input never throws: bad UTF-8 / UTF-16 becomes U+FFFD.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// `value` as "%.0f" writes it: the nearest whole number, a half to the even one. Returns its length. Whole numbers
// below 2^53 are written here, at a fraction of the formatting library's cost; the rest by the library.
inline constexpr std::size_t kRoundedTextCapacity = 320;  // the 309 digits of the largest double, and its sign
std::size_t FormatRounded(double value, wchar_t (&out)[kRoundedTextCapacity]) noexcept;

// The characters Windows rejects in a file name, besides the control characters
// (SanitizeFileNameChar checks those by range).
inline constexpr std::string_view InvalidFileNameChars = "\\/:?\"<>|*";

// '_' for a character Windows rejects in a file name, else ch.
char SanitizeFileNameChar(char ch) noexcept;

// Replaces every occurrence of from in s; text just inserted is not searched again.
// An empty from leaves s unchanged. from and to are copies, so they may alias s.
void ReplaceAll(std::string& s, std::string from, std::string to);

// ASCII case-insensitive equality (only A-Z fold).
bool EqualsNoCase(const char* first1, const char* last1, const char* first2, const char* last2) noexcept;
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// Text built in a buffer of N units, its terminator included, as the game's fixed text buffers hold it: what does
// not fit is cut off, never written past the end.
template <std::size_t N>
class FixedWideText {
    static_assert(N > 1);

public:
    FixedWideText() noexcept { text_[0] = L'\0'; }
    FixedWideText(const FixedWideText&) = delete;
    FixedWideText& operator=(const FixedWideText&) = delete;

    FixedWideText& Append(std::wstring_view text) noexcept {
        const std::size_t n = text.size() < Room() ? text.size() : Room();
        if (n != 0) std::memcpy(text_ + size_, text.data(), n * sizeof(wchar_t));
        size_ += n;
        text_[size_] = L'\0';
        return *this;
    }
    // Bytes as units, zero-extended (record names and other ASCII text).
    FixedWideText& AppendBytes(std::string_view text) noexcept {
        const std::size_t n = text.size() < Room() ? text.size() : Room();
        for (std::size_t i = 0; i < n; ++i)
            text_[size_ + i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
        size_ += n;
        text_[size_] = L'\0';
        return *this;
    }
    // As "%d" and "%x" write them.
    FixedWideText& AppendDecimal(std::int64_t value) noexcept {
        const std::uint64_t bits = static_cast<std::uint64_t>(value);
        const std::uint64_t magnitude = value < 0 ? 0 - bits : bits;
        if (value < 0) Append(L"-");
        return AppendDigits(magnitude, 10);
    }
    FixedWideText& AppendHex(std::uint32_t value) noexcept { return AppendDigits(value, 16); }
    // As "%.0f" writes it.
    FixedWideText& AppendRounded(double value) noexcept {
        wchar_t digits[kRoundedTextCapacity];
        return Append(std::wstring_view(digits, FormatRounded(value, digits)));
    }

    void clear() noexcept {
        size_ = 0;
        text_[0] = L'\0';
    }
    std::wstring_view view() const noexcept { return {text_, size_}; }
    const wchar_t* c_str() const noexcept { return text_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    static constexpr std::size_t capacity() noexcept { return N - 1; }

private:
    std::size_t Room() const noexcept { return N - 1 - size_; }
    FixedWideText& AppendDigits(std::uint64_t value, unsigned base) noexcept {
        wchar_t digits[20];
        std::size_t count = 0;
        do {
            digits[count++] = L"0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        wchar_t ordered[20];
        for (std::size_t i = 0; i < count; ++i) ordered[i] = digits[count - 1 - i];
        return Append(std::wstring_view(ordered, count));
    }

    wchar_t text_[N];
    std::size_t size_ = 0;
};
