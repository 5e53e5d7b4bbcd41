#pragma once
// The screen the game draws on: size in pixels, the safe area, orientation and the requested
// rendering resolution. The window sets these; headless runs and tests set them directly.
#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    static inline float dpi = 160;
    static inline ScreenOrientation orientation = ScreenOrientation::Portrait;
    // The safe area in pixels from the bottom-left; empty means the whole screen.
    static inline Rect safeArea{};

    static Rect SafeArea() { return safeArea.width > 0 ? safeArea : Rect{0, 0, float(width), float(height)}; }
    // Asks for a rendering resolution; the window honours it by rendering at that size.
    static void SetResolution(int w, int h)
    {
        requestedWidth = w;
        requestedHeight = h;
    }
    static inline int requestedWidth = 0;
    static inline int requestedHeight = 0;

    static void SetSize(int w, int h)
    {
        width = w;
        height = h;
        orientation = h >= w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    }
};

} // namespace engine
