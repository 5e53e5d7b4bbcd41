/*
 * Gives the physics tests a world they can build, run and probe. A test places objects with the
 * builders, advances time in rendered frames, then reads transforms or casts a ray straight down.
 * The engine world is shared, global state, so it is reset around each test, and tests that loop
 * over cases call Clear and build their objects anew.
 */
#pragma once
#include <gtest/gtest.h>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Every physics test starts from an empty world with default physics settings.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() { engine::ResetEngine(); }

    // A frame of 1/60 s is shorter than the 0.02 s fixed step the tests count on, so one frame
    // need not run a physics step: 60 frames cover about 50.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }

    // Frames covering `seconds` of fixed steps.
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    static int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

    // Without a Rigidbody the box is static. The size goes to the collider and leaves the
    // transform's scale alone, so a test can still scale the object on top of it.
    static engine::BoxCollider* Box(const std::string& name, engine::Vector3 position,
                                    engine::Vector3 size = engine::Vector3::One(), const char* layer = "Default")
    {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = Layer(layer);
        go->transform->SetPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    static engine::SphereCollider* Sphere(const std::string& name, engine::Vector3 position, float radius = 0.5f,
                                          const char* layer = "Default")
    {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = Layer(layer);
        go->transform->SetPosition(position);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }

    // A dynamic unit box at `position`.
    static engine::Rigidbody* Body(const std::string& name, engine::Vector3 position, const char* layer = "Default")
    {
        engine::BoxCollider* box = Box(name, position, engine::Vector3::One(), layer);
        return box->gameObject->AddComponent<engine::Rigidbody>();
    }

    // Distance is measured to the surface: from y = 10, a unit box centred at y = 0 is hit at 9.5.
    static bool Down(engine::Vector3 origin, engine::RaycastHit& hit, float maxDistance = engine::Physics::kInfinity,
                     int mask = engine::LayerMask::kAll)
    {
        return engine::Physics::Raycast(engine::Ray{origin, engine::Vector3::Down()}, hit, maxDistance, mask);
    }
};

// Compares axis by axis, not by distance, and a failure doesn't stop the test.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}
