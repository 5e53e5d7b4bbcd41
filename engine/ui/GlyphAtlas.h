#pragma once
// Packs glyph pictures into one texture (white, coverage in alpha) so that text of one face and
// pixel size draws from a single texture. Rows of glyphs of alike height share a shelf; when no
// shelf has room the texture doubles, up to a limit, keeping every glyph where it was.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GlyphAtlas {
public:
    // A packed picture, in texture pixels from the bottom-left.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };

    GlyphAtlas(int width = 256, int height = 128, int maxSize = 2048);

    // Copies a coverage mask (one byte a pixel, rows top first, `pitch` bytes apart) into free
    // space. False when it does not fit even at the largest size; the atlas is unchanged then.
    bool Insert(int width, int height, const uint8_t* coverage, int pitch, Region& out);
    // Forgets every glyph; the texture keeps its size.
    void Clear();

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    int Width() const { return _texture->Width(); }
    int Height() const { return _texture->Height(); }
    // Texture coordinates of a region at the current size.
    Rect UV(const Region& r) const;
    // Hands pixels changed since the last call to the GPU copy (one upload per frame at most).
    void Publish();
    bool Changed() const { return _changed; }

    // Empty pixels kept around each glyph so filtering never picks up a neighbour.
    static constexpr int kPadding = 2;

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    bool Place(int w, int h, Region& out);
    bool Grow();

    std::shared_ptr<Texture2D> _texture;
    std::vector<Shelf> _shelves;
    int _top = 0; // first row above the last shelf
    int _maxSize;
    bool _changed = false;
    bool _wholeChanged = false;                                 // grown or cleared since the last Publish
    int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0; // new glyphs since then
};

} // namespace engine
