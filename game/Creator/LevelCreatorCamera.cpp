/*
 * Fits an orthographic camera to the level creator's grid. Frame() first picks the part of the
 * screen to draw in, then derives the view's half height from the grid's size and that rectangle's
 * aspect, and last places the camera relative to the grid container. The rectangle has to be set
 * before its aspect is read.
 */
#include "game/Creator/LevelCreatorCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include "game/Board/BoardTemplates.h"
#include "game/Creator/LevelCreator.h"
#include "game/Creator/LevelCreatorPanel.h"
#include "game/Level/LevelData.h"

using engine::Vector3;

namespace {
// Height of a box above its platform, for what the tilted view shows beyond the board's depth.
constexpr float kBoxHeight = 0.6f;
} // namespace

void LevelCreatorCamera::Frame()
{
    auto* cam = GetComponent<engine::Camera>();
    LevelCreator* c = creator.Get();
    if (!cam || !c) {
        return;
    }
    const auto screenWidth = static_cast<float>(engine::Screen::width);
    const auto screenHeight = static_cast<float>(engine::Screen::height);
    const float panel = LevelCreatorPanel::kWidth;
    // On a narrow screen the board takes it whole and the panel floats over it.
    cam->pixelRect =
        screenWidth >= 2 * panel ? engine::Rect{panel, 0, screenWidth - panel, screenHeight} : engine::Rect{};

    int32_t cols = 0, rows = 0;
    if (!LevelData::GridDimensions(c->gridSize, cols, rows)) {
        return;
    }
    const float pitch = kPitch * engine::kDeg2Rad;
    const float width = static_cast<float>(cols) * BoardTemplates::kSlotSpacing;
    const float depth = static_cast<float>(rows) * BoardTemplates::kSlotSpacing;
    // Tilted by 78 degrees, the depth shrinks to about 0.98 of itself, and a box's front adds 0.6
    // * 0.21, about 0.12.
    const float seenHeight = depth * std::sin(pitch) + kBoxHeight * std::cos(pitch);
    const engine::Rect rect = cam->PixelRect();
    const float aspect = rect.height > 0 ? rect.width / rect.height : 1;
    cam->orthographic = true;
    // orthographicSize is half the view's height, so the width is halved and divided by the
    // aspect: 6 units across at aspect 0.5 need 6.
    cam->orthographicSize = std::max(seenHeight / 2, width / 2 / aspect) + kMargin;

    Vector3 target = c->gridContainer ? c->gridContainer->transform->Position() : Vector3();
    Vector3 position = target + Vector3(0, std::sin(pitch), std::cos(pitch)) * kDistance;
    transform->SetPositionAndRotation(position, engine::Quaternion::LookRotation(target - position));
}
