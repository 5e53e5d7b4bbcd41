/*
 * Rebuilds one kept frame from the scene, then draws it, timing both stages with a steady clock.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>

#include "engine/core/Screen.h"

namespace engine {

void RenderSystem::Render()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    BuildRenderFrame(Screen::width, Screen::height, _frame);
    // Ends the build time and starts the draw time, leaving no gap between.
    const Clock::time_point built = Clock::now();
    _backend.Draw(_frame);
    // Stored only after drawing, so code running inside Draw still reads the previous frame's
    // timing.
    _timing.buildSeconds = std::chrono::duration<double>(built - start).count();
    _timing.drawSeconds = std::chrono::duration<double>(Clock::now() - built).count();
}

} // namespace engine
