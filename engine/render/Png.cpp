#include "engine/render/Png.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <zlib.h>

#include "engine/core/Printable.h"

namespace engine {

namespace {

const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

uint32_t Crc32(const std::string& data, size_t from, size_t length)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + length; ++i) {
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

uint32_t Get32(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

void Chunk(std::string& out, const char* type, const std::string& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.append(type, 4);
    out += data;
    Put32(out, Crc32(out, start, data.size() + 4));
}

int Paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

} // namespace

Result<std::string> Png::Encode(const RgbaImage& image)
{
    // Each row Paeth-filtered against the one above (the row above the first reads as zeros),
    // which leaves the flat and gently shaded areas of a rendered frame as runs of small
    // numbers, then the whole deflated.
    std::string raw;
    size_t rowBytes = static_cast<size_t>(image.width) * 4;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.rgba.data() + y * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        raw += '\x04';
        for (size_t i = 0; i < rowBytes; ++i) {
            int a = i >= 4 ? row[i - 4] : 0;
            int b = above ? above[i] : 0;
            int c = above && i >= 4 ? above[i - 4] : 0;
            raw += static_cast<char>(static_cast<uint8_t>(row[i] - Paeth(a, b, c)));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return Error{"", "the pixels could not be compressed"};
    }
    z.resize(size);

    std::string out(kSignature, 8);
    std::string header;
    Put32(header, static_cast<uint32_t>(image.width));
    Put32(header, static_cast<uint32_t>(image.height));
    header += {'\x08', '\x06', '\0', '\0', '\0'}; // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", "");
    return out;
}

Result<void> Png::Write(const std::string& path, const RgbaImage& image)
{
    auto fail = [](std::string why) { return Error{"", std::move(why)}; };
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return fail("the image is empty");
    }
    // Encoded before the file is opened, so a failure leaves the old file as it was.
    Result<std::string> bytes = Encode(image);
    if (!bytes) {
        return bytes.GetError();
    }
    errno = 0;
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        return fail(errno != 0 ? std::generic_category().message(errno) : "cannot open the file for writing");
    }
    f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    f.close();
    if (!f) {
        return fail(errno != 0 ? std::generic_category().message(errno) : "writing failed");
    }
    return {};
}

namespace {

struct Header {
    uint32_t width = 0, height = 0;
    int channels = 0; // 3 for RGB, 4 for RGBA
};

size_t RowBytes(const Header& h)
{
    return size_t(h.width) * h.channels;
}

// Walks the chunks after the signature to IEND, checking each one's length and checksum: the
// header into `h`, the compressed pixel data (all IDAT chunks) into `z`.
Result<void> ReadChunks(const std::string& s, Header& h, std::string& z)
{
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > s.size()) {
            return Error{"", "the file ends inside a chunk"};
        }
        uint32_t length = Get32(s, at);
        if (length > s.size() - at - 12) {
            return Error{"", "a chunk runs past the end of the file"};
        }
        std::string type = s.substr(at + 4, 4);
        if (Get32(s, at + 8 + length) != Crc32(s, at + 4, length + 4)) {
            return Error{"", "bad checksum in chunk " + type};
        }
        const size_t data = at + 8;
        if (type == "IHDR") {
            if (length != 13) {
                return Error{"", "bad IHDR chunk"};
            }
            h.width = Get32(s, data);
            h.height = Get32(s, data + 4);
            uint8_t depth = uint8_t(s[data + 8]), colour = uint8_t(s[data + 9]), interlace = uint8_t(s[data + 12]);
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
                return Error{"", "only 8-bit RGB or RGBA without interlacing is read"};
            }
            h.channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            z.append(s, data, length);
        } else if (type == "IEND") {
            ended = true;
        }
        at = data + length + 4;
    }
    if (h.channels == 0 || h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384) {
        return Error{"", "missing or bad image header"};
    }
    return {};
}

// The filtered rows, exactly as many bytes as the header asks for.
Result<void> Inflate(const std::string& z, const Header& h, std::string& raw)
{
    if (z.size() < 6 || (uint8_t(z[0]) & 0x0F) != 8) {
        return Error{"", "bad compressed data header"};
    }
    size_t expected = (RowBytes(h) + 1) * h.height;
    // One byte of room past the expected size tells too much data from just enough.
    raw.assign(expected + 1, '\0');
    uLongf got = static_cast<uLongf>(raw.size());
    int inflated = uncompress(reinterpret_cast<Bytef*>(raw.data()), &got, reinterpret_cast<const Bytef*>(z.data()),
                              static_cast<uLong>(z.size()));
    if (inflated == Z_BUF_ERROR && got < raw.size()) {
        return Error{"", "compressed data ends early"};
    }
    if (inflated == Z_DATA_ERROR) {
        return Error{"", "bad compressed data (or its Adler-32 checksum)"};
    }
    if (inflated != Z_OK && inflated != Z_BUF_ERROR) {
        return Error{"", "compressed data cannot be read"};
    }
    if (got != expected) {
        return Error{"", "pixel data has the wrong size"};
    }
    raw.resize(expected);
    return {};
}

// Undoes each row's filter into the image, RGB rows made opaque.
Result<RgbaImage> Unfilter(const std::string& raw, const Header& h)
{
    const uint32_t width = h.width, height = h.height;
    const int channels = h.channels;
    const size_t rowBytes = RowBytes(h);
    RgbaImage image(static_cast<int>(width), static_cast<int>(height));
    std::string prev(rowBytes, '\0'), row(rowBytes, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t filter = uint8_t(raw[y * (rowBytes + 1)]);
        const char* src = raw.data() + y * (rowBytes + 1) + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            int a = i >= size_t(channels) ? uint8_t(row[i - channels]) : 0;
            int b = uint8_t(prev[i]);
            int c = i >= size_t(channels) ? uint8_t(prev[i - channels]) : 0;
            int x = uint8_t(src[i]);
            switch (filter) {
            case 0:
                break;
            case 1:
                x += a;
                break;
            case 2:
                x += b;
                break;
            case 3:
                x += (a + b) / 2;
                break;
            case 4:
                x += Paeth(a, b, c);
                break;
            default:
                return Error{"", "unknown row filter " + std::to_string(filter)};
            }
            row[i] = static_cast<char>(x & 0xFF);
        }
        for (uint32_t px = 0; px < width; ++px) {
            uint8_t* d = image.Pixel(static_cast<int>(px), static_cast<int>(y));
            for (int ch = 0; ch < 3; ++ch) {
                d[ch] = uint8_t(row[px * channels + ch]);
            }
            d[3] = channels == 4 ? uint8_t(row[px * channels + 3]) : 255;
        }
        std::swap(prev, row);
    }
    return image;
}

} // namespace

Result<RgbaImage> Png::Decode(const std::string& s)
{
    if (s.size() < 8 || s.compare(0, 8, std::string(kSignature, 8)) != 0) {
        return Error{"", "not a PNG file"};
    }
    Header h;
    std::string z, raw;
    ENGINE_TRY(ReadChunks(s, h, z));
    ENGINE_TRY(Inflate(z, h, raw));
    return Unfilter(raw, h);
}

Result<RgbaImage> Png::Read(const std::string& path)
{
    const std::string shown = "PNG '" + Printable(path, kPrintableWhole) + "': ";
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        return Error{"", shown + "cannot open the file"};
    }
    std::stringstream ss;
    ss << f.rdbuf();
    Result<RgbaImage> decoded = Decode(ss.str());
    if (!decoded) {
        return Error{"", shown + decoded.Message()};
    }
    return decoded;
}

} // namespace engine
