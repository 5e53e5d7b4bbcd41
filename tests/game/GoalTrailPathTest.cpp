// The Bézier path pair: the curve through four control transforms and the follower that moves a
// particle effect along it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timing/Timing.h"

#include "game/Game/GameReset.h"
#include "game/Hud/BezierCurve.h"
#include "game/Hud/ParticleFollowPath.h"

using engine::GameObject;
using engine::Vector3;

// Every test begins and ends with the game reset, so objects made in one do not reach the next.
// The fixture sets up no assets, store or language table; the tests build their curves and effects
// by hand.
class GoalTrailPathTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { ResetGame(); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }

    // The controls are children of the curve and are stored in the order given, which is the order
    // of the curve's weights. The number of points is not checked here.
    BezierCurve* Curve(std::initializer_list<Vector3> points)
    {
        auto* curve = GameObject::Create("Curve")->AddComponent<BezierCurve>();
        for (Vector3 p : points) {
            GameObject* control = GameObject::Create("Control", curve->transform);
            control->transform->SetPosition(p);
            curve->controlPoints.push_back(control->transform);
        }
        return curve;
    }
};

TEST_F(GoalTrailPathTest, CurvePassesItsEndsAndWeighsTheInnerPointsCubically)
{
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 2};
    struct Case {
        float t;
        Vector3 expected;
    };
    // At t 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is (0 + 3 + 9 + 4) / 8 = 2. At 1.1 the
    // factor 1 - t is -0.1, giving -0.001, 0.033, -0.363 and 1.331.
    for (Case c : {Case{0, p0}, Case{1, p3}, Case{0.5f, Vector3(2, 1.5f, 0.625f)},
                   // Not clamped: a little past the end keeps going the curve's way.
                   Case{1.1f, p0 * -0.001f + p1 * 0.033f + p2 * -0.363f + p3 * 1.331f}}) {
        Vector3 b = BezierCurve::Point(p0, p1, p2, p3, c.t);
        EXPECT_NEAR(Vector3::Distance(b, c.expected), 0, 1e-4f) << "t " << c.t;
    }
}

TEST_F(GoalTrailPathTest, CurveReadsItsControlsWhereTheyAreNowAndNeedsAllFour)
{
    BezierCurve* curve = Curve({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // Moved after the curve was built, to show that positions are read on evaluation. At t 1 only
    // the last control has weight, so the result is exactly its place.
    curve->controlPoints[3]->SetPosition({8, 0, 0});
    Vector3 at;
    ASSERT_TRUE(curve->Evaluate(1, at));
    EXPECT_EQ(at, Vector3(8, 0, 0));
    // With three controls left Evaluate reports false, so callers have to check its result before
    // using the point.
    curve->controlPoints.pop_back();
    EXPECT_FALSE(curve->Evaluate(1, at));
}

TEST_F(GoalTrailPathTest, DebugDrawingPutsOneHundredAndOneSpheresAlongTheCurve)
{
    BezierCurve* curve = Curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    std::vector<Vector3> centres;
    curve->OnDrawGizmos([&](Vector3 c, float radius) {
        EXPECT_EQ(radius, 0.1f);
        centres.push_back(c);
    });
    // A hundred equal steps from 0 to 1 give 101 points when both ends are drawn. The last is
    // compared with a tolerance, the first exactly.
    ASSERT_EQ(centres.size(), 101u);
    EXPECT_EQ(centres.front(), Vector3(0, 0, 0));
    EXPECT_NEAR(Vector3::Distance(centres.back(), Vector3(3, 0, 0)), 0, 1e-3f);
    EXPECT_EQ(curve->GizmosPosition(), centres.back());
}

TEST_F(GoalTrailPathTest, FollowerReachesTheLastControlAfterItsDurationAndStaysThere)
{
    BezierCurve* curve = Curve({{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}});
    GameObject* trail = GameObject::Create("Trail");
    auto* effect = trail->AddComponent<engine::ParticleSystem>();
    // With automatic play off, the effect found playing after one frame must have been started by
    // the follower.
    effect->main.playOnAwake = false;
    auto* follow = trail->AddComponent<ParticleFollowPath>();
    follow->bezierCurve = curve;
    EXPECT_EQ(follow->duration, 5);

    Frames(1);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->main.simulationSpace, engine::ParticleSystemSimulationSpace::World);
    // Together with the first frame this makes 150, or 2.5 s, half of the default duration of 5 s.
    // The next 150 frames bring the follower to the end.
    Frames(149);
    Vector3 half;
    curve->Evaluate(0.5f, half);
    EXPECT_NEAR(Vector3::Distance(trail->transform->Position(), half), 0, 0.01f);
    Frames(150);
    // Within a frame of the end: at most a frame's step past it.
    EXPECT_NEAR(Vector3::Distance(trail->transform->Position(), Vector3(4, 0, 0)), 0, 0.05f);
    Frames(1);
    Vector3 end = trail->transform->Position();
    EXPECT_NEAR(Vector3::Distance(end, Vector3(4, 0, 0)), 0, 0.05f);
    Frames(60);
    // Exact equality is right here: the final position may lie slightly off the control, but it
    // must not change any more.
    EXPECT_EQ(trail->transform->Position(), end) << "nothing moves it after its duration";
    EXPECT_GE(follow->TimeElapsed(), 5);
}

TEST_F(GoalTrailPathTest, FollowerMovesAnotherObjectsEffectWhenGivenOne)
{
    // All four controls coincide, so every t gives the same point and the check does not depend on
    // timing. The mover staying at the origin shows that only the given effect's object is moved.
    BezierCurve* curve = Curve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    auto* effect = GameObject::Create("Effect")->AddComponent<engine::ParticleSystem>();
    GameObject* mover = GameObject::Create("Mover");
    auto* follow = mover->AddComponent<ParticleFollowPath>();
    follow->bezierCurve = curve;
    follow->particleSystem = effect;
    follow->duration = 1;
    Frames(2);
    EXPECT_NEAR(Vector3::Distance(effect->transform->Position(), Vector3(1, 1, 1)), 0, 1e-5f);
    EXPECT_EQ(mover->transform->Position(), Vector3(0, 0, 0));
}
