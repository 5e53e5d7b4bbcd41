#pragma once
// An RGBA image with 8 bits per channel for materials, sprites and glyph atlases. Row 0 is the
// bottom row, as texture coordinates count from the bottom-left. Changes reach the GPU after
// Apply().
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture2D {
public:
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // A texture of the given size filled with one colour; sizes below 1 become 1.
    Texture2D(int width, int height, Color fill = Color::White());
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D& other);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Out-of-range coordinates are ignored by SetPixel and read as clear by GetPixel.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Four bytes per pixel, rows from the bottom; false when the size does not match.
    bool SetPixels32(std::vector<uint8_t> rgba);
    const std::vector<uint8_t>& Pixels32() const { return _pixels; }
    void Resize(int width, int height, Color fill = Color::Clear());

    // Marks the pixels changed; the GPU copy refreshes before the next draw that uses them.
    void Apply()
    {
        _fullVersion = ++_version;
        _regionCount = 0;
    }
    // Marks only this rectangle changed, so the GPU copy can take just that part.
    void ApplyRegion(int x, int y, int width, int height);
    // The rectangle holding every change made after `version`, when only rectangles changed since
    // (an empty one when nothing did); false when the whole picture must be taken again.
    bool ChangedSince(uint64_t version, int& x, int& y, int& width, int& height) const;
    uint64_t Version() const { return _version; }
    uint64_t Id() const { return _id; }

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
    uint64_t _id;
    struct RegionChange {
        uint64_t version;
        int x, y, width, height;
    };
    static constexpr int kRegionHistory = 16;
    RegionChange _regions[kRegionHistory] = {};
    int _regionCount = 0;      // the latest changes after _fullVersion, oldest first
    uint64_t _fullVersion = 1; // the last change of the whole picture
};

} // namespace engine
