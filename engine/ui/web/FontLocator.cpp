// The browser has no fontconfig and no system fonts: the fonts the game draws with are
// bundled in the page's data under /fonts, and found here through a fixed table.
#include "engine/ui/FontLocator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {

struct BundledFace {
    const char* family; // lower case
    bool bold;
    const char* file;
};

// The game's face, and a sans face that also covers the letters it lacks.
constexpr BundledFace kFaces[] = {
    {"comic neue", false, "/fonts/ComicNeue-Regular.otf"},
    {"comic neue", true, "/fonts/ComicNeue-Bold.otf"},
    {"dejavu sans", false, "/fonts/DejaVuSans.ttf"},
};
constexpr const char* kSans = "dejavu sans";

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Present(const char* file)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The face of the family in the style asked for, else its other style (drawn in faux bold).
const BundledFace* FaceOf(const std::string& family, bool bold)
{
    const BundledFace* other = nullptr;
    for (const BundledFace& f : kFaces) {
        if (family != f.family || !Present(f.file)) {
            continue;
        }
        if (f.bold == bold) {
            return &f;
        }
        if (!other || !f.bold) {
            other = &f;
        }
    }
    return other;
}

FontLocator::Match MatchOf(const BundledFace* face, bool exact)
{
    FontLocator::Match m;
    if (face) {
        m.file = face->file;
        m.bold = face->bold;
        m.exactFamily = exact;
    }
    return m;
}

} // namespace

FontLocator::Match FontLocator::Find(const std::string& family, bool bold)
{
    std::string want = Lower(family);
    if (want == "sans-serif" || want == "sans") {
        want = kSans;
    }
    if (const BundledFace* f = FaceOf(want, bold)) {
        return MatchOf(f, !family.empty());
    }
    return MatchOf(FaceOf(kSans, bold), false);
}

FontLocator::Match FontLocator::FindFor(char32_t, bool bold)
{
    // The sans face is the widest the page carries; the caller checks that it has the letter.
    return MatchOf(FaceOf(kSans, bold), false);
}

} // namespace engine
