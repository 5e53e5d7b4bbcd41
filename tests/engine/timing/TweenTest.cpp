/*
 * Checks tweens, which move a value of a target from where it stands to a given end over time. A
 * test makes a tween, steps the world at 1/60 s per frame and compares the value, the handle's
 * state and the completion callbacks. The first step happens at progress 0, so StartAndRun spends
 * one extra frame on it, while RunFor continues tweens already under way. The tests cover easing,
 * delays, loops, killing, rotation, generic properties, and callbacks that change the set of
 * tweens while it is being run.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TimingFixture.h"

#include "engine/app/EngineReset.h"

using namespace engine;

namespace {
constexpr float kTol = 1e-3f;

// Tweens made between frames take their first step (at progress 0) in the next frame; from then
// on each frame moves them 1/60 s. This runs the first step and then `seconds` worth of frames.
void StartAndRun(float seconds)
{
    World::Get().Frame(1.0f / 60);
    // Rounds to the nearest count, because a float product that falls a hair under a whole number
    // would lose a frame if it were cut off.
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
        World::Get().Frame(1.0f / 60);
    }
}

// Has no extra first-step frame, so it fits tweens that have already started; on a fresh one the
// value would lag by 1/60 s.
void RunFor(float seconds)
{
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
        World::Get().Frame(1.0f / 60);
    }
}

float X(Transform* t)
{
    return t->LocalPosition().x;
}
} // namespace

TEST_F(TimingTest, TweenFollowsItsEase)
{
    struct Case {
        const char* name;
        std::function<void(TweenHandle)> configure;
        float seconds;
        float expected;
    };
    // The move is from 0 to 10 in 1 s, so the value is 10 times the eased progress p. Out-quad is
    // 1 - (1 - p)², giving 0.75 at p = 0.5 and 0.4375 at 0.25. Out-back is 1 + (s + 1)(p - 1)³ +
    // s(p - 1)²; with s = 2 at p = 0.8 that is 1 - 0.024 + 0.08 = 1.056, hence 10.56.
    const Case cases[] = {
        {"linear half way", [](TweenHandle h) { h.SetEase(Ease::Linear); }, 0.5f, 5.0f},
        {"default ease is out-quad", [](TweenHandle) {}, 0.5f, 7.5f},
        {"default ease a quarter in", [](TweenHandle) {}, 0.25f, 4.375f},
        {"out-back passes the end", [](TweenHandle h) { h.SetEase(Ease::OutBack); }, 0.5f, 10.876975f},
        {"out-back overshoot 2", [](TweenHandle h) { h.SetEase(Ease::OutBack, 2); }, 0.8f, 10.56f},
        {"in-quad", [](TweenHandle h) { h.SetEase(Ease::InQuad); }, 0.5f, 2.5f},
        {"at its end", [](TweenHandle h) { h.SetEase(Ease::OutBack, 2); }, 1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        Transform* t = GameObject::Create("crate")->transform;
        // The ease is set on the handle after the tween exists but before its first step, so it
        // holds for the whole run.
        c.configure(Tween::LocalMoveX(t, 10, 1));
        StartAndRun(c.seconds);
        EXPECT_NEAR(X(t), c.expected, kTol);
    }
}

TEST_F(TimingTest, TweenStartsAtTheNextTimedWorkStepAndReadsItsStartValueThen)
{
    Transform* t = GameObject::Create("crate")->transform;
    TweenHandle h = Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(Tween::IsTweening(t));
    EXPECT_EQ(X(t), 0.0f);
    t->SetLocalPosition({4, 0, 0}); // before its first step: this is where it starts from
    Frames(1);
    EXPECT_NEAR(X(t), 4.0f, kTol);
    RunFor(0.5f);
    // Half way from 4 to 10 is 7. Had the start been read when the tween was made, the value would
    // be 5.
    EXPECT_NEAR(X(t), 7.0f, kTol);
}

namespace {
class PositionProbe : public Component {
public:
    // Gains two entries per frame, the one from Update before the one from LateUpdate, so a change
    // between a pair happened in the timed work step.
    std::vector<float> seen;
    void Update() override { seen.push_back(transform->LocalPosition().x); }
    void LateUpdate() override { seen.push_back(transform->LocalPosition().x); }
};
} // namespace

TEST_F(TimingTest, TweenAdvancesBetweenUpdateAndLateUpdate)
{
    GameObject* go = GameObject::Create("crate");
    auto* probe = go->AddComponent<PositionProbe>();
    Tween::LocalMoveX(go->transform, 6, 1).SetEase(Ease::Linear);
    Frames(2);
    // Frame 1: the first step, at the start value. Frame 2: a sixtieth of the way after Update.
    ASSERT_EQ(probe->seen.size(), 4u);
    EXPECT_EQ(probe->seen[0], 0.0f);
    EXPECT_EQ(probe->seen[1], 0.0f);
    EXPECT_EQ(probe->seen[2], 0.0f);
    // One frame of a move of 6 in 1 s is 6 / 60 = 0.1.
    EXPECT_NEAR(probe->seen[3], 0.1f, kTol);
}

TEST_F(TimingTest, DelayedTweenReadsItsStartValueAfterTheDelay)
{
    Transform* t = GameObject::Create("crate")->transform;
    int completions = 0;
    Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
    // After these 15 frames past the first step, half of the delay is still to come.
    StartAndRun(0.25f);
    EXPECT_EQ(X(t), 0.0f) << "nothing is written during the delay";
    // Moved during the delay, so the tween has to start from 4 rather than from the 0 it had when
    // it was made.
    t->SetLocalPosition({4, 0, 0});
    RunFor(0.25f);
    EXPECT_NEAR(X(t), 4.0f, kTol);
    // The delay is over and the move takes a full second from there: 7 after half of it, 10 after
    // the rest.
    RunFor(0.5f);
    EXPECT_NEAR(X(t), 7.0f, kTol);
    RunFor(0.5f);
    EXPECT_NEAR(X(t), 10.0f, kTol);
    EXPECT_EQ(completions, 1);
    // A further second shows that a finished tween neither calls back again nor keeps its target
    // marked as tweening.
    RunFor(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TimingTest, TweenLoops)
{
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Times must rise within a case, because the loop runs the difference from one probe to
        // the next.
        std::vector<std::pair<float, float>> probes; // (seconds since start, value)
        bool activeAtEnd;
        int completions;
    };
    // Whole seconds give the pass and the fraction gives the place in it. At 1.25 s a restart is a
    // quarter into its second pass, 2.5, while a yoyo is on its way back, 7.5. Endless yoyo at
    // 11.25 s is in its twelfth pass, backwards, so 7.5; at 12.25 s it runs forwards again, so
    // 2.5.
    const Case cases[] = {
        {"restart twice", 2, LoopType::Restart, {{0.5f, 5}, {1.25f, 2.5f}, {1.75f, 7.5f}, {2.0f, 10}}, false, 1},
        {"yoyo twice goes there and back",
         2,
         LoopType::Yoyo,
         {{0.25f, 2.5f}, {1.0f, 10}, {1.25f, 7.5f}, {2.0f, 0}},
         false,
         1},
        {"yoyo three times ends at the far end", 3, LoopType::Yoyo, {{2.25f, 2.5f}, {3.0f, 10}}, false, 1},
        {"endless restart", -1, LoopType::Restart, {{0.5f, 5}, {10.25f, 2.5f}}, true, 0},
        {"endless yoyo", -1, LoopType::Yoyo, {{0.5f, 5}, {11.25f, 7.5f}, {12.25f, 2.5f}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        Transform* t = GameObject::Create("crate")->transform;
        int completions = 0;
        TweenHandle h = Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        // Takes the first step at progress 0, so that the probe times count from the start of the
        // movement.
        Frames(1);
        float at = 0;
        for (auto [seconds, value] : c.probes) {
            RunFor(seconds - at);
            at = seconds;
            EXPECT_NEAR(X(t), value, kTol) << "at " << seconds << " s";
        }
        // One second past the last probe a finite tween must be inactive and must not have called
        // back again, whereas an endless one goes on without ever completing.
        RunFor(1);
        EXPECT_EQ(h.IsActive(), c.activeAtEnd);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TimingTest, KillingATween)
{
    struct Case {
        const char* name;
        std::function<void(Transform*, TweenHandle)> kill;
        float killAt; // seconds after the start; negative = before the first step
        float value;  // right after the kill, and ever after
        int completions;
    };
    // Completing jumps to where the tween would have ended and calls back; plain killing leaves
    // the value where it is. For a yoyo of two loops the end is the start value 0, because the
    // second pass runs back. An endless tween has no last pass, and the plain end value 10 is
    // used.
    const Case cases[] = {
        {"handle, not completing", [](Transform*, TweenHandle h) { h.Kill(); }, 0.5f, 5, 0},
        {"handle, completing", [](Transform*, TweenHandle h) { h.Kill(true); }, 0.5f, 10, 1},
        {"target, not completing", [](Transform* t, TweenHandle) { Tween::Kill(t); }, 0.5f, 5, 0},
        {"target, completing", [](Transform* t, TweenHandle) { Tween::Kill(t, true); }, 0.5f, 10, 1},
        {"completing before the first step", [](Transform*, TweenHandle h) { h.Kill(true); }, -1, 10, 1},
        {"completing a yoyo of two loops ends at the start",
         [](Transform*, TweenHandle h) { h.SetLoops(2, LoopType::Yoyo).Kill(true); }, 0.5f, 0, 1},
        {"completing an endless tween ends at the end value",
         [](Transform*, TweenHandle h) { h.SetLoops(-1, LoopType::Yoyo).Kill(true); }, 0.5f, 10, 1},
        {"completing twice calls back once",
         [](Transform*, TweenHandle h) {
             h.Kill(true);
             // The handle is no longer active here, so this call must neither move the value nor
             // call back.
             h.Kill(true);
         },
         0.5f, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        Transform* t = GameObject::Create("crate")->transform;
        int completions = 0;
        TweenHandle h = Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // A negative time leaves the tween without a first step, so it has not read a start value
        // when it is killed.
        if (c.killAt >= 0) {
            StartAndRun(c.killAt);
        }
        c.kill(t, h);
        EXPECT_NEAR(X(t), c.value, kTol);
        EXPECT_FALSE(h.IsActive());
        EXPECT_FALSE(Tween::IsTweening(t));
        // Twice the duration of the tween, so one that was still running would have moved the
        // value or called back by now.
        RunFor(2);
        EXPECT_NEAR(X(t), c.value, kTol);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TimingTest, KillingATargetKillsAllItsTweensAndNoOthers)
{
    Transform* a = GameObject::Create("a")->transform;
    Transform* b = GameObject::Create("b")->transform;
    std::vector<std::string> done;
    Tween::LocalMoveX(a, 10, 1).OnComplete([&] { done.push_back("a-move"); });
    // At 0.25 s this one is still waiting out its delay. Completing the target must finish it too,
    // without it ever having taken a step.
    Tween::Scale(a, 2, 1).SetDelay(0.5f).OnComplete([&] { done.push_back("a-scale"); });
    Tween::LocalMoveX(b, 10, 1).OnComplete([&] { done.push_back("b-move"); });
    StartAndRun(0.25f);
    // Kill returns how many tweens it ended, here the move and the waiting scale. Their callbacks
    // run inside the call, in the order the tweens were made.
    EXPECT_EQ(Tween::Kill(a, true), 2);
    EXPECT_EQ(done, (std::vector<std::string>{"a-move", "a-scale"}));
    // An exact comparison holds because completing writes the end value itself.
    EXPECT_EQ(a->LocalPosition().x, 10.0f);
    EXPECT_EQ(a->LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(b));
    EXPECT_EQ(Tween::Kill(a), 0);
    RunFor(1);
    EXPECT_EQ(done.back(), "b-move");
}

TEST_F(TimingTest, TweenDiesSilentlyWithItsTarget)
{
    GameObject* go = GameObject::Create("crate");
    auto* host = go->AddComponent<Host>();
    int completions = 0;
    TweenHandle move = Tween::LocalMoveY(go->transform, 1, 1).OnComplete([&] { ++completions; });
    // The getter and setter hold a bare host pointer. If the tween took another step after the
    // component is destroyed, they would reach freed memory, so it has to end with its target.
    TweenHandle tint =
        Tween::To<Color>(
            host, [host] { return host->color; }, [host](Color c) { host->color = c; }, Color::Black(), 1)
            .OnComplete([&] { ++completions; });
    // Still in its delay when the target goes, so this covers a tween that has not begun to write.
    TweenHandle waiting = Tween::Scale(go->transform, 0, 1).SetDelay(0.5f).OnComplete([&] { ++completions; });
    StartAndRun(0.25f);
    // Made before Destroy so that an error line logged during the destruction would be caught as
    // well.
    LogCapture log;
    Destroy(go);
    RunFor(2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(tint.IsActive());
    EXPECT_FALSE(waiting.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.ErrorLines().empty());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    move.Kill(true); // a handle outliving its target is harmless
}

TEST_F(TimingTest, TweenGoesOnWhileItsTargetIsInactive)
{
    GameObject* go = GameObject::Create("crate");
    bool done = false;
    Tween::LocalMoveX(go->transform, 10, 0.5f).OnComplete([&] { done = true; });
    // Switched off before the first step, so the whole tween runs on an inactive object.
    go->SetActive(false);
    StartAndRun(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(X(go->transform), 10.0f);
}

TEST_F(TimingTest, CompletionCallbacksMayKillAndStartTweens)
{
    GameObject* go = GameObject::Create("crate");
    Transform* t = go->transform;
    std::vector<std::string> done;
    // Starts at a value the tween cannot produce; reading 2 later proves that the end value was
    // written before the callback ran.
    float zAtLast = -1;
    TweenHandle follow;
    Tween::LocalMoveX(t, 1, 0.5f).OnComplete([&] {
        done.push_back("first");
        // Kills the still-running scale (no callback) and itself (already over), then moves on.
        Tween::Kill(t);
        // Made inside a callback, so its first step comes in the next frame. That is why the
        // second StartAndRun, with its extra frame, matches its length exactly.
        follow = Tween::LocalMoveX(t, 0, 0.5f).OnComplete([&] {
            done.push_back("follow");
            Tween::LocalMoveZ(t, 2, 1).OnComplete([&] {
                done.push_back("last");
                zAtLast = t->LocalPosition().z;
            });
            // Completes the tween just made, at once; then the target goes.
            Tween::Kill(t, true);
            Destroy(go);
        });
    });
    // Runs twice as long as the first move and is killed half way without completing, so "scale"
    // must never appear in the list.
    Tween::Scale(t, 3, 1).OnComplete([&] { done.push_back("scale"); });
    StartAndRun(0.5f);
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    EXPECT_TRUE(follow.IsActive());
    EXPECT_LT(t->LocalScale().x, 3.0f);
    StartAndRun(0.5f);
    // "last" comes from a callback nested in the one of "follow": the completing Kill runs it
    // before it returns, and so before the object is destroyed.
    EXPECT_EQ(done, (std::vector<std::string>{"first", "follow", "last"}));
    EXPECT_EQ(zAtLast, 2.0f);
    EXPECT_FALSE(follow.IsActive());
    // From here on t points to a destroyed transform, so the remaining checks use just the list,
    // the handle and the count.
    RunFor(1);
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TimingTest, TweenStartedFromACallbackTakesItsFirstStepInTheNextFrame)
{
    Transform* t = GameObject::Create("crate")->transform;
    // A chain of zero-length tweens, each starting the next, advances one link per frame.
    int links = 0;
    // The function hands itself to the tween it starts, so it must be a named variable that
    // outlives the frames run below.
    std::function<void()> next = [&] {
        ++links;
        Tween::LocalMoveX(t, static_cast<float>(links), 0).OnComplete(next);
    };
    Tween::LocalMoveX(t, 0, 0).OnComplete(next);
    Frames(5);
    EXPECT_EQ(links, 5);
    // Frame 1 ends the first tween and starts the one to 1; frame 5 ends the one to 4 and starts
    // the one to 5. That last one has not stepped yet, so x is 4 although five links were counted.
    EXPECT_EQ(X(t), 4.0f);
}

TEST_F(TimingTest, TransformTweensEndWhereAsked)
{
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetLocalPosition({5, 0, 0});
    Transform* t = GameObject::Create("child", parent->transform)->transform;
    Transform* u = GameObject::Create("other")->transform;
    // Move aims at a world position. The parent stands at x = 5, so world (0, 2, 0) is local (-5,
    // 2, 0).
    Tween::Move(t, {0, 2, 0}, 0.5f);
    Tween::Scale(t, 2, 0.5f);
    Tween::LocalMoveY(u, 3, 0.5f);
    Tween::LocalMoveX(u, -1, 0.25f); // another axis of the same position, alongside
    Tween::Scale(u, Vector3(1, 2, 3), 0.5f);
    StartAndRun(0.5f);
    EXPECT_EQ(t->Position(), Vector3(0, 2, 0));
    EXPECT_EQ(t->LocalPosition(), Vector3(-5, 2, 0));
    EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
    // The shorter x tween ended half way through the y tween; x staying at -1 shows that the y
    // tween writes its own axis and no other.
    EXPECT_EQ(u->LocalPosition(), Vector3(-1, 3, 0));
    EXPECT_EQ(u->LocalScale(), Vector3(1, 2, 3));
}

TEST_F(TimingTest, RotationModes)
{
    struct Case {
        const char* name;
        RotateMode mode;
        Vector3 to;
        float seconds;
        Vector3 expected; // Euler angles the rotation equals at that time
    };
    // FastBeyond360 scales the angles themselves, so a quarter of 720 is 180 degrees. Fast goes to
    // the final orientation by the shortest way: 360 is where it already stands, and 270 is the
    // same as -90, so half way is -45.
    const Case cases[] = {
        {"beyond 360: a quarter of a full turn", RotateMode::FastBeyond360, {0, 360, 0}, 0.25f, {0, 90, 0}},
        {"beyond 360: half a full turn", RotateMode::FastBeyond360, {0, 360, 0}, 0.5f, {0, 180, 0}},
        {"beyond 360: three quarters", RotateMode::FastBeyond360, {0, 360, 0}, 0.75f, {0, 270, 0}},
        {"beyond 360: two turns", RotateMode::FastBeyond360, {0, 720, 0}, 0.25f, {0, 180, 0}},
        {"fast: 360 is no turn at all", RotateMode::Fast, {0, 360, 0}, 0.5f, {0, 0, 0}},
        {"fast: half of 90", RotateMode::Fast, {0, 90, 0}, 0.5f, {0, 45, 0}},
        {"fast: 270 goes the short way round", RotateMode::Fast, {0, 270, 0}, 0.5f, {0, -45, 0}},
        {"fast: about x", RotateMode::Fast, {60, 0, 0}, 0.5f, {30, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        Transform* t = GameObject::Create("crate")->transform;
        Tween::LocalRotate(t, c.to, 1, c.mode).SetEase(Ease::Linear);
        StartAndRun(c.seconds);
        // Compares the angle between the rotations in degrees, since one orientation can be
        // written as several sets of Euler angles.
        EXPECT_LT(Quaternion::Angle(t->LocalRotation(), Quaternion::Euler(c.expected)), 0.05f);
    }
}

TEST_F(TimingTest, FastBeyond360EndsAtAFullTurnAndCanSpinAgain)
{
    Transform* t = GameObject::Create("crate")->transform;
    int spins = 0;
    std::function<void()> again = [&] {
        // Counts finished spins and starts just one more, so the chain ends after the second.
        if (++spins < 2) {
            Tween::LocalRotate(t, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnComplete(again);
        }
    };
    Tween::LocalRotate(t, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnComplete(again);
    // The first spin ends in the last of these frames and its callback starts the second, whose
    // first step belongs to the next StartAndRun.
    StartAndRun(1);
    EXPECT_EQ(spins, 1);
    EXPECT_LT(Quaternion::Angle(t->LocalRotation(), Quaternion::Identity()), 0.05f);
    // The second spin reads its start from a rotation a hair short of 360 and still turns fully.
    StartAndRun(0.5f);
    EXPECT_LT(Quaternion::Angle(t->LocalRotation(), Quaternion::Euler(0, 180, 0)), 0.05f);
}

TEST_F(TimingTest, WorldRotationUnderARotatedParent)
{
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Transform* t = GameObject::Create("child", parent->transform)->transform;
    Tween::Rotate(t, {0, 180, 0}, 0.5f);
    StartAndRun(0.5f);
    EXPECT_LT(Quaternion::Angle(t->Rotation(), Quaternion::Euler(0, 180, 0)), 0.05f);
    // Both turns are about y, so the angles subtract: world 180 less the parent's 90 leaves 90
    // locally.
    EXPECT_LT(Quaternion::Angle(t->LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.05f);
}

TEST_F(TimingTest, GenericTweensOfComponentProperties)
{
    auto* host = GameObject::Create("label")->AddComponent<Host>();
    host->color = Color(1, 0, 0, 1);
    Tween::To<Color>(
        host, [host] { return host->color; }, [host](Color c) { host->color = c; }, Color(0, 0, 1, 0), 1)
        .SetEase(Ease::Linear);
    Tween::To<Vector2>(
        host, [host] { return host->size; }, [host](Vector2 v) { host->size = v; }, Vector2(100, 50), 1)
        .SetEase(Ease::Linear);
    // Keeps the default out-quad ease, hence 0.75 at half time where the two linear tweens above
    // stand at the half.
    Tween::To<float>(
        host, [host] { return host->value; }, [host](float v) { host->value = v; }, 1.0f, 1);
    StartAndRun(0.5f);
    EXPECT_NEAR(host->color.r, 0.5f, kTol);
    EXPECT_NEAR(host->color.b, 0.5f, kTol);
    EXPECT_NEAR(host->color.a, 0.5f, kTol);
    EXPECT_NEAR(host->size.x, 50.0f, kTol);
    EXPECT_NEAR(host->size.y, 25.0f, kTol);
    EXPECT_NEAR(host->value, 0.75f, kTol);
    EXPECT_TRUE(Tween::IsTweening(host));
    EXPECT_FALSE(Tween::IsTweening(host->transform)) << "the component is the target, not its transform";
    RunFor(0.5f);
    EXPECT_EQ(host->color, Color(0, 0, 1, 0));
    EXPECT_EQ(host->size, Vector2(100, 50));
    EXPECT_EQ(host->value, 1.0f);
}

TEST_F(TimingTest, TweenWithoutTargetGivesAnErrorLine)
{
    LogCapture log;
    bool done = false;
    // The handle that comes back without a target still takes the chained settings, so callers
    // need no check before chaining.
    TweenHandle h = Tween::LocalMoveX(nullptr, 1, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    EXPECT_EQ(log.ErrorLines(), std::vector<std::string>{"Tween::LocalMoveX: no target; nothing is tweened"});
    EXPECT_FALSE(h.IsActive());
    // Completing the empty handle must do nothing, not even run the callback that was given to it.
    h.Kill(true);
    Frames(2);
    EXPECT_FALSE(done);
}

TEST_F(TimingTest, ExceptionInACompletionCallbackIsLoggedAndContained)
{
    Transform* t = GameObject::Create("crate")->transform;
    LogCapture log;
    bool after = false;
    Tween::LocalMoveX(t, 1, 0.1f).OnComplete([] { throw std::runtime_error("lid stuck"); });
    // Ends in the same frame as the tween above, whose callback throws, so it shows that the rest
    // of the step is still carried out.
    Tween::LocalMoveY(t, 1, 0.1f).OnComplete([&] { after = true; });
    StartAndRun(0.1f);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_TRUE(log.ErrorContains("lid stuck"));
    EXPECT_TRUE(after);
}
