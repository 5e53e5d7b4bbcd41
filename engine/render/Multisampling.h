#pragma once
// How many samples a pixel of the scene gets: what the render settings ask, off on a software
// rasterizer (where it costs several times the whole scene) unless asked for there too. The
// window asks for its back buffer by this before its context exists, the renderer after.
#include <string>

namespace engine {

struct Multisampling {
    // Whether the GL renderer named so rasterizes on the CPU.
    static bool IsSoftwareRasterizer(const std::string& rendererName);
    // Samples per pixel wanted (0 for none) on a software rasterizer or a GPU.
    static int Wanted(bool softwareRasterizer);
};

} // namespace engine
