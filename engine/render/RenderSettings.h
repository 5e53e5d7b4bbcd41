#pragma once
// Scene-wide look and quality of rendering: background colour, the soft ambient light and the
// anti-aliasing and shadow map sizes.
#include "engine/core/Math.h"

namespace engine {

struct RenderSettings {
    // Fills the screen before anything is drawn.
    static inline Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Ambient light from above and from below; normals in between mix the two.
    static inline Color ambientSkyColor{0.36f, 0.38f, 0.44f, 1};
    static inline Color ambientGroundColor{0.20f, 0.19f, 0.18f, 1};
    // Samples per pixel of multisample anti-aliasing; 0 or 1 turns it off. The GL back end
    // takes the nearest count the driver offers.
    static inline int antiAliasing = 4;
    // On a software rasterizer multisampling costs several times the whole scene, so it stays
    // off there unless asked for (the environment's CRATE_SORT_MSAA=1 asks too).
    static inline bool antiAliasingOnSoftware = false;
    // The back end keeps the last picture and draws again only the parts of the screen that
    // changed; off, every frame is drawn whole.
    static inline bool partialRedraw = true;
    // Width and height of the shadow map in texels.
    static inline int shadowMapSize = 1024;
    // Shadows are cast only within this distance of the camera (world units).
    static inline float shadowDistance = 60;
    // Renderers whose bounds are smaller than this (radius, world units) cast no shadow: small
    // things add little to the picture and much to the shadow pass.
    static inline float shadowCasterMinRadius = 0;

    static void Reset()
    {
        backgroundColor = {0.19f, 0.30f, 0.47f, 1};
        ambientSkyColor = {0.36f, 0.38f, 0.44f, 1};
        ambientGroundColor = {0.20f, 0.19f, 0.18f, 1};
        antiAliasing = 4;
        antiAliasingOnSoftware = false;
        partialRedraw = true;
        shadowMapSize = 1024;
        shadowDistance = 60;
        shadowCasterMinRadius = 0;
    }
};

} // namespace engine
