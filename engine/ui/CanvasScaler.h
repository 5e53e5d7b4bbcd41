#pragma once
// Scales a canvas with the screen against a reference resolution, matching the width, the
// height or a blend of both (0 = width, 1 = height), so a layout made for 1080 × 1920 fits any screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;

    float ScaleFor(int screenWidth, int screenHeight) const;
};

} // namespace engine
