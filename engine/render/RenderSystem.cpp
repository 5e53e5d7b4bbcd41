/*
 * Refills the same frame object at the current screen size, then draws it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Screen.h"

namespace engine {

void RenderSystem::Render()
{
    BuildRenderFrame(Screen::width, Screen::height, _frame);
    _backend.Draw(_frame);
}

} // namespace engine
