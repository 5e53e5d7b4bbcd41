#pragma once
// Exact ray tests against the two collider shapes, in world space. A ray that starts inside a
// shape does not hit it.
#include "engine/core/Math.h"

namespace engine {

struct RayShapeHit {
    float distance = 0;
    Vector3 normal;
};

bool RayBox(const Ray& ray, Vector3 centre, Quaternion rotation, Vector3 halfExtents, RayShapeHit& hit);
bool RaySphere(const Ray& ray, Vector3 centre, float radius, RayShapeHit& hit);

} // namespace engine
