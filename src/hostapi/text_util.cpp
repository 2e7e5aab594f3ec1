/*
 * Converts between bytes, UTF-8 and 16-bit wide text, compares and case-folds byte ranges, and
 * formats integers and rounded doubles. Each converter sizes its output once to an upper bound,
 * writes through a raw pointer, and then trims to what it wrote. ReversedDigits is shared by
 * FormatThousands and FormatRounded, and it yields digits least significant first.
 */
#include "hostapi/text_util.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// The decimal digits of `value`, the last first; returns how many.
size_t ReversedDigits(uint64_t value, wchar_t (&digits)[20]) noexcept
{
    size_t count = 0;
    // The do-while gives 0 one digit; 20 slots hold the 20 digits of the largest uint64_t.
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return count;
}

} // namespace

void ToWideString(std::wstring& out, std::string_view in)
{
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(in[i]));
}

void Utf8ToWide(std::wstring& out, std::string_view in)
{
    // Every sequence yields no more units than it has bytes, so one buffer of the input's
    // length suffices.
    out.resize(in.size());
    wchar_t* w = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            *w++ = static_cast<wchar_t>(lead);
            continue;
        }
        // Expected length and the range of the second byte that keeps the sequence
        // shortest-form, outside the surrogates and at most U+10FFFF.
        int need;
        uint32_t cp;
        // Example: after E0 the second byte must be A0..BF, so the overlong E0 80 80 is rejected.
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            *w++ = kReplacement;
            continue;
        }
        bool ok = true;
        // Only the second byte has a narrowed range; lo and hi reset to 80..BF after it.
        for (int k = 0; k < need; ++k, lo = 0x80, hi = 0xBF) {
            // On failure p is not advanced past the offending byte.
            if (p == end || *p < lo || *p > hi) {
                ok = false;
                break;
            }
            // E2 82 AC: cp goes 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (!ok) {
            // The bytes consumed so far form one maximal ill-formed subsequence; the
            // byte that broke it is read again as a new lead.
            *w++ = kReplacement;
        } else if (cp >= 0x10000) {
            // U+1F600: 0xF600 splits into 0x3D and 0x200, giving D83D DE00.
            cp -= 0x10000;
            *w++ = static_cast<wchar_t>(0xD800 + (cp >> 10));
            *w++ = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *w++ = static_cast<wchar_t>(cp);
        }
    }
    // Trims the slack left by multi-byte sequences.
    out.resize(static_cast<size_t>(w - out.data()));
}

int WideToUtf8(std::wstring_view in, std::string& out)
{
    // At most three bytes per unit: a pair of units makes four.
    out.resize(in.size() * 3);
    char* u = out.data();
    for (size_t i = 0; i < in.size(); ++i) {
        // Read as uint16_t, so each unit is taken as an unsigned value before the range tests.
        uint32_t cp = static_cast<uint16_t>(in[i]);
        if (cp < 0x80) {
            *u++ = static_cast<char>(cp);
            continue;
        }
        // A high surrogate followed by a low one becomes one code point, and ++i skips the low
        // unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size()) {
            const uint32_t low = static_cast<uint16_t>(in[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Whatever surrogate is left here was unpaired; it is written as U+FFFD's three bytes EF
        // BF BD.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kReplacement;
        if (cp < 0x800) {
            *u++ = static_cast<char>(0xC0 | (cp >> 6));
            *u++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *u++ = static_cast<char>(0xE0 | (cp >> 12));
            *u++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *u++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *u++ = static_cast<char>(0xF0 | (cp >> 18));
            *u++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *u++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *u++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(u - out.data()));
    return 0;
}

int CompareFast(const char* a, const char* b, uint32_t n) noexcept
{
    uint32_t i = 0;
    // Compares whole 8-byte words while at least eight bytes remain.
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // Little-endian: the lowest differing byte is the first in memory.
            i += static_cast<uint32_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    // Finishes the fewer than eight bytes left over, or yields the difference at the byte found
    // above.
    for (; i < n; ++i) {
        const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0)
            return d;
    }
    return 0;
}

void FormatThousands(int32_t value, std::wstring& out)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    wchar_t digits[20];
    // 0u - bits gives the magnitude even for INT32_MIN, which becomes 2147483648.
    const size_t count = ReversedDigits(value < 0 ? 0u - bits : bits, digits);
    const wchar_t sep = ThousandsSeparator.load(std::memory_order_relaxed);
    wchar_t text[16];  // sign, ten digits, three separators
    size_t n = 0;
    if (value < 0)
        text[n++] = L'-';
    // i counts the digits still to the right; a separator follows whenever that count is a
    // multiple of 3, so 1234567 becomes 1,234,567.
    for (size_t i = count; i-- > 0;) {
        text[n++] = digits[i];
        if (i > 0 && i % 3 == 0)
            text[n++] = sep;
    }
    out.assign(text, n);
}

size_t FormatRounded(double value, wchar_t (&out)[kRoundedTextCapacity]) noexcept
{
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53: every double above is whole
    // signbit keeps -0.0 on the library path, where "%.0f" writes "-0"; a NaN fails value >= 0.
    if (value >= 0 && value < kExactIntegers && !std::signbit(value)) {
        uint64_t whole = static_cast<uint64_t>(value);
        const double fraction = value - static_cast<double>(whole);  // exact
        // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
            ++whole;
        wchar_t digits[20];
        const size_t count = ReversedDigits(whole, digits);
        for (size_t i = 0; i < count; ++i)
            out[i] = digits[count - 1 - i];
        out[count] = L'\0';
        return count;
    }
    // Negative values, values of 2^53 and above, infinities and NaN go to the library.
    const int n = std::swprintf(out, kRoundedTextCapacity, L"%.0f", value);
    out[kRoundedTextCapacity - 1] = L'\0';
    // When swprintf reports failure the length is 0, whatever out holds.
    return n < 0 ? 0 : std::wcslen(out);
}

char SanitizeFileNameChar(char ch) noexcept
{
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above pass unchanged.
    if (c < 0x20 || InvalidFileNameChars.find(ch) != std::string_view::npos)
        return '_';
    return ch;
}

void ReplaceAll(std::string& s, std::string from, std::string to)
{
    if (from.empty())
        return;
    // The search resumes after the inserted text, so s "a" with from "a" and to "aa" gives "aa"
    // and ends.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

bool EqualsNoCase(const char* first1, const char* last1, const char* first2, const char* last2) noexcept
{
    // Ranges of different lengths are unequal without reading any byte.
    if (last1 - first1 != last2 - first2)
        return false;
    // Folded by hand: std::tolower follows the C library's process-wide locale, which may fold Latin-1 too.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; first1 != last1; ++first1, ++first2) {
        if (fold(*first1) != fold(*first2))
            return false;
    }
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept
{
    return EqualsNoCase(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}
