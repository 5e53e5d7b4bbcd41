#pragma once
// Widens or narrows the 3D camera's vertical field of view with the screen's aspect ratio, so a
// board framed for the reference resolution stays framed on other screens.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class CameraAdjuster : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;
    float baseFOV = 33.5f;
    engine::Vector2 referenceResolution{1920, 1080};

    void Start() override;
    void AdjustFOV();
};
