/*
 * Checks keyed tracks without a running animator, then the reading of clip and controller files.
 * Tracks are applied straight to a transform at chosen times. For files, each bad text must parse
 * as JSON yet be refused by FromJson with the expected reason, and a bad file read through the
 * library or an animator must give one log line with its path. A clip that cannot be loaded must
 * not keep a state from ending.
 */
#include "AnimFixture.h"

#include "engine/data/Json.h"

using namespace engine;

TEST_F(AnimTest, TracksInterpolateEachPropertySmoothly)
{
    GameObject* go = GameObject::Create("t");
    Transform* t = go->transform;
    auto track = [](AnimatedProperty p) { return AnimationTrack{"", p, {}}; };

    AnimationTrack euler = track(AnimatedProperty::Rotation);
    // As rotations the two keys are equal, so blending them as quaternions would not turn the
    // object at all; the angles have to be blended.
    euler.Key(0, Vector3{0, 0, 0}).Key(1, Vector3{0, 360, 0});
    AnimationTrack quat = track(AnimatedProperty::Quaternion);
    // The sample at a third tells an even turn from a plain normalised blend of the two
    // quaternions: that would give about 29.3 degrees, not 30.
    quat.Key(0, Quaternion::Identity()).Key(1, Quaternion::Euler(90, 0, 0));
    AnimationTrack pos = track(AnimatedProperty::Position);
    // The keys start at 0.5, so time 0 lies before the first and time 1 is the midpoint, (2, 2,
    // 2).
    pos.Key(0.5f, Vector3{1, 2, 3}).Key(1.5f, Vector3{3, 2, 1});
    struct Case {
        const AnimationTrack* track;
        float time;
        Quaternion rotation;
        Vector3 position;
    } cases[] = {
        // Euler keys turn through the whole angle: 0 -> 360 passes 180 half-way.
        {&euler, 0.5f, Quaternion::Euler(0, 180, 0), {}},
        {&euler, 0.25f, Quaternion::Euler(0, 90, 0), {}},
        {&quat, 0.5f, Quaternion::Euler(45, 0, 0), {}},
        {&quat, 1.0f / 3, Quaternion::Euler(30, 0, 0), {}},
        // Before the first key and after the last, the end keys hold.
        {&pos, 0, {}, {1, 2, 3}},
        {&pos, 1, {}, {2, 2, 2}},
        {&pos, 9, {}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        // One transform serves all the cases, so each starts from a reset pose, and a pose left by
        // the track before cannot pass for a result.
        t->SetLocalRotation(Quaternion::Identity());
        t->SetLocalPosition({});
        c.track->Apply(*t, c.time);
        EXPECT_LT(Quaternion::Angle(t->LocalRotation(), c.rotation), 1e-2f) << "t=" << c.time;
        ExpectNear(t->LocalPosition(), c.position, 1e-5f, "t=" + std::to_string(c.time));
    }

    // Single-axis tracks change that axis only.
    t->SetLocalPosition({7, 8, 9});
    t->SetLocalScale({2, 2, 2});
    AnimationTrack y = track(AnimatedProperty::PositionY);
    y.Key(0, 0.0f).Key(1, 1.0f);
    y.Apply(*t, 0.25f);
    AnimationTrack sz = track(AnimatedProperty::ScaleZ);
    // A single key holds at any time: at 3 the value is still 5.
    sz.Key(0, 5.0f);
    sz.Apply(*t, 3);
    ExpectNear(t->LocalPosition(), {7, 0.25f, 9});
    ExpectNear(t->LocalScale(), {2, 2, 5});
}

TEST_F(AnimTest, ClipFilesAreValidated)
{
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"([1, 2])", "must be a JSON object"},
        {R"({"length": 1, "tracks": [], "lenght": 2})", "lenght: unknown field"},
        {R"({"length": 0, "tracks": []})", "length: must be a number above 0"},
        {R"({"tracks": []})", "length: missing"},
        {R"({"length": 1, "loop": "yes"})", "loop: must be true or false"},
        {R"({"length": 1, "tracks": {}})", "tracks: must be an array"},
        {R"({"length": 1, "tracks": [{"property": "colour", "keys": [[0, 1]]}]})",
         "tracks[0].property: unknown property 'colour'"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": []}]})",
         "tracks[0].keys: must be a non-empty array"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]})",
         "tracks[0].keys[0]: value of scale must be 3 numbers"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]], [-1, [1, 1, 1]]]}]})",
         "tracks[0].keys[1]: time must not be negative"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0.5, [1, 1, 1]], [0.2, [1, 1, 1]]]}]})",
         "tracks[0].keys[1]: time goes backwards"},
        {R"({"length": 1, "tracks": [{"property": "position.x", "keys": [[0, [1]]]}]})",
         "value of position.x must be a number"},
        {R"({"length": 1, "tracks": [{"property": "quaternion", "keys": [[0, [0, 0, 0, 0]]]}]})",
         "quaternion cannot be zero"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]]], "pat": ""}]})",
         "tracks[0].pat: unknown field"},
    };
    for (const Case& c : cases) {
        auto json = Json::Parse(c.text);
        // The text has to be good JSON here, so that the refusal comes from the clip's own checks
        // and not from the parser.
        ASSERT_TRUE(json) << c.text;
        Result<AnimationClip> clip = AnimationClip::FromJson(*json, "x");
        EXPECT_FALSE(clip) << c.text;
        EXPECT_NE(clip.Message().find(c.reason), std::string::npos) << c.text << " gave: " << clip.Message();
    }
    // The same reasons reach the log as one line naming the file.
    WriteAsset("Broken", cases[8].text);
    // Cut off after the comma, so it fails in the parser, while Broken parses and fails the clip's
    // checks and Missing has no file at all.
    WriteAsset("NotJson", "{\"length\": 1,");
    for (const char* name : {"Broken", "NotJson", "Missing"}) {
        // Each name gets a new capture and is asked for twice: the second request returns null
        // again but logs nothing more.
        LogCapture log;
        EXPECT_EQ(AnimationLibrary::Clip(name), nullptr);
        EXPECT_EQ(AnimationLibrary::Clip(name), nullptr);
        ASSERT_EQ(log.ErrorLines().size(), 1u) << name;
        EXPECT_NE(log.ErrorLines()[0].find(AssetPath(name)), std::string::npos) << log.ErrorLines()[0];
    }
}

TEST_F(AnimTest, StateWithABadClipStillEndsAndReportsOnce)
{
    WriteAsset("Broken", R"({"length": -1})");
    // The capture starts before the animator is made, so an error logged while the controller is
    // set counts too.
    LogCapture log;
    Animator* animator = MakeAnimated("box", {{"Placed", "Broken"}});
    for (int i = 0; i < 3; ++i) {
        animator->Play("Placed");
    }
    // The time still has to reach 1 with no usable clip, or anything waiting for the state to end
    // would wait for ever.
    Frames(60);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Placed"));
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(AssetPath("Broken")), std::string::npos);
    EXPECT_NE(log.ErrorLines()[0].find("length"), std::string::npos);
}

TEST_F(AnimTest, ControllerFilesAreValidated)
{
    // The layer 4294967296 is 2 to the power 32: cut to 32 bits it would become 0, a valid layer,
    // so the range must be checked on the full number. Likewise 0.5 must not be cut to 0.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"states": []})", "states: must be a non-empty array"},
        {R"({"states": [{"name": "A"}]})", "states[0].clip: must name a clip"},
        {R"({"states": [{"name": "A", "clip": "a"}, {"name": "A", "clip": "b"}]})",
         "states[1]: state 'A' is defined twice"},
        {R"({"states": [{"name": "A", "clip": "a", "layer": 9}]})", "layer must be 0..7"},
        {R"({"states": [{"name": "A", "clip": "a", "layer": 0.5}]})", "states[0].layer: must be a whole number"},
        {R"({"states": [{"name": "A", "clip": "a", "layer": 4294967296}]})", "layer must be 0..7"},
        {R"({"name": 5, "states": [{"name": "A", "clip": "a"}]})", "name: must be a text"},
        {R"({"states": [{"name": "A", "clip": "a"}], "default": "B"})", "default: no state 'B'"},
        {R"({"states": [{"name": "A", "clip": "a", "loop": true}]})", "states[0].loop: unknown field"},
    };
    for (const Case& c : cases) {
        auto json = Json::Parse(c.text);
        ASSERT_TRUE(json) << c.text;
        Result<AnimatorController> controller = AnimatorController::FromJson(*json, "x");
        EXPECT_FALSE(controller) << c.text;
        EXPECT_NE(controller.Message().find(c.reason), std::string::npos)
            << c.text << " gave: " << controller.Message();
    }
    WriteAsset("controllers/Bad", cases[1].text);
    GameObject* go = GameObject::Create("g");
    auto* animator = go->AddComponent<Animator>();
    LogCapture log;
    EXPECT_FALSE(animator->SetController("Bad"));
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(AssetPath("controllers/Bad")), std::string::npos) << log.ErrorLines()[0];
    // A refused controller leaves this animator with no current state.
    EXPECT_EQ(animator->CurrentStateName(), "");
}
