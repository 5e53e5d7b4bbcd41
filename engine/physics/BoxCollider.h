#pragma once
// An axis-aligned box in the object's local space, scaled with the object.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    // Full edge lengths in local units before the object's scale.
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

private:
    Vector3 _size = Vector3::One();
};

} // namespace engine
