/*
 * Forwards ray queries to the physics world and keeps the global gravity and the table of layer
 * pairs that do not collide. A change to the table only flags the world, which filters its pairs
 * anew at its next sync; a new gravity is picked up there at the next fixed step.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

// Bit b of row a set: layers a and b do not collide. Kept symmetric.
std::array<uint32_t, 32>& IgnoreRows()
{
    static std::array<uint32_t, 32> rows{};
    return rows;
}

bool ValidLayer(int layer)
{
    return layer >= 0 && layer < 32;
}
} // namespace

Vector3 Physics::gravity = kDefaultGravity;

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask)
{
    return PhysicsWorld::Get().Raycast(ray, hit, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("Physics::IgnoreLayerCollision: layer out of range 0..31: " + std::to_string(layerA) + ", " +
                   std::to_string(layerB));
        return;
    }
    auto& rows = IgnoreRows();
    // An unchanged pair stops here, as a reported change makes the world take its objects out and
    // add them again.
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore) {
        return;
    }
    // Ignoring 3 and 5 sets bit 5 of row 3 and bit 3 of row 5, so lookups agree in either order.
    if (ignore) {
        rows[layerA] |= 1u << layerB;
        rows[layerB] |= 1u << layerA;
    } else {
        rows[layerA] &= ~(1u << layerB);
        rows[layerB] &= ~(1u << layerA);
    }
    PhysicsWorld::Get().LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return false;
    }
    return (IgnoreRows()[layerA] >> layerB) & 1u;
}

void Physics::ResetSettings()
{
    gravity = kDefaultGravity;
    bool changed = false;
    for (uint32_t& row : IgnoreRows()) {
        changed = changed || row != 0;
        row = 0;
    }
    if (changed) {
        PhysicsWorld::Get().LayerMatrixChanged();
    }
}

} // namespace engine
