#pragma once
// Pages of small sprites copied side by side into shared textures, so that images of different
// sprites draw from one texture and batch into one draw. Each picture keeps a border of its own
// edge pixels around it, so filtering and smaller mipmap levels never reach a neighbour.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteSheet {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 4;
    // Larger pictures, and ones that repeat or want unfiltered pixels, keep their own texture.
    static constexpr int kMaxPicture = 256;

    struct Placement {
        std::shared_ptr<const Texture2D> texture;
        Rect uv;
    };

    static bool Fits(const Texture2D& picture);
    // Copies the picture into a page; false when it does not belong in a sheet.
    bool Add(const Texture2D& picture, Placement& out);
    // A small opaque white area for plain-colour quads drawn with the sheet's texture.
    Placement White();
    int PageCount() const { return static_cast<int>(_pages.size()); }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Page {
        std::shared_ptr<Texture2D> texture;
        std::vector<Shelf> shelves;
        int top = 0;
    };
    bool Place(Page& page, int w, int h, int& x, int& y);

    std::vector<Page> _pages;
    bool _hasWhite = false;
    Placement _white;
};

} // namespace engine
