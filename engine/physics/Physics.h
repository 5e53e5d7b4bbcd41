#pragma once
// Scene queries and world settings of the rigid-body physics.
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The nearest enabled collider (triggers included) on a layer of the mask along the ray, within
    // maxDistance. Sees transforms moved since the last physics step; a ray starting inside a
    // collider does not hit it.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kAll);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kAll)
    {
        return Raycast(Ray{origin, direction.Normalized()}, hit, maxDistance, layerMask);
    }
    static Vector3 gravity;
    // Whether bodies on two layers collide (both ways); every pair does by default.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Back to the default gravity and a matrix in which every pair of layers collides.
    static void ResetSettings();
};

} // namespace engine
