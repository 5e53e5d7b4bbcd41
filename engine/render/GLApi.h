#pragma once
// The OpenGL the renderer is built on, and what differs between its two homes: desktop OpenGL
// 3.3 core through libepoxy, or OpenGL ES 3.0 (WebGL 2) in the browser. The shaders are
// written once in GLSL 330 core; ShaderText turns a source into the dialect of the context.
// Private to engine/render.
#include <cstdlib>
#include <string>

#include "engine/core/Result.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#ifdef __EMSCRIPTEN__
// WebGL 2 is OpenGL ES 3.0, which the browser guarantees once the context exists.
inline Result<void> ContextSupported()
{
    return {};
}

// GLSL ES wants its own version line and default precisions; the rest of our 330 core
// sources reads the same in 300 es.
inline std::string ShaderText(const std::string& source)
{
    static const std::string desktop = "#version 330 core\n";
    static const std::string es = "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    if (source.compare(0, desktop.size(), desktop) == 0) {
        return es + source.substr(desktop.size());
    }
    return source;
}

// The browser names its own renderer in GL_RENDERER; the one underneath (a GPU, or a software
// rasterizer such as SwiftShader) is behind a WebGL extension. Defined in GLRenderBackend.cpp: the
// page script behind it may exist in one object file only.
std::string RendererName();

// The canvas has no alpha channel, and a multisampled buffer resolves only onto a like format.
constexpr GLenum kSceneColorFormat = GL_RGB8;

// ES has no glDrawBuffer.
inline void DrawNoColorBuffer()
{
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
}

// ES takes a 24-bit depth texture only as unsigned integers.
constexpr GLenum kDepthTextureType = GL_UNSIGNED_INT;

// Asking the browser for GL errors waits for the GPU process: a stall of milliseconds, so the
// web build never asks once per frame.
constexpr bool kCheckErrorsEachFrame = false;

// Textures whose levels are allocated at once (glTexStorage2D): core in ES 3.
inline bool HasTextureStorage()
{
    return true;
}

// A plain canvas is made without a depth buffer, a multisampled one with one.
inline int WindowDepthBits()
{
    GLint bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

// ES clears depth with a float only.
inline void ClearDepth(float depth)
{
    glClearDepthf(depth);
}

constexpr bool kBrowser = true;

// ES has no logical operations on colour; nothing in the browser asks for them.
enum class LogicOp { Off, And, Or };
inline void SetLogicOp(LogicOp)
{
}
#else
inline Result<void> ContextSupported()
{
    if (epoxy_gl_version() >= 33 && epoxy_is_desktop_gl() != 0) {
        return {};
    }
    const std::string offered = std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return Error{"", "OpenGL 3.3 or newer is needed; the context offers " + offered};
}

inline std::string ShaderText(const std::string& source)
{
    return source;
}

inline std::string RendererName()
{
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "unknown";
}

constexpr GLenum kSceneColorFormat = GL_RGBA8;

inline void DrawNoColorBuffer()
{
    glDrawBuffer(GL_NONE);
}

constexpr GLenum kDepthTextureType = GL_FLOAT;
constexpr bool kCheckErrorsEachFrame = true;

// Textures whose levels are allocated at once (glTexStorage2D): core from 4.2, else an extension.
inline bool HasTextureStorage()
{
    return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}

inline void ClearDepth(float depth)
{
    glClearDepth(depth);
}

constexpr bool kBrowser = false;

// Logical operations of the colour drawn with the colour there (AND, OR), or plain drawing.
enum class LogicOp { Off, And, Or };
inline void SetLogicOp(LogicOp op)
{
    if (op == LogicOp::Off) {
        glDisable(GL_COLOR_LOGIC_OP);
        return;
    }
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(op == LogicOp::And ? GL_AND : GL_OR);
}

inline int WindowDepthBits()
{
    GLint bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    return glGetError() == GL_NO_ERROR ? bits : 0;
}
#endif

// Samples per pixel of the window's own back buffer (0: not multisampled).
inline int WindowSamples()
{
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

} // namespace engine::gl
