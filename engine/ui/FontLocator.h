#pragma once
// Finds font files installed on the system by family name, through fontconfig.
#include <string>

namespace engine {

class FontLocator {
public:
    struct Match {
        std::string file;
        int faceIndex = 0;
        bool exactFamily = false; // the file belongs to the family asked for
        bool bold = false;        // the face is bold (not just the regular face of a family)
    };

    // The best file for a family, in its bold or regular style. Fontconfig always substitutes
    // something; `exactFamily` tells whether it is the family asked for. Empty file when the
    // system has no usable font at all.
    static Match Find(const std::string& family, bool bold);
    // A file with a glyph for the code point, preferring sans faces; empty when none has it.
    static Match FindFor(char32_t codepoint, bool bold);
};

} // namespace engine
