/*
 * Stores the pixels together with a version counter that tells the holder of a GPU copy what to
 * refresh. Apply raises the version and forgets the recorded rectangles, while ApplyRegion raises
 * it and records one. ChangedSince joins the records newer than the caller's version into a single
 * box. SetPixel changes only the bytes, so one of the two Apply calls must follow it.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t nextTextureId = 1;

// Clamps, scales and rounds to the nearest: 0.5 gives 127.5 and becomes 128, 1.2 becomes 255.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Texture2D::Texture2D(int width, int height, Color fill) : _id(nextTextureId++)
{
    Resize(width, height, fill);
}

// The copy takes a new id and starts at version 1 with no recorded rectangles, so it counts as a
// separate texture.
Texture2D::Texture2D(const Texture2D& o)
    : name(o.name), filterMode(o.filterMode), wrapMode(o.wrapMode), _width(o._width), _height(o._height),
      _pixels(o._pixels), _id(nextTextureId++)
{
}

Texture2D& Texture2D::operator=(const Texture2D& o)
{
    if (this != &o) {
        name = o.name;
        filterMode = o.filterMode;
        wrapMode = o.wrapMode;
        _width = o._width;
        _height = o._height;
        _pixels = o._pixels;
        // The id stays this texture's own, so the raised version is what shows the new content.
        Apply();
    }
    return *this;
}

void Texture2D::Resize(int width, int height, Color fill)
{
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        std::copy(c, c + 4, _pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Apply();
}

void Texture2D::SetPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    // In a texture 8 wide, pixel (3, 2) starts at byte (2 * 8 + 3) * 4 = 76.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    _pixels[i] = ToByte(c.r);
    _pixels[i + 1] = ToByte(c.g);
    _pixels[i + 2] = ToByte(c.b);
    _pixels[i + 3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color::Clear();
    }
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}

bool Texture2D::SetPixels32(std::vector<uint8_t> rgba)
{
    if (rgba.size() != _pixels.size()) {
        return false;
    }
    _pixels = std::move(rgba);
    Apply();
    return true;
}

} // namespace engine

namespace engine {

void Texture2D::ApplyRegion(int x, int y, int width, int height)
{
    ++_version;
    // A full history drops its oldest record, so a caller that has not seen that change must take
    // the whole picture.
    if (_regionCount == kRegionHistory) {
        std::copy(_regions + 1, _regions + kRegionHistory, _regions);
        --_regionCount;
    }
    _regions[_regionCount++] = {_version, x, y, width, height};
}

bool Texture2D::ChangedSince(uint64_t version, int& x, int& y, int& width, int& height) const
{
    x = y = width = height = 0;
    if (version >= _version) {
        return true;
    }
    // Every change after `version` must be a remembered rectangle.
    if (version < _fullVersion || _regionCount == 0 || _regions[0].version > version + 1) {
        // With records for versions 5 to 20, a caller at 4 gets a box, but one at 3 has missed
        // change 4 and ends here.
        return false;
    }
    // The box starts inside out and grows: (2, 2) sized 3 × 3 and (6, 1) sized 2 × 2 give (2, 1)
    // sized 6 × 4.
    int x0 = _width, y0 = _height, x1 = 0, y1 = 0;
    for (int i = 0; i < _regionCount; ++i) {
        const RegionChange& r = _regions[i];
        if (r.version <= version) {
            continue;
        }
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    // ApplyRegion stores rectangles unchecked, so the box is cut to the picture here. Clamping the
    // far edges from x0 and y0 keeps the size from going negative.
    x0 = std::clamp(x0, 0, _width);
    y0 = std::clamp(y0, 0, _height);
    x1 = std::clamp(x1, x0, _width);
    y1 = std::clamp(y1, y0, _height);
    x = x0;
    y = y0;
    width = x1 - x0;
    height = y1 - y0;
    return true;
}

} // namespace engine
