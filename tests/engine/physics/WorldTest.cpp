#include <string>

#include "PhysicsFixture.h"

#include "engine/app/EngineReset.h"

using namespace engine;

// World::Reset destroys every object: the physics world is left empty and keeps working.
TEST_F(PhysicsTest, WorldResetEmptiesThePhysicsWorld)
{
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform);
    child->AddComponent<SphereCollider>();
    parent->AddComponent<Rigidbody>();
    Body("crate", {0, 3, 0});
    Seconds(0.5f);
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 3);
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 2);

    engine::ResetEngine();
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 0);
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 10, 0}, Vector3::Down()}, hit));

    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* crate = Body("crate", {0, 3, 0});
    Seconds(2);
    EXPECT_NEAR(crate->transform->Position().y, 0.5f, 0.02f);
}

// Whichever comes first, a collider under a Rigidbody is that body's shape; without the body
// it is static again, where the body left it.
TEST_F(PhysicsTest, CollidersJoinAndLeaveBodies)
{
    BoxCollider* box = Box("crate", {0, 10, 0});
    Frames(3);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    auto* body = box->gameObject->AddComponent<Rigidbody>();
    EXPECT_EQ(box->AttachedRigidbody(), body);

    // A second collider on a child moves with the body.
    GameObject* handle = GameObject::Create("handle", box->transform);
    handle->transform->SetLocalPosition({2, 0, 0});
    auto* sphere = handle->AddComponent<SphereCollider>();
    Seconds(0.5f);
    float y = box->transform->Position().y;
    ASSERT_LT(y, 9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{2, 20, 0}, Vector3::Down()}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);

    // Without the body both colliders stay where they were.
    Destroy(body);
    Frames(1);
    float stopped = box->transform->Position().y;
    Seconds(0.5f);
    EXPECT_EQ(box->transform->Position().y, stopped);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast(Ray{{2, 20, 0}, Vector3::Down()}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, stopped + 0.5f, 1e-3f);

    // Disabling the body also leaves its colliders static.
    auto* again = box->gameObject->AddComponent<Rigidbody>();
    Seconds(0.2f);
    EXPECT_LT(box->transform->Position().y, stopped);
    again->SetEnabled(false);
    stopped = box->transform->Position().y;
    Seconds(0.2f);
    EXPECT_EQ(box->transform->Position().y, stopped);
}

// A body's shape follows its object's scale: a crate scaled up rests higher on the floor.
TEST_F(PhysicsTest, BodyShapeFollowsTheObjectScale)
{
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(1);
    crate->transform->SetLocalScale({2, 2, 2});
    Seconds(2);
    EXPECT_NEAR(crate->transform->Position().y, 1.0f, 0.03f);
}

// Bad values are refused with one error line each and leave the old value.
TEST_F(PhysicsTest, BadValuesAreRefusedWithAnErrorLine)
{
    GameObject* go = GameObject::Create("crate");
    auto* box = go->AddComponent<BoxCollider>();
    auto* sphere = go->AddComponent<SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    float nan = std::nanf("");
    struct Case {
        const char* label;
        void (*act)(BoxCollider*, SphereCollider*, Rigidbody*, float);
        const char* fragment;
    } cases[] = {
        {"zero mass", [](BoxCollider*, SphereCollider*, Rigidbody* b, float) { b->SetMass(0); }, "mass"},
        {"nan mass", [](BoxCollider*, SphereCollider*, Rigidbody* b, float n) { b->SetMass(n); }, "mass"},
        {"negative drag", [](BoxCollider*, SphereCollider*, Rigidbody* b, float) { b->SetDrag(-1); }, "drag"},
        {"nan velocity",
         [](BoxCollider*, SphereCollider*, Rigidbody* b, float n) {
             b->SetVelocity({n, 0, 0});
         },
         "velocity"},
        {"nan force",
         [](BoxCollider*, SphereCollider*, Rigidbody* b, float n) {
             b->AddForce({0, n, 0});
         },
         "AddForce"},
        {"negative radius", [](BoxCollider*, SphereCollider* s, Rigidbody*, float) { s->SetRadius(-1); }, "radius"},
        {"negative size",
         [](BoxCollider* x, SphereCollider*, Rigidbody*, float) {
             x->SetSize({1, -1, 1});
         },
         "size"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.act(box, sphere, body, nan);
        EXPECT_EQ(log.ErrorLines().size(), 1u) << c.label;
        EXPECT_TRUE(log.ErrorContains(c.fragment)) << c.label;
    }
    EXPECT_EQ(body->Mass(), 1);
    EXPECT_EQ(body->Drag(), 0);
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    EXPECT_EQ(sphere->Radius(), 0.5f);
    EXPECT_EQ(box->Size(), Vector3::One());
    Frames(3);
    EXPECT_TRUE(std::isfinite(go->transform->Position().y));
}

// Time scale 0 stops the simulation; it goes on where it was when time runs again.
TEST_F(PhysicsTest, TimeScaleZeroStopsPhysics)
{
    Rigidbody* crate = Body("crate", {0, 10, 0});
    Seconds(0.5f);
    Vector3 p = crate->transform->Position();
    Time::timeScale = 0;
    Seconds(1);
    EXPECT_EQ(crate->transform->Position(), p);
    Time::timeScale = 1;
    Seconds(0.1f);
    EXPECT_LT(crate->transform->Position().y, p.y);
}

// A trigger on a body rides with it, is found by rays and reports the body, but holds nothing up.
TEST_F(PhysicsTest, TriggerOnABodyMovesWithItButHoldsNothingUp)
{
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* root = GameObject::Create("probe");
    root->transform->SetPosition({0, 3, 0});
    auto* zone = root->AddComponent<SphereCollider>();
    zone->SetIsTrigger(true);
    auto* body = root->AddComponent<Rigidbody>();
    Seconds(0.5f);
    float y = root->transform->Position().y;
    ASSERT_LT(y, 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, Vector3::Down()}, hit));
    EXPECT_EQ(hit.collider, zone);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
    Seconds(1);
    EXPECT_LT(root->transform->Position().y, -2);

    // Turned into a solid collider, it rests on the floor.
    zone->SetIsTrigger(false);
    root->transform->SetPosition({0, 2, 0});
    body->SetVelocity(Vector3::Zero());
    Seconds(2);
    EXPECT_NEAR(root->transform->Position().y, 0.5f, 0.02f);
}

// The world's gravity vector may change at any time, sleeping bodies included.
TEST_F(PhysicsTest, WorldGravityCanBeChanged)
{
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(3);
    ASSERT_TRUE(crate->IsSleeping());
    Physics::gravity = {0, 9.81f, 0};
    Seconds(1);
    EXPECT_GT(crate->transform->Position().y, 4);
    Physics::gravity = {0, 0, 0};
    Vector3 v = crate->Velocity();
    Seconds(0.5f);
    ExpectNear(crate->Velocity(), v, 1e-3f);
}
