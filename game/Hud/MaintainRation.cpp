#include "game/Hud/MaintainRation.h"

#include <cmath>

#include "engine/core/Screen.h"

using namespace engine;

void MaintainAspectRation::AdjustScreenSize()
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    float width = targetAspect * static_cast<float>(Screen::height);
    Screen::SetResolution(static_cast<int>(std::nearbyint(width)), Screen::height);
}
