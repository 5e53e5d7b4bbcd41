/*
 * Sets the camera's vertical field of view once, at start.
 */
#include "game/Board/CameraAdjuster.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

using namespace engine;

void CameraAdjuster::Start()
{
    if (!mainCamera) {
        mainCamera = Camera::Main();
    }
    AdjustFOV();
}

void CameraAdjuster::AdjustFOV()
{
    if (!mainCamera || Screen::height <= 0) {
        return;
    }
    float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    // A narrower screen gets a wider angle: 4:3 gives 33.5 * 1.778 / 1.333, about 44.7 degrees,
    // and the clamp bounds extreme shapes.
    float fov = baseFOV * ((referenceResolution.x / referenceResolution.y) / aspect);
    mainCamera->fieldOfView = std::clamp(fov, 25.0f, 90.0f);
}
