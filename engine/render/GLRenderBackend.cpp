#include "engine/render/GLRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GLApi.h"
#include "engine/render/Multisampling.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderPreload.h"
#include "engine/render/gl/GLBatchDraw.h"
#include "engine/render/gl/GLKeptPicture.h"
#include "engine/render/gl/GLMeshCache.h"
#include "engine/render/gl/GLOverlayPass.h"
#include "engine/render/gl/GLPreload.h"
#include "engine/render/gl/GLPrograms.h"
#include "engine/render/gl/GLScenePass.h"
#include "engine/render/gl/GLSceneTarget.h"
#include "engine/render/gl/GLShadowMap.h"
#include "engine/render/gl/GLTextureCache.h"

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(char*, CrateSortWebGLRenderer, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : (gl ? gl.getParameter(gl.RENDERER) : "");
    return allocateUTF8(String(name || "WebGL"));
});
// clang-format on

std::string engine::gl::RendererName()
{
    char* name = CrateSortWebGLRenderer();
    std::string text = name ? name : "WebGL";
    free(name);
    return text;
}
#endif

namespace engine {

struct GLRenderBackend::Impl {
    bool ready = false;
    std::string renderer;
    bool softwareRasterizer = false;
    GLPrograms programs;
    GLMeshCache meshes;
    GLTextureCache textures;
    GLBatchDraw batches{meshes};
    GLShadowMap shadow{programs, batches};
    GLScenePass scene{programs, textures, batches};
    GLOverlayPass overlay{programs, textures, batches};
    GLPreload preload{meshes, textures, scene, shadow, batches};
    GLSceneTarget target;
    GLKeptPicture kept{programs};

    GLuint lastTarget = 0;
    // A native overlay drew onto the window after the picture: the frame as shown is there.
    bool nativeDrawn = false;
    // The last Draw left a new picture on the window, to be swapped.
    bool presented = false;
    // The next frame is drawn whole and presented, whatever changed.
    bool wholeAsked = false;
    // What the last frame handed to GL.
    GLRenderBackend::DrawStats drawn;
    int lastWidth = 0, lastHeight = 0;
    bool haveFrame = false;
    uint64_t frameCounter = 0;
    bool reportedError = false;

    ~Impl()
    {
        if (!ready) {
            return;
        }
        meshes.Release();
        textures.Release();
        batches.Release();
        overlay.Release();
        target.Release();
        kept.Release();
        shadow.Release();
        programs.Release();
    }

    // Clears and draws the whole picture, or only what lies in `areas`: each of them is
    // cleared, then every batch that reaches into any is drawn once per area it reaches.
    void DrawPicture(const RenderFrame& frame, GLuint into, bool shadows,
                     const std::vector<FrameDamage::PixelRect>* areas)
    {
        glViewport(0, 0, frame.width, frame.height);
        glDepthMask(GL_TRUE);
        if (areas) {
            glEnable(GL_SCISSOR_TEST);
            batches.ForgetState();
            for (const FrameDamage::PixelRect& r : *areas) {
                batches.SetScissor(r);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
        } else {
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene.NewPicture();
            preload.Run(frame, into);
        }
        if (frame.hasCamera) {
            scene.Draw(frame, shadows, shadow.Map(), kept.Damage(), areas);
            glFrontFace(GL_CCW);
        }
        overlay.Draw(frame, kept.Damage(), areas); // sets its own scissor per command
    }

    // Resolves onto the window's framebuffer, which the window swaps afterwards, and lets the
    // native overlays draw over it.
    void Present(const RenderFrame& frame, GLuint from)
    {
        if (from != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        lastTarget = from;

        for (RenderOverlay* o : RenderOverlay::All()) {
            o->DrawNative(frame.width, frame.height);
        }
        nativeDrawn = GLSceneTarget::NativeOverlayShown();
        lastWidth = frame.width;
        lastHeight = frame.height;
        haveFrame = true;
    }

    void ReportFrameError()
    {
        GLenum err = gl::kCheckErrorsEachFrame ? glGetError() : GL_NO_ERROR;
        if (err != GL_NO_ERROR && !reportedError) {
            reportedError = true;
            Log::Error("GL: error " + std::to_string(err) + " while drawing a frame");
        }
    }
};

// Makes no GL calls, so the backend can be created before there is a context; Init is where one is
// first needed.
GLRenderBackend::GLRenderBackend() : _impl(std::make_unique<Impl>())
{
}

// Defaulted here and not in the class, because Impl has to be a complete type where its owner
// destroys it.
GLRenderBackend::~GLRenderBackend() = default;

bool GLRenderBackend::Rebuild()
{
    // The lost context took its objects with it; deleting their names now would only raise errors.
    _impl->ready = false;
    _impl = std::make_unique<Impl>();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return Init();
}

bool GLRenderBackend::Init()
{
    Impl& s = *_impl;
    if (Result<void> supported = gl::ContextSupported(); !supported) {
        Log::Error("GL: " + supported.Message());
        return false;
    }
    s.renderer = gl::RendererName();
    s.softwareRasterizer = Multisampling::IsSoftwareRasterizer(s.renderer);
    if (s.softwareRasterizer) {
        Log::Debug("GL: software rasterizer (" + s.renderer + "); multisampling off unless asked for");
    }
    // A multisampled back buffer takes the scene as it is, resolved by the window system when it
    // presents. A plain one is drawn into only by a software rasterizer, which keeps its picture
    // there (a GPU would stall on the check of the window's pixels).
    const int windowSamples = gl::WindowSamples();
    const bool windowCanHoldScene = (s.softwareRasterizer || windowSamples > 1) && gl::WindowDepthBits() >= 24;
    s.target.Init(s.softwareRasterizer, windowCanHoldScene, windowSamples);
    Log::Debug(!windowCanHoldScene ? "GL: the scene is drawn into a framebuffer of its own and copied onto the window"
               : windowSamples > 1 ? "GL: the scene is drawn into the window's multisampled back buffer"
                                   : "GL: the scene is drawn into the window, only what changed");
    if (!s.programs.Build()) {
        return false;
    }
    s.textures.Init(gl::HasTextureStorage());
    s.batches.Init();
    s.overlay.Init();
    s.kept.Init(s.softwareRasterizer);
    if (windowCanHoldScene) {
        Log::Debug(s.kept.AgeKnown() ? "GL: the window system tells the back buffer's age"
                                     : "GL: no buffer age; the kept picture is checked by a stamp in colour and depth");
    }
    // Both full-screen buffers are made now, at start-up, and the overlay's program warmed.
    GLint window[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, window); // a new context's viewport is its window's size
    const GLuint into = window[2] > 0 && window[3] > 0 ? s.target.Ensure(window[2], window[3]) : 0;
    s.overlay.Warm(into, window[2], window[3]);
    s.ready = true;
    return true;
}

std::string GLRenderBackend::Name() const
{
    return "GL (" + _impl->renderer + ")";
}

void GLRenderBackend::Upload(const std::shared_ptr<const Texture2D>& texture)
{
    if (_impl->ready && texture) {
        _impl->textures.For(texture);
    }
}

GLRenderBackend::DrawStats GLRenderBackend::LastDrawStats() const
{
    return _impl->drawn;
}

size_t GLRenderBackend::GpuBytes() const
{
    const Impl& s = *_impl;
    return s.target.Bytes() + s.shadow.Bytes() + s.textures.Bytes() + s.meshes.Bytes() + s.batches.Bytes();
}

int GLRenderBackend::Samples() const
{
    return std::max(_impl->target.Samples(), 0);
}

void GLRenderBackend::Draw(const RenderFrame& frame)
{
    Impl& s = *_impl;
    s.presented = false;
    if (!s.ready || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    if (++s.frameCounter % 120 == 0) {
        s.meshes.ReleaseUnused();
        s.textures.ReleaseUnused();
    }
    s.batches.BeginFrame();
    GLuint into = s.target.Ensure(frame.width, frame.height);
    s.batches.UploadInstances(frame);

    bool shadows = frame.hasCamera && frame.light.enabled && frame.light.shadows && !frame.shadowCasters.empty();
    // A redrawn shadow map changes only where the casters' shadows fell and fall now, which
    // the damage covers.
    if (shadows) {
        s.shadow.Draw(frame);
    }
    // With a kept picture only what changed since the last frame is cleared and drawn again;
    // a preload draws into the target, so that frame is drawn whole.
    const bool rebuilt = s.target.TakeRebuilt() || s.wholeAsked;
    s.wholeAsked = false;
    const bool keep = (into != 0 || s.target.IntoWindow()) && s.target.KeepPicture();
    // A native overlay drew over the last picture in the window (a multisampled one holds the
    // scene with the overlay on).
    const bool overdrawn = s.target.IntoWindow() && GLSceneTarget::NativeOverlayShown();
    const bool whole =
        s.kept.DrawsWhole(frame, keep, s.target.IntoWindow(), rebuilt || overdrawn || RenderPreload::Pending() > 0);
    // Nothing changed: the picture on show is this frame's already, and the window keeps
    // showing it without a swap (a native overlay draws every frame, so it is presented).
    if (!whole && s.kept.Damage().Rects().empty() && !GLSceneTarget::NativeOverlayShown()) {
        s.drawn = s.batches.Drawing();
        s.ReportFrameError();
        return;
    }
    s.overlay.Upload(frame);

    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, frame.width, frame.height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    s.DrawPicture(frame, into, shadows, whole ? nullptr : &s.kept.Damage().Rects());
    glDisable(GL_SCISSOR_TEST);
    if (s.target.IntoWindow()) {
        s.kept.StampWindow();
    }

    s.Present(frame, into);
    s.presented = true;
    s.drawn = s.batches.Drawing();
    s.ReportFrameError();
}

bool GLRenderBackend::Presented() const
{
    return _impl->presented;
}

void GLRenderBackend::RedrawWhole()
{
    _impl->wholeAsked = true;
}

Result<RgbaImage> GLRenderBackend::ReadPixels()
{
    Impl& s = *_impl;
    if (!s.haveFrame) {
        return Error{"", "no frame has been drawn"};
    }
    int w = s.lastWidth, h = s.lastHeight;
    // The scene target holds the picture as shown, unless a native overlay drew over it on the
    // window.
    GLuint source = s.target.Readable(s.nativeDrawn ? 0 : s.lastTarget, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    RgbaImage out(w, h);
    std::vector<uint8_t> rows(out.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; images from the top. The picture is opaque as shown.
    size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rowBytes], &rows[static_cast<size_t>(h - 1 - y) * rowBytes],
                    rowBytes);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        return Error{"", "GL error " + std::to_string(err) + " while reading the frame back"};
    }
    return out;
}

// Blocks until the GPU has completed all the commands given so far.
void GLRenderBackend::Finish()
{
    if (_impl->ready) {
        glFinish();
    }
}

void GLRenderBackend::ClearScreen(Color color, int width, int height)
{
    _impl->kept.Forget(); // the window may have held the kept picture
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace engine
