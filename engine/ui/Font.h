#pragma once
// A font the interface draws text with: a family name or a font file, and its text material.
// The interface renderer finds the file (fontconfig by family when no file is given) and turns
// it into glyph atlases; headless, a font is plain data.
#include <memory>
#include <string>

namespace engine {

struct Font {
    std::string name;     // family name, e.g. "DejaVu Sans"; looked up when `file` is empty
    std::string file;     // path of the font file; with `name` empty as well, the default font
    std::string material; // name of the text material (outline look) that goes with the font
};

using FontRef = std::shared_ptr<const Font>;

} // namespace engine
