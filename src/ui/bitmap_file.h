// Windows bitmap files read by our own decoder, so that a damaged file can only be refused, never read past its
// end: every size and offset its headers give is checked against the file's length before a pixel is read, and
// the picture's size is bounded. Read: uncompressed pictures of 1, 4, 8, 16, 24 and 32 bits a pixel (16 and 32
// also with colour masks), bottom-up or top-down, with the oldest 12-byte header or the 40- to 124-byte ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ui {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

    bool empty() const noexcept { return pixels.empty(); }
};

inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 24;

// The picture of a file's bytes; the reason, and `out` empty, when they are not a picture we read.
const char* DecodeBitmap(std::span<const std::uint8_t> file, Picture& out) noexcept;

enum class PictureRead { Read, Missing, Refused };
// The picture in the file at `path`. Missing: there is no such file. Refused: `why` says what is wrong with it.
PictureRead ReadBitmapFile(const std::wstring& path, Picture& out, const char*& why) noexcept;

}  // namespace ui
