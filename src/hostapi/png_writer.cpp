/*
 * Encodes a picture of 32-bit pixels as an 8-bit RGB PNG in memory and can write it to a file.
 * EncodePng checks the size. FilteredRows turns each row into bytes behind a filter byte.
 * ZlibCompress deflates them in one fixed-code block with a hash-chain match finder. PutChunk
 * frames the IHDR, IDAT and IEND chunks, each with its length and CRC. BitWriter gathers the
 * deflate bits, least significant first. Any exception while encoding yields an empty result,
 * which WritePngFile reports as false.
 */
#include "hostapi/png_writer.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "hostapi/crc32.h"

namespace {

// ---- checksums

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
    // 65521 is the largest prime below 65536, as Adler-32 requires.
    constexpr std::uint32_t kModulus = 65521;
    constexpr std::size_t kRun = 5552;  // the most bytes before the sums can overflow 32 bits
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    while (size > 0) {
        // The input is summed in slices of at most kRun bytes, each reduced afterwards; for
        // example, 10000 bytes go as 5552 and then 4448.
        const std::size_t n = std::min(size, kRun);
        for (std::size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
        data += n;
        size -= n;
    }
    // The result keeps b in the high half and a in the low half; empty input gives 1.
    return (b << 16) | a;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Most significant byte first; for example, 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// ---- deflate with the fixed codes (RFC 1951, 3.2.6)

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Extra bits and block headers go least significant bit first.
    void Put(std::uint32_t bits, int count) {
        // New bits go above the pending ones; fewer than 8 stay pending between calls, so 64 bits
        // hold them plus 32 new ones.
        bits_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += count;
        while (count_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // Codes go most significant bit first.
    void PutCode(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        // The code's bits are reversed so that its most significant bit leaves first; for example,
        // code 110 of length 3 is put as 011.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Put(reversed, length);
    }
    void Flush() {
        // The pending bits are padded with zeros to a whole byte; this must come before the
        // Adler-32 is appended.
        if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ = 0;
        count_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

void PutLiteral(BitWriter& w, std::uint32_t symbol) {
    // The fixed literal/length table: 0–143 take 8 bits from 0x30, 144–255 take 9 bits from 0x190,
    // 256–279 take 7 bits from 0 and 280–287 take 8 bits from 0xC0; for example, 'A' (65) becomes
    // 0x71 in 8 bits.
    if (symbol < 144)
        w.PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        w.PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.PutCode(symbol - 256, 7);
    else
        w.PutCode(0xC0 + symbol - 280, 8);
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The last entry of a table of bases that is not above `value`.
template <std::size_t N>
std::size_t BaseIndex(const std::array<std::uint16_t, N>& bases, std::size_t value) {
    // upper_bound finds the first base above `value`, and the one before it is taken; for example,
    // length 20 stops at 23 (index 13), giving index 12 with base 19. The value must not be below
    // the first base.
    return static_cast<std::size_t>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin()) - 1;
}

void PutMatch(BitWriter& w, std::size_t length, std::size_t distance) {
    const std::size_t l = BaseIndex(kLengthBase, length);
    // Length codes are symbols 257 and up; length 20 becomes symbol 269, followed by 1 in 2 extra
    // bits.
    PutLiteral(w, static_cast<std::uint32_t>(257 + l));
    w.Put(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    const std::size_t d = BaseIndex(kDistanceBase, distance);
    // Distance codes are plain 5-bit numbers in the fixed scheme; for example, distance 100 is
    // code 13 (base 97), followed by 3 in 6 extra bits.
    w.PutCode(static_cast<std::uint32_t>(d), 5);
    w.Put(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kHashSize = 1 << 15;
// The number of earlier positions tried for a match at each position; this bounds time on
// repetitive data.
constexpr int kMaxChain = 32;

std::uint32_t Hash(const std::uint8_t* p) {
    // A 15-bit hash of three bytes; collisions cost only time, since each candidate is compared
    // byte by byte.
    return ((static_cast<std::uint32_t>(p[0]) << 10) ^ (static_cast<std::uint32_t>(p[1]) << 5) ^ p[2]) &
           (kHashSize - 1);
}

// The filtered rows of a picture (RFC 2083, 6): each row starts with its filter byte; a row takes whichever of
// none, Sub and Up leaves the smallest sum of differences, which compresses best as a rule.
std::vector<std::uint8_t> FilteredRows(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
                                       std::size_t stride) {
    // Three bytes per pixel, and each row in `raw` adds one filter byte in front.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> raw((rowBytes + 1) * height);
    std::vector<std::uint8_t> previous(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    std::array<std::vector<std::uint8_t>, 3> candidates;
    for (auto& c : candidates) c.resize(rowBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        // `stride` counts pixels, not bytes, between row starts.
        const std::uint32_t* row = pixels + y * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            current[x * 3] = static_cast<std::uint8_t>(row[x] >> 16);
            current[x * 3 + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            current[x * 3 + 2] = static_cast<std::uint8_t>(row[x]);
        }
        std::array<std::uint64_t, 3> cost{};
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Sub subtracts the same channel of the previous pixel; the first pixel has none and
            // uses 0.
            const std::uint8_t left = i >= 3 ? current[i - 3] : 0;
            candidates[0][i] = current[i];
            candidates[1][i] = static_cast<std::uint8_t>(current[i] - left);
            // `previous` starts as zeros, so on the first row Up equals None.
            candidates[2][i] = static_cast<std::uint8_t>(current[i] - previous[i]);
            for (std::size_t f = 0; f < 3; ++f)
                cost[f] += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(candidates[f][i])));
        }
        // min_element keeps the first of equal costs, so ties favour None, then Sub; the index is
        // also the PNG filter type number 0, 1 or 2.
        const std::size_t filter = static_cast<std::size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
        std::uint8_t* out = raw.data() + y * (rowBytes + 1);
        out[0] = static_cast<std::uint8_t>(filter);
        std::memcpy(out + 1, candidates[filter].data(), rowBytes);
        // The unfiltered row becomes `previous` for the next row; `current` is refilled before it
        // is read again.
        previous.swap(current);
    }
    return raw;
}

void PutChunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length.
    PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

}  // namespace

std::vector<std::uint8_t> ZlibCompress(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size / 4 + 64);
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0x01);  // no dictionary; the check bits make 0x7801 a multiple of 31
    BitWriter w(out);
    // All input goes into this one block; a fixed-code block has no size limit.
    w.Put(1, 1);  // the last block
    w.Put(1, 2);  // fixed codes

    // `head` keeps the latest position for each hash and `previous` links a position to the
    // earlier one with the same hash, in a ring indexed by position modulo the window; -1 means
    // none.
    std::vector<std::int64_t> head(kHashSize, -1);
    std::vector<std::int64_t> previous(kWindow, -1);
    const auto insert = [&](std::size_t at) {
        // Positions with fewer than three bytes left are not hashed, because Hash reads three.
        if (at + kMinMatch > size) return;
        const std::uint32_t h = Hash(data + at);
        previous[at & (kWindow - 1)] = head[h];
        head[h] = static_cast<std::int64_t>(at);
    };
    std::size_t i = 0;
    while (i < size) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (i + kMinMatch <= size) {
            // A match is capped at 258 bytes and at the bytes that remain.
            const std::size_t longest = std::min(kMaxMatch, size - i);
            std::int64_t candidate = head[Hash(data + i)];
            for (int chain = kMaxChain; candidate >= 0 && chain > 0; --chain) {
                const std::size_t distance = i - static_cast<std::size_t>(candidate);
                // Deflate distances reach at most 32768, and the chain only grows older, so the
                // search ends at the first candidate beyond that.
                if (distance > kWindow) break;
                const std::uint8_t* from = data + candidate;
                std::size_t n = 0;
                while (n < longest && from[n] == data[i + n]) ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = distance;
                    if (n == longest) break;
                }
                candidate = previous[static_cast<std::size_t>(candidate) & (kWindow - 1)];
            }
        }
        std::size_t advance = 1;
        // The choice is greedy: the longest match found here is taken without checking whether the
        // next position gives a longer one.
        if (bestLength >= kMinMatch) {
            PutMatch(w, bestLength, bestDistance);
            advance = bestLength;
        } else {
            PutLiteral(w, data[i]);
        }
        // Every position passed over, including those inside a match, is hashed so that later
        // searches can reach it.
        for (std::size_t k = 0; k < advance; ++k) insert(i++);
    }
    PutLiteral(w, 256);  // end of block
    w.Flush();
    // The Adler-32 of the uncompressed bytes follows the byte-aligned stream, most significant
    // byte first.
    PutBigEndian(out, Adler32(data, size));
    return out;
}

std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
                                    std::size_t stride) noexcept {
    // A cap on the filtered bytes (1 GiB); for example, 1000 × 1000 pixels need 3,001,000.
    constexpr std::uint64_t kLargestPixels = 1ull << 30;
    // A stride below the width would make rows overlap.
    if (pixels == nullptr || width == 0 || height == 0 || stride < width) return {};
    if ((static_cast<std::uint64_t>(width) * 3 + 1) * height > kLargestPixels) return {};
    // Allocation failures while encoding are caught below and yield an empty result.
    try {
        const std::vector<std::uint8_t> rows = FilteredRows(pixels, width, height, stride);
        const std::vector<std::uint8_t> image = ZlibCompress(rows.data(), rows.size());

        std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        PutBigEndian(header, width);
        PutBigEndian(header, height);
        header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
        PutChunk(png, "IHDR", header);
        PutChunk(png, "IDAT", image);
        // Even the empty IEND chunk carries a length and a CRC.
        PutChunk(png, "IEND", {});
        return png;
    } catch (...) {
        return {};
    }
}

bool WritePngFile(const wchar_t* path, const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
                  std::size_t stride) noexcept {
    const std::vector<std::uint8_t> png = EncodePng(pixels, width, height, stride);
    if (png.empty()) return false;
    // CREATE_ALWAYS replaces an existing file; share mode 0 keeps others from opening it while it
    // is written.
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure.
    const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) != 0 &&
                    written == png.size();
    // The handle is always closed, and the result is true only when both the write and the close
    // succeed.
    return CloseHandle(file) != 0 && ok;
}
