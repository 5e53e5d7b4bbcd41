/*
 * Turns a family name or a character into a font file through fontconfig. Both lookups build a
 * query pattern, run fontconfig's substitutions on it, let the library choose a font, and copy the
 * file, face index and weight out of the chosen pattern. They share one configuration loaded on
 * first use, and give an empty match if it cannot be loaded.
 */
#include "engine/ui/FontLocator.h"

#include <algorithm>
#include <cctype>
#include <fontconfig/fontconfig.h>

namespace engine {

namespace {
FcConfig* Config()
{
    // Loaded once; fontconfig keeps its caches for the whole run.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

std::string Lower(std::string s)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of UTF-8 names can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool HasFamily(FcPattern* font, const std::string& family)
{
    std::string want = Lower(family);
    FcChar8* name = nullptr;
    // A font can carry several family names, such as localized ones, so each index is tried until
    // fontconfig reports no more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (Lower(reinterpret_cast<const char*>(name)) == want) {
            return true;
        }
    }
    return false;
}

FontLocator::Match MatchOf(FcPattern* font, const std::string& family)
{
    FontLocator::Match m;
    FcChar8* file = nullptr;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return m;
    }
    // The string belongs to the pattern, so callers destroy the pattern only after this copy is
    // made.
    m.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) {
        m.faceIndex = index;
    }
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    m.bold = weight >= FC_WEIGHT_DEMIBOLD;
    m.exactFamily = !family.empty() && HasFamily(font, family);
    return m;
}

FcPattern* Query(const std::string& family, bool bold)
{
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    // Outline fonts only: glyphs are rasterized at any size.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    return pattern;
}
} // namespace

FontLocator::Match FontLocator::Find(const std::string& family, bool bold)
{
    FcConfig* config = Config();
    if (!config) {
        return {};
    }
    FcPattern* pattern = Query(family, bold);
    // Fontconfig requires both substitutions before matching: the first applies the configured
    // rules and aliases, the second fills in defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    Match m = MatchOf(font, family);
    if (font) {
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return m;
}

FontLocator::Match FontLocator::FindFor(char32_t codepoint, bool bold)
{
    FcConfig* config = Config();
    if (!config) {
        return {};
    }
    FcPattern* pattern = Query("sans-serif", bold);
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(codepoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Sorted by closeness; the first that really holds the character wins.
    FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    Match m;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, static_cast<FcChar32>(codepoint))) {
            // Sorted entries are bare font patterns; preparing one merges in the query and yields
            // a new pattern, which must be destroyed apart from the set.
            FcPattern* font = FcFontRenderPrepare(config, pattern, set->fonts[i]);
            m = MatchOf(font, "");
            if (font) {
                FcPatternDestroy(font);
            }
            // A font without a file path leaves the match empty, so the search goes on to the
            // next.
            if (!m.file.empty()) {
                break;
            }
        }
    }
    if (set) {
        FcFontSetDestroy(set);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return m;
}

} // namespace engine
