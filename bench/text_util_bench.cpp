// Text helpers against plain baselines in the same run:
//   CompareFast   vs a byte-by-byte loop (and memcmp for reference)
//   Utf8ToWide    vs the platform's MultiByteToWideChar into a reused buffer
//   WideToUtf8    vs WideCharToMultiByte
// Prints nanoseconds per call and the ratio to the baseline (below 1: ours is faster).
#include "hostapi/text_util.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each timed result is stored here, through a volatile write, so the compiler cannot drop the call
// as unused.
volatile int g_sink;

template <class F>
double NanosPerCall(F&& f, int iterations)
{
    // A tenth of the iterations runs untimed first to warm caches and the branch predictor; the
    // result is the timed loop's average, e.g. 2,000,000 calls in 40 ms give 20 ns.
    for (int i = 0; i < iterations / 10; ++i)
        f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / iterations;
}

// Returns the difference of the first unequal bytes taken as unsigned, so 0x80 against 0x7F gives
// 1; 0 when all n match. Kept out of line so it stays a call of its own.
__attribute__((noinline)) int ByteLoop(const char* a, const char* b, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0)
            return d;
    }
    return 0;
}

void Report(const char* what, double ours, const char* baselineName, double baseline)
{
    std::printf("%-34s %8.1f ns   %-22s %8.1f ns   ratio %.2f\n", what, ours, baselineName, baseline, ours / baseline);
}

} // namespace

int main()
{
    for (uint32_t n : {16u, 64u, 256u}) {
        // Both strings are all 'r', so every comparison runs the full n bytes before answering 0.
        std::string a(n, 'r'), b(n, 'r');
        const char* pa = a.data();
        const char* pb = b.data();
        const int iterations = 2000000;
        const double fast = NanosPerCall([&] { g_sink = CompareFast(pa, pb, n); }, iterations);
        const double loop = NanosPerCall([&] { g_sink = ByteLoop(pa, pb, n); }, iterations);
        const double mem = NanosPerCall([&] { g_sink = std::memcmp(pa, pb, n); }, iterations);
        char label[64];
        std::snprintf(label, sizeof label, "CompareFast equal, %u bytes", n);
        Report(label, fast, "byte loop", loop);
        std::snprintf(label, sizeof label, "CompareFast equal, %u bytes", n);
        Report(label, fast, "memcmp", mem);
    }

    std::string utf8;
    for (int i = 0; i < 20; ++i)
        utf8 += "Damage per second: 1.234 \xE2\x80\x94 K\xC3\xA4mpfer \xF0\x9F\x97\xA1 ";
    // The platform buffer is sized and allocated once, outside the timed loop; one UTF-16 unit per
    // UTF-8 byte is always enough.
    std::wstring wide, platform(utf8.size() + 1, L'\0');
    const int iterations = 100000;
    // The wide text left here is the input of the WideToUtf8 measurement below, so this must run
    // first.
    const double ours = NanosPerCall([&] { Utf8ToWide(wide, utf8); g_sink = static_cast<int>(wide.size()); }, iterations);
    const double theirs = NanosPerCall(
        [&] {
            g_sink = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), platform.data(),
                                         static_cast<int>(platform.size()));
        },
        iterations);
    char label[64];
    std::snprintf(label, sizeof label, "Utf8ToWide, %zu bytes", utf8.size());
    Report(label, ours, "MultiByteToWideChar", theirs);

    // The platform's output buffer holds the round trip, because the wide text came from these
    // same utf8 bytes.
    std::string back, platformBack(utf8.size() + 1, '\0');
    const double oursBack = NanosPerCall([&] { WideToUtf8(wide, back); g_sink = static_cast<int>(back.size()); }, iterations);
    const double theirsBack = NanosPerCall(
        [&] {
            g_sink = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), platformBack.data(),
                                         static_cast<int>(platformBack.size()), nullptr, nullptr);
        },
        iterations);
    std::snprintf(label, sizeof label, "WideToUtf8, %zu units", wide.size());
    Report(label, oursBack, "WideCharToMultiByte", theirsBack);
    return 0;
}
