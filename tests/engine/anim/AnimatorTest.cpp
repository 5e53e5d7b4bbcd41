/*
 * Checks how an Animator turns frames into clip time and clip time into a pose. Tests count frames
 * of 1/60 s and compare them with a normalized time that reaches 1 at the end of a pass and keeps
 * growing; the pose is read back from the object's transform. They also cover which state is
 * current, how layers combine, what stops the clock, and what is logged when a state or an object
 * is not found. Tests that repeat their whole setup reset the engine on each pass, so that objects
 * of an earlier pass no longer run.
 */
#include "AnimFixture.h"

#include "engine/app/EngineReset.h"

using namespace engine;

namespace {
// At 60 frames a second the clip lasts 18 frames, with the squash deepest at frame 9.
const char* kSquash = R"({"length": 0.3, "loop": false, "tracks": [
    {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [1.1, 0.9, 1.1]], [0.3, [1, 1, 1]]]}]})";

// Moves x from 0 to 10 over the clip's length, so x is ten times the share of the pass done: a
// quarter of the way gives 2.5.
std::string TimerClip(double length, bool loop)
{
    return R"({"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "tracks": [{"property": "position.x", "keys": [[0, 0], [)" + std::to_string(length) + R"(, 10]]}]})";
}

// Plays a state from inside a frame, at a chosen frame, from its Update.
class PlayAtFrame : public Component {
public:
    PlayAtFrame(Animator* a, int64_t f, int order) : animator(a), frame(f), order(order) {}
    int ExecutionOrder() const override { return order; }
    void Update() override
    {
        if (Time::frameCount == frame) {
            animator->Play("Run");
        }
    }
    Animator* animator;
    int64_t frame;
    int order;
};
} // namespace

TEST_F(AnimTest, NormalizedTimeReachesOneAtTheClipEndAndKeepsGrowing)
{
    struct Case {
        double length;
        bool loop;
        float animatorSpeed;
        float stateSpeed;
        // This is length * 60 / (animatorSpeed * stateSpeed): 0.3 s takes 9 frames at animator
        // speed 2 and 36 at state speed 0.5.
        int framesToEnd; // at 1/60 s a frame
    } cases[] = {
        {0.3, false, 1, 1, 18}, {0.5, false, 1, 1, 30}, {0.25, true, 1, 1, 15},    {1.0, false, 1, 1, 60},
        {0.1, true, 1, 1, 6},   {0.3, false, 2, 1, 9},  {0.3, false, 1, 0.5f, 36}, {0.7, false, 1, 1, 42},
    };
    for (const Case& c : cases) {
        engine::ResetEngine();
        // Each case rewrites the same Timer file, so a clip the library kept from the case before
        // would have the wrong length.
        AnimationLibrary::Clear();
        WriteAsset("Timer", TimerClip(c.length, c.loop));
        AnimatorController controller;
        controller.AddState("Run", "Timer", 0, c.stateSpeed);
        GameObject* go = GameObject::Create("timed");
        auto* animator = go->AddComponent<Animator>();
        animator->speed = c.animatorSpeed;
        animator->SetController(std::make_shared<const AnimatorController>(controller));
        std::string what = "length " + std::to_string(c.length) + (c.loop ? " loop" : "") + " speeds " +
                           std::to_string(c.animatorSpeed) + "/" + std::to_string(c.stateSpeed);

        animator->Play("Run");
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << what;
        // Stopping one frame short pins the end to an exact frame: 17 of 18 must still be below 1.
        Frames(c.framesToEnd - 1);
        EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << what;
        Frames(1);
        AnimatorStateInfo end = animator->GetCurrentAnimatorStateInfo(0);
        // The lower bound has no tolerance, since code that waits for 1 would run a frame longer
        // if rounding left the time at 0.99999.
        EXPECT_GE(end.normalizedTime, 1.0f) << what;
        EXPECT_NEAR(end.normalizedTime, 1.0f, 1e-4f) << what;
        EXPECT_NEAR(end.length, c.length, 1e-6) << what;
        EXPECT_EQ(end.loop, c.loop) << what;
        // A loop has wrapped to its first key here, x 0, while a clip that does not loop holds its
        // last key, x 10.
        EXPECT_NEAR(go->transform->LocalPosition().x, c.loop ? 0.0f : 10.0f, 1e-3f) << what;

        // Half a pass later: past 1.5 either way; the pose holds the end or is half-way round again.
        Frames(c.framesToEnd / 2);
        // The halving is integer division, in the frames run and in the expected value alike: 15
        // frames give 7, so 1 + 7/15.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime,
                    1.0f + float(c.framesToEnd / 2) / c.framesToEnd, 1e-4f)
            << what;
        EXPECT_NEAR(go->transform->LocalPosition().x, c.loop ? 10.0f * (c.framesToEnd / 2) / c.framesToEnd : 10.0f,
                    1e-3f)
            << what;
    }
}

TEST_F(AnimTest, ClipPosesTheObjectBetweenKeys)
{
    WriteAsset("Squash", kSquash);
    Animator* animator = MakeAnimated("box", {{"Placed", "Squash"}});
    Transform* t = animator->transform;
    animator->Play("Placed");
    // The frames count from Play, and the poses lie on straight lines between keys: 3 frames are
    // 0.05 s, a third of the way to the key at 0.15, so x is 1 + 0.1 / 3.
    struct Step {
        int frames;
        Vector3 scale;
    } steps[] = {
        {0, {1, 1, 1}},          {3, {1.0333333f, 0.9666667f, 1.0333333f}},  {6, {1.0666667f, 0.9333333f, 1.0666667f}},
        {9, {1.1f, 0.9f, 1.1f}}, {12, {1.0666667f, 0.9333333f, 1.0666667f}}, {18, {1, 1, 1}},
        {40, {1, 1, 1}}};
    int done = 0;
    for (const Step& s : steps) {
        Frames(s.frames - done);
        done = s.frames;
        ExpectNear(t->LocalScale(), s.scale, 1e-4f, "after " + std::to_string(s.frames) + " frames");
    }
    // The animator animates scale only: position and rotation set by others stay as they are.
    t->SetLocalPosition({3, 4, 5});
    t->SetLocalEulerAngles({0, 30, 0});
    Frames(2);
    ExpectNear(t->LocalPosition(), {3, 4, 5});
    EXPECT_NEAR(t->LocalEulerAngles().y, 30, 1e-3f);
}

TEST_F(AnimTest, PlayNamesTheStateRestartsItAndRefusesUnknownNames)
{
    WriteAsset("Squash", kSquash);
    WriteAsset("Long", TimerClip(2, false));
    Animator* animator = MakeAnimated("box", {{"Idle", "Long"}, {"Placed", "Squash"}});
    // The first state of layer 0 plays by itself.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Time spent in Idle must not carry over into the state played next.
    Frames(10);
    ASSERT_TRUE(animator->Play("Placed"));
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Placed"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.normalizedTime, 0.0f);
    Frames(12);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 12.0f / 18, 1e-4f);
    ASSERT_TRUE(animator->Play("Placed"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    // These frames give Placed a time other than 0, so a refused Play that restarted it would
    // show: 6 / 18 is still expected below.
    Frames(6);
    LogCapture log;
    EXPECT_FALSE(animator->Play("Packed"));
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("'Packed'"), std::string::npos) << log.ErrorLines()[0];
    EXPECT_NE(log.ErrorLines()[0].find("'box'"), std::string::npos) << log.ErrorLines()[0];
    EXPECT_EQ(animator->CurrentStateName(), "Placed");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 6.0f / 18, 1e-4f);
}

TEST_F(AnimTest, DisabledAnimatorOrInactiveObjectNeitherAdvancesNorPoses)
{
    WriteAsset("Timer", TimerClip(1, false));
    for (bool viaObject : {false, true}) {
        engine::ResetEngine();
        Animator* animator = MakeAnimated("box", {{"Run", "Timer"}});
        Transform* t = animator->transform;
        Frames(15);
        float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        EXPECT_NEAR(before, 0.25f, 1e-4f);
        if (viaObject) {
            animator->gameObject->SetActive(false);
        } else {
            animator->SetEnabled(false);
        }
        // The clip keeps x within 0 to 10, so -7 survives only if nothing poses the object.
        t->SetLocalPosition({-7, 0, 0});
        Frames(20);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before) << viaObject;
        EXPECT_EQ(t->LocalPosition().x, -7) << viaObject;
        // Playing while disabled only chooses the state; it still waits for the animator.
        animator->Play("Run");
        Frames(5);
        // The time has dropped from 0.25 to 0, which shows that Play took effect, and it stays
        // there through the 5 frames.
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << viaObject;
        EXPECT_EQ(t->LocalPosition().x, -7) << viaObject;
        if (viaObject) {
            animator->gameObject->SetActive(true);
        } else {
            animator->SetEnabled(true);
        }
        // Counting goes on from the new start, not from the time before or the frames spent
        // disabled: 30 of 60 frames give 0.5 and x 5.
        Frames(30);
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f) << viaObject;
        EXPECT_NEAR(t->LocalPosition().x, 5, 1e-3f) << viaObject;
    }
}

TEST_F(AnimTest, TimeScaleZeroFreezesTheAnimator)
{
    WriteAsset("Timer", TimerClip(1, false));
    Animator* animator = MakeAnimated("box", {{"Run", "Timer"}});
    Frames(12);
    Time::timeScale = 0;
    Frames(30);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    EXPECT_NEAR(animator->transform->LocalPosition().x, 2, 1e-3f);
    Time::timeScale = 0.5f;
    // Half speed makes 12 frames count as 6: 0.2 + 6/60 = 0.3.
    Frames(12);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
}

TEST_F(AnimTest, PlayInsideAFrameStartsCountingNextFrameWhateverTheOrder)
{
    WriteAsset("Squash", kSquash);
    // Called before the animator's own Update (lower order) and after it (default order).
    for (int order : {Animator::kExecutionOrder - 10, 0, 50}) {
        engine::ResetEngine();
        Animator* animator = MakeAnimated("box", {{"Idle", "Squash"}, {"Run", "Squash"}});
        // Play comes on the third frame. Both states use the same 18-frame clip, so if the frame
        // of the call counted, Run would show 1/18 instead of 0.
        animator->gameObject->AddComponent<PlayAtFrame>(animator, Time::frameCount + 3, order);
        Frames(3);
        EXPECT_EQ(animator->CurrentStateName(), "Run") << order;
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << order;
        // The end falls on the 18th frame after the call for each order: 17 are not enough and one
        // more is.
        Frames(17);
        EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << order;
        Frames(1);
        EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << order;
    }
}

TEST_F(AnimTest, TracksMoveNamedChildrenAndReportMissingOnesOnce)
{
    WriteAsset("Open", R"({"length": 0.5, "tracks": [
        {"path": "Lid", "property": "position", "keys": [[0, [0, 1, 0]], [0.5, [0, 2, -1]]]},
        {"path": "Body/Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [-90, 0, 0]]]},
        {"path": "Ghost", "property": "scale", "keys": [[0, [2, 2, 2]]]}]})");
    Animator* animator = MakeAnimated("crate", {{"Open", "Open"}});
    Transform* root = animator->transform;
    // The children are made after the controller is set, so the track paths must be matched with
    // objects later than that.
    GameObject* lid = GameObject::Create("Lid", root);
    GameObject* body = GameObject::Create("Body", root);
    GameObject* innerLid = GameObject::Create("Lid", body->transform);
    root->SetLocalPosition({5, 0, 0});

    LogCapture log;
    Frames(15);
    ExpectNear(lid->transform->LocalPosition(), {0, 1.5f, -0.5f}, 1e-4f, "lid");
    EXPECT_NEAR(Quaternion::Angle(innerLid->transform->LocalRotation(), Quaternion::Euler(-45, 0, 0)), 0, 1e-2f);
    // Only the named objects move: the root and the inner lid's position are untouched.
    ExpectNear(root->LocalPosition(), {5, 0, 0});
    ExpectNear(innerLid->transform->LocalPosition(), {0, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(lid->transform->LocalRotation(), Quaternion::Identity()), 0, 1e-3f);
    // Now 45 frames in, past the end at 30: the pose holds, and the missing Ghost has still been
    // logged just once.
    Frames(30);
    ExpectNear(lid->transform->LocalPosition(), {0, 2, -1}, 1e-4f, "lid at end");
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("'Ghost'"), std::string::npos) << log.ErrorLines()[0];
}

TEST_F(AnimTest, HigherLayersWinAndDefaultsComeFromTheController)
{
    WriteAsset("Grow", R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]}]})");
    WriteAsset("Flat", R"({"length": 1, "loop": true, "tracks": [{"property": "scale.y", "keys": [[0, 0.5]]}]})");
    // Each layer gets its own default. On layer 0 it is the second state, so the rule that the
    // first state plays by itself cannot be what picks it.
    WriteAsset("controllers/Crate", R"({"states": [
        {"name": "Idle", "clip": "Grow"}, {"name": "Placed", "clip": "Grow"},
        {"name": "Squashed", "clip": "Flat", "layer": 1}, {"name": "Other", "clip": "Flat", "layer": 1}],
        "default": ["Placed", "Squashed"]})");
    GameObject* go = GameObject::Create("crate");
    auto* animator = go->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("Crate"));
    EXPECT_EQ(animator->LayerCount(), 2);
    EXPECT_EQ(animator->CurrentStateName(), "Placed");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Squashed"));
    Frames(30);
    // Layer 0 grows all axes; layer 1 then flattens y alone.
    ExpectNear(go->transform->LocalScale(), {2, 0.5f, 2});
    // Playing on layer 1 leaves layer 0's time alone.
    animator->Play("Other");
    // Play is given the name alone; the state's own layer, 1, decides which clock restarts.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.0f);
}

TEST_F(AnimTest, ClipsMadeInCodePlayLikeLoadedOnes)
{
    AnimationClip clip;
    clip.length = 0.5;
    clip.AddTrack("", AnimatedProperty::PositionY).Key(0, 0.0f).Key(0.5f, 2.0f);
    auto shared = AnimationLibrary::AddClip("Hop", clip);
    AnimatorController controller;
    // One state holds the clip itself, the other names it for look-up in the library; both must
    // play the same.
    controller.AddState("Hop", shared);
    controller.AddState("HopByName", "Hop");
    GameObject* go = GameObject::Create("hopper");
    go->transform->SetLocalPosition({4, 0, 6});
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(std::make_shared<const AnimatorController>(controller));
    // No Play call is needed: the first state, Hop, runs by itself, and 0.25 s of its 0.5 s lifts
    // y to 1.
    Frames(15);
    ExpectNear(go->transform->LocalPosition(), {4, 1, 6});
    animator->Play("HopByName");
    Frames(30);
    ExpectNear(go->transform->LocalPosition(), {4, 2, 6});
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);
}
