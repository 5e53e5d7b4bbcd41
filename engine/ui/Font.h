#pragma once
// A font the interface draws text with: a name, the font file and its text material. The
// renderer turns files into glyph atlases; headless, a font is plain data.
#include <memory>
#include <string>

namespace engine {

struct Font {
    std::string name;
    std::string file;     // path of the font file; empty picks the default font
    std::string material; // name of the text material (outline look) that goes with the font
};

using FontRef = std::shared_ptr<const Font>;

} // namespace engine
