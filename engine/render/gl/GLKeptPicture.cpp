#include "engine/render/gl/GLKeptPicture.h"

#include <cmath>

namespace engine {

namespace {

// The stamp's colour bits: one in each of red, green and blue of this many pixels of the
// bottom row, which hold the frame's number (32 bits) whole.
constexpr int kStampPixels = 11;

// Its depth: that of the corner pixel, which nobody sees.
float StampDepth(uint32_t n)
{
    return static_cast<float>(n % 4096 + 1) / 8192.0f;
}

} // namespace

void GLKeptPicture::Init(bool stampAllowed)
{
    _stampAllowed = stampAllowed;
    _age.Init();
    if (!gl::kBrowser) {
        glGenVertexArrays(1, &_stampVao);
    }
}

void GLKeptPicture::Release()
{
    glDeleteVertexArrays(1, &_stampVao);
    _stampVao = 0;
}

bool GLKeptPicture::WindowKeptPicture() const
{
    if (_stamp == 0) {
        return false;
    }
    // Only the window system knows which buffer a swap handed back; lacking its word, the
    // buffer must show the last frame's stamp in colour and in depth, since swap chains may
    // exchange colour buffers around one depth buffer, and a depth buffer may be lost alone.
    // Where reading the stamp back would stall a GPU, a buffer of unknown age is not kept.
    if (_age.Known()) {
        return _age.Age() == 1;
    }
    return _stampAllowed && StampFound();
}

bool GLKeptPicture::StampFound() const
{
    uint8_t colour[kStampPixels * 4] = {};
    float depthThere = -1;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kStampPixels, 1, GL_RGBA, GL_UNSIGNED_BYTE, colour);
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthThere);
    uint64_t found = 0;
    for (int i = 0; i < kStampPixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            found |= static_cast<uint64_t>(colour[i * 4 + c] & 1u) << (3 * i + c);
        }
    }
    return static_cast<uint32_t>(found) == _stamp && std::fabs(depthThere - StampDepth(_stamp)) < 2e-5f;
}

void GLKeptPicture::StampWindow()
{
    if (++_stamp == 0) {
        _stamp = 1;
    }
    if (_age.Known() || !_stampAllowed) {
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glDepthMask(GL_TRUE);
    gl::ClearDepth(StampDepth(_stamp));
    glClear(GL_DEPTH_BUFFER_BIT);
    gl::ClearDepth(1.0f);
    StampColour();
    glDisable(GL_SCISSOR_TEST);
}

// The lowest colour bits of the stamp's pixels: cleared, then set to the frame's number.
void GLKeptPicture::StampColour()
{
    glScissor(0, 0, kStampPixels, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glUseProgram(_programs.stamp.id);
    glUniform1ui(_programs.stamp.U(kUStamp), _stamp);
    glBindVertexArray(_stampVao);
    gl::SetLogicOp(gl::LogicOp::And);
    glUniform1i(_programs.stamp.U(kUStampPass), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gl::SetLogicOp(gl::LogicOp::Or);
    glUniform1i(_programs.stamp.U(kUStampPass), 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gl::SetLogicOp(gl::LogicOp::Off);
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool GLKeptPicture::DrawsWhole(const RenderFrame& frame, bool keep, bool intoWindow, bool forceWhole)
{
    if (!keep) {
        _damage.Invalidate();
        return true;
    }
    if (intoWindow && !_age.Known() && !_stampAllowed) {
        // The window's buffer is never known to hold the last picture: a frame that changed
        // anything is drawn whole, and only whether it changed is worked out.
        const bool changed = _damage.ChangedSinceLast(frame);
        return changed || forceWhole;
    }
    _damage.Update(frame, forceWhole);
    if (_damage.Full() || _damage.Rects().empty()) {
        // Nothing changed: the window shows this picture already, whatever its back buffer holds.
        return _damage.Full();
    }
    if (intoWindow && !WindowKeptPicture()) {
        _damage.DamageAll();
        return true;
    }
    return false;
}

} // namespace engine
