#pragma once
// The render pass of the frame: after LateUpdate it gathers the scene into a RenderFrame and
// hands it to a back end. Add it to the World to render; headless runs leave it out.
#include "engine/core/System.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class RenderSystem : public System {
public:
    explicit RenderSystem(RenderBackend& backend) : _backend(backend) {}

    void Render() override;
    // What the last Render() drew.
    const RenderFrame& LastFrame() const { return _frame; }
    // How long the last Render() took to work out its frame from the scene and to hand it to
    // the back end (with whatever the graphics driver does on this thread meanwhile), in seconds.
    struct Timing {
        double buildSeconds = 0;
        double drawSeconds = 0;
    };
    const Timing& LastTiming() const { return _timing; }
    RenderBackend& Backend() { return _backend; }

private:
    RenderBackend& _backend;
    RenderFrame _frame;
    Timing _timing;
};

} // namespace engine
