/*
 * Turns colliders into the numbers a rigid body needs: scaled half-sizes, each shape's pose
 * relative to the body, and the combined inertia of the parts.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {
constexpr float kMinExtent = 1e-4f;

// Extents are half-sizes, hence the 8: a unit box has 0.5 on each axis and volume 1. A sphere
// keeps its radius in x.
float Volume(const ShapePart& p)
{
    const Vector3& e = p.extents;
    return p.shape == ColliderShape::Sphere ? 4.18879f * e.x * e.x * e.x : 8 * e.x * e.y * e.z;
}

// Principal moments of one part in its own frame.
Vector3 OwnInertia(const ShapePart& p, float mass)
{
    const Vector3& e = p.extents;
    if (p.shape == ColliderShape::Sphere) {
        float i = 0.4f * mass * e.x * e.x;
        return {i, i, i};
    }
    // Squares of the full edges, (2e)^2. A unit cube of mass 6 gets 6 / 12 * (1 + 1) = 1 per axis.
    float x2 = 4 * e.x * e.x, y2 = 4 * e.y * e.y, z2 = 4 * e.z * e.z;
    return {mass / 12 * (y2 + z2), mass / 12 * (x2 + z2), mass / 12 * (x2 + y2)};
}
} // namespace

// Mirrored scales count by size. A sphere stays round by taking the largest axis: radius 0.5 at
// scale (1, 2, -3) gives 1.5.
Vector3 ShapeExtents(const Collider* collider, Vector3 lossyScale)
{
    Vector3 s{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    if (collider->Shape() == ColliderShape::Box) {
        Vector3 size = static_cast<const BoxCollider*>(collider)->Size();
        return {std::max(size.x * s.x * 0.5f, kMinExtent), std::max(size.y * s.y * 0.5f, kMinExtent),
                std::max(size.z * s.z * 0.5f, kMinExtent)};
    }
    float r = static_cast<const SphereCollider*>(collider)->Radius() * std::max({s.x, s.y, s.z});
    r = std::max(r, kMinExtent);
    return {r, r, r};
}

// Climbs from the collider to the body, applying scale, rotation, then offset at each level.
// Returns false, with the outputs untouched, if the body isn't an ancestor.
bool PoseInBody(const Collider* collider, const Transform* bodyTransform, Vector3& position, Quaternion& rotation)
{
    Vector3 p = collider->Center();
    Quaternion q = Quaternion::Identity();
    for (const Transform* t = collider->transform; t != bodyTransform; t = t->Parent()) {
        if (!t) {
            return false;
        }
        p = t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), p);
        q = t->LocalRotation() * q;
    }
    // The body's own scale is applied last: center (1, 0, 0) on an unrotated child at (0, 2, 0)
    // with scale 2 gives (2, 2, 0), and body scale 3 makes it (6, 6, 0).
    position = Vector3::Scale(bodyTransform->LossyScale(), p);
    rotation = q;
    return true;
}

Vector3 BodyInertia(const std::vector<ShapePart>& parts, float mass)
{
    // Without parts, the body turns like a unit cube: mass / 12 * (1 + 1).
    if (parts.empty()) {
        float i = mass / 6;
        return {i, i, i};
    }
    float volume = 0;
    for (const ShapePart& p : parts) {
        volume += Volume(p);
    }
    Vector3 total;
    for (const ShapePart& p : parts) {
        // Mass is split by volume, as if all parts had the same density.
        float share = volume > 0 ? mass * Volume(p) / volume : mass / static_cast<float>(parts.size());
        Vector3 own = OwnInertia(p, share);
        // Diagonal of R * diag(own) * R^T: row a of R is the a-th component of each turned axis.
        Vector3 ax = p.rotation * Vector3::Right(), ay = p.rotation * Vector3::Up(), az = p.rotation * Vector3{0, 0, 1};
        Vector3 turned{ax.x * ax.x * own.x + ay.x * ay.x * own.y + az.x * az.x * own.z,
                       ax.y * ax.y * own.x + ay.y * ay.y * own.y + az.y * az.y * own.z,
                       ax.z * ax.z * own.x + ay.z * ay.z * own.y + az.z * az.z * own.z};
        // Moved from the part's centre to the body's origin.
        Vector3 o = p.position;
        float o2 = o.SqrLength();
        // Parallel axis rule: a share of 3 at (0, 2, 0) adds (12, 0, 12).
        total += turned + Vector3{o2 - o.x * o.x, o2 - o.y * o.y, o2 - o.z * o.z} * share;
    }
    // The floor keeps each moment above zero, so it can be inverted.
    return {std::max(total.x, 1e-6f), std::max(total.y, 1e-6f), std::max(total.z, 1e-6f)};
}

} // namespace engine
