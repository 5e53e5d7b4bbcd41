#include "game/Board/DragAim.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include "game/Board/Grid.h"

using engine::Vector3;

std::optional<Vector3> DragAim::BoardPoint(const engine::Camera& camera, engine::Vector2 screen, float boardY)
{
    engine::Ray ray = camera.ScreenPointToRay(screen);
    // A ray that never comes down to the plane (a pointer above the horizon) aims nowhere.
    if (ray.direction.y > -1e-4f) {
        return std::nullopt;
    }
    float distance = (boardY - ray.origin.y) / ray.direction.y;
    if (distance < 0) {
        return std::nullopt;
    }
    return ray.GetPoint(distance);
}

Vector3 DragAim::Lifted(Vector3 resting)
{
    // The board lies towards -z from the shelf.
    return Vector3(resting.x, kLiftHeight, resting.z - kLiftTowardsBoard);
}

Vector3 DragAim::HeldOver(Vector3 boardPoint)
{
    return Vector3(boardPoint.x, boardPoint.y + kHeldHeight, boardPoint.z);
}

float DragAim::BoardHeight()
{
    Grid* grid = Grid::Instance();
    return grid ? grid->transform->Position().y : 0.0f;
}
