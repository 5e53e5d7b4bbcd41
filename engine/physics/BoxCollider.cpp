/*
 * Checks and stores a box's size, raising the shape revision only on a real change.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void BoxCollider::SetSize(Vector3 size)
{
    // Zero is allowed, since ShapeExtents later lifts flat sides to a minimum; NaN fails isfinite.
    auto valid = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!valid(size.x) || !valid(size.y) || !valid(size.z)) {
        Log::Error("BoxCollider size must be finite and not negative: (" + std::to_string(size.x) + ", " +
                   std::to_string(size.y) + ", " + std::to_string(size.z) + ")");
        return;
    }
    if (size == _size) {
        return;
    }
    _size = size;
    ShapeChanged();
}

} // namespace engine
