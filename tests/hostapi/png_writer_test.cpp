// PNG files read back by Windows' own image decoder: every pixel as written, for pictures that exercise the
// compressor's literals, short and long matches and its farthest distance.
#include "hostapi/png_writer.h"

#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" NTSYSAPI DWORD NTAPI RtlComputeCrc32(DWORD initial, const BYTE* data, INT length);

namespace {

struct Decoded {
    HRESULT result = E_FAIL;
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};

// Windows' decoder, from memory.
Decoded Decode(const std::vector<std::uint8_t>& png) {
    Decoded d;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    d.result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(d.result)) d.result = factory->CreateStream(&stream);
    if (SUCCEEDED(d.result))
        d.result = stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()));
    if (SUCCEEDED(d.result))
        d.result = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(d.result)) d.result = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(d.result)) d.result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted);
    if (SUCCEEDED(d.result)) d.result = converted->GetSize(&d.width, &d.height);
    if (SUCCEEDED(d.result)) {
        d.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
        d.result = converted->CopyPixels(nullptr, d.width * 4, static_cast<UINT>(d.pixels.size() * 4),
                                         reinterpret_cast<BYTE*>(d.pixels.data()));
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{converted, frame, decoder, stream, factory})
        if (p != nullptr) p->Release();
    return d;
}

struct Picture {
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

Picture Make(std::uint32_t width, std::uint32_t height, std::uint32_t (*pixel)(std::uint32_t, std::uint32_t)) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) p.pixels[y * width + x] = pixel(x, y);
    return p;
}

std::uint32_t Noise(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// Text-like: stripes of colour with letters of noise in them, the way the overlay looks.
std::uint32_t Stripes(std::uint32_t x, std::uint32_t y) {
    const bool letter = (y % 22) > 4 && (y % 22) < 18 && (x / 9) % 3 != 0 && (Noise(x / 2, y / 2) & 3) == 0;
    return letter ? 0xFFFFD040u : 0x40101820u + ((y / 22) << 4);
}

// A PNG of scan lines we made ourselves (each starting with its filter byte), compressed by ZlibCompress.
std::vector<std::uint8_t> PngOfRows(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto be = [&](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        be(png, static_cast<std::uint32_t>(data.size()));
        png.insert(png.end(), body.begin(), body.end());
        be(png, RtlComputeCrc32(0, body.data(), static_cast<INT>(body.size())));
    };
    std::vector<std::uint8_t> header;
    be(header, width);
    be(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", ZlibCompress(rows.data(), rows.size()));
    chunk("IEND", {});
    return png;
}

}  // namespace

TEST(PngWriter, WindowsReadsBackEveryPixel) {
    struct Case {
        const char* name;
        Picture picture;
        std::size_t largestFile;  // what the compression must at least achieve
    };
    const Case cases[] = {
        {"one pixel", Make(1, 1, [](std::uint32_t, std::uint32_t) { return 0xFF123456u; }), 100},
        {"noise, odd size", Make(257, 13, &Noise), 257 * 13 * 3 * 115 / 100},
        {"flat", Make(640, 480, [](std::uint32_t, std::uint32_t) { return 0x80204060u; }), 8000},
        {"across", Make(640, 64, [](std::uint32_t x, std::uint32_t) { return x * 0x010101u; }), 640 * 64 * 3 / 10},
        {"down", Make(64, 640, [](std::uint32_t, std::uint32_t y) { return y * 0x000102u; }), 64 * 640 * 3 / 10},
        {"text on stripes", Make(700, 300, &Stripes), 700 * 300 * 3 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& p = c.picture;
        const std::vector<std::uint8_t> png = EncodePng(p.pixels.data(), p.width, p.height, p.width);
        ASSERT_FALSE(png.empty());
        EXPECT_LE(png.size(), c.largestFile);
        const Decoded d = Decode(png);
        ASSERT_EQ(d.result, S_OK);
        ASSERT_EQ(d.width, p.width);
        ASSERT_EQ(d.height, p.height);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < p.pixels.size(); ++i)
            if (d.pixels[i] != (p.pixels[i] | 0xFF000000u)) ++wrong;
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(PngWriter, RowsAreTakenStrideApart) {
    // A 5 x 4 picture inside a bitmap 8 pixels wide; the rest of each row must not show.
    std::vector<std::uint32_t> bitmap(8 * 4, 0xFFFF0000u);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) bitmap[y * 8 + x] = Noise(x, y);
    const Decoded d = Decode(EncodePng(bitmap.data(), 5, 4, 8));
    ASSERT_EQ(d.result, S_OK);
    ASSERT_EQ(d.width, 5u);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(d.pixels[y * 5 + x], bitmap[y * 8 + x] | 0xFF000000u);
}

TEST(PngWriter, TheCompressorsLongestMatchesAndFarthestDistance) {
    // Scan lines of our own, each a filter byte ("none") and 36,000 bytes: random bytes, then copies of earlier
    // stretches of every length from 3 to 258 at distances up to the farthest, 32768, counted in the stream as
    // the compressor sees it.
    constexpr std::uint32_t kWidth = 12000;
    constexpr std::size_t kRow = kWidth * 3 + 1;
    std::mt19937 random(7);
    std::vector<std::uint8_t> rows;
    const auto push = [&](std::uint8_t b) {
        if (rows.size() % kRow == 0) rows.push_back(0);
        rows.push_back(b);
    };
    const auto noise = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push(static_cast<std::uint8_t>(random()));
    };
    const auto copy = [&](std::size_t length, std::size_t distance) {
        for (std::size_t i = 0; i < length; ++i) push(rows[rows.size() - distance]);
    };
    noise(40000);
    for (std::size_t length = 3; length <= 258; ++length) {
        copy(length, length * 127 % 32768 + 1);
        noise(5);
    }
    // Stretches that only the farthest distance reaches (zeros in between), and one just beyond the window.
    const auto farCopy = [&](std::size_t distance) {
        while (rows.size() % kRow + distance + 600 >= kRow) push(0);  // no row starts in what follows
        noise(600);
        for (std::size_t i = 600; i < distance; ++i) push(0);
        copy(600, distance);
    };
    farCopy(32768);
    const std::size_t farthest = rows.size() - 600;
    farCopy(32769);
    while (rows.size() % kRow != 0) push(0);

    // The copy at the farthest distance was found: the stream is smaller than with fresh noise in its place.
    std::vector<std::uint8_t> unlike = rows;
    for (std::size_t i = farthest; i < farthest + 600; ++i) unlike[i] = static_cast<std::uint8_t>(random());
    EXPECT_LT(ZlibCompress(rows.data(), rows.size()).size() + 500, ZlibCompress(unlike.data(), unlike.size()).size());

    const auto height = static_cast<std::uint32_t>(rows.size() / kRow);
    const Decoded d = Decode(PngOfRows(kWidth, height, rows));
    ASSERT_EQ(d.result, S_OK);
    ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(kWidth) * height);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < d.pixels.size(); ++i) {
        const std::uint8_t* rgb = rows.data() + i / kWidth * kRow + 1 + i % kWidth * 3;
        if (d.pixels[i] != (0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | static_cast<std::uint32_t>(rgb[2]))) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(PngWriter, FilesAreWrittenWhole) {
    const Picture p = Make(33, 17, &Stripes);
    const std::wstring path = L"png_writer_test.png";
    ASSERT_TRUE(WritePngFile(path.c_str(), p.pixels.data(), p.width, p.height, p.width));
    FILE* f = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> file(100000);
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    DeleteFileW(path.c_str());
    EXPECT_EQ(file, EncodePng(p.pixels.data(), p.width, p.height, p.width));

    EXPECT_FALSE(WritePngFile(L"no such folder\\picture.png", p.pixels.data(), p.width, p.height, p.width));
    EXPECT_TRUE(EncodePng(p.pixels.data(), 0, 5, 5).empty());
    EXPECT_TRUE(EncodePng(p.pixels.data(), 5, 5, 4).empty());  // rows shorter than the picture
    EXPECT_TRUE(EncodePng(nullptr, 5, 5, 5).empty());
}
