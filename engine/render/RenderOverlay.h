#pragma once
// Screen-space drawing on top of the 3D scene (interface canvases, text, debug panels). Engine
// code registers a RenderOverlay; every rendered frame asks each one, in order, to fill a list
// of 2D triangles in screen pixels (bottom-left origin), which the back end draws after the
// scene. The list is built headless too, so what would be drawn can be tested.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct OverlayVertex {
    Vector2 position; // pixels from the bottom-left of the screen
    Vector2 uv;
    Color color;
};

// A run of triangles that share a texture and a clip rectangle: one draw in the back end.
struct OverlayCommand {
    std::shared_ptr<const Texture2D> texture; // null: plain colour
    bool clipped = false;                     // drawn only inside `clip`
    Rect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class OverlayDrawList {
public:
    // Adds triangles (three indices each, relative to the given vertices).
    void AddTriangles(const std::vector<OverlayVertex>& vertices, const std::vector<uint32_t>& indices,
                      std::shared_ptr<const Texture2D> texture = nullptr);
    // A rectangle, its texture coordinates spanning `uv` (bottom-left to top-right).
    void AddQuad(Rect rect, Color color, std::shared_ptr<const Texture2D> texture = nullptr,
                 Rect uv = Rect{0, 0, 1, 1});
    // Later additions are clipped to the rectangle until PopClip.
    void PushClip(Rect clip);
    void PopClip();
    void Clear();

    const std::vector<OverlayVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<OverlayCommand>& Commands() const { return _commands; }
    bool Empty() const { return _commands.empty(); }

private:
    OverlayCommand& CommandFor(const std::shared_ptr<const Texture2D>& texture);
    std::vector<OverlayVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<OverlayCommand> _commands;
    std::vector<Rect> _clips;
};

class RenderOverlay {
public:
    virtual ~RenderOverlay();
    // Overlays of lower order draw first (further back).
    virtual int OverlayOrder() const { return 0; }
    // Screen size in pixels; add what to draw this frame.
    virtual void DrawOverlay(OverlayDrawList& list, int screenWidth, int screenHeight) = 0;
    // Called by the GL back end after the list is drawn, with its context current, for code that
    // draws with GL itself (a debug panel library). Never called headless.
    virtual void DrawNative(int /*screenWidth*/, int /*screenHeight*/) {}
    // True for an overlay that overrides DrawNative: what it draws lands on the window after the
    // frame, so the back end must not keep the window's pixels as the next frame's picture.
    virtual bool DrawsNative() const { return false; }

    // Registration; an overlay removes itself when destroyed.
    static void Add(RenderOverlay* overlay);
    static void Remove(RenderOverlay* overlay);
    // Registered overlays by order, then registration; valid until the next call.
    static const std::vector<RenderOverlay*>& All();
};

} // namespace engine
