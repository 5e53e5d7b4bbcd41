/*
 * Ties a collider's life to PhysicsWorld: enabling registers it, while disabling, destroying or
 * destructing unregisters it. Setters don't call the world; they raise a revision number that it
 * can read as a friend.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider()
{
    // Normally OnDisable has already unregistered it; this covers teardown without a last frame.
    if (_proxy) {
        PhysicsWorld::Get().Unregister(this);
    }
}

// A rejected center leaves the old one in place, and setting an equal one doesn't raise the
// revision.
void Collider::SetCenter(Vector3 center)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Error("Collider center must be finite");
        return;
    }
    if (center == _center) {
        return;
    }
    _center = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger)
{
    if (trigger == _isTrigger) {
        return;
    }
    _isTrigger = trigger;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const
{
    return PhysicsWorld::Get().AttachedRigidbody(this);
}

void Collider::OnEnable()
{
    PhysicsWorld::Get().Register(this);
}

void Collider::OnDisable()
{
    PhysicsWorld::Get().Unregister(this);
}

void Collider::OnDestroy()
{
    PhysicsWorld::Get().Unregister(this);
}

} // namespace engine
