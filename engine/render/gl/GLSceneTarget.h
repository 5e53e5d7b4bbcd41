#pragma once
// Where the scene is drawn: the window itself where its back buffer is multisampled or, on a
// software rasterizer without multisampling, where it has a depth buffer; else a framebuffer of
// the renderer's own (multisampled when asked) that is copied or resolved onto the window's.
// Decides, per frame, whether the picture is kept from the last one.
// Private to engine/render.
#include <cstddef>

#include "engine/render/GLApi.h"

namespace engine {

class GLSceneTarget {
public:
    // `softwareRasterizer`: multisampling stays off unless asked for; `windowCanHoldScene`: the
    // window has a depth buffer the scene may be drawn into; `windowSamples`: its samples a pixel.
    void Init(bool softwareRasterizer, bool windowCanHoldScene, int windowSamples);
    // The framebuffer the frame is drawn into (0: the window's), made for the size now.
    GLuint Ensure(int w, int h);
    void Release();
    // What its framebuffers hold on the GPU.
    size_t Bytes() const;

    // Whether the picture is kept between frames, so only what changed is drawn again.
    bool KeepPicture() const { return _keepPicture; }
    // The scene is drawn straight into the window.
    bool IntoWindow() const { return _intoWindow; }
    // The window's back buffer is multisampled, and the scene always drawn into it.
    bool WindowMultisampled() const { return _windowSamples > 1; }
    // The target was made anew (or the scene moved between it and the window) since the last
    // call: what it held is gone.
    bool TakeRebuilt();
    // Samples per pixel asked for the last Ensure (0 without multisampling; -1 before any).
    int Samples() const { return _samples; }
    // A framebuffer `source`'s w x h picture can be read from: a multisampled target is first
    // resolved into a plain one of ours, since its samples cannot be read.
    GLuint Readable(GLuint source, int w, int h);

    // A native overlay draws onto the window after the frame.
    static bool NativeOverlayShown();

private:
    void ReleaseScene();

    bool _softwareRasterizer = false;
    bool _windowCanHoldScene = false;
    GLuint _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0, _targetSamples = 0, _samples = -1, _windowSamples = 0;
    GLint _maxSamples = -1;
    bool _keepPicture = false;
    bool _rebuilt = false;
    bool _intoWindow = false;
    GLuint _captureFbo = 0, _captureColor = 0;
    int _captureWidth = 0, _captureHeight = 0;
};

} // namespace engine
