/*
 * Checks the maths under the engine: poses through a parent chain, Euler conversion, seeded random
 * draws and number texts. The transform tests set a pose in one space and read it back in the
 * other, with values small enough to work out by hand. The random tests reset the generator's
 * shared state before they draw, so their results repeat.
 */
#include "CoreFixture.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST_F(CoreTest, WorldPoseFollowsParentChain)
{
    GameObject* parent = GameObject::Create("p");
    parent->transform->SetPosition({1, 0, 0});
    parent->transform->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent->transform);
    child->transform->SetLocalPosition({0, 0, -1});
    // Yaw 90 turns -z (forward) to -x; scale 2 doubles the offset.
    ExpectNear(child->transform->Position(), {-1, 0, 0});
    ExpectNear(child->transform->InverseTransformPoint(child->transform->Position()), {0, 0, 0});
    // The offset from the parent is (0, 5, 0). Yaw leaves y alone and the parent's scale of 2
    // halves it, which gives a local y of 2.5.
    child->transform->SetPosition({1, 5, 0});
    ExpectNear(child->transform->LocalPosition(), {0, 2.5f, 0});
    ExpectNear(child->transform->LossyScale(), {2, 2, 2});
}

TEST_F(CoreTest, ReparentKeepsOrResetsWorldPose)
{
    GameObject* a = GameObject::Create("a");
    a->transform->SetPosition({5, 0, 0});
    GameObject* b = GameObject::Create("b");
    b->transform->SetPosition({1, 1, 1});
    // True keeps the world pose and recomputes the local one: 1 - 5 gives a local x of -4. False,
    // used for c below, keeps the local pose, so its world x becomes 5 + 1 = 6.
    b->transform->SetParent(a->transform, true);
    ExpectNear(b->transform->Position(), {1, 1, 1});
    ExpectNear(b->transform->LocalPosition(), {-4, 1, 1});
    GameObject* c = GameObject::Create("c");
    c->transform->SetLocalPosition({1, 1, 1});
    c->transform->SetParent(a->transform, false);
    ExpectNear(c->transform->Position(), {6, 1, 1});
    // Cycles are refused.
    a->transform->SetParent(b->transform);
    // Since b is already a child of a, the refused call leaves a as a root.
    EXPECT_EQ(a->transform->Parent(), nullptr);
}

TEST(MathTest, EulerRoundTripsAndFollowsConvention)
{
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, 60}}, {{10, 20, 30}}, {{80, 200, 350}}};
    for (auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        // Rotations are compared instead of angles, because different Euler triples can describe
        // the same rotation.
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 1e-2f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    // Yaw turns forward (-z) towards -x for positive angles (counter-clockwise seen from above).
    Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
    EXPECT_NEAR(f.x, -1, 1e-5);
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    Vector3 lf = look * Vector3::Forward();
    EXPECT_NEAR(lf.x, 1, 1e-5);
}

TEST(RandomTest, SeededRangesStayInBounds)
{
    Random::InitState(7);
    int first = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
    bool sawLo = false, sawHiMinus = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so 2, 3 and 4 can come up; the float range
        // below allows both ends.
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawLo |= v == 2;
        sawHiMinus |= v == 4;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLo && sawHiMinus);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(RandomTest, ASavedStateGivesTheSameDrawsAgain)
{
    Random::InitState(11);
    // One draw before saving moves the state past its seed, so the test would notice a restore
    // that merely seeded again.
    Random::Range(0, 10);
    Random::State saved = Random::GetState();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(Random::Range(0, 1 << 20));
    }
    Random::SetState(saved);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 1 << 20), first[static_cast<size_t>(i)]) << i;
    }
}

TEST(FormatTest, ShortestNumberTexts)
{
    EXPECT_EQ(FormatNumber(37.5f), "37.5");
    EXPECT_EQ(FormatNumber(100.0f), "100");
    EXPECT_EQ(FormatNumber(0.5f), "0.5");
    // The text is the shortest that reads back as the same float, so the nearest float to 0.3 does
    // not show its extra digits.
    EXPECT_EQ(FormatNumber(0.3f), "0.3");
    EXPECT_EQ(FormatNumber(2), "2");
}
