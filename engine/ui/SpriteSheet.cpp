/*
 * Packs pictures into shared square pages by shelves: strips stacked along a page's y axis, each
 * filled along x. Add tries the pages in order and opens a new one when none has room, then copies
 * the pixels with their border and uploads just that rectangle. Room once taken is not given back,
 * and White keeps one such placement for later calls.
 */
#include "engine/ui/SpriteSheet.h"

#include <algorithm>

namespace engine {

bool SpriteSheet::Fits(const Texture2D& p)
{
    return p.Width() <= kMaxPicture && p.Height() <= kMaxPicture && p.wrapMode == TextureWrapMode::Clamp &&
           p.filterMode == FilterMode::Bilinear;
}

bool SpriteSheet::Place(Page& page, int w, int h, int& x, int& y)
{
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves) {
        // The tightest shelf wins, and one over half again as tall is passed by to limit waste: h
        // = 40 takes shelves 40 to 60 high.
        if (s.height >= h && s.height <= h + h / 2 && s.used + w <= kPageSize && (!best || s.height < best->height)) {
            best = &s;
        }
    }
    if (!best && page.top + h <= kPageSize) {
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    if (!best) {
        return false;
    }
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

bool SpriteSheet::Add(const Texture2D& picture, Placement& out)
{
    if (!Fits(picture)) {
        return false;
    }
    const int pw = picture.Width(), ph = picture.Height();
    const int w = pw + 2 * kPadding, h = ph + 2 * kPadding;
    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& p : _pages) {
        if (Place(p, w, h, x, y)) {
            page = &p;
            break;
        }
    }
    if (!page) {
        Page p;
        p.texture = std::make_shared<Texture2D>(kPageSize, kPageSize, Color::Clear());
        p.texture->name = "SpriteSheet";
        _pages.push_back(std::move(p));
        page = &_pages.back();
        if (!Place(*page, w, h, x, y)) {
            return false;
        }
    }
    // The picture, with its edge pixels repeated into the padding.
    for (int ty = 0; ty < h; ++ty) {
        // Clamping repeats the edges: with ph = 32, rows 0 to 3 read picture row 0 and rows 36 to
        // 39 read row 31.
        int sy = std::clamp(ty - kPadding, 0, ph - 1);
        for (int tx = 0; tx < w; ++tx) {
            int sx = std::clamp(tx - kPadding, 0, pw - 1);
            page->texture->SetPixel(x + tx, y + ty, picture.GetPixel(sx, sy));
        }
    }
    // Only this rectangle goes to the GPU copy again (with the mipmap pixels above it).
    page->texture->ApplyRegion(x, y, w, h);
    const float size = kPageSize;
    out.texture = page->texture;
    out.uv = {(x + kPadding) / size, (y + kPadding) / size, pw / size, ph / size};
    return true;
}

SpriteSheet::Placement SpriteSheet::White()
{
    // The flag is set only after Add succeeds, so a failed attempt is tried again on the next
    // call.
    if (!_hasWhite) {
        Texture2D white(8, 8, Color::White());
        Placement p;
        if (Add(white, p)) {
            // The middle of the block, clear of any blending at its edges.
            p.uv = {p.uv.x + 2.0f / kPageSize, p.uv.y + 2.0f / kPageSize, 4.0f / kPageSize, 4.0f / kPageSize};
            _white = p;
            _hasWhite = true;
        }
    }
    return _white;
}

} // namespace engine
