#pragma once
// Writing and reading PNG files of RGBA images, through stb (its image writer and reader) with
// zlib's deflate and CRC. The reader takes any PNG stb reads, as RGBA, after checking every
// chunk's checksum; a damaged or foreign file gives the reason.
#include <string>

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

namespace engine {

struct Png {
    // Fails with the reason (e.g. "No such file or directory") when the file cannot be written;
    // the caller says which file.
    static Result<void> Write(const std::string& path, const RgbaImage& image);
    // The image, or what is wrong with the file, naming it.
    static Result<RgbaImage> Read(const std::string& path);
    // The file's bytes, or why the pixels could not be compressed; exposed for tests of the format.
    static Result<std::string> Encode(const RgbaImage& image);
    // The image, or what is wrong with the bytes.
    static Result<RgbaImage> Decode(const std::string& bytes);
};

} // namespace engine
