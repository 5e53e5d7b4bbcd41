/*
 * Checks the PNG writer and reader against each other and against files assembled byte by byte,
 * and checks how a texture addresses its pixels. Encoded images must decode to identical bytes, in
 * memory and through a file. The hand-made files cover row filters, RGB pixels and malformed data
 * that the writer would not produce on demand. Failures are expected as messages in the returned
 * result, with nothing written to the error log.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// Each channel follows its own formula, so swapped channels, rows or columns show up. The casts
// wrap: at x = 299 the alpha is 255 - 299 = -44, stored as 212. Alpha varies too, so a reader that
// forced it opaque would fail.
RgbaImage Pattern(int w, int h)
{
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.Pixel(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t((x ^ y) * 3);
            p[3] = uint8_t(255 - x);
        }
    }
    return img;
}

// A PNG built by hand around given scanlines, to read files this writer never makes.
uint32_t Crc(const std::string& s)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask: all ones when it is set, zero when it
            // is not. The polynomial is thus applied without a branch.
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
    }
    return ~c;
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Each scanline must already begin with its filter byte. The pixel data goes into a single stored
// block with a 16-bit length, so the scanlines may hold at most 65535 bytes.
std::string HandMadePng(int w, int h, int colourType, const std::string& scanlines)
{
    auto chunk = [](const std::string& type, const std::string& data) {
        // The CRC covers the type and the data but not the length in front of them.
        return Be32(uint32_t(data.size())) + type + data + Be32(Crc(type + data));
    };
    uint32_t a = 1, b = 0;
    // Adler-32 of the uncompressed bytes, which ends the zlib stream with b in the high half and a
    // in the low one.
    for (unsigned char ch : scanlines) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    size_t n = scanlines.size();
    // Two bytes of zlib header, then a byte marking a final stored block, then the length and its
    // complement, low byte first. For 14 bytes of scanlines these are 0E 00 F1 FF.
    std::string z = {'\x78', '\x01', '\x01', char(n & 0xFF), char(n >> 8), char(~n & 0xFF), char((~n >> 8) & 0xFF)};
    z += scanlines + Be32((b << 16) | a);
    // The 8 is the bit depth; the three zeros after the colour type are the compression, filter
    // and interlace methods.
    std::string header = Be32(uint32_t(w)) + Be32(uint32_t(h)) + std::string{'\x08', char(colourType), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}

} // namespace

TEST(RenderPngTest, WrittenImagesReadBackExactly)
{
    // Small, odd-sized, and big enough for rows of every filter.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{300, 200}}) {
        RgbaImage img = Pattern(w, h);
        Result<std::string> bytes = Png::Encode(img);
        ASSERT_TRUE(bytes) << bytes.Message();
        Result<RgbaImage> decoded = Png::Decode(*bytes);
        ASSERT_TRUE(decoded) << decoded.Message();
        const RgbaImage& back = *decoded;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, img.rgba);
    }
    testsupport::TempDir dir("crate-sort-png");
    std::string path = dir / "pattern.png";
    Result<void> written = Png::Write(path, Pattern(17, 9));
    ASSERT_TRUE(written) << written.Message();
    Result<RgbaImage> back = Png::Read(path);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->rgba, Pattern(17, 9).rgba);
}

TEST(RenderPngTest, ReadsEveryRowFilterAndRgb)
{
    // Two rows of two RGB pixels, the second row filtered: the decoded bottom row must come out
    // as (10,20,30) (40,50,60) whatever filter encoded it.
    const uint8_t top[6] = {100, 110, 120, 130, 140, 150};
    const uint8_t want[6] = {10, 20, 30, 40, 50, 60};
    auto paeth = [](int a, int b, int c) {
        // The neighbour closest to a + b - c wins, and ties go to a, then b. For byte 3, a = 10, b
        // = 130 and c = 100 give p = 40 with distances 30, 90 and 60, so a is chosen.
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    };
    for (int filter = 0; filter <= 4; ++filter) {
        std::string lines(1, '\0');
        lines.append(reinterpret_cast<const char*>(top), 6);
        lines += char(filter);
        for (int i = 0; i < 6; ++i) {
            // a is the same channel one pixel to the left, three bytes back, b is the byte above,
            // and c the one above a. Left of the first pixel they count as 0.
            int a = i >= 3 ? want[i - 3] : 0, b = top[i], c = i >= 3 ? top[i - 3] : 0;
            int pred[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            // Differences wrap at 256: with the row above as the prediction, byte 0 is 10 - 100 =
            // -90, stored as 166. The reader gets 166 + 100 = 266, which wraps back to 10.
            lines += char((want[i] - pred[filter]) & 0xFF);
        }
        Result<RgbaImage> decoded = Png::Decode(HandMadePng(2, 2, 2, lines));
        ASSERT_TRUE(decoded) << "filter " << filter << ": " << decoded.Message();
        const RgbaImage& img = *decoded;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(img.Pixel(i / 3, 1)[i % 3], want[i]) << "filter " << filter << " byte " << i;
        }
        // RGB files carry no alpha, so the reader has to fill in 255.
        EXPECT_EQ(img.Pixel(1, 0)[3], 255);
    }
}

TEST(RenderPngTest, BrokenFilesGiveOneClearReason)
{
    std::string good = Png::Encode(Pattern(4, 4)).ValueOr({});
    ASSERT_FALSE(good.empty());
    std::string badCrc = good;
    // The signature, the chunk's length and its type take 16 bytes and the width 4 more, so this
    // is the first byte of the height.
    badCrc[20] ^= 1; // inside the header chunk
    std::string badAdler = good;
    badAdler[good.size() - 12 - 4 - 1] ^= 1; // last byte of the checksum before IEND's CRC
    // The reason is a fragment to look for in the message. The scanlines in the cases give their
    // length, because a string made from the bare literal would end at its leading zero byte.
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"hello", "not a PNG"},
        {good.substr(0, 40), "ends inside"},
        {badCrc, "bad checksum in chunk IHDR"},
        // Past the chunks, the reasons are the reader's (stb's).
        {HandMadePng(1, 1, 3, std::string("\0\0", 2)), "pixels cannot be read (no PLTE)"},
        {HandMadePng(2, 1, 6, std::string("\0abcd", 5)), "pixels cannot be read (not enough pixels)"},
        {HandMadePng(1, 1, 2, std::string("\x07xyz", 4)), "pixels cannot be read (invalid filter)"},
    };
    for (auto& c : cases) {
        std::string error = Png::Decode(c.bytes).Message();
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted '" << c.reason << "', got '" << error << "'";
    }
    EXPECT_FALSE(Png::Decode(badAdler));

    // A file that cannot be read or written is a result for the caller to report, not a log line.
    LogCapture log;
    EXPECT_EQ(Png::Read("/nonexistent/dir/x.png").Message(), "PNG '/nonexistent/dir/x.png': cannot open the file");
    EXPECT_EQ(Png::Write("/nonexistent/dir/x.png", Pattern(2, 2)).Message(), "No such file or directory");
    EXPECT_EQ(Png::Write("/nonexistent/dir/x.png", RgbaImage()).Message(), "the image is empty");
    EXPECT_TRUE(log.ErrorLines().empty());
}

TEST(RenderTextureTest, PixelsAreAddressedFromTheBottomLeft)
{
    Texture2D t(3, 2, Color{0, 0, 0, 1});
    uint64_t v = t.Version();
    t.SetPixel(2, 1, Color{1, 0.5f, 0, 1});
    t.SetPixel(5, 5, Color::White()); // ignored
    // Row 1 of a picture 3 wide, column 2, four bytes per pixel: the red byte is at index 20. The
    // green of 0.5 is 127.5 in bytes and is stored as 128.
    EXPECT_EQ(t.Pixels32()[(1 * 3 + 2) * 4 + 0], 255);
    EXPECT_EQ(t.Pixels32()[(1 * 3 + 2) * 4 + 1], 128);
    EXPECT_NEAR(t.GetPixel(2, 1).g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(t.GetPixel(-1, 0), Color::Clear());
    t.Apply();
    EXPECT_GT(t.Version(), v);
    // The picture needs 3 * 2 * 4 = 24 bytes, so an array of 5 is refused.
    EXPECT_FALSE(t.SetPixels32(std::vector<uint8_t>(5)));
    Texture2D copy(t);
    EXPECT_NE(copy.Id(), t.Id());
    EXPECT_EQ(copy.Pixels32(), t.Pixels32());
}

TEST(RenderPngTest, WrittenImagesAreCompressed)
{
    // A frame-like picture: flat areas and a soft gradient, as a rendered screen mostly is.
    RgbaImage img(320, 240);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = img.Pixel(x, y);
            bool panel = x > 80 && x < 240 && y > 60 && y < 180;
            p[0] = panel ? 250 : uint8_t(40 + y / 8);
            p[1] = panel ? 240 : uint8_t(70 + y / 8);
            p[2] = panel ? 220 : 120;
            p[3] = 255;
        }
    }
    Result<std::string> bytes = Png::Encode(img);
    ASSERT_TRUE(bytes) << bytes.Message();
    // The raw pixels take 320 * 240 * 4 = 307200 bytes, so the limit is 15360.
    EXPECT_LT(bytes->size(), img.rgba.size() / 20) << "a few kilobytes, not the raw pixels";
    Result<RgbaImage> back = Png::Decode(*bytes);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->rgba, img.rgba);
}
