#pragma once
// The OpenGL 3.3 back end: draws a RenderFrame into the context current on this thread
// (made by the window): the shadow map first, then opaque batches, blended batches and the
// overlay, straight into the window's back buffer where that is multisampled (a GPU's) or, on
// a software rasterizer without multisampling, where it has depth; else into a framebuffer of
// its own (multisampled when asked) that is copied or resolved onto the window's. The window
// then swaps, when the frame presented anything. The last picture is kept where it is known to
// be there, so that only what changed is drawn again, and a frame where nothing changed draws
// nothing. Every batch is one instanced draw.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture2D;

class GLRenderBackend : public RenderBackend {
public:
    GLRenderBackend();
    ~GLRenderBackend() override;
    GLRenderBackend(const GLRenderBackend&) = delete;
    GLRenderBackend& operator=(const GLRenderBackend&) = delete;

    // Checks the context and builds the shaders; false with one error line when it cannot.
    bool Init();
    // Starts again on a context that lost every object it held (a browser's WebGL context lost
    // and given back): nothing of the old objects is deleted, the shaders are built anew and
    // every mesh and texture is uploaded again as frames draw them; the next frame is drawn whole.
    bool Rebuild();

    std::string Name() const override;
    void Draw(const RenderFrame& frame) override;
    // Pixels of the last drawn frame, overlay included; call it before the window swaps.
    Result<RgbaImage> ReadPixels() override;
    void Finish() override;

    // Fills the window's framebuffer with one colour and nothing else: the cheapest frame there
    // is, the baseline that frame costs are measured against. The next frame is drawn whole.
    void ClearScreen(Color color, int width, int height);
    // Puts a texture on the GPU now, outside any frame: a start-up takes the interface's sheet
    // before its first frame, which then only draws from it.
    void Upload(const std::shared_ptr<const Texture2D>& texture);
    // Whether the last Draw left a new picture on the window for it to swap: a frame that would
    // show what is on show already draws and presents nothing, and the window keeps showing it.
    bool Presented() const;
    // The next frame is drawn whole and presented (the window's pixels were lost, say when it
    // was uncovered).
    void RedrawWhole();
    // Samples per pixel in use (0 without multisampling); known after the first Draw.
    int Samples() const;

    // What the last Draw handed to GL, the shadow map, a preload, every redrawn rectangle and
    // the overlay included (a frame's batches are drawn once per rectangle that they reach).
    struct DrawStats {
        int draws = 0;
        int64_t triangles = 0;
    };
    DrawStats LastDrawStats() const;
    // Bytes the renderer holds on the GPU: its framebuffers, shadow map, textures, meshes and
    // instance buffer (not the window's own buffers).
    size_t GpuBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
