#include "engine/app/WindowSamples.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Multisampling.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// The page names the renderer under its WebGL (a GPU, or SwiftShader) from the context it made
// to see whether WebGL is there; without the page's word a context of a spare canvas says.
EM_JS(char*, CrateSortProbeRenderer, (), {
    var name = (typeof Module !== 'undefined' && Module.crateSortRenderer) || '';
    if (!name) {
        try {
            var gl = document.createElement('canvas').getContext('webgl2');
            var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
            name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
        } catch (e) {
            name = '';
        }
    }
    return allocateUTF8(String(name || ''));
});
// clang-format on
#endif

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
bool EnvIs(const char* name, std::initializer_list<const char*> values)
{
    const char* v = std::getenv(name);
    if (!v) {
        return false;
    }
    for (const char* value : values) {
        if (std::string(v) == value) {
            return true;
        }
    }
    return false;
}

// Mesa draws on the CPU when told to, or when there is no GPU device to open.
bool SoftwareExpected()
{
    if (EnvIs("LIBGL_ALWAYS_SOFTWARE", {"1", "true"}) || EnvIs("GALLIUM_DRIVER", {"llvmpipe", "softpipe", "swr"})) {
        return true;
    }
    std::error_code ec;
    bool device = std::filesystem::exists("/dev/nvidiactl", ec);
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        device = true;
    }
    return !device;
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
int WindowSamples::Expected()
{
    char* name = CrateSortProbeRenderer();
    const bool software = Multisampling::IsSoftwareRasterizer(name ? name : "");
    free(name);
    return Multisampling::Wanted(software);
}

bool WindowSamples::ContextIsSoftware()
{
    return false; // a canvas keeps the attributes its first context had
}
#else
int WindowSamples::Expected()
{
    return Multisampling::Wanted(SoftwareExpected());
}

bool WindowSamples::ContextIsSoftware()
{
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kRenderer = 0x1F01; // GL_RENDERER
    const unsigned char* name = getString ? getString(kRenderer) : nullptr;
    return name && Multisampling::IsSoftwareRasterizer(reinterpret_cast<const char*>(name));
}
#endif

} // namespace engine
