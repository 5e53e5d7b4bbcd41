#pragma once
// Draws a RenderFrame. The GL back end draws into the window's context; the null back end keeps
// the frame for inspection, so scenes render headless in tests.
#include <string>

#include "engine/core/Result.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string Name() const = 0;
    virtual void Draw(const RenderFrame& frame) = 0;
    // The last drawn frame's pixels, or why there are none.
    virtual Result<RgbaImage> ReadPixels() { return Error{"", "the " + Name() + " back end keeps no pixels"}; }
    // Waits until the GPU has finished the frame (for timing).
    virtual void Finish() {}
};

class NullRenderBackend : public RenderBackend {
public:
    std::string Name() const override { return "null"; }
    void Draw(const RenderFrame& frame) override
    {
        ++framesDrawn;
        drawCalls = frame.DrawCallCount();
    }
    int framesDrawn = 0;
    int drawCalls = 0; // of the last frame
};

} // namespace engine
