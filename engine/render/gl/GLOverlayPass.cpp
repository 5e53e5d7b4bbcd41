/*
 * Draws the interface as indexed triangles from one vertex array whose buffers are refilled from
 * the frame's overlay list. Init must come first, and Upload must run before Draw with the same
 * frame, since Draw takes only the commands from the list and expects vertices and indices on the
 * GPU. Draw goes through the commands in list order, narrows each one's clip to the damaged area
 * through ClipOf, and sets scissor rectangles through the shared batch drawer. Warm borrows the
 * same buffers for a throwaway quad, which the next non-empty Upload replaces.
 */
#include "engine/render/gl/GLOverlayPass.h"

#include <algorithm>
#include <cstddef>

namespace engine {

// The vertex array records the attribute pointers and the index buffer binding, so later uploads
// replace only the data and draws bind just this one object.
void GLOverlayPass::Init()
{
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
}

void GLOverlayPass::Release()
{
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    // GL ignores name 0 on deletion, so a second Release does nothing.
    _vao = _vbo = _ibo = 0;
}

void GLOverlayPass::Upload(const RenderFrame& frame)
{
    const OverlayDrawList& list = frame.overlay;
    if (list.Empty()) {
        return;
    }
    // Bound first so that binding the index buffer below does not alter some other vertex array.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(OverlayVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// Origin and size are cut to whole pixels separately: x 10.7 with width 20.5 gives 10 to 30, and
// an area from 20 to 25 then narrows that to 20 to 25. A negative size counts as zero, which makes
// the result empty. Without an area, a command's own clip is not limited to the screen.
bool GLOverlayPass::ClipOf(const RenderFrame& frame, const OverlayCommand& c, const FrameDamage::PixelRect* area,
                           FrameDamage::PixelRect& out)
{
    out = {0, 0, frame.width, frame.height};
    if (c.clipped) {
        out.x0 = static_cast<int>(c.clip.x);
        out.y0 = static_cast<int>(c.clip.y);
        out.x1 = out.x0 + static_cast<int>(std::max(0.0f, c.clip.width));
        out.y1 = out.y0 + static_cast<int>(std::max(0.0f, c.clip.height));
    }
    if (area) {
        out.x0 = std::max(out.x0, area->x0);
        out.y0 = std::max(out.y0, area->y0);
        out.x1 = std::min(out.x1, area->x1);
        out.y1 = std::min(out.y1, area->y1);
    }
    return out.x1 > out.x0 && out.y1 > out.y0;
}

void GLOverlayPass::Draw(const RenderFrame& frame, const FrameDamage& damage,
                         const std::vector<FrameDamage::PixelRect>* areas)
{
    const OverlayDrawList& list = frame.overlay;
    if (list.Empty()) {
        return;
    }
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: a source alpha of 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_programs.overlay.id);
    glUniform2f(_programs.overlay.U(kUScreen), static_cast<float>(frame.width), static_cast<float>(frame.height));
    glUniform1i(_programs.overlay.U(kUTexture), 0);
    glBindVertexArray(_vao);
    glActiveTexture(GL_TEXTURE0);
    // This pass binds its own vertex array and turns culling off directly, so what the batch
    // drawer remembers no longer holds.
    _batches.ForgetState();
    // With areas, the scissor test must already be on when Draw is called: the loop then takes it
    // as enabled and never turns it on itself.
    bool scissored = areas != nullptr;
    GLuint bound = 0;
    const size_t runs = areas ? areas->size() : 1;
    // Commands are the outer loop so that later ones blend over earlier ones and a texture stays
    // bound across the areas.
    for (size_t i = 0; i < list.Commands().size(); ++i) {
        const OverlayCommand& c = list.Commands()[i];
        for (size_t a = 0; a < runs; ++a) {
            const FrameDamage::PixelRect* area = areas ? &(*areas)[a] : nullptr;
            if (area && !damage.CommandTouches(i, *area)) {
                continue;
            }
            FrameDamage::PixelRect clip;
            if (!ClipOf(frame, c, area, clip)) {
                continue;
            }
            if (c.clipped || area) {
                if (!scissored) {
                    glEnable(GL_SCISSOR_TEST);
                    scissored = true;
                }
                _batches.SetScissor(clip);
            } else if (scissored) {
                glDisable(GL_SCISSOR_TEST);
                scissored = false;
            }
            if (GLuint texture = _textures.For(c.texture); texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6
            // means 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
            _batches.Count(static_cast<GLsizei>(c.indexCount), 1);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Needs Init to have run, and erases the whole target.
void GLOverlayPass::Warm(GLuint target, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t pixels[2 * 2 * 4] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The 1 x 1 level completes the mipmap chain of a 2 x 2 texture; without it the mipmapped
    // filter below would find the texture incomplete.
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const OverlayVertex quad[4] = {{{0, 0}, {0, 0}, Color::Clear()},
                                   {{1, 0}, {1, 0}, Color::Clear()},
                                   {{1, 1}, {1, 1}, Color::Clear()},
                                   {{0, 1}, {0, 1}, Color::Clear()}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_programs.overlay.id);
    glUniform2f(_programs.overlay.U(kUScreen), 1, 1);
    glUniform1i(_programs.overlay.U(kUTexture), 0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
    // Scissoring also limits clears and blits, so it goes off before both; otherwise they would
    // reach a single pixel.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Target 0 is the window itself, so there is nothing to copy.
    if (target != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteTextures(1, &texture);
    // Waits until GL has carried out the work, so its cost falls here and not in a later frame.
    glFinish();
}

} // namespace engine
