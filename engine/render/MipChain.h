#pragma once
// The smaller levels of an RGBA picture (4 bytes a pixel, rows from the bottom), each pixel the
// rounded mean of the 2 × 2 block above it, down to 1 × 1. Made on the CPU because a software
// rasterizer's own mipmap generation builds a shader and runs a pass per level, which costs far
// more than the arithmetic; a changed rectangle remakes only what lies under it.
#include <cstdint>
#include <vector>

namespace engine {

class MipChain {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    // A rectangle of a level, in its pixels.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Every level below the picture's own (none for a 1 × 1 picture).
    void Build(const uint8_t* base, int width, int height);
    // Remakes what the changed rectangle of the picture reaches in each level; `areas[i]` is
    // then the rectangle of level i + 1 that changed. The chain must have been built for a
    // picture of this size.
    void Update(const uint8_t* base, int width, int height, Area changed, std::vector<Area>& areas);

    const std::vector<Level>& Levels() const { return _levels; }
    bool Matches(int width, int height) const { return width == _width && height == _height && _width > 0; }
    void Clear();

private:
    static void Reduce(const uint8_t* src, int sw, int sh, Level& dst, Area area);

    int _width = 0, _height = 0;
    std::vector<Level> _levels;
};

} // namespace engine
