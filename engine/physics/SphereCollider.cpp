/*
 * Stores a checked radius and reports a shape change only when the value really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void SphereCollider::SetRadius(float radius)
{
    // Zero is allowed; NaN needs the finite test because NaN < 0 is false.
    if (!std::isfinite(radius) || radius < 0) {
        Log::Error("SphereCollider radius must be finite and not negative: " + std::to_string(radius));
        return;
    }
    if (radius == _radius) {
        return;
    }
    _radius = radius;
    ShapeChanged();
}

} // namespace engine
