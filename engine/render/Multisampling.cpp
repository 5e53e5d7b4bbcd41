/*
 * Decides the sample count from the render settings, an environment override and whether drawing
 * runs on the CPU.
 */
#include "engine/render/Multisampling.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

// CRATE_SORT_MSAA=1 multisamples on a software rasterizer too, to see a GPU's path there.
bool Forced()
{
    const char* v = std::getenv("CRATE_SORT_MSAA");
    return v && std::string(v) == "1";
}

} // namespace

bool Multisampling::IsSoftwareRasterizer(const std::string& rendererName)
{
    // A case-sensitive search for part of the name, since drivers add further text around it.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SWR", "SwiftShader"}) {
        if (rendererName.find(soft) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int Multisampling::Wanted(bool softwareRasterizer)
{
    if (softwareRasterizer && !RenderSettings::antiAliasingOnSoftware && !Forced()) {
        return 0;
    }
    const int samples = std::max(RenderSettings::antiAliasing, 0);
    // One sample is the same as no multisampling, so 1 becomes 0 while 4 stays 4.
    return samples <= 1 ? 0 : samples;
}

} // namespace engine
