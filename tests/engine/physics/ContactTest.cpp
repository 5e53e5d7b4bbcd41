#include <string>

#include "PhysicsFixture.h"

using namespace engine;

// A body dropped on a static floor comes to rest on it, unless the floor is out of the
// contacts: its collider disabled, or its layer told to ignore the body's layer.
TEST_F(PhysicsTest, BodyRestsOnAFloorUnlessTheFloorTakesNoPartInContacts)
{
    struct Case {
        const char* label;
        bool disableFloor;
        bool ignoreLayers;
        bool rests;
    } cases[] = {
        {"floor", false, false, true},
        {"disabled floor", true, false, false},
        {"ignored layers", false, true, false},
    };
    for (const Case& c : cases) {
        Clear();
        BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, "Platform");
        Rigidbody* crate = Body("crate", {0, 3, 0}, "Box");
        if (c.disableFloor) {
            floor->SetEnabled(false);
        }
        if (c.ignoreLayers) {
            Physics::IgnoreLayerCollision(Layer("Box"), Layer("Platform"));
        }
        Seconds(2);
        float y = crate->transform->Position().y;
        if (c.rests) {
            EXPECT_NEAR(y, 0.5f, 0.02f) << c.label;
        } else {
            EXPECT_LT(y, -5) << c.label;
        }
    }
}

TEST_F(PhysicsTest, LayerCollisionMatrixIsSymmetricAndCanBeChangedBack)
{
    int box = Layer("Box"), sphere = Layer("Sphere"), platform = Layer("Platform");
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(box, sphere));
    Physics::IgnoreLayerCollision(sphere, box);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(box, sphere));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(sphere, box));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(box, platform));

    // A body resting on a floor falls through once the pair is ignored, and a second one is
    // caught again when it is not.
    BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, "Platform");
    Rigidbody* crate = Body("crate", {0, 0.5f, 0}, "Box");
    Seconds(3);
    ASSERT_NEAR(crate->transform->Position().y, 0.5f, 0.02f);
    Physics::IgnoreLayerCollision(box, platform);
    Seconds(1);
    EXPECT_LT(crate->transform->Position().y, -2);
    Physics::IgnoreLayerCollision(box, platform, false);
    Rigidbody* second = Body("second", {3, 2, 0}, "Box");
    Seconds(2);
    EXPECT_NEAR(second->transform->Position().y, 0.5f, 0.02f);
    EXPECT_EQ(floor->gameObject->layer, platform);

    LogCapture log;
    Physics::IgnoreLayerCollision(40, 1);
    EXPECT_TRUE(log.ErrorContains("layer out of range"));
}

// Moving an object to another layer takes the new layer's row of the matrix at once.
TEST_F(PhysicsTest, ChangingAnObjectsLayerRefiltersItsContacts)
{
    Physics::IgnoreLayerCollision(Layer("Box"), Layer("Platform"));
    Box("floor", {0, -0.5f, 0}, {10, 1, 10}, "Platform");
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(2);
    ASSERT_NEAR(crate->transform->Position().y, 0.5f, 0.02f);
    crate->gameObject->layer = Layer("Box");
    Seconds(1);
    EXPECT_LT(crate->transform->Position().y, -2);
}

// The pushing sphere of a blast: a static sphere that grows under a resting body (asleep by
// then) shoves it out of the way, unless its layer ignores the body's.
TEST_F(PhysicsTest, GrowingSpherePushesARestingBodyAway)
{
    struct Case {
        const char* label;
        bool ignored;
    } cases[] = {{"colliding layers", false}, {"ignored layers", true}};
    for (const Case& c : cases) {
        Clear();
        if (c.ignored) {
            Physics::IgnoreLayerCollision(Layer("Sphere"), Layer("Box"));
        }
        Box("floor", {0, -0.5f, 0}, {20, 1, 20}, "Platform");
        Rigidbody* crate = Body("crate", {1.2f, 0.5f, 0}, "Box");
        Seconds(3);
        ASSERT_TRUE(crate->IsSleeping()) << c.label;

        // A unit sphere primitive scaled from 0.2 to 5 over 0.1 s.
        SphereCollider* sphere = Sphere("pusher", {0, 0.5f, 0}, 0.5f, "Sphere");
        sphere->transform->SetLocalScale({0.2f, 0.2f, 0.2f});
        for (int frame = 1; frame <= 6; ++frame) {
            float s = 0.2f + (5 - 0.2f) * frame / 6.0f;
            sphere->transform->SetLocalScale({s, s, s});
            Frames(1);
        }
        Seconds(0.5f);
        Vector3 p = crate->transform->Position();
        float away = Vector3::Distance(p, {0, 0.5f, 0});
        if (c.ignored) {
            EXPECT_NEAR(p.x, 1.2f, 0.01f) << c.label;
        } else {
            // The sphere's radius is now 2.5; the crate sits outside it, pushed along +x.
            EXPECT_GT(away, 2.5f) << c.label;
            EXPECT_GT(p.x, 2.0f) << c.label;
        }
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, Vector3::Down()}, hit, Physics::kInfinity,
                                     LayerMask::GetMask({"Sphere"})));
        EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f) << c.label;
    }
}

// A body whose support vanishes while it sleeps wakes and falls.
TEST_F(PhysicsTest, SleepingBodyFallsWhenItsSupportIsDisabled)
{
    BoxCollider* slot = Box("slot", {0, -0.5f, 0}, {2, 1, 2}, "Platform");
    Box("ground", {0, -5.5f, 0}, {20, 1, 20});
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(3);
    ASSERT_TRUE(crate->IsSleeping());
    slot->SetEnabled(false);
    Seconds(2);
    EXPECT_NEAR(crate->transform->Position().y, -4.5f, 0.05f);
}
