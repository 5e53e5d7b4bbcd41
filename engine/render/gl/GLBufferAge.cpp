#include "engine/render/gl/GLBufferAge.h"

#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#include <epoxy/glx.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// The page's canvas is presented and then cleared: a frame finds nothing of the last one.
bool GLBufferAge::Init()
{
    return false;
}

int GLBufferAge::Age() const
{
    return 0;
}
#else
bool GLBufferAge::Init()
{
    _api = Api::Unknown;
    // EGL first (Wayland, the offscreen driver, X11 through EGL): asking GLX on a context that is
    // not GLX's would load the X11 GL library for nothing.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        EGLDisplay display = eglGetCurrentDisplay();
        if (display != EGL_NO_DISPLAY && epoxy_has_egl_extension(display, "EGL_EXT_buffer_age")) {
            _api = Api::Egl;
        }
        return Known();
    }
    Display* display = glXGetCurrentDisplay();
    if (display && glXGetCurrentDrawable() != 0 &&
        epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_EXT_buffer_age")) {
        _api = Api::Glx;
    }
    return Known();
}

int GLBufferAge::Age() const
{
    if (_api == Api::Egl) {
        EGLint age = 0;
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        return eglQuerySurface(display, surface, EGL_BUFFER_AGE_EXT, &age) == EGL_TRUE ? age : 0;
    }
    if (_api == Api::Glx) {
        unsigned int age = 0;
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_BACK_BUFFER_AGE_EXT, &age);
        return static_cast<int>(age);
    }
    return 0;
}
#endif

} // namespace engine
