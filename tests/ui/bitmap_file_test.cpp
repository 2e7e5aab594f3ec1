// Bitmap files: each form we read gives its pixels, and every damaged or oversized file is refused with a reason
// before a byte beyond its end could be read.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ui/bitmap_file.h"

namespace {

// A bitmap file built field by field; rows are given top row first, unpadded.
struct Bmp {
    std::uint32_t headerSize = 40;
    // With the default 24 bits a pixel, each row takes width × 3 bytes before padding: 6 for the
    // default width of 2.
    std::int32_t width = 2;
    std::int32_t height = 2;  // negative: stored top row first
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks{};  // after a 40-byte header, inside a longer one
    std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
    std::vector<std::vector<std::uint8_t>> rows{};

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b;
        // Writes the low `n` bytes of `v`, least significant first, as every multi-byte field of
        // the file is stored; put(0x1234, 2) appends 0x34 then 0x12.
        const auto put = [&b](std::uint64_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        b = {'B', 'M'};
        // Twelve zero bytes hold the file size at byte 2 and the data offset at byte 10; both are
        // known only once the pixels are laid out, and are patched in at the end.
        put(0, 4 + 4 + 4);  // size, reserved, data offset: set below
        put(headerSize, 4);
        // A 12-byte header is the oldest form: 16-bit width and height, and no compression, colour
        // count or masks.
        if (headerSize == 12) {
            put(static_cast<std::uint16_t>(width), 2);
            put(static_cast<std::uint16_t>(height), 2);
            put(1, 2);
            put(bitsPerPixel, 2);
        } else {
            put(static_cast<std::uint32_t>(width), 4);
            put(static_cast<std::uint32_t>(height), 4);
            put(1, 2);
            put(bitsPerPixel, 2);
            put(compression, 4);
            // The image size and the two resolution fields are left zero.
            put(0, 4 * 3);
            put(coloursUsed, 4);
            put(0, 4);
            // Masks follow the 40 bytes written so far. With a 124-byte header the padding below
            // then places them inside it. With a 40-byte header they run past it, so the padding
            // adds nothing.
            for (std::uint32_t m : masks) put(m, 4);
            while (b.size() < 14 + headerSize) b.push_back(0);
        }
        // Palette entries are stored blue first. The oldest header takes 3 bytes each, the others
        // 4, so 0xAABBCC becomes CC BB AA or CC BB AA 00.
        for (std::uint32_t c : palette) put(c, headerSize == 12 ? 3 : 4);
        const std::uint32_t offset = static_cast<std::uint32_t>(b.size());
        std::memcpy(&b[10], &offset, 4);
        const int count = static_cast<int>(rows.size());
        for (int i = 0; i < count; ++i) {
            // A positive height stores the last given row first: with two rows, rows[1] is
            // written, then rows[0]. A negative height keeps the given order.
            const std::vector<std::uint8_t>& row = rows[height < 0 ? i : count - 1 - i];
            b.insert(b.end(), row.begin(), row.end());
            while ((b.size() - offset) % 4 != 0) b.push_back(0);
        }
        const std::uint32_t total = static_cast<std::uint32_t>(b.size());
        std::memcpy(&b[2], &total, 4);
        return b;
    }
};

ui::Picture Decoded(const std::vector<std::uint8_t>& file) {
    ui::Picture picture;
    // A null reason means the file was decoded; any text is the reason it was refused, printed
    // when the expectation fails.
    const char* why = ui::DecodeBitmap(file, picture);
    EXPECT_EQ(why, nullptr) << why;
    return picture;
}

TEST(BitmapFile, EachFormThatIsReadGivesItsPixelsTopRowFirst) {
    struct Case {
        const char* what;
        Bmp bmp;
        int width, height;
        std::vector<std::uint32_t> pixels;
    };
    const std::vector<std::uint8_t> bgr = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40};
    // Pixels come out as 0x00RRGGBB, so the stored bytes 30 20 10 read as 0x102030. In the 5-5-5
    // case, 0x7C00 has all five red bits set and gives 0xFF0000.
    const Case cases[] = {
        {"24 bits, bottom row stored first", {.rows = {bgr, {1, 2, 3, 4, 5, 6}}}, 2, 2,
         {0x102030, 0x405060, 0x030201, 0x060504}},
        {"24 bits, top row stored first", {.height = -2, .rows = {bgr, {1, 2, 3, 4, 5, 6}}}, 2, 2,
         {0x102030, 0x405060, 0x030201, 0x060504}},
        {"8 bits, two colours, an index beyond them black",
         {.width = 3, .height = 1, .bitsPerPixel = 8, .coloursUsed = 2, .palette = {0xAABBCC, 0x112233},
          .rows = {{1, 0, 7}}},
         3, 1, {0x112233, 0xAABBCC, 0}},
        {"4 bits", {.width = 3, .height = 1, .bitsPerPixel = 4, .palette = std::vector<std::uint32_t>(16, 0x0000FF),
                    .rows = {{0x0F, 0x30}}},
         3, 1, {0x0000FF, 0x0000FF, 0x0000FF}},
        {"1 bit, a row over two bytes",
         {.width = 9, .height = 1, .bitsPerPixel = 1, .palette = {0x000000, 0xFFFFFF}, .rows = {{0xA0, 0x80}}}, 9, 1,
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0xFFFFFF}},
        {"16 bits, 5-5-5", {.width = 2, .height = 1, .bitsPerPixel = 16, .rows = {{0x00, 0x7C, 0x1F, 0x00}}}, 2, 1,
         {0xFF0000, 0x0000FF}},
        {"16 bits with masks, 5-6-5",
         {.width = 1, .height = 1, .bitsPerPixel = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
          .rows = {{0xE0, 0x07}}},
         1, 1, {0x00FF00}},
        {"32 bits", {.width = 1, .height = 1, .bitsPerPixel = 32, .rows = {{0x30, 0x20, 0x10, 0x99}}}, 1, 1,
         {0x102030}},
        {"32 bits, masks inside a 124-byte header",
         {.headerSize = 124, .width = 1, .height = 1, .bitsPerPixel = 32, .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .rows = {{0x10, 0x20, 0x30, 0x00}}},
         1, 1, {0x102030}},
        {"the oldest header, 8 bits", {.headerSize = 12, .width = 2, .height = 1, .bitsPerPixel = 8,
                                       .palette = std::vector<std::uint32_t>(256, 0x123456), .rows = {{0, 255}}},
         2, 1, {0x123456, 0x123456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file = c.bmp.bytes();
        const ui::Picture picture = Decoded(file);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixels, c.pixels);
        // Bytes after the pixels change nothing; one byte fewer is refused.
        file.insert(file.end(), 7, 0xEE);
        EXPECT_EQ(Decoded(file).pixels, c.pixels);
        // Removes the 7 bytes just added plus one more, leaving the file one byte shorter than it
        // was built.
        file.resize(file.size() - 8);
        ui::Picture cut;
        EXPECT_NE(ui::DecodeBitmap(file, cut), nullptr);
        // A refused decode leaves the picture empty.
        EXPECT_TRUE(cut.empty());
    }
}

TEST(BitmapFile, DamagedFilesAreRefusedWithAReason) {
    // As the shipped picture: 128 x 102 at 24 bits.
    const Bmp good{.width = 128, .height = 102, .rows = std::vector(102, std::vector<std::uint8_t>(384, 0x80))};
    // The rows are 384 bytes, already a multiple of 4, so this file is 54 + 102 × 384 = 39222
    // bytes. Cuts to 54, 1000 or 20000 bytes keep the headers whole and lose pixels.
    const std::vector<std::uint8_t> intact = good.bytes();
    const auto cut = [&intact](std::size_t n) { return std::vector<std::uint8_t>(intact.begin(), intact.begin() + n); };
    // Overwrites 4 bytes at each given offset, in list order. The offsets are 10 for the data
    // offset, 14 for the header size, 18 for width, 22 for height and 28 for bits a pixel. A write
    // at 28 also zeroes the compression field at 30, so a later entry at 30 must follow it.
    const auto with = [&intact](std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields) {
        std::vector<std::uint8_t> b = intact;
        for (const auto& [at, v] : fields) std::memcpy(&b[at], &v, 4);
        return b;
    };
    // For layouts that cannot be reached by patching the intact 24-bit file.
    const auto withBmp = [](Bmp b) { return b.bytes(); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* why;
    };
    const Case cases[] = {
        {"empty", {}, "it is shorter than its headers"},
        {"cut to 10 bytes", cut(10), "it is shorter than its headers"},
        {"cut inside the header", cut(40), "it is shorter than its headers"},
        {"cut to 54 bytes", cut(54), "its pixels run past the end of the file"},
        {"cut to 1000 bytes", cut(1000), "its pixels run past the end of the file"},
        {"cut to 20000 bytes", cut(20000), "its pixels run past the end of the file"},
        {"a header claiming 30000 x 30000 pixels", with({{18, 30000}, {22, 30000}}),
         "it is larger than a background picture may be"},
        {"16384 x 16384 pixels", with({{18, 16384}, {22, 16384}}), "it is larger than a background picture may be"},
        {"a data offset of 0x7ffffff0", with({{10, 0x7ffffff0}}), "its pixels run past the end of the file"},
        {"a data offset of 0xffffffff", with({{10, 0xffffffff}}), "its pixels run past the end of the file"},
        {"not 'BM'", with({{0, 0x4D42 ^ 0x2020}}), "it is not a Windows bitmap"},
        {"a header of 64 bytes", with({{14, 64}}), "its header is of a form that is not read"},
        {"a header of 0x7ffffff0 bytes", with({{14, 0x7ffffff0}}), "its header is of a form that is not read"},
        {"no width", with({{18, 0}}), "it has no pixels"},
        {"a negative width", with({{18, 0xFFFFFF80}}), "it has no pixels"},
        {"no height", with({{22, 0}}), "it has no pixels"},
        {"the lowest height", with({{22, 0x80000000}}), "it is larger than a background picture may be"},
        {"7 bits a pixel", with({{28, 7}}), "its number of bits a pixel is not one that is read"},
        {"16 bits in the oldest header", withBmp({.headerSize = 12, .width = 1, .height = 1, .bitsPerPixel = 16,
                                                   .rows = {{0, 0}}}),
         "its number of bits a pixel is not one that is read"},
        {"run-length compressed", with({{28, 8}, {30, 1}}), "it is compressed"},
        {"masks on 24 bits", with({{30, 3}}), "it is compressed"},
        {"masks past the end",
         [&with] {
             std::vector<std::uint8_t> b = with({{28, 32}, {30, 3}});
             // The 32-bit masked form needs its three masks in bytes 54 to 65 of the file; cutting
             // to 60 leaves only part of them.
             b.resize(60);
             return b;
         }(),
         "its colour masks run past the end of the file"},
        {"a colour table past the end",
         withBmp({.width = 1, .height = 1, .bitsPerPixel = 8, .palette = std::vector<std::uint32_t>(200, 0)}),
         "its colour table runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Picture picture;
        // The picture starts non-empty, so the empty() check shows that a refusal clears what was
        // there.
        picture.pixels = {1};
        const char* why = ui::DecodeBitmap(c.file, picture);
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why, c.why);
        EXPECT_TRUE(picture.empty());
    }
}

TEST(BitmapFile, AFileIsReadMissingOrRefused) {
    const std::wstring path = L"bitmap-file-test.bmp";
    // A 2 × 2 picture at 24 bits: 54 header bytes and two rows of 8 padded bytes, 70 in all.
    const std::vector<std::uint8_t> bytes = Bmp{.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}.bytes();
    std::ofstream(path.c_str(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ui::Picture picture;
    // Set beforehand so the check that a read file gives a null reason shows that ReadBitmapFile
    // writes it.
    const char* why = "unset";
    EXPECT_EQ(ui::ReadBitmapFile(path, picture, why), ui::PictureRead::Read);
    EXPECT_EQ(why, nullptr);
    EXPECT_EQ(picture.pixels.size(), 4u);

    // Rewrites the file with only its first 60 bytes: whole headers but cut pixels, so the file is
    // read and refused rather than missing.
    std::ofstream(path.c_str(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 60);
    EXPECT_EQ(ui::ReadBitmapFile(path, picture, why), ui::PictureRead::Refused);
    EXPECT_STREQ(why, "its pixels run past the end of the file");
    EXPECT_TRUE(picture.empty());
    DeleteFileW(path.c_str());

    // Once the file is deleted, the same path reads as missing rather than refused, as does a path
    // in a folder that does not exist.
    EXPECT_EQ(ui::ReadBitmapFile(path, picture, why), ui::PictureRead::Missing);
    EXPECT_EQ(ui::ReadBitmapFile(L"no-such-folder/x.bmp", picture, why), ui::PictureRead::Missing);
    // A folder under the file's name exists but cannot be opened as a file, which is refused with
    // its own reason.
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_EQ(ui::ReadBitmapFile(path, picture, why), ui::PictureRead::Refused);
    EXPECT_STREQ(why, "it cannot be opened");
    RemoveDirectoryW(path.c_str());
}

}  // namespace
