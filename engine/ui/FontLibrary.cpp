/*
 * Turns a font and a character into measurements and glyph pictures with FreeType, caching every
 * stage. A font resolves to a style (a face id plus a faux bold flag), the style and a code point
 * to a glyph that may come from a fallback face, and the glyph with a pixel size and outline to an
 * image packed into an atlas. Advances, kerning and metrics are in em, so they do not depend on
 * the pixel size. BeginFrame moves the frame counter on which atlas reuse and eviction depend. The
 * caches are plain containers without a lock, so calls must not overlap between threads.
 */
#include "engine/ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/FontLocator.h"
#include "engine/ui/Fonts.h"

namespace engine {

namespace {
// Faux bold thickens outlines by this part of the pixel size.
constexpr float kFauxBoldEm = 1.0f / 28.0f;
// An atlas nobody drew from for this many frames is dropped.
constexpr uint64_t kAtlasIdleFrames = 600;
// After a scene change, an atlas not drawn from in this many frames is dropped.
constexpr uint64_t kSceneSettleFrames = 30;
// Enforced only in BeginFrame, so a single frame may go over it while its glyphs are being made.
constexpr size_t kMaxAtlases = 48;
// A new pixel size gets an atlas of its own after being asked for this many frames in a row;
// until then a size within a fifth of it stands in.
constexpr int kSettleFrames = 6;

// Doubles from 1 until it reaches v: 40 gives 64, 64 stays 64, and zero or less gives 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// An open FreeType face with the facts read from it once. The pixelSize field mirrors the size
// last set on the face, so Rasterize can skip setting it again; anything else that resizes the
// face must update it too.
struct FaceRecord {
    FT_Face face = nullptr;
    std::string file;
    float unitsPerEm = 1000;
    bool kerning = false;
    int pixelSize = 0;
};

// One atlas per face and pixel size, with the images packed into it. The images point at the
// atlas, so the two must be cleared or dropped together.
struct AtlasRecord {
    std::unique_ptr<GlyphAtlas> atlas;
    std::unordered_map<uint64_t, GlyphImage> images;
    uint64_t lastUsed = 0;
    uint64_t restartedFrame = 0;
};
} // namespace

// Face ids are indices into faces, and the other caches store those ids or use them in keys. Faces
// are therefore only appended, and removed only all at once together with every cache.
struct FontLibrary::Impl {
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    bool initFailed = false;
    std::vector<FaceRecord> faces;
    std::map<std::string, int> faceByFile;
    std::map<std::string, FontStyle> styles;
    std::set<std::string> reported;
    std::unordered_map<uint64_t, GlyphRef> glyphs;
    std::unordered_map<uint64_t, float> advances;
    // Maps a code point and weight to a face id, with -1 remembered for characters no system font
    // could supply.
    std::unordered_map<uint32_t, int> systemFallback;
    std::map<std::pair<int, int>, AtlasRecord> atlases;
    // Counts the consecutive frames in which a size was asked for; several requests within one
    // frame count once.
    struct Streak {
        uint64_t lastFrame = 0;
        int frames = 0;
    };
    std::map<std::pair<int, int>, Streak> streaks;
    // Starts at 1 so that 0 in the other frame fields can mean never: a new atlas does not look
    // already restarted, and no scene change is pending.
    uint64_t frame = 1;
    uint64_t restarts = 0;
    uint64_t sceneChangedFrame = 0;

    // FreeType objects go before the library that owns them: faces first, then the stroker, then
    // the library itself.
    ~Impl()
    {
        DropFaces();
        if (stroker) {
            FT_Stroker_Done(stroker);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    // Closes the faces and empties everything that refers to them. Face ids, styles, glyphs and
    // image pointers obtained earlier mean nothing afterwards. The library, the stroker and the
    // frame counter stay, so loading can begin again at once.
    void DropFaces()
    {
        for (FaceRecord& f : faces) {
            if (f.face) {
                FT_Done_Face(f.face);
            }
        }
        faces.clear();
        faceByFile.clear();
        styles.clear();
        glyphs.clear();
        advances.clear();
        systemFallback.clear();
        atlases.clear();
        streaks.clear();
    }

    // Starts FreeType on first use. A failure is remembered, so it is logged once and not tried
    // again.
    bool Ready()
    {
        if (library || initFailed) {
            return library != nullptr;
        }
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            initFailed = true;
            Log::Error("UI: FreeType does not start; text is not drawn");
            return false;
        }
        // When this leaves the stroker null, Rasterize skips the outline and draws the plain
        // glyph.
        FT_Stroker_New(library, &stroker);
        return true;
    }

    void ReportOnce(const std::string& key, const std::string& line)
    {
        if (reported.insert(key).second) {
            Log::Error(line);
        }
    }

    // Returns the id of a face, opening it on first request, or -1. Failures are cached under the
    // same key, so a bad file is not opened again until the caches are cleared. The index is part
    // of the key because one file can hold several faces.
    int LoadFace(const std::string& file, int index)
    {
        if (file.empty() || !Ready()) {
            return -1;
        }
        std::string key = file + "#" + std::to_string(index);
        if (auto it = faceByFile.find(key); it != faceByFile.end()) {
            return it->second;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !face) {
            faceByFile[key] = -1;
            return -1;
        }
        // Bitmap-only fonts are refused: sizes, emboldening and outlines here all work on scalable
        // outlines.
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            faceByFile[key] = -1;
            return -1;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FaceRecord r;
        r.face = face;
        r.file = file;
        r.unitsPerEm = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
        r.kerning = FT_HAS_KERNING(face);
        faces.push_back(r);
        int id = static_cast<int>(faces.size()) - 1;
        faceByFile[key] = id;
        return id;
    }

    // The pointer holds only until the next LoadFace, which may grow the vector and move its
    // records. Keep the id across such calls.
    FaceRecord* Face(int id) { return id >= 0 && id < static_cast<int>(faces.size()) ? &faces[id] : nullptr; }

    // Finds an installed face for a family. Without an exact match it prefers the generic
    // sans-serif face, and keeps the locator's first answer only if that search yields no file.
    FontStyle FromFamily(const std::string& family, bool bold)
    {
        FontLocator::Match m = FontLocator::Find(family, bold);
        if (!m.exactFamily) {
            FontLocator::Match sans = FontLocator::Find("sans-serif", bold);
            ReportOnce("family:" + family, "UI: font family '" + family + "' is not installed; drawing with " +
                                               (sans.file.empty() ? m.file : sans.file));
            if (!sans.file.empty()) {
                m = sans;
            }
        }
        int id = LoadFace(m.file, m.faceIndex);
        if (id < 0) {
            ReportOnce("nofont", "UI: no usable font file on this system; text is not drawn");
            return {};
        }
        // Faux bold is needed only when bold was asked for and the file found is not bold already.
        return {id, bold && !m.bold};
    }

    FontStyle Resolve(const Font* font, bool bold)
    {
        // Line breaks separate file, name and weight in the key. A null font and one with both
        // fields empty share the same key, as both mean the default family.
        std::string key = font ? font->file + "\n" + font->name : std::string("\n");
        key += bold ? "\nb" : "\nr";
        if (auto it = styles.find(key); it != styles.end()) {
            return it->second;
        }
        FontStyle style;
        if (font && !font->file.empty()) {
            int id = LoadFace(font->file, 0);
            if (id >= 0) {
                style = {id, bold};
            } else {
                ReportOnce("file:" + font->file, "UI: font file '" + font->file + "' does not load; drawing with " +
                                                     std::string(Fonts::kDefaultFamily));
                // Recurses once at most, since a null font takes the family branch. The substitute
                // is then stored under the failed font's key, so later lookups go straight to it.
                style = Resolve(nullptr, bold);
            }
        } else {
            std::string family = font && !font->name.empty() ? font->name : std::string(Fonts::kDefaultFamily);
            style = FromFamily(family, bold);
        }
        styles[key] = style;
        return style;
    }

    bool Has(int face, char32_t cp)
    {
        FaceRecord* f = Face(face);
        return f && FT_Get_Char_Index(f->face, static_cast<FT_ULong>(cp)) != 0;
    }

    // Tries the style's own face, then the fallback family, then any system font that has the
    // character. If none has it, glyph 0 of the original face stays, which is the font's
    // missing-glyph shape. The answer is cached either way.
    GlyphRef Glyph(FontStyle style, char32_t cp)
    {
        if (!style.Valid()) {
            return {};
        }
        uint64_t key = (static_cast<uint64_t>(style.face) << 40) | (static_cast<uint64_t>(style.fauxBold) << 39) |
                       static_cast<uint64_t>(cp);
        if (auto it = glyphs.find(key); it != glyphs.end()) {
            return it->second;
        }
        // Looks the face up by id each time, because Resolve and SystemFace below may load faces
        // and move the records.
        auto index = [&](int face) {
            return static_cast<uint32_t>(FT_Get_Char_Index(Face(face)->face, static_cast<FT_ULong>(cp)));
        };
        // Real and faux bold both count, so a substitute glyph matches the weight of the text
        // around it.
        bool bold = style.fauxBold || BoldFace(style.face);
        GlyphRef g{style.face, index(style.face), style.fauxBold};
        if (g.index == 0) {
            static const Font fallback{Fonts::kFallbackFamily, "", ""};
            FontStyle fb = Resolve(&fallback, bold);
            if (fb.Valid() && fb.face != style.face && index(fb.face) != 0) {
                g = {fb.face, index(fb.face), fb.fauxBold};
            } else if (int sys = SystemFace(cp, bold); sys >= 0) {
                g = {sys, index(sys), bold};
            }
        }
        glyphs[key] = g;
        return g;
    }

    bool BoldFace(int face)
    {
        FaceRecord* f = Face(face);
        return f && (f->face->style_flags & FT_STYLE_FLAG_BOLD);
    }

    int SystemFace(char32_t cp, bool bold)
    {
        // Unicode ends at 0x10FFFF, so the top bit is free to carry the weight.
        uint32_t key = static_cast<uint32_t>(cp) | (bold ? 0x80000000u : 0u);
        if (auto it = systemFallback.find(key); it != systemFallback.end()) {
            return it->second;
        }
        FontLocator::Match m = FontLocator::FindFor(cp, false);
        int id = LoadFace(m.file, m.faceIndex);
        // The locator's choice is checked against the face itself; one without the character
        // counts as no match.
        if (id >= 0 && !Has(id, cp)) {
            id = -1;
        }
        systemFallback[key] = id;
        return id;
    }

    // Gives the advance in em from unscaled font units: 1024 units in a 2048-unit face is 0.5. One
    // cached value thus serves all pixel sizes.
    float Advance(GlyphRef g)
    {
        FaceRecord* f = Face(g.face);
        if (!f) {
            return 0;
        }
        uint64_t key = (static_cast<uint64_t>(g.face) << 33) | (static_cast<uint64_t>(g.fauxBold) << 32) | g.index;
        if (auto it = advances.find(key); it != advances.end()) {
            return it->second;
        }
        FT_Fixed advance = 0;
        float em = 0;
        if (FT_Get_Advance(f->face, g.index, FT_LOAD_NO_SCALE, &advance) == 0) {
            em = static_cast<float>(advance) / f->unitsPerEm;
        }
        // Adds the same share of the em that Rasterize adds to the outline, so thickened letters
        // do not crowd each other.
        if (g.fauxBold) {
            em += kFauxBoldEm;
        }
        advances[key] = em;
        return em;
    }

    int SizeToMake(int face, int px)
    {
        if (atlases.count({face, px})) {
            return px;
        }
        Streak& s = streaks[{face, px}];
        if (s.lastFrame != frame) {
            // A gap of even one frame starts the count again at 1.
            s.frames = s.lastFrame + 1 == frame ? s.frames + 1 : 1;
            s.lastFrame = frame;
        }
        if (s.frames >= kSettleFrames) {
            return px;
        }
        // For 50 pixels the limit is 11 and the test is strict, so sizes from 40 to 60 qualify; if
        // none does, best stays at px.
        int best = px, bestDistance = px / 5 + 1;
        // The map orders keys by face and then size, so this visits just the sizes of one face.
        for (auto it = atlases.lower_bound({face, 0}); it != atlases.end() && it->first.first == face; ++it) {
            int d = std::abs(it->first.second - px);
            if (d < bestDistance) {
                best = it->first.second;
                bestDistance = d;
            }
        }
        return best;
    }

    AtlasRecord& AtlasFor(int face, int px)
    {
        AtlasRecord& a = atlases[{face, px}];
        if (!a.atlas) {
            // Short to start with: most sizes hold a label or two, and the atlas doubles as it fills
            // (taller first, which keeps every glyph where it was). At least 256 wide, so small
            // sizes place their glyphs where they always did and scaled small text filters alike.
            int width = std::clamp(NextPowerOfTwo(px * 2), 256, 1024);
            // At 20 pixels the width is 64 raised to 256, with height 32; at 200 pixels it is 512
            // by 64.
            a.atlas = std::make_unique<GlyphAtlas>(width, width / 8, 2048);
        }
        a.lastUsed = frame;
        return a;
    }

    // Returns the picture of a glyph, rasterizing it on first use, or null when it cannot be made
    // or placed. The picture may have another size than asked; its pixelSize tells the caller how
    // to scale. The pointer lives until its atlas is restarted or dropped, so do not keep it
    // across frames.
    const GlyphImage* Image(GlyphRef g, int px, float outline)
    {
        FaceRecord* f = Face(g.face);
        if (!f || px <= 0) {
            return nullptr;
        }
        px = std::min(px, kMaxPixelSize);
        int made = SizeToMake(g.face, px);
        outline *= static_cast<float>(made) / static_cast<float>(px);
        px = made;
        // Rounding to quarter pixels limits the number of variants: 1.3 becomes 5 quarters, or
        // 1.25. The radius is capped at the pixel size.
        int quarterPixels = std::clamp(static_cast<int>(std::lround(std::max(0.0f, outline) * 4)), 0, 4 * px);
        uint64_t key = static_cast<uint64_t>(g.index) | (static_cast<uint64_t>(g.fauxBold) << 32) |
                       (static_cast<uint64_t>(quarterPixels) << 33);
        AtlasRecord& a = AtlasFor(g.face, px);
        if (auto it = a.images.find(key); it != a.images.end()) {
            return &it->second;
        }
        GlyphImage image;
        image.pixelSize = px;
        std::vector<uint8_t> mask;
        int pitch = 0;
        if (!Rasterize(*f, g, px, quarterPixels / 4.0f, image, mask, pitch)) {
            return nullptr;
        }
        // Empty glyphs such as spaces take no atlas room, but are still cached below with no atlas
        // set.
        if (image.width > 0 && image.height > 0) {
            GlyphAtlas::Region region;
            if (!a.atlas->Insert(image.width, image.height, mask.data(), pitch, region)) {
                // Full at its largest: start the atlas over with what this frame still needs,
                // once a frame; if even that does not fit, the rest of the frame goes without.
                if (a.restartedFrame == frame) {
                    return nullptr;
                }
                a.restartedFrame = frame;
                a.atlas->Clear();
                a.images.clear();
                // Images handed out from this atlas before now are gone; the counter, read through
                // Restarts, lets a caller notice.
                ++restarts;
                if (!a.atlas->Insert(image.width, image.height, mask.data(), pitch, region)) {
                    return nullptr;
                }
            }
            image.atlas = a.atlas.get();
            image.region = region;
        }
        // The map keeps its elements in place when it grows, so earlier pointers survive this
        // insertion.
        return &(a.images[key] = image);
    }

    // Draws one glyph into a tightly packed 8-bit mask, top row first, and fills in its size and
    // its offset from the pen position. The glyph is a copy that must be released on each path
    // after FT_Get_Glyph.
    bool Rasterize(FaceRecord& f, GlyphRef g, int px, float outline, GlyphImage& image, std::vector<uint8_t>& mask,
                   int& pitch)
    {
        if (f.pixelSize != px) {
            if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px)) != 0) {
                return false;
            }
            f.pixelSize = px;
        }
        if (FT_Load_Glyph(f.face, g.index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
            return false;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(f.face->glyph, &glyph) != 0) {
            return false;
        }
        if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (g.fauxBold) {
                // FreeType outlines use 64 units per pixel: at 28 pixels the strength is 64, one
                // full pixel.
                auto strength = static_cast<FT_Pos>(std::lround(px * kFauxBoldEm * 64));
                FT_Outline_EmboldenXY(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, strength, strength);
            }
            if (outline > 0 && stroker) {
                FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(outline * 64)), FT_STROKER_LINECAP_ROUND,
                               FT_STROKER_LINEJOIN_ROUND, 0);
                // The outer border of every contour: the glyph grown by the radius, holes shrunk.
                FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            }
        }
        // The last argument frees the outline glyph once the bitmap replaces it. On failure the
        // old glyph remains and has to be freed here.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bm = bitmapGlyph->bitmap;
        image.width = static_cast<int>(bm.width);
        image.height = static_cast<int>(bm.rows);
        image.left = static_cast<float>(bitmapGlyph->left);
        // Distance from the baseline up to the lowest row: a top of 20 with 25 rows gives -5, a
        // glyph reaching below the baseline.
        image.bottom = static_cast<float>(bitmapGlyph->top - static_cast<int>(bm.rows));
        pitch = image.width;
        mask.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
        for (int row = 0; row < image.height; ++row) {
            // A negative pitch stores the bottom row first.
            int srcRow = bm.pitch >= 0 ? row : image.height - 1 - row;
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(srcRow) * std::abs(bm.pitch);
            uint8_t* dst = mask.data() + static_cast<std::ptrdiff_t>(row) * pitch;
            for (int x = 0; x < image.width; ++x) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // One bit per pixel, leftmost in the high bit; 255 or 0 brings it to the range
                    // of the grey masks.
                    dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                    dst[x] = static_cast<uint8_t>(src[x] * 255 / levels);
                }
            }
        }
        FT_Done_Glyph(glyph);
        return true;
    }

    // Advances the clock, then evicts. Dropping an atlas also frees its images, so this must run
    // before a frame fetches any.
    void BeginFrame()
    {
        ++frame;
        // True for a single frame: a change at frame 100 sweeps at frame 130, dropping atlases
        // last used at 100 or earlier. Another change in between starts the wait anew.
        const bool settled = sceneChangedFrame > 0 && frame == sceneChangedFrame + kSceneSettleFrames;
        for (auto it = atlases.begin(); it != atlases.end();) {
            if (it->second.lastUsed + kAtlasIdleFrames < frame ||
                (settled && it->second.lastUsed <= sceneChangedFrame)) {
                it = atlases.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = streaks.begin(); it != streaks.end();) {
            // A streak this old is already broken, so erasing it loses nothing and keeps the map
            // small.
            it = it->second.lastFrame + 2 < frame ? streaks.erase(it) : std::next(it);
        }
        // Over the limit, the atlas unused for longest goes first.
        while (atlases.size() > kMaxAtlases) {
            auto oldest = std::min_element(atlases.begin(), atlases.end(), [](const auto& a, const auto& b) {
                return a.second.lastUsed < b.second.lastUsed;
            });
            atlases.erase(oldest);
        }
    }
};

FontLibrary& FontLibrary::Main()
{
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : _impl(std::make_unique<Impl>())
{
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
FontLibrary::~FontLibrary() = default;

FontStyle FontLibrary::Resolve(const Font* font, bool bold)
{
    return _impl->Resolve(font, bold);
}

GlyphRef FontLibrary::Glyph(FontStyle style, char32_t codepoint)
{
    return _impl->Glyph(style, codepoint);
}

float FontLibrary::Advance(GlyphRef glyph)
{
    return _impl->Advance(glyph);
}

// Kerning between two glyphs in em, usually negative to pull them closer. Pairs from different
// faces, as at a fallback character, have none.
float FontLibrary::Kerning(GlyphRef left, GlyphRef right)
{
    if (left.face != right.face) {
        return 0;
    }
    FaceRecord* f = _impl->Face(left.face);
    if (!f || !f->kerning) {
        return 0;
    }
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(f->face, left.index, right.index, FT_KERNING_UNSCALED, &k) != 0) {
        return 0;
    }
    return static_cast<float>(k.x) / f->unitsPerEm;
}

FontMetrics FontLibrary::Metrics(int face)
{
    FontMetrics m;
    FaceRecord* f = _impl->Face(face);
    if (!f) {
        return m;
    }
    m.ascender = static_cast<float>(f->face->ascender) / f->unitsPerEm;
    m.descender = static_cast<float>(f->face->descender) / f->unitsPerEm;
    // FreeType's descender is normally negative, so the subtraction gives the full height; lines
    // never sit closer than that even if the font states less.
    m.lineHeight = std::max(static_cast<float>(f->face->height) / f->unitsPerEm, m.ascender - m.descender);
    return m;
}

std::string FontLibrary::FaceFile(int face) const
{
    FaceRecord* f = _impl->Face(face);
    return f ? f->file : std::string();
}

const GlyphImage* FontLibrary::Image(GlyphRef glyph, int pixelSize, float outlinePixels)
{
    return _impl->Image(glyph, pixelSize, outlinePixels);
}

// Rounds a wanted size to one worth an atlas. Above 48 it goes to the nearest multiple of 4: 49
// gives 48, 50 gives 52, 53 gives 52.
int FontLibrary::PixelSizeFor(float pixels)
{
    // Written as a negation so that NaN also ends up as 1.
    if (!(pixels > 1)) {
        return 1;
    }
    int px = static_cast<int>(std::lround(pixels));
    // Small text needs exact sizes to stay sharp; big text hides a step of a few percent.
    if (px > 48) {
        px = (px + 2) / 4 * 4;
    }
    return std::min(px, kMaxPixelSize);
}

void FontLibrary::BeginFrame()
{
    _impl->BeginFrame();
}

void FontLibrary::SceneChanged()
{
    _impl->sceneChangedFrame = _impl->frame;
}

void FontLibrary::Publish()
{
    for (auto& [key, a] : _impl->atlases) {
        a.atlas->Publish();
    }
}

uint64_t FontLibrary::Restarts() const
{
    return _impl->restarts;
}

int FontLibrary::AtlasCount() const
{
    return static_cast<int>(_impl->atlases.size());
}

// Forgets the logged messages too, so a font that still fails is reported again.
void FontLibrary::Clear()
{
    _impl->DropFaces();
    _impl->reported.clear();
}

} // namespace engine
