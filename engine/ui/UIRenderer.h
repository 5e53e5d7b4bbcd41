#pragma once
// Draws the interface: every frame, the enabled canvases (lowest sorting order first) and their
// graphics in order become 2D triangles of the render overlay. Images draw their sprite simple,
// nine-sliced or filled from the left, tinted by their colour; labels draw glyphs from FreeType
// atlases, the outline under the fill, with rich-text colours, sizes, bold and inline sprites.
// Rotated and scaled elements draw through their rectangle's true corners.
#include <memory>

#include "engine/render/RenderOverlay.h"

namespace engine {

class Canvas;
class FontLibrary;
class SpriteLibrary;

class UIRenderer : public RenderOverlay {
public:
    // An outline of width 1 is this part of the font's pixel size wide.
    static constexpr float kOutlineScale = 0.2f;

    explicit UIRenderer(SpriteLibrary& sprites, FontLibrary& fonts);
    UIRenderer();
    ~UIRenderer() override;

    // The renderer of the program's window, drawing from the main sprite and font libraries;
    // made and registered with the overlays on the first call.
    static UIRenderer& Install();

    void DrawOverlay(OverlayDrawList& list, int screenWidth, int screenHeight) override;

    struct Stats {
        int images = 0;
        int texts = 0;
        int glyphs = 0;  // glyph quads, outlines included
        int sprites = 0; // inline sprites
    };
    const Stats& LastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
