#pragma once
// Sizes, poses and mass properties of collider shapes, as the physics world builds its bodies
// from them.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Transform;

// Half extents of a box, or the radius of a sphere (in all three), after the object's scale.
// Never below a tiny minimum, so a zero scale still makes a valid shape.
Vector3 ShapeExtents(const Collider* collider, Vector3 lossyScale);

// Pose of the collider's centre in the unscaled frame of the body's object, from local values
// only (so it does not wobble with the body's world pose); false when the collider is not
// below that object.
bool PoseInBody(const Collider* collider, const Transform* bodyTransform, Vector3& position, Quaternion& rotation);

struct ShapePart {
    ColliderShape shape;
    Vector3 extents;
    Vector3 position; // in the body's frame
    Quaternion rotation;
};

// Diagonal inertia about the body's origin of `mass` spread over the parts by volume (a unit
// cube when there are none); products of inertia are dropped.
Vector3 BodyInertia(const std::vector<ShapePart>& parts, float mass);

} // namespace engine
