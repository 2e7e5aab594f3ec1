/*
 * Turns the bytes of a Windows bitmap file into a Picture of 0x00RRGGBB pixels, top row first.
 * ReadBitmapFile opens the file, refuses it by size before allocating, reads it whole and passes
 * the bytes to DecodeBitmap. DecodeBitmap checks the headers, dimensions, bit depth, compression,
 * masks, colour table and pixel block against the byte count, and only then allocates and converts
 * row by row. Every refusal returns a reason and leaves the Picture empty; a null reason means the
 * picture was read.
 */
#include "ui/bitmap_file.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace ui {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
// The 40-byte header and its longer forms; the 12-byte core header is tested on its own, since its
// fields are 16-bit and lie at other offsets.
constexpr std::uint32_t kHeaderSizes[] = {kInfoHeaderBytes, 52, 56, 108, 124};
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kColourMasks = 3;
// The largest picture's pixels at 32 bits, with room for its headers and colour table.
constexpr std::int64_t kMaxFileBytes = kMaxPicturePixels * 4 + (std::int64_t{1} << 20);

// Copied rather than cast, so a field at an unaligned offset reads without an alignment fault;
// host order is little-endian on Windows, as the file is.
std::uint32_t Le32(const std::uint8_t* at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

std::uint16_t Le16(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// One colour channel held under a mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // The shift is the mask's lowest set bit, and bits is the width of the run from there: 0x03E0
    // gives shift 5, bits 5. A zero mask leaves bits 0, and the channel reads as 0.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::bit_width(m >> shift);
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Eight or more bits keep the top 8; fewer are scaled so the channel's maximum becomes
        // 255: a 5-bit 31 gives 255, and 16 gives 16*255/31 = 131.
        if (bits >= 8) return v >> (bits - 8);
        return v * 255 / ((1u << bits) - 1);
    }
};

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

}  // namespace

const char* DecodeBitmap(std::span<const std::uint8_t> file, Picture& out) noexcept {
    // Cleared first, so every early return leaves it empty.
    out = Picture{};
    const std::size_t size = file.size();
    const std::uint8_t* f = file.data();
    // The 14-byte file header and the 4-byte header-size field at offset 14 must exist before that
    // field is read.
    if (size < kFileHeaderBytes + 4) return "it is shorter than its headers";
    if (f[0] != 'B' || f[1] != 'M') return "it is not a Windows bitmap";
    const std::uint32_t dataOffset = Le32(f + 10);
    const std::uint32_t headerSize = Le32(f + 14);
    const bool core = headerSize == kCoreHeaderBytes;
    if (!core && std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerSize) == std::end(kHeaderSizes))
        return "its header is of a form that is not read";
    // Size is at least 18 here, so this cannot wrap; it keeps every header field read below inside
    // the file.
    if (size - kFileHeaderBytes < headerSize) return "it is shorter than its headers";

    const std::uint8_t* h = f + kFileHeaderBytes;
    std::int64_t width, height;
    std::uint32_t bitsPerPixel, compression = kUncompressed, coloursUsed = 0;
    if (core) {
        width = Le16(h + 4);
        height = Le16(h + 6);
        bitsPerPixel = Le16(h + 10);
    } else {
        // These headers hold signed sizes, and a negative height marks top-down rows; a core
        // header's unsigned sizes make its pictures bottom-up.
        width = static_cast<std::int32_t>(Le32(h + 4));
        height = static_cast<std::int32_t>(Le32(h + 8));
        bitsPerPixel = Le16(h + 14);
        compression = Le32(h + 16);
        coloursUsed = Le32(h + 32);
    }
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -height : height;
    if (width <= 0 || rows == 0) return "it has no pixels";
    // Both sides are at most 16384, so the product fits easily; 16384 x 1024 is exactly the pixel
    // limit and passes, while 16384 x 1025 is refused.
    if (width > kMaxPictureSide || rows > kMaxPictureSide || width * rows > kMaxPicturePixels)
        return "it is larger than a background picture may be";
    switch (bitsPerPixel) {
        case 1: case 4: case 8: case 24: break;
        case 16: case 32:
            // Under a core header, 16 and 32 bits fall through to the refusal.
            if (!core) break;
            [[fallthrough]];
        default: return "its number of bits a pixel is not one that is read";
    }
    // Only uncompressed data, or masks (3) at 16 or 32 bits, pass.
    if (compression != kUncompressed && !(compression == kColourMasks && (bitsPerPixel == 16 || bitsPerPixel == 32)))
        return "it is compressed";

    // Colour masks follow a 40-byte header and lie inside the longer ones; the colour table comes after them.
    std::size_t tableAt = kFileHeaderBytes + headerSize;
    // Without masks in the file, 16 bits are 5-5-5 and 32 bits are 8-8-8.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bitsPerPixel == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == kColourMasks) {
        const std::size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
        if (size < masksAt + sizeof masks) return "its colour masks run past the end of the file";
        for (int i = 0; i < 3; ++i) masks[i] = Le32(f + masksAt + 4 * i);
        // Masks are read at offset 54: after a 40-byte header they move the table from 54 to 66,
        // while inside a longer header tableAt stays past it.
        tableAt = std::max(tableAt, masksAt + sizeof masks);
    }
    const std::size_t entryBytes = core ? 3 : 4;
    std::size_t entries = 0;
    if (bitsPerPixel <= 8) {
        entries = std::size_t{1} << bitsPerPixel;
        // A count above 2^bits is ignored; 8 bits with 16 used gives 16 entries, and a pixel index
        // of 16 or more becomes black.
        if (coloursUsed != 0 && coloursUsed < entries) entries = coloursUsed;
        // tableAt is at most size after the checks above, and dividing instead of multiplying
        // cannot overflow.
        if ((size - tableAt) / entryBytes < entries) return "its colour table runs past the end of the file";
    }

    // Rows pad to 4 bytes: width 3 at 24 bits is 72 bits, and (72+31)/32*4 = 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t dataBytes = stride * static_cast<std::uint64_t>(rows);
    // The offset is tested first so that size - dataOffset cannot wrap.
    if (dataOffset > size || dataBytes > size - dataOffset) return "its pixels run past the end of the file";

    try {
        std::uint32_t table[256] = {};
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = f + tableAt + i * entryBytes;
            // Entries are stored blue, green, red, plus a spare byte in the 4-byte form.
            table[i] = Rgb(e[2], e[1], e[0]);
        }
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(rows);
        out.pixels.resize(static_cast<std::size_t>(width * rows));
        for (std::int64_t y = 0; y < rows; ++y) {
            // Bottom-up files store the last row first, so output row y comes from file row
            // rows-1-y.
            const std::uint8_t* row = f + dataOffset + stride * static_cast<std::uint64_t>(topDown ? y : rows - 1 - y);
            std::uint32_t* to = out.pixels.data() + y * width;
            for (std::int64_t x = 0; x < width; ++x) {
                switch (bitsPerPixel) {
                    case 1: case 4: case 8: {
                        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitsPerPixel;
                        // Indices pack from the high bit: at 4 bits, x=2 is the high nibble of
                        // byte 1 (shift 4), and x=3 is its low nibble (shift 0).
                        const unsigned index = (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
                        to[x] = index < entries ? table[index] : 0;
                        break;
                    }
                    case 16: {
                        const std::uint32_t p = Le16(row + 2 * x);
                        to[x] = Rgb(red(p), green(p), blue(p));
                        break;
                    }
                    // Stored blue, green, red.
                    case 24: to[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
                    default: {
                        const std::uint32_t p = Le32(row + 4 * x);
                        to[x] = Rgb(red(p), green(p), blue(p));
                        break;
                    }
                }
            }
        }
    } catch (...) {
        // Only the resize can throw here.
        out = Picture{};
        return "there is no memory for it";
    }
    return nullptr;
}

PictureRead ReadBitmapFile(const std::wstring& path, Picture& out, const char*& why) noexcept {
    out = Picture{};
    why = nullptr;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Only a missing file or folder is Missing; any other open failure is Refused.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return PictureRead::Missing;
        why = "it cannot be opened";
        return PictureRead::Refused;
    }
    std::vector<std::uint8_t> bytes;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        why = "its size cannot be read";
    } else if (size.QuadPart > kMaxFileBytes) {
        why = "it is larger than a background picture may be";
    } else {
        try {
            bytes.resize(static_cast<std::size_t>(size.QuadPart));
            DWORD read = 0;
            // An empty file skips ReadFile and is refused by the decoder as shorter than its
            // headers.
            if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                                   read != bytes.size()))
                why = "it cannot be read";
        } catch (...) {
            why = "there is no memory for it";
        }
    }
    // The handle is closed on every path before decoding.
    CloseHandle(file);
    if (why == nullptr) why = DecodeBitmap(bytes, out);
    return why == nullptr ? PictureRead::Read : PictureRead::Refused;
}

}  // namespace ui
