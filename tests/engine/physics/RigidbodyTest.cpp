#include <cmath>
#include <string>

#include "PhysicsFixture.h"

using namespace engine;

namespace {
// One frame that runs exactly one fixed step.
void Step()
{
    World::Get().Frame(Time::fixedDeltaTime);
}

// A free unit box (mass 1, inertia 1/6 about each axis) without damping, floating.
Rigidbody* FloatingBox(const std::string& name, Vector3 position, float mass = 1)
{
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(position);
    go->AddComponent<BoxCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    body->SetAngularDrag(0);
    return body;
}

// Adds a torque as a continuous force in every physics step.
class Spinner : public Component {
public:
    Rigidbody* body = nullptr;
    Vector3 torque;
    int steps = 0;
    void FixedUpdate() override
    {
        body->AddTorque(torque, ForceMode::Force);
        ++steps;
    }
};
} // namespace

TEST_F(PhysicsTest, GravityOffKeepsABodyAfloatAndOnMakesItFall)
{
    struct Case {
        bool useGravity;
        float minY, maxY;
    } cases[] = {
        // Fifty steps of semi-implicit Euler fall g * dt^2 * 50 * 51 / 2 = 5.0.
        {true, 10 - 5.2f, 10 - 4.8f},
        {false, 10 - 1e-4f, 10 + 1e-4f},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = Body("b", {0, 10, 0});
        body->SetUseGravity(c.useGravity);
        Seconds(1);
        float y = body->transform->Position().y;
        EXPECT_GE(y, c.minY) << "useGravity " << c.useGravity;
        EXPECT_LE(y, c.maxY) << "useGravity " << c.useGravity;
    }

    // Turned on later, gravity takes a floating body down.
    Clear();
    Rigidbody* body = Body("b", {0, 10, 0});
    body->SetUseGravity(false);
    Seconds(3); // long enough to fall asleep
    body->SetUseGravity(true);
    Seconds(1);
    EXPECT_LT(body->transform->Position().y, 5.5f);
}

// With all three position axes frozen, only the turning part of an impulse has an effect,
// even with gravity on.
TEST_F(PhysicsTest, BodyWithPositionFrozenOnlyTurnsUnderATorqueImpulse)
{
    struct Case {
        const char* label;
        void (*push)(Rigidbody*);
        bool turns;
    } cases[] = {
        {"torque impulse, world axes",
         [](Rigidbody* b) {
             b->AddTorque({0.05f, 0.1f, 0}, ForceMode::Impulse);
         },
         true},
        {"torque impulse, body axes",
         [](Rigidbody* b) {
             b->AddRelativeTorque({0.05f, -0.1f, 0}, ForceMode::Impulse);
         },
         true},
        {"impulse at a corner",
         [](Rigidbody* b) {
             b->AddForceAtPosition({0, 0, 1}, b->transform->Position() + Vector3{0.5f, 0.5f, 0}, ForceMode::Impulse);
         },
         true},
        {"central impulse",
         [](Rigidbody* b) {
             b->AddForce({3, 5, 1}, ForceMode::Impulse);
         },
         false},
        {"velocity",
         [](Rigidbody* b) {
             b->SetVelocity({1, 2, 3});
         },
         false},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = Body("crate", {1, 2, 3});
        body->SetConstraints(RigidbodyConstraints::FreezePosition);
        Frames(3);
        c.push(body);
        Seconds(0.5f);
        ExpectNear(body->transform->Position(), {1, 2, 3}, 1e-5f);
        ExpectNear(body->Velocity(), Vector3::Zero(), 1e-5f);
        float angle = Quaternion::Angle(Quaternion::Identity(), body->transform->Rotation());
        if (c.turns) {
            EXPECT_GT(angle, 5.0f) << c.label;
        } else {
            EXPECT_LT(angle, 1e-3f) << c.label;
        }
    }
}

// A torque impulse in body axes turns about the body's own axis; in world axes about the
// world's. The unit box has inertia 1/6, so a unit impulse gives 6 rad/s.
TEST_F(PhysicsTest, TorqueImpulseInBodyAxesAndWorldAxes)
{
    struct Case {
        const char* label;
        bool relative;
        Vector3 expected;
    } cases[] = {
        {"world axes", false, {6, 0, 0}},
        // Yawed by 90 degrees, the body's x axis points along world -z.
        {"body axes", true, {0, 0, -6}},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = FloatingBox("crate", {0, 0, 0});
        body->transform->SetRotation(Quaternion::Euler(0, 90, 0));
        if (c.relative) {
            body->AddRelativeTorque({1, 0, 0}, ForceMode::Impulse);
        } else {
            body->AddTorque({1, 0, 0}, ForceMode::Impulse);
        }
        Step();
        ExpectNear(body->AngularVelocity(), c.expected, 1e-2f);
    }
}

// One step after each kind of push on a body of mass 2: a force acts for the step, an impulse
// at once; the Acceleration and VelocityChange modes ignore the mass.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented)
{
    struct Case {
        ForceMode mode;
        float expectedLinear;  // from a push of 10 along x
        float expectedAngular; // from a torque of 1 about y (inertia 2/6)
    } cases[] = {
        {ForceMode::Force, 10 / 2.0f * 0.02f, 3 * 0.02f},
        {ForceMode::Acceleration, 10 * 0.02f, 0.02f},
        {ForceMode::Impulse, 10 / 2.0f, 3},
        {ForceMode::VelocityChange, 10, 1},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = FloatingBox("crate", {0, 0, 0}, 2);
        Step();
        body->AddForce({10, 0, 0}, c.mode);
        body->AddTorque({0, 1, 0}, c.mode);
        Step();
        int mode = static_cast<int>(c.mode);
        ExpectNear(body->Velocity(), {c.expectedLinear, 0, 0}, 1e-4f);
        ExpectNear(body->AngularVelocity(), {0, c.expectedAngular, 0}, 1e-4f);
        // Nothing is left over for the next step.
        Step();
        EXPECT_NEAR(body->Velocity().x, c.expectedLinear, 1e-4f) << "mode " << mode;
    }
}

// A torque added in every physics step as a continuous force builds up angular velocity
// step by step: 0.02 s * torque / inertia each.
TEST_F(PhysicsTest, ContinuousTorqueAcceleratesEveryStep)
{
    Rigidbody* body = FloatingBox("crate", {0, 0, 0});
    auto* spinner = body->gameObject->AddComponent<Spinner>();
    spinner->body = body;
    spinner->torque = {0, 0.5f, 0};
    Seconds(0.5f);
    ASSERT_GT(spinner->steps, 10);
    EXPECT_NEAR(body->AngularVelocity().y, spinner->steps * 0.02f * 0.5f * 6, 1e-3f);
    spinner->SetEnabled(false);
    float held = body->AngularVelocity().y;
    Seconds(0.2f);
    EXPECT_NEAR(body->AngularVelocity().y, held, 1e-4f);
}

TEST_F(PhysicsTest, ConstraintsHoldTheirAxes)
{
    struct Case {
        const char* label;
        RigidbodyConstraints constraints;
        Vector3 velocity;
        Vector3 torqueImpulse;
        Vector3 expectedMove; // after 0.5 s with gravity
        bool turns;
    } cases[] = {
        {"free", RigidbodyConstraints::None, {2, 0, 0}, {0, 0.1f, 0}, {1, -1.25f, 0}, true},
        {"y frozen", RigidbodyConstraints::FreezePositionY, {2, 0, 0}, {0, 0.1f, 0}, {1, 0, 0}, true},
        {"x and z frozen",
         RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
         {2, 0, 2},
         {0, 0.1f, 0},
         {0, -1.25f, 0},
         true},
        {"rotation frozen", RigidbodyConstraints::FreezeRotation, {2, 0, 0}, {0.1f, 0.1f, 0.1f}, {1, -1.25f, 0}, false},
        {"y rotation frozen", RigidbodyConstraints::FreezeRotationY, {0, 0, 0}, {0, 0.1f, 0}, {0, -1.25f, 0}, false},
        {"all frozen", RigidbodyConstraints::FreezeAll, {2, 3, 4}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = Body("crate", {0, 10, 0});
        body->SetConstraints(c.constraints);
        body->SetVelocity(c.velocity);
        body->AddTorque(c.torqueImpulse, ForceMode::Impulse);
        Seconds(0.5f);
        Vector3 moved = body->transform->Position() - Vector3{0, 10, 0};
        EXPECT_NEAR(moved.x, c.expectedMove.x, 0.05f) << c.label;
        EXPECT_NEAR(moved.y, c.expectedMove.y, 0.1f) << c.label;
        EXPECT_NEAR(moved.z, c.expectedMove.z, 0.05f) << c.label;
        float angle = Quaternion::Angle(Quaternion::Identity(), body->transform->Rotation());
        EXPECT_EQ(angle > 1.0f, c.turns) << c.label << ": " << angle;
    }
}

TEST_F(PhysicsTest, VelocityIsReadAndWritten)
{
    Rigidbody* body = FloatingBox("crate", {0, 0, 0});
    body->SetVelocity({1, 2, 3});
    body->SetAngularVelocity({0, 1, 0});
    ExpectNear(body->Velocity(), {1, 2, 3});
    Seconds(1);
    ExpectNear(body->transform->Position(), {1, 2, 3}, 1e-3f);
    ExpectNear(body->Velocity(), {1, 2, 3}, 1e-4f);
    ExpectNear(body->AngularVelocity(), {0, 1, 0}, 1e-4f);
    // One radian about y in one second.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), body->transform->Rotation()), kRad2Deg, 0.5f);

    // Stopped by game code, it stays.
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    Vector3 held = body->transform->Position();
    Seconds(0.5f);
    ExpectNear(body->transform->Position(), held, 1e-5f);
}

TEST_F(PhysicsTest, DragSlowsABodyDown)
{
    struct Case {
        float drag;
        float expected; // speed after 50 steps from 10: 10 / (1 + drag * 0.02)^50
    } cases[] = {{0, 10}, {1, 10 / std::pow(1.02f, 50.0f)}, {5, 10 / std::pow(1.1f, 50.0f)}};
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = FloatingBox("crate", {0, 0, 0});
        body->SetDrag(c.drag);
        body->SetVelocity({10, 0, 0});
        Seconds(1);
        EXPECT_NEAR(body->Velocity().x, c.expected, 0.02f) << "drag " << c.drag;
    }
}

// Game code writing a dynamic body's transform moves the body there; it keeps its velocity.
TEST_F(PhysicsTest, DynamicBodyMovedByGameCodeIsTeleported)
{
    Rigidbody* body = Body("crate", {0, 10, 0});
    Seconds(0.5f);
    float speed = body->Velocity().y;
    ASSERT_LT(speed, -4);
    body->transform->SetPosition({3, 20, 0});
    Step();
    EXPECT_NEAR(body->transform->Position().x, 3, 1e-4f);
    EXPECT_NEAR(body->transform->Position().y, 20 + (speed - 9.81f * 0.02f) * 0.02f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, speed - 9.81f * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, MovePositionAndMoveRotation)
{
    struct Case {
        const char* label;
        bool kinematic;
    } cases[] = {{"dynamic", false}, {"kinematic", true}};
    for (const Case& c : cases) {
        Clear();
        Rigidbody* body = FloatingBox("crate", {0, 0, 0});
        body->SetIsKinematic(c.kinematic);
        Quaternion target = Quaternion::Euler(10, 20, 5);
        body->MovePosition({1, 2, 3});
        body->MoveRotation(target);
        Step();
        ExpectNear(body->transform->Position(), {1, 2, 3}, 1e-4f);
        EXPECT_LT(Quaternion::Angle(body->transform->Rotation(), target), 0.05f) << c.label;
    }
}

// A kinematic body ignores gravity and forces but follows its transform and pushes others.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes)
{
    Rigidbody* pusher = Body("pusher", {-3, 0.5f, 0});
    pusher->SetIsKinematic(true);
    pusher->AddForce({0, 100, 0}, ForceMode::Impulse);
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(1);
    ExpectNear(pusher->transform->Position(), {-3, 0.5f, 0}, 1e-5f);
    for (int i = 0; i < 60; ++i) {
        pusher->MovePosition(pusher->Position() + Vector3{0.05f, 0, 0});
        Step();
    }
    EXPECT_NEAR(pusher->transform->Position().x, 0, 1e-3f);
    EXPECT_GT(crate->transform->Position().x, 0.9f);
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndWakesWhenPushed)
{
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* crate = Body("crate", {0, 0.5f, 0});
    Seconds(4);
    EXPECT_TRUE(crate->IsSleeping());
    ExpectNear(crate->transform->Position(), {0, 0.5f, 0}, 0.02f);
    crate->AddForce({0, 5, 0}, ForceMode::Impulse);
    Step();
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_GT(crate->Velocity().y, 4);
}
