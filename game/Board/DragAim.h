#pragma once
// Where a dragged box is held: straight above the board point that the pointer's camera ray meets,
// so the slot below the box (the one that takes it) is the slot under the finger.
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class DragAim {
public:
    // Height of a held box's base above the board: above the lift's height, so that the box
    // stands clear of the finger on screen and the lit slot shows below it.
    static constexpr float kHeldHeight = 0.9f;

    // Where the camera ray through the screen point meets the level plane at height `boardY`;
    // none when the ray runs along or away from that plane.
    static std::optional<engine::Vector3> BoardPoint(const engine::Camera& camera, engine::Vector2 screen,
                                                     float boardY);
    // A pressed box rises this high and this far towards the board, so that on the screen it
    // stands clearly above its shelf place while it waits for a tap on a slot.
    static constexpr float kLiftHeight = 0.9f;
    static constexpr float kLiftTowardsBoard = 0.3f;
    // Where a pressed box at `resting` is lifted to.
    static engine::Vector3 Lifted(engine::Vector3 resting);
    // The held box's position over a board point.
    static engine::Vector3 HeldOver(engine::Vector3 boardPoint);
    // The height of the board's slot tops in the running level (0 without a board).
    static float BoardHeight();
};
