#pragma once
// Base of the shapes that take part in contacts and raycasts. A collider under an object with a
// Rigidbody (on it or on a parent) is part of that body's shape; otherwise it is static and
// follows its transform. Disabling it takes it out of contacts and queries.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;

enum class ColliderShape { Box, Sphere };

class Collider : public Component {
public:
    ~Collider() override;

    // Offset of the shape's centre in the object's local space.
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    // A trigger collides with nothing but is still found by raycasts.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // The body this collider is part of, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    ColliderShape Shape() const { return _shape; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(ColliderShape shape) : _shape(shape) {}
    void ShapeChanged() { ++_revision; }

private:
    friend class PhysicsWorld;
    ColliderShape _shape;
    Vector3 _center;
    bool _isTrigger = false;
    uint32_t _revision = 0;
    ColliderProxy* _proxy = nullptr;
};

} // namespace engine
