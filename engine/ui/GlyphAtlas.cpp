#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

namespace engine {

namespace {
constexpr Color kEmpty{1, 1, 1, 0};
} // namespace

GlyphAtlas::GlyphAtlas(int width, int height, int maxSize)
    : _texture(std::make_shared<Texture2D>(width, height, kEmpty)), _maxSize(std::max({maxSize, width, height}))
{
    _texture->name = "GlyphAtlas";
}

bool GlyphAtlas::Place(int w, int h, Region& out)
{
    // The lowest shelf tall enough, but not so tall that small glyphs waste a big row.
    Shelf* best = nullptr;
    for (Shelf& s : _shelves) {
        if (s.height >= h && s.height <= h + h / 3 + 2 && s.used + w <= Width() && (!best || s.height < best->height)) {
            best = &s;
        }
    }
    if (!best && _top + h <= Height() && w <= Width()) {
        _shelves.push_back({_top, h, 0});
        _top += h;
        best = &_shelves.back();
    }
    if (!best) {
        return false;
    }
    out = {best->used, best->y, w, h};
    best->used += w;
    return true;
}

bool GlyphAtlas::Grow()
{
    int w = Width(), h = Height();
    int nw = w, nh = h;
    if (h < w) {
        nh = h * 2;
    } else {
        nw = w * 2;
    }
    if (nw > _maxSize || nh > _maxSize) {
        return false;
    }
    // Rows count from the bottom, so copying row by row keeps every region's pixels in place.
    std::vector<uint8_t> old = _texture->Pixels32();
    _texture->Resize(nw, nh, kEmpty);
    std::vector<uint8_t> grown = _texture->Pixels32();
    for (int y = 0; y < h; ++y) {
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4,
                    grown.begin() + static_cast<std::ptrdiff_t>(y) * nw * 4);
    }
    _texture->SetPixels32(std::move(grown));
    _changed = true;
    _wholeChanged = true;
    return true;
}

bool GlyphAtlas::Insert(int width, int height, const uint8_t* coverage, int pitch, Region& out)
{
    if (width <= 0 || height <= 0) {
        out = {};
        return true;
    }
    int w = width + 2 * kPadding, h = height + 2 * kPadding;
    Region slot;
    while (!Place(w, h, slot)) {
        if (!Grow()) {
            return false;
        }
    }
    out = {slot.x + kPadding, slot.y + kPadding, width, height};
    for (int row = 0; row < height; ++row) {
        // The mask's first row is its top; the texture's first row is its bottom.
        const uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
        int y = out.y + height - 1 - row;
        for (int x = 0; x < width; ++x) {
            _texture->SetPixel(out.x + x, y, Color(1, 1, 1, src[x] / 255.0f));
        }
    }
    int x1 = std::max(_dirtyX1, out.x + width), y1 = std::max(_dirtyY1, out.y + height);
    _dirtyX0 = _changed ? std::min(_dirtyX0, out.x) : out.x;
    _dirtyY0 = _changed ? std::min(_dirtyY0, out.y) : out.y;
    _dirtyX1 = _changed ? x1 : out.x + width;
    _dirtyY1 = _changed ? y1 : out.y + height;
    _changed = true;
    return true;
}

void GlyphAtlas::Clear()
{
    _shelves.clear();
    _top = 0;
    _texture->Resize(Width(), Height(), kEmpty);
    _changed = true;
    _wholeChanged = true;
}

Rect GlyphAtlas::UV(const Region& r) const
{
    float w = static_cast<float>(Width()), h = static_cast<float>(Height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

void GlyphAtlas::Publish()
{
    if (!_changed) {
        return;
    }
    // New glyphs alone go up as the rectangle around them; a grown or cleared atlas goes whole.
    if (_wholeChanged) {
        _texture->Apply();
    } else {
        _texture->ApplyRegion(_dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0, _dirtyY1 - _dirtyY0);
    }
    _changed = false;
    _wholeChanged = false;
}

} // namespace engine
