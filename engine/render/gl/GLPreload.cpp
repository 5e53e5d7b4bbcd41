/*
 * Works through the preload queue within a time budget, uploading textures and drawing meshes into
 * a single scissored pixel. The scene pass supplies the program and material state, the batch
 * drawer makes the draw, and the pixel is cleared at the end.
 */
#include "engine/render/gl/GLPreload.h"

#include <chrono>

#include "engine/render/RenderPreload.h"

namespace engine {

namespace {

// Time each frame may spend on queued preloads.
constexpr int kPreloadMicroseconds = 6000;

} // namespace

void GLPreload::Run(const RenderFrame& frame, GLuint target)
{
    if (RenderPreload::Pending() == 0) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::microseconds(kPreloadMicroseconds);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    _scene.Begin();
    _batches.ForgetState();
    bool first = true;
    RenderPreload::Item item;
    // The time is checked first, so an item is not taken off the queue once the budget is spent.
    // One begun in time runs to its end: started at 5.9 ms and taking 3, it ends at 8.9.
    while (Clock::now() < deadline && RenderPreload::Take(item)) {
        if (item.texture) {
            _textures.For(item.texture);
            continue;
        }
        if (!item.mesh || !item.material || item.mesh->VertexCount() == 0) {
            continue;
        }
        GpuMesh* g = _meshes.For(item.mesh);
        // A blended item leaves the flag set, so the first opaque mesh still warms the shadow
        // program; target, viewport and scene program are then set again.
        if (first && !item.material->IsBlended()) {
            first = false;
            _shadow.WarmProgram(frame, *g);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, frame.width, frame.height);
            _scene.ForgetProgram();
        }
        const Material& m = *item.material;
        if (m.IsBlended()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _shadow.Map());
        glActiveTexture(GL_TEXTURE0);
        if (_scene.ApplyMaterial(frame, m, !m.unlit, _shadow.Map() != 0)) {
            _batches.DrawOnce(*g);
        }
    }
    glDisable(GL_BLEND);
    // The pixel goes back to the clear colour and depth the frame began with.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Must follow the clear, which would otherwise wipe the whole target.
    glDisable(GL_SCISSOR_TEST);
    _scene.Begin();
}

} // namespace engine
