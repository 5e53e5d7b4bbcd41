#pragma once
// The rigid-body world behind Rigidbody, the colliders and Physics queries. It joins the frame
// as a System once the first collider or body appears: every fixed step it pushes what game
// code wrote into the simulation, advances it by exactly that step and writes bodies back.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public System {
public:
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;

    // Called by the components when they are enabled and disabled or destroyed.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    // The layer collision matrix changed: existing contact pairs are filtered anew.
    void LayerMatrixChanged();

    Rigidbody* AttachedRigidbody(const Collider* collider);
    int ColliderCount() const;
    int BodyCount() const;

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

private:
    PhysicsWorld();
    ~PhysicsWorld() override;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
