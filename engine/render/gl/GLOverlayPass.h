#pragma once
// Draws the frame's interface overlay over the scene: its vertices go up once a frame, then
// one draw per command, each clipped to its own rectangle (and to a damaged one). Private to
// engine/render.
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLBatchDraw.h"
#include "engine/render/gl/GLPrograms.h"
#include "engine/render/gl/GLTextureCache.h"

namespace engine {

class GLOverlayPass {
public:
    GLOverlayPass(GLPrograms& programs, GLTextureCache& textures, GLBatchDraw& batches)
        : _programs(programs), _textures(textures), _batches(batches)
    {
    }

    void Init();
    void Release();
    void Upload(const RenderFrame& frame);
    // Draws the uploaded overlay; with `areas`, nothing outside them, each command's texture
    // bound once for all of them.
    void Draw(const RenderFrame& frame, const FrameDamage& damage, const std::vector<FrameDamage::PixelRect>* areas);
    // Draws one interface quad into a single pixel of `target` (cleared again after) with a
    // small texture set up as the interface's are, then copies the target, `width` x `height`,
    // onto the window, so the software rasterizer builds the overlay shader and the copy for
    // those formats now, at start-up, and not inside the first frame (tens of milliseconds at
    // 1080 x 1920).
    void Warm(GLuint target, int width, int height);

private:
    // The command's own clip within `area` (the whole screen without either); false when empty.
    static bool ClipOf(const RenderFrame& frame, const OverlayCommand& c, const FrameDamage::PixelRect* area,
                       FrameDamage::PixelRect& out);

    GLPrograms& _programs;
    GLTextureCache& _textures;
    GLBatchDraw& _batches;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
};

} // namespace engine
