/*
 * Shrinks a picture level by level on the CPU, each level read from the one before it. Build sizes
 * and fills the whole chain, and Update follows a changed rectangle down through the same levels.
 * Both leave the averaging to Reduce, which writes one rectangle of one level.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

void MipChain::Reduce(const uint8_t* src, int sw, int sh, Level& dst, Area area)
{
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The clamp matters when the source is a single row: both indices become 0 and that row
        // counts twice.
        const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
        const uint8_t* row0 = src + static_cast<size_t>(y0) * sw * 4;
        const uint8_t* row1 = src + static_cast<size_t>(y1) * sw * 4;
        uint8_t* out = dst.rgba.data() + (static_cast<size_t>(y) * dst.width + area.x) * 4;
        // Where both pixels of the block lie inside the row, without the clamps: the bulk of it.
        const int inner = std::min(area.x + area.width, sw / 2);
        int x = area.x;
        for (; x < inner; ++x) {
            const uint8_t* a = row0 + 8 * x;
            const uint8_t* b = row1 + 8 * x;
            for (int c = 0; c < 4; ++c) {
                // Adding 2 before the shift rounds to nearest: a sum of 10 gives 3, a sum of 9
                // gives 2.
                out[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) >> 2);
            }
            out += 4;
        }
        for (; x < area.x + area.width; ++x) {
            const int x0 = std::min(2 * x, sw - 1) * 4, x1 = std::min(2 * x + 1, sw - 1) * 4;
            for (int c = 0; c < 4; ++c) {
                *out++ = static_cast<uint8_t>((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) >> 2);
            }
        }
    }
}

void MipChain::Build(const uint8_t* base, int width, int height)
{
    _width = width;
    _height = height;
    size_t count = 0;
    // A 5 × 3 picture counts two levels, 2 × 1 and 1 × 1.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        ++count;
    }
    // Sized before the loop, so the levels stay in place while src points into the previous one.
    _levels.resize(count);
    const uint8_t* src = base;
    int sw = width, sh = height;
    for (Level& level : _levels) {
        level.width = std::max(1, sw / 2);
        level.height = std::max(1, sh / 2);
        level.rgba.resize(static_cast<size_t>(level.width) * level.height * 4);
        Reduce(src, sw, sh, level, {0, 0, level.width, level.height});
        src = level.rgba.data();
        sw = level.width;
        sh = level.height;
    }
}

void MipChain::Update(const uint8_t* base, int width, int height, Area changed, std::vector<Area>& areas)
{
    areas.clear();
    const uint8_t* src = base;
    int sw = width, sh = height;
    int x0 = changed.x, y0 = changed.y, x1 = changed.x + changed.width, y1 = changed.y + changed.height;
    for (Level& level : _levels) {
        // The pixels whose 2 × 2 block holds a changed one.
        x0 = std::clamp(x0 / 2, 0, level.width);
        y0 = std::clamp(y0 / 2, 0, level.height);
        // The end is exclusive and rounds up. Changed columns 3 and 4 are the range 3 to 5, which
        // becomes 1 to 3, so blocks 1 and 2 are remade.
        x1 = std::clamp((x1 + 1) / 2, 0, level.width);
        y1 = std::clamp((y1 + 1) / 2, 0, level.height);
        Area area{x0, y0, x1 - x0, y1 - y0};
        Reduce(src, sw, sh, level, area);
        areas.push_back(area);
        src = level.rgba.data();
        sw = level.width;
        sh = level.height;
    }
}

void MipChain::Clear()
{
    // Zero sizes make Matches fail until the next Build.
    _width = _height = 0;
    _levels.clear();
    _levels.shrink_to_fit();
}

} // namespace engine
