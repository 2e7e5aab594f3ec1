// Pictures as PNG files: 8-bit RGB, compressed with fixed-code deflate. Self-contained (no other file of ours, no
// library), so that the stand-in game can build it in to save its canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG file of a top-down picture `width` x `height` whose rows begin `stride` pixels apart, each pixel
// 0xAARRGGBB as Windows keeps 32-bit bitmaps (alpha is dropped). Empty when the size is 0 or too large for a PNG
// of ours (more than 2^30 bytes of pixels), or memory runs out.
std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
                                    std::size_t stride) noexcept;

// Writes EncodePng's file to `path`, replacing any file there. False when it cannot be encoded or written.
bool WritePngFile(const wchar_t* path, const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
                  std::size_t stride) noexcept;

// The zlib stream (RFC 1950) of `data`, compressed with fixed codes: what a PNG's image data holds. Exposed for
// tests of the compressor on its own.
std::vector<std::uint8_t> ZlibCompress(const std::uint8_t* data, std::size_t size);
