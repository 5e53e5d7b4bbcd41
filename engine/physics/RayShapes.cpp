/*
 * Finds where a ray first enters a rotated box or a sphere, giving the distance and the outward
 * normal in world space. Both tests write the hit only on success, so a caller's earlier result
 * survives a miss. Neither limits the distance; that is left to the caller.
 */
#include "engine/physics/RayShapes.h"

#include <cmath>
#include <limits>

namespace engine {

bool RayBox(const Ray& ray, Vector3 centre, Quaternion rotation, Vector3 halfExtents, RayShapeHit& hit)
{
    // Slabs in the box's frame; the face crossed last on the way in gives the normal.
    Quaternion inv = rotation.Inverse();
    Vector3 o = inv * (ray.origin - centre);
    Vector3 d = inv * ray.direction;
    const float origin[3] = {o.x, o.y, o.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float half[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this slab: dividing would give infinity or NaN, so the start alone decides,
        // and a start within sets no limit.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < -half[i] || origin[i] > half[i]) {
                return false;
            }
            continue;
        }
        float t1 = (-half[i] - origin[i]) / dir[i];
        float t2 = (half[i] - origin[i]) / dir[i];
        float lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
        if (lo > enter) {
            enter = lo;
            axis = i;
        }
        exit = std::fmin(exit, hi);
    }
    // A negative enter means the start is inside or the box lies behind. With half-size 1, a ray
    // from x = -5 along +x gets enter 4, exit 6 and normal -x.
    if (axis < 0 || enter > exit || enter < 0) {
        return false;
    }
    float local[3] = {0, 0, 0};
    local[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    hit.distance = enter;
    hit.normal = rotation * Vector3{local[0], local[1], local[2]};
    return true;
}

bool RaySphere(const Ray& ray, Vector3 centre, float radius, RayShapeHit& hit)
{
    Vector3 oc = ray.origin - centre;
    float b = Vector3::Dot(oc, ray.direction);
    float c = oc.SqrLength() - radius * radius;
    // Needs a unit direction, since the quadratic omits its squared length. Head-on from 5 units
    // at radius 1: b = -5, c = 24, disc = 1, t = 4.
    float disc = b * b - c;
    if (c < 0 || disc < 0) {
        return false;
    }
    float t = -b - std::sqrt(disc);
    if (t < 0) {
        return false;
    }
    hit.distance = t;
    hit.normal = (ray.GetPoint(t) - centre) / radius;
    return true;
}

} // namespace engine
