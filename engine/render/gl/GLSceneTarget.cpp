#include "engine/render/gl/GLSceneTarget.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Multisampling.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

// CRATE_SORT_FULL_REDRAW=1 draws every frame whole, to rule the kept picture out when a
// picture looks wrong.
bool FullRedrawForced()
{
    const char* v = std::getenv("CRATE_SORT_FULL_REDRAW");
    return v && std::string(v) == "1";
}

} // namespace

void GLSceneTarget::Init(bool softwareRasterizer, bool windowCanHoldScene, int windowSamples)
{
    _softwareRasterizer = softwareRasterizer;
    _windowCanHoldScene = windowCanHoldScene;
    _windowSamples = windowCanHoldScene && windowSamples > 1 ? windowSamples : 0;
}

bool GLSceneTarget::TakeRebuilt()
{
    bool rebuilt = _rebuilt;
    _rebuilt = false;
    return rebuilt;
}

// The framebuffer the scene is drawn into and then copied (or, multisampled, resolved) onto
// the window's: one of ours, which keeps the picture for the next frame's partial redraw
// whatever the window's buffers do; or the window's itself (0), where a software rasterizer
// saves the copy and the window has a depth buffer, or where the window's back buffer is
// multisampled (nothing can be copied onto that, and the window system resolves it when it
// presents, on a tiled GPU without a trip through memory).
GLuint GLSceneTarget::Ensure(int w, int h)
{
    _keepPicture = RenderSettings::partialRedraw && !FullRedrawForced();
    if (_windowSamples > 1) {
        _samples = _windowSamples;
        _rebuilt |= !_intoWindow;
        _intoWindow = true;
        ReleaseScene();
        return 0;
    }
    int wanted = Multisampling::Wanted(_softwareRasterizer);
    if (_maxSamples < 0) {
        glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    }
    wanted = wanted <= 1 ? 0 : std::min(wanted, static_cast<int>(_maxSamples));
    _samples = wanted;
    // A native overlay draws onto the window after us, over what the next frame would keep.
    bool window = _windowCanHoldScene && _keepPicture && wanted == 0 && !NativeOverlayShown();
    if (window != _intoWindow) {
        _intoWindow = window;
        _rebuilt = true;
    }
    if (_intoWindow) {
        ReleaseScene();
        return 0;
    }
    if (_fbo && w == _width && h == _height && wanted == _targetSamples) {
        return _fbo;
    }
    _rebuilt = true;
    if (!_fbo) {
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_color);
        glGenRenderbuffers(1, &_depth);
    }
    // Without multisampling the kept picture is a plain eight-bit colour target.
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, wanted ? gl::kSceneColorFormat : GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: the " + std::to_string(w) + "x" + std::to_string(h) + " scene framebuffer with " +
                   std::to_string(wanted) + " samples is incomplete");
    }
    _width = w;
    _height = h;
    _targetSamples = wanted;
    return _fbo;
}

bool GLSceneTarget::NativeOverlayShown()
{
    const std::vector<RenderOverlay*>& all = RenderOverlay::All();
    return std::any_of(all.begin(), all.end(), [](const RenderOverlay* o) { return o->DrawsNative(); });
}

void GLSceneTarget::ReleaseScene()
{
    if (_fbo) {
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
        glDeleteRenderbuffers(1, &_depth);
        _fbo = _color = _depth = 0;
        _width = _height = _targetSamples = 0;
    }
}

GLuint GLSceneTarget::Readable(GLuint source, int w, int h)
{
    const bool multisampled = source == 0 ? _windowSamples > 1 : _targetSamples > 0;
    if (!multisampled) {
        return source;
    }
    if (!_captureFbo || _captureWidth != w || _captureHeight != h) {
        if (!_captureFbo) {
            glGenFramebuffers(1, &_captureFbo);
            glGenRenderbuffers(1, &_captureColor);
        }
        // A resolve wants the format it resolves from: the scene's (the canvas's in the browser).
        glBindRenderbuffer(GL_RENDERBUFFER, _captureColor);
        glRenderbufferStorage(GL_RENDERBUFFER, gl::kSceneColorFormat, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, _captureFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _captureColor);
        _captureWidth = w;
        _captureHeight = h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _captureFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return _captureFbo;
}

size_t GLSceneTarget::Bytes() const
{
    const size_t samples = static_cast<size_t>(std::max(_targetSamples, 1));
    // Four bytes of colour and four of depth a sample.
    return static_cast<size_t>(_width) * static_cast<size_t>(_height) * samples * 8 +
           static_cast<size_t>(_captureWidth) * static_cast<size_t>(_captureHeight) * 4;
}

void GLSceneTarget::Release()
{
    ReleaseScene();
    glDeleteFramebuffers(1, &_captureFbo);
    glDeleteRenderbuffers(1, &_captureColor);
    _captureFbo = _captureColor = 0;
}

} // namespace engine
