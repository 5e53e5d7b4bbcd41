#pragma once
// Writing and reading PNG files of RGBA images. The writer stores the pixels in uncompressed
// deflate blocks, so it needs no compression library; the reader understands such files (and
// any 8-bit RGB/RGBA PNG without compressed blocks), which is what screenshots and their tests
// need.
#include <string>

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

namespace engine {

struct Png {
    // False with one error line when the file cannot be written; with `reason`, the reason goes
    // there (e.g. "No such file or directory") instead of the log.
    static bool Write(const std::string& path, const RgbaImage& image, std::string* reason = nullptr);
    // False with one error line naming what is wrong with the file.
    static bool Read(const std::string& path, RgbaImage& image);
    // The file's bytes; exposed for tests of the format.
    static std::string Encode(const RgbaImage& image);
    // The image, or what is wrong with the bytes.
    static Result<RgbaImage> Decode(const std::string& bytes);
};

} // namespace engine
