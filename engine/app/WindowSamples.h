#pragma once
// Whether the window's own back buffer is multisampled: on a GPU (and in the browser) the scene
// is drawn straight into it, which the window system resolves when it presents, so no target of
// the renderer's own is drawn into, resolved and copied; a software rasterizer gets a plain one.
// The buffer is chosen before the context that would name the rasterizer exists, so it goes by
// what the system offers, and the window checks the guess once its context is current.
namespace engine {

struct WindowSamples {
    // Samples per pixel to ask the window for (0: none).
    static int Expected();
    // The context current now draws on a software rasterizer (false where it cannot say).
    static bool ContextIsSoftware();
};

} // namespace engine
