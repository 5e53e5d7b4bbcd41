#include "engine/render/gl/GLKeptPicture.h"

#include <cmath>

#include "engine/render/GLApi.h"

namespace engine {

namespace {

// A swap promises nothing about the back buffer's pixels afterwards (a driver may hand out
// another buffer, or an old one), so each frame drawn into the window leaves a stamp in the
// depth of its corner pixel, which nobody sees; the next frame finds it there only when the
// buffer is the one it drew.
float StampDepth(uint32_t n)
{
    return static_cast<float>(n % 4096 + 1) / 8192.0f;
}

} // namespace

bool GLKeptPicture::WindowKeptPicture() const
{
    if (_stamp == 0) {
        return false;
    }
    float depthThere = -1;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthThere);
    return std::fabs(depthThere - StampDepth(_stamp)) < 2e-5f;
}

void GLKeptPicture::StampWindow()
{
    ++_stamp;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glDepthMask(GL_TRUE);
    gl::ClearDepth(StampDepth(_stamp));
    glClear(GL_DEPTH_BUFFER_BIT);
    gl::ClearDepth(1.0f);
    glDisable(GL_SCISSOR_TEST);
}

bool GLKeptPicture::DrawsWhole(const RenderFrame& frame, bool keep, bool intoWindow, bool forceWhole)
{
    bool lost = intoWindow && !WindowKeptPicture();
    bool whole = !keep || lost || forceWhole;
    if (keep) {
        _damage.Update(frame, whole);
        whole = _damage.Full();
    } else {
        _damage.Invalidate();
    }
    return whole;
}

} // namespace engine
