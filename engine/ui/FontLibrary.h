#pragma once
// The fonts the interface draws with: FreeType faces found by file or by family (fontconfig),
// glyph lookup with fallback faces for letters a font lacks, metrics and kerning in em units,
// and the glyph pictures, rasterized on first use into one atlas per face and pixel size.
// Atlases grow as needed; one unused for a while is dropped, and a full one starts over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

// A face and how to draw it: the bold face when the family has one, else the regular face
// thickened by the rasterizer.
struct FontStyle {
    int face = -1;
    bool fauxBold = false;
    bool Valid() const { return face >= 0; }
};

// One glyph of one face; index 0 is the face's "missing glyph" box.
struct GlyphRef {
    int face = -1;
    uint32_t index = 0;
    bool fauxBold = false;
    bool operator==(const GlyphRef&) const = default;
};

// Vertical metrics in em units (multiply by the font size); the descender is below zero.
struct FontMetrics {
    float ascender = 0.8f;
    float descender = -0.2f;
    float lineHeight = 1.2f;
};

// A glyph picture: where it sits around the pen (pixels at its pixel size, from the pen on the
// baseline to the picture's lower-left corner) and where it is in its atlas. Valid for the frame.
struct GlyphImage {
    int pixelSize = 0; // the size it was made at, which may differ from the one asked for
    float left = 0, bottom = 0;
    int width = 0, height = 0;
    GlyphAtlas* atlas = nullptr; // null for a glyph without pixels (a space)
    GlyphAtlas::Region region;
};

class FontLibrary {
public:
    static FontLibrary& Main();
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face of a font (null: the default family), bold or regular. A family that is not
    // installed, or a file that does not load, falls back to a sans face with one error line.
    // Invalid only when the system has no font at all.
    FontStyle Resolve(const Font* font, bool bold);
    // The glyph that draws a code point: the style's face when it has one, else the first
    // fallback face (the stock fallback family, then any installed face) that does.
    GlyphRef Glyph(FontStyle style, char32_t codepoint);

    float Advance(GlyphRef glyph);
    // Kerning between two glyphs of the same face; 0 across faces or without kerning data.
    float Kerning(GlyphRef left, GlyphRef right);
    FontMetrics Metrics(int face);
    // The file a face came from (for messages and tests).
    std::string FaceFile(int face) const;

    // The glyph's picture at a pixel size, its outline grown by `outlinePixels` when above 0.
    // Null when it cannot be rasterized or the atlas is full this frame. A size that is new and
    // still changing from frame to frame (text in a scale animation) borrows the pictures of a
    // near size that has an atlas already; it gets its own once it has held for a few frames.
    const GlyphImage* Image(GlyphRef glyph, int pixelSize, float outlinePixels = 0);
    // The pixel sizes pictures are made at: exact while small, coarser steps above, capped
    // (larger text scales the capped pictures up).
    static int PixelSizeFor(float pixels);
    static constexpr int kMaxPixelSize = 256;

    // Frame bookkeeping for the renderer: BeginFrame drops atlases unused for long; Publish
    // hands changed atlases to the GPU. A full atlas that had to start over during the frame
    // bumps Restarts(), and pictures fetched before that are stale.
    void BeginFrame();
    void Publish();
    // A scene went: atlases that no label draws from in the next few frames go then, instead of
    // lingering until they have been idle for long (a loading screen's large title, say).
    void SceneChanged();
    uint64_t Restarts() const;
    int AtlasCount() const;
    // Forgets every face, glyph and atlas (tests).
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
