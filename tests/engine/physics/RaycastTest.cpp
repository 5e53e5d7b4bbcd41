#include <string>
#include <vector>

#include "PhysicsFixture.h"

using namespace engine;

namespace {
std::string NameOf(const RaycastHit& hit)
{
    return hit.collider ? hit.collider->gameObject->name : "";
}
} // namespace

// Four unit boxes stacked below a downward ray: each row of the table is a mask and the
// collider it must find first (empty: none). The "sphere" box is disabled, "hidden" is on an
// inactive object.
TEST_F(PhysicsTest, RaycastMaskSkipsOtherLayersAndDisabledColliders)
{
    Box("box", {0, 6, 0}, Vector3::One(), "Box");
    Box("platform", {0, 3, 0}, Vector3::One(), "Platform");
    BoxCollider* disabled = Box("sphere", {0, 0, 0}, Vector3::One(), "Sphere");
    disabled->SetEnabled(false);
    BoxCollider* hidden = Box("hidden", {0, -3, 0});
    hidden->gameObject->SetActive(false);
    Frames(2);

    struct Case {
        int mask;
        std::string expected;
        float distance;
    } cases[] = {
        {LayerMask::kAll, "box", 3.5f},
        {LayerMask::GetMask({"Platform"}), "platform", 6.5f},
        {LayerMask::GetMask({"Box", "Platform"}), "box", 3.5f},
        {LayerMask::GetMask({"Platform", "Sphere"}), "platform", 6.5f},
        {LayerMask::GetMask({"Sphere"}), "", 0},
        {LayerMask::GetMask({"Default"}), "", 0},
        {0, "", 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Down({0, 10, 0}, hit, Physics::kInfinity, c.mask);
        EXPECT_EQ(found, !c.expected.empty()) << "mask " << c.mask;
        EXPECT_EQ(NameOf(hit), c.expected) << "mask " << c.mask;
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << "mask " << c.mask;
        }
    }

    // Enabled and activated again, both are found once more.
    disabled->SetEnabled(true);
    hidden->gameObject->SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 10, 0}, hit, Physics::kInfinity, LayerMask::GetMask({"Sphere"})));
    EXPECT_EQ(NameOf(hit), "sphere");
    ASSERT_TRUE(Down({0, 10, 0}, hit, Physics::kInfinity, LayerMask::GetMask({"Default"})));
    EXPECT_EQ(NameOf(hit), "hidden");
}

// Whatever the order of creation and whether the near one is a static box, a sphere or part
// of a body, the nearer of two colliders on the ray is the hit.
TEST_F(PhysicsTest, RaycastReturnsTheNearestOfTwoHits)
{
    struct Case {
        const char* label;
        bool nearFirst;
        bool nearIsSphere;
        bool nearIsBody;
    } cases[] = {
        {"near box created first", true, false, false},   {"near box created last", false, false, false},
        {"near sphere created last", false, true, false}, {"near body created last", false, false, true},
        {"near body created first", true, false, true},
    };
    for (const Case& c : cases) {
        Clear();
        auto makeNear = [&] {
            Collider* col = c.nearIsSphere ? static_cast<Collider*>(Sphere("near", {0, 4, 0}))
                                           : static_cast<Collider*>(Box("near", {0, 4, 0}));
            if (c.nearIsBody) {
                col->gameObject->AddComponent<Rigidbody>()->SetUseGravity(false);
            }
        };
        if (c.nearFirst) {
            makeNear();
        }
        Box("far", {0, 1, 0});
        if (!c.nearFirst) {
            makeNear();
        }
        Frames(3);
        RaycastHit hit;
        ASSERT_TRUE(Down({0, 10, 0}, hit)) << c.label;
        EXPECT_EQ(NameOf(hit), "near") << c.label;
        EXPECT_NEAR(hit.distance, 5.5f, 1e-3f) << c.label;
        ExpectNear(hit.point, {0, 4.5f, 0});
        ExpectNear(hit.normal, {0, 1, 0});
        EXPECT_EQ(hit.rigidbody != nullptr, c.nearIsBody) << c.label;
    }
}

TEST_F(PhysicsTest, RaycastRespectsMaxDistance)
{
    Box("floor", {0, 0.5f, 0}); // top face at y = 1, 9 below the ray's origin
    struct Case {
        float maxDistance;
        bool hits;
    } cases[] = {
        {8.9f, false}, {9.1f, true},   {1000.0f, true}, {1.0e6f, true}, {Physics::kInfinity, true},
        {0.0f, false}, {-5.0f, false},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_EQ(Down({0, 10, 0}, hit, c.maxDistance), c.hits) << "maxDistance " << c.maxDistance;
        if (c.hits) {
            EXPECT_NEAR(hit.distance, 9.0f, 1e-3f) << "maxDistance " << c.maxDistance;
        }
    }
}

// A collider on a child of a body reports the child's collider but the body and its transform,
// and the tag of the collider's object stays readable; a static one reports its own transform.
TEST_F(PhysicsTest, RaycastHitNamesColliderBodyAndTransform)
{
    GameObject* root = GameObject::Create("crate");
    root->transform->SetPosition({0, 3, 0});
    auto* body = root->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    GameObject* child = GameObject::Create("lid", root->transform);
    child->tag = "Box";
    child->transform->SetLocalPosition({0, 1, 0});
    auto* lid = child->AddComponent<BoxCollider>();
    BoxCollider* floor = Box("floor", {5, 0, 0});
    floor->gameObject->tag = "Platform";
    Frames(2);

    RaycastHit hit;
    ASSERT_TRUE(Down({0, 10, 0}, hit));
    EXPECT_EQ(hit.collider, lid);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, root->transform);
    EXPECT_EQ(hit.collider->gameObject->tag, "Box");
    EXPECT_EQ(lid->AttachedRigidbody(), body);
    ExpectNear(hit.point, {0, 4.5f, 0});

    ASSERT_TRUE(Down({5, 10, 0}, hit));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, floor->transform);
    EXPECT_TRUE(hit.collider->gameObject->CompareTag("Platform"));
}

// Shape, centre, scale and rotation of the object all shape what the ray meets.
TEST_F(PhysicsTest, RaycastFollowsShapeCentreScaleAndRotation)
{
    // A sphere of radius 0.5 centred 1 above its object, with the object scaled (2, 3, 1):
    // the largest axis scales the radius to 1.5 and the centre sits at y = 3.
    Clear();
    SphereCollider* sphere = Sphere("s", {0, 0, 0});
    sphere->SetCenter({0, 1, 0});
    sphere->transform->SetLocalScale({2, 3, 1});
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 10, 0}, hit));
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0});

    // A unit box rolled 30 degrees about z: the top face tilts and so does its normal.
    Clear();
    BoxCollider* box = Box("b", {0, 0, 0});
    box->transform->SetRotation(Quaternion::Euler(0, 0, 30));
    ASSERT_TRUE(Down({0, 10, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f / std::cos(30 * kDeg2Rad), 1e-3f);
    ExpectNear(hit.normal, Quaternion::Euler(0, 0, 30) * Vector3::Up());

    // A box of size (1, 2, 1) under a parent scaled by 2 and moved up by 1.
    Clear();
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetPosition({0, 1, 0});
    parent->transform->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->transform);
    auto* tall = child->AddComponent<BoxCollider>();
    tall->SetSize({1, 2, 1});
    ASSERT_TRUE(Down({0, 10, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    EXPECT_EQ(hit.collider, tall);
}

TEST_F(PhysicsTest, RaycastHitsTriggers)
{
    BoxCollider* zone = Box("zone", {0, 2, 0});
    zone->SetIsTrigger(true);
    Box("floor", {0, 0, 0});
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 10, 0}, hit));
    EXPECT_EQ(hit.collider, zone);
}

// Game code moves, scales and re-parents static colliders between physics steps: the next
// query sees them where they are now, with or without a frame in between.
TEST_F(PhysicsTest, StaticColliderMovedByGameCodeIsHitAtItsNewPlace)
{
    BoxCollider* slot = Box("slot", {0, 0, 0});
    Frames(2);
    RaycastHit hit;
    ASSERT_FALSE(Down({5, 10, 0}, hit));

    slot->transform->SetPosition({5, 0, 0});
    ASSERT_TRUE(Down({5, 10, 0}, hit));
    EXPECT_EQ(hit.collider, slot);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(Down({0, 10, 0}, hit));

    slot->transform->SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Down({5, 10, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

    Frames(3);
    ASSERT_TRUE(Down({5, 10, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

    // Moving a parent moves the collider below it.
    GameObject* board = GameObject::Create("board");
    slot->transform->SetParent(board->transform, true);
    board->transform->SetPosition({0, 0, 4});
    EXPECT_FALSE(Down({5, 10, 0}, hit));
    ASSERT_TRUE(Down({5, 10, 4}, hit));
    EXPECT_EQ(hit.collider, slot);
}

// A destroyed object stays until the end of its frame, then leaves every query; a destroyed
// collider component alone goes the same way.
TEST_F(PhysicsTest, DestroyedObjectLeavesQueriesAfterTheFrame)
{
    BoxCollider* a = Box("a", {0, 0, 0});
    BoxCollider* b = Box("b", {3, 0, 0});
    Frames(2);
    RaycastHit hit;
    Destroy(a->gameObject);
    Destroy(b);
    EXPECT_TRUE(Down({0, 10, 0}, hit));
    Frames(1);
    EXPECT_FALSE(Down({0, 10, 0}, hit));
    EXPECT_FALSE(Down({3, 10, 0}, hit));
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 0);
}

// A falling body is hit where its transform is now, not where it started.
TEST_F(PhysicsTest, RaycastSeesBodiesWhereTheSimulationPutThem)
{
    Rigidbody* body = Body("falling", {0, 20, 0});
    Seconds(1);
    float y = body->transform->Position().y;
    ASSERT_LT(y, 17);
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 30, 0}, hit));
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastRefusesADegenerateRay)
{
    Box("a", {0, 0, 0});
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 10, 0}, {0, 0, 0}}, hit));
    EXPECT_TRUE(log.ErrorContains("Raycast"));
    // A direction of any length works as its unit vector.
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 10, 0}, Vector3{0, -7, 0}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}
