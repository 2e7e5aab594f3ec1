// Many patterns looked for at once: each one's first match, as a plain forward scan finds it. With AVX2 one
// pass over the memory serves all of them; with SSE2 each pattern has its own.
#include "hostapi/pattern_scanner.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace {

// How rare each byte value is in x64 code of Microsoft's compiler, in eighths of a bit (-8 log2 of its
// share), counted over the code sections of 16 x64 programs it built (1.5 MB). Zeros, REX prefixes, the
// ModRM bytes of common moves and the int3 padding between functions are frequent; an anchor on one of
// them would stop the scan every few bytes.
constexpr uint8_t kCodeByteRarity[256] = {
     26,  48,  55,  56,  59,  59,  68,  64,  54,  69,  67,  70,  66,  65,  77,  48,
     58,  73,  80,  80,  73,  60,  72,  80,  63,  78,  81,  78,  79,  77,  84,  74,
     53,  82,  80,  78,  43,  75,  86,  85,  65,  86,  83,  67,  83,  82,  85,  85,
     60,  85,  82,  52,  81,  84,  87,  87,  62,  68,  80,  56,  73,  76,  87,  83,
     56,  45,  71,  68,  48,  54,  83,  76,  30,  53,  80,  71,  49,  61,  86,  83,
     66,  79,  90,  74,  67,  70,  76,  69,  68,  87,  86,  74,  60,  71,  76,  70,
     71,  87,  91,  69,  72,  86,  61,  87,  75,  88,  92,  79,  72,  88,  89,  88,
     72,  90,  76,  74,  48,  53,  81,  76,  73,  81,  89,  82,  67,  79,  79,  78,
     63,  70,  82,  43,  58,  51,  87,  83,  68,  46,  70,  35,  78,  49,  87,  87,
     73,  91,  92,  90,  81,  82,  91,  90,  85,  92,  93,  94,  84,  92,  93,  90,
     80,  87,  92,  90,  92,  92,  94,  95,  81,  92,  89,  91,  90,  94,  93,  90,
     77,  90,  89,  91,  90,  93,  75,  70,  66,  69,  68,  79,  86,  85,  79,  80,
     50,  58,  68,  54,  60,  73,  66,  59,  60,  59,  73,  67,  50,  76,  72,  70,
     69,  73,  64,  76,  83,  81,  79,  78,  67,  73,  80,  72,  87,  84,  86,  81,
     69,  79,  83,  81,  82,  88,  86,  86,  45,  59,  76,  56,  62,  78,  86,  83,
     68,  79,  78,  80,  84,  84,  66,  70,  60,  71,  75,  76,  76,  70,  61,  36,
};

constexpr size_t kWindow = 4;  // bytes in a row that the AVX2 filter tests of each pattern
constexpr int kBuckets = 8;    // groups of patterns that the AVX2 filter tells apart

bool MatchesAt(const uint8_t* at, const uint8_t* pattern, const char* mask, size_t n) {
    for (size_t j = 0; j < n; ++j)
        if (mask[j] != '?' && at[j] != pattern[j]) return false;
    return true;
}

bool HasFixedByte(const char* mask) {
    for (; *mask != '\0'; ++mask)
        if (*mask != '?') return true;
    return false;
}

// A pattern looked for, with what the filters test of it.
struct Sought {
    const uint8_t* bytes;
    const char* mask;
    size_t n;
    uintptr_t* out;
    uint32_t rare1 = 0, rare2 = 0;  // its two rarest fixed bytes (SSE2)
    uint32_t window = 0;            // where its rarest kWindow bytes in a row begin (AVX2)
    uint8_t bucket = 0;
    size_t last = 0;    // its last start in the run searched
    bool done = false;  // found in the run searched

    bool FixedAt(size_t j) const { return j < n && mask[j] != '?'; }
    int Rarity(size_t j) const { return FixedAt(j) ? kCodeByteRarity[bytes[j]] : 0; }
    bool MatchesAt(const uint8_t* image, size_t s) const { return ::MatchesAt(image + s, bytes, mask, n); }
    void Found(const uint8_t* image, size_t s) {
        *out = reinterpret_cast<uintptr_t>(image + s);
        done = true;
    }

    void ChooseAnchors() {
        size_t a1 = n, a2 = n;
        for (size_t j = 0; j < n; ++j) {
            if (!FixedAt(j)) continue;
            if (a1 == n || Rarity(j) > Rarity(a1)) {
                a2 = a1;
                a1 = j;
            } else if (a2 == n || Rarity(j) > Rarity(a2)) {
                a2 = j;
            }
        }
        rare1 = static_cast<uint32_t>(a1);
        rare2 = static_cast<uint32_t>(a2 == n ? a1 : a2);
        // A pattern shorter than the window has wildcards past its end.
        int best = -1;
        for (size_t w = 0; w == 0 || w + kWindow <= n; ++w) {
            int score = 0;
            for (size_t t = 0; t < kWindow; ++t) score += Rarity(w + t);
            if (score > best) {
                best = score;
                window = static_cast<uint32_t>(w);
            }
        }
    }
};

// ---- SSE2: each pattern's two rarest bytes compared at 16 starts at a time ----
// Without a byte shuffle no filter shared by all patterns costs less than this one per pattern; taking the
// patterns over the memory in chunks, each chunk while it is in the cache, measured slower too.

void SearchPairsSse2(const uint8_t* image, Sought& p) {
    const __m128i want1 = _mm_set1_epi8(static_cast<char>(p.bytes[p.rare1]));
    const __m128i want2 = _mm_set1_epi8(static_cast<char>(p.bytes[p.rare2]));
    size_t s0 = 0;
    // The loads reach image[s0 + 15 + rare] <= image[last + n - 1]: never past the run.
    for (; s0 + 15 <= p.last; s0 += 16) {
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + s0 + p.rare1));
        const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + s0 + p.rare2));
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x1, want1), _mm_cmpeq_epi8(x2, want2))));
        for (; bits != 0; bits &= bits - 1) {
            const size_t s = s0 + static_cast<size_t>(__builtin_ctz(bits));
            if (p.MatchesAt(image, s)) return p.Found(image, s);
        }
    }
    for (size_t s = s0; s <= p.last; ++s)
        if (image[s + p.rare1] == p.bytes[p.rare1] && p.MatchesAt(image, s)) return p.Found(image, s);
}

// ---- AVX2: one filter for all patterns, on the nibbles of kWindow bytes in a row ----
// Each pattern has a bucket. lo[t][v] has the bucket's bit set when a pattern of the bucket allows a byte
// with low nibble v at byte t of its window (hi[t] likewise for the high nibble). Position j is a
// candidate for bucket b when, for every t, both nibbles of byte j + t allow b.

struct NibbleFilter {
    using Tables = uint8_t[kWindow][16];
    alignas(16) Tables lo;
    alignas(16) Tables hi;
    Sought* const* sought;
    size_t count;
    size_t left;
    std::vector<Sought*> members[kBuckets];

    NibbleFilter(Sought* const* s, size_t n) : sought(s), count(n), left(n) {
        AssignBuckets();
        Build();
    }

    static void Allow(const Sought& p, Tables& l, Tables& h, uint8_t bit) {
        for (size_t t = 0; t < kWindow; ++t) {
            const size_t j = p.window + t;
            if (p.FixedAt(j)) {
                l[t][p.bytes[j] & 15] |= bit;
                h[t][p.bytes[j] >> 4] |= bit;
            } else {
                for (int v = 0; v < 16; ++v) l[t][v] |= bit, h[t][v] |= bit;
            }
        }
    }

    // With more patterns than buckets, each goes where it widens what its bucket lets through the least.
    void AssignBuckets() {
        Tables l = {}, h = {};
        for (size_t k = 0; k < count; ++k) {
            Sought& p = *sought[k];
            int best = static_cast<int>(k), bestCost = 0;
            for (int b = 0; b < kBuckets && count > kBuckets; ++b) {
                const uint8_t bit = static_cast<uint8_t>(1u << b);
                Tables tl, th;
                std::memcpy(tl, l, sizeof tl);
                std::memcpy(th, h, sizeof th);
                Allow(p, tl, th, bit);
                int cost = 0;  // byte values let through, summed over the window
                for (size_t t = 0; t < kWindow; ++t) {
                    int nl = 0, nh = 0;
                    for (int v = 0; v < 16; ++v) nl += (tl[t][v] & bit) != 0, nh += (th[t][v] & bit) != 0;
                    cost += nl * nh;
                }
                if (b == 0 || cost < bestCost) best = b, bestCost = cost;
            }
            p.bucket = static_cast<uint8_t>(best);
            members[best].push_back(&p);
            Allow(p, l, h, static_cast<uint8_t>(1u << best));
        }
    }

    // Only from the patterns still looked for: a found one no longer stops the scan.
    void Build() {
        std::memset(lo, 0, sizeof lo);
        std::memset(hi, 0, sizeof hi);
        for (size_t k = 0; k < count; ++k)
            if (!sought[k]->done) Allow(*sought[k], lo, hi, static_cast<uint8_t>(1u << sought[k]->bucket));
    }

    // Tries the patterns of the buckets given whose window would begin at j; true when one was found.
    bool Check(const uint8_t* image, size_t j, unsigned buckets) {
        bool found = false;
        for (; buckets != 0; buckets &= buckets - 1) {
            for (Sought* p : members[__builtin_ctz(buckets)]) {
                if (p->done || j < p->window) continue;
                const size_t s = j - p->window;
                if (s > p->last || image[s + p->rare1] != p->bytes[p->rare1] || !p->MatchesAt(image, s)) continue;
                p->Found(image, s);
                --left;
                found = true;
            }
        }
        return found;
    }

    // At the last positions a window byte may lie past the run: it allows every bucket.
    uint8_t Scalar(const uint8_t* image, size_t size, size_t j) const {
        uint8_t r = 0xFF;
        for (size_t t = 0; t < kWindow && j + t < size; ++t) r &= lo[t][image[j + t] & 15] & hi[t][image[j + t] >> 4];
        return r;
    }
};

#define KV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

KV_AVX2_INLINE __m256i Broadcast(const uint8_t (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

// The buckets that both nibbles of each of the 32 bytes at `at` allow.
KV_AVX2_INLINE __m256i Allowed(const uint8_t* at, __m256i lo, __m256i hi) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_and_si256(_mm256_shuffle_epi8(lo, _mm256_and_si256(x, nibble)),
                            _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble)));
}

static_assert(kWindow == 4, "the loop below reads four window bytes");

__attribute__((target("avx2"))) void SearchNibblesAvx2(const uint8_t* image, size_t size, Sought* const* sought,
                                                        size_t count) {
    NibbleFilter f(sought, count);
    uint8_t hits[32];
    size_t j0 = 0;
    // Window byte 3 of position j0 + 31 is image[j0 + 34]: the loads stay inside the run.
    for (bool rebuilt = true; rebuilt;) {
        rebuilt = false;
        const __m256i lo0 = Broadcast(f.lo[0]), lo1 = Broadcast(f.lo[1]), lo2 = Broadcast(f.lo[2]),
                      lo3 = Broadcast(f.lo[3]);
        const __m256i hi0 = Broadcast(f.hi[0]), hi1 = Broadcast(f.hi[1]), hi2 = Broadcast(f.hi[2]),
                      hi3 = Broadcast(f.hi[3]);
        for (; j0 + 35 <= size && !rebuilt; j0 += 32) {
            const __m256i r = _mm256_and_si256(
                _mm256_and_si256(Allowed(image + j0, lo0, hi0), Allowed(image + j0 + 1, lo1, hi1)),
                _mm256_and_si256(Allowed(image + j0 + 2, lo2, hi2), Allowed(image + j0 + 3, lo3, hi3)));
            unsigned bits =
                ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
            if (bits == 0) continue;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(hits), r);
            for (; bits != 0; bits &= bits - 1) {
                const unsigned i = static_cast<unsigned>(__builtin_ctz(bits));
                rebuilt |= f.Check(image, j0 + i, hits[i]);
            }
            if (f.left == 0) return;
            if (rebuilt) f.Build();
        }
    }
    for (size_t j = j0; j < size && f.left != 0; ++j)
        if (const uint8_t r = f.Scalar(image, size, j); r != 0 && f.Check(image, j, r)) f.Build();
}

}  // namespace

bool ProcessorHasAvx2() {
    // The run-time library's test also asks the system whether it keeps the wide registers.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void FindPatternsInRuns(std::span<const MemoryRun> runs, std::span<const PatternRef> patterns, uintptr_t* first,
                        ScanVectors vectors) {
    std::vector<Sought> sought;
    sought.reserve(patterns.size());
    for (size_t k = 0; k < patterns.size(); ++k) {
        first[k] = 0;
        const size_t n = std::strlen(patterns[k].mask);
        if (HasFixedByte(patterns[k].mask)) {
            sought.push_back(Sought{patterns[k].bytes, patterns[k].mask, n, &first[k]});
            sought.back().ChooseAnchors();
            continue;
        }
        for (const MemoryRun& run : runs) {
            if (n <= run.size) {
                first[k] = reinterpret_cast<uintptr_t>(run.base);
                break;
            }
        }
    }
    // For one or two patterns the SSE2 filter costs less than the AVX2 one.
    if (!ProcessorHasAvx2() || (vectors == ScanVectors::Best && sought.size() < 3)) vectors = ScanVectors::Sse2;

    std::vector<Sought*> here;
    here.reserve(sought.size());
    for (const MemoryRun& run : runs) {
        here.clear();
        for (Sought& p : sought) {
            if (*p.out != 0 || p.n > run.size) continue;
            p.last = run.size - p.n;
            p.done = false;
            here.push_back(&p);
        }
        if (here.empty()) continue;
        if (vectors == ScanVectors::Sse2)
            for (Sought* p : here) SearchPairsSse2(run.base, *p);
        else
            SearchNibblesAvx2(run.base, run.size, here.data(), here.size());
    }
}

uintptr_t FirstMatchAfterWrite(std::span<const MemoryRun> runs, PatternRef pattern, uintptr_t first,
                               uintptr_t written, size_t length) {
    const size_t n = std::strlen(pattern.mask);
    if (n == 0 || length == 0 || (first != 0 && first + n <= written)) return first;
    // The starts [low, high] take in a written byte; the old first match does not lie below low.
    const uintptr_t low = written >= n - 1 ? written - (n - 1) : 0;
    const uintptr_t high = written + (length - 1);
    for (const MemoryRun& run : runs) {
        if (run.size < n) continue;
        const uintptr_t base = reinterpret_cast<uintptr_t>(run.base);
        const uintptr_t from = std::max(low, base);
        uintptr_t to = std::min(high, base + (run.size - n));
        if (first != 0) to = std::min(to, first - 1);
        for (uintptr_t s = from; s <= to; ++s)
            if (MatchesAt(reinterpret_cast<const uint8_t*>(s), pattern.bytes, pattern.mask, n)) return s;
    }
    if (first == 0 || first > high) return first;
    if (MatchesAt(reinterpret_cast<const uint8_t*>(first), pattern.bytes, pattern.mask, n)) return first;

    // The old first match was written over: the next one lies further on.
    std::vector<MemoryRun> rest;
    for (const MemoryRun& run : runs) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(run.base);
        if (base + run.size <= first + 1) continue;
        const uintptr_t from = std::max(base, first + 1);
        rest.push_back({reinterpret_cast<const uint8_t*>(from), base + run.size - from});
    }
    uintptr_t next = 0;
    FindPatternsInRuns(rest, {&pattern, 1}, &next);
    return next;
}
