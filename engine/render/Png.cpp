/*
 * Turns RGBA images into PNG bytes and back, with file access layered on top. Write rejects a
 * mismatched image, encodes it in memory and only then opens the file; Read loads the whole file
 * and hands it to Decode, which walks the chunks before stb sees them. The macros set before the
 * stb includes route its compression and checksums through the zlib helpers above them, so those
 * helpers must come first.
 */
#include "engine/render/Png.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <zlib.h>

#include "engine/core/Printable.h"

namespace {

// stb's writer deflates and checksums through zlib: smaller files than its own deflate, and
// one CRC for the writer and the reader's check.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int quality)
{
    // In: the buffer's capacity, zlib's worst case for this length. Out: the bytes compress2
    // really wrote.
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), quality) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    // The caller owns this buffer; stb releases it with free, hence malloc here.
    return out;
}

unsigned int ZlibCrc(unsigned char* data, int length)
{
    return static_cast<unsigned int>(crc32(0, data, static_cast<uInt>(length)));
}

} // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STBIW_CRC32 ZlibCrc
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// The largest side read: a picture this game makes or compares is far smaller.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace engine {

namespace {

const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

uint32_t Get32(const std::string& s, size_t at)
{
    // Big-endian, as PNG stores numbers: bytes 0, 0, 0, 13 give 13. Going through uint8_t keeps
    // bytes above 127 from sign-extending where char is signed.
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// stb reads past damage without noticing: each chunk's length and checksum are checked first,
// up to IEND.
Result<void> CheckChunks(const std::string& s)
{
    if (s.size() < 8 || s.compare(0, 8, kSignature, 8) != 0) {
        return Error{"", "not a PNG file"};
    }
    for (size_t at = 8;;) {
        // A chunk takes at least 12 bytes: length, type and checksum, four each. Running out of
        // chunks before IEND also ends here.
        if (at + 12 > s.size()) {
            return Error{"", "the file ends inside a chunk"};
        }
        uint32_t length = Get32(s, at);
        // The check above keeps this subtraction from wrapping, and this one keeps length + 4
        // below from overflowing.
        if (length > s.size() - at - 12) {
            return Error{"", "a chunk runs past the end of the file"};
        }
        std::string type = s.substr(at + 4, 4);
        auto* bytes = reinterpret_cast<const Bytef*>(s.data() + at + 4);
        // The checksum covers type and data but not the length field. For a first chunk of 13 data
        // bytes at 8, it covers bytes 12 to 28, is stored at 29, and the next chunk starts at 33.
        if (Get32(s, at + 8 + length) != crc32(0, bytes, length + 4)) {
            return Error{"", "bad checksum in chunk " + Printable(type, kPrintableWhole)};
        }
        if (type == "IEND") {
            return {};
        }
        at += 12 + length;
    }
}

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

Result<std::string> Png::Encode(const RgbaImage& image)
{
    std::string out;
    if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        return Error{"", "the pixels could not be compressed"};
    }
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
    // Cleared so that a stale error from an earlier call is not reported as this one's.
    errno = 0;
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        return fail(errno != 0 ? std::generic_category().message(errno) : "cannot open the file for writing");
    }
    f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    f.close();
    // Tested after close, because buffered bytes may only reach the disk, and fail, there.
    if (!f) {
        return fail(errno != 0 ? std::generic_category().message(errno) : "writing failed");
    }
    return {};
}

Result<RgbaImage> Png::Decode(const std::string& s)
{
    ENGINE_TRY(CheckChunks(s));
    int width = 0, height = 0, channels = 0;
    auto* bytes = reinterpret_cast<const stbi_uc*>(s.data());
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(s.size()), &width, &height, &channels, 4);
    if (!pixels) {
        return Error{"", std::string("the pixels cannot be read (") + stbi_failure_reason() + ")"};
    }
    RgbaImage image(width, height);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    return image;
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
