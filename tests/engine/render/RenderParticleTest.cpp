/*
 * Runs particle effects through the world's frames at a fixed 1/60 s and checks what is alive,
 * where it is and what state the effect is in. Each test takes an inactive effect, fills in its
 * settings and then activates it, because activation is what starts an effect that plays on awake.
 * Expected counts follow from frames divided by 60, set against the burst times, rates and
 * lifetimes. Some tests start effects by hand instead, and one ages them without running a frame.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

#include "engine/app/EngineReset.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// The object is inactive before the component is added, so a caller can finish the settings before
// anything plays. Speed and rate are set to 0, so particles stay where they were emitted and none
// appear unless the test asks for them.
ParticleSystem* MakeEffect(const char* name = "effect", bool playOnAwake = true)
{
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = playOnAwake;
    ps->main.startSpeed = 0;
    ps->emission.rateOverTime = 0;
    return ps;
}

} // namespace

TEST_F(RenderTest, BurstsFireOncePerCycle)
{
    struct Case {
        bool loop;
        float duration;
        std::vector<ParticleBurst> bursts;
        float lifetime;
        float seconds;
        // Compared with the number of particles alive at the end, not with a running total: the
        // last case emits 8 and expects 0.
        int expectedEmitted;
    } cases[] = {
        {false, 1, {{0, 10}}, 5, 3, 10},             // one burst, never again
        {true, 1, {{0, 10}}, 5, 2.5f, 30},           // at 0, 1 and 2 s
        {false, 1, {{0, 4}, {0.5f, 6}}, 5, 1, 10},   // both bursts within the cycle
        {false, 1, {{0.5f, 6}}, 5, 0.4f, 0},         // not yet
        {false, 1, {{0.5f, 6}, {0, 4}}, 5, 0.4f, 4}, // listed out of order: the earlier one fires
        {false, 1, {{0, 8}}, 0.25f, 1, 0},           // emitted, then all died
    };
    for (auto& c : cases) {
        // The fixture resets the engine once per test, so each case clears the world itself.
        engine::ResetEngine();
        ParticleSystem* ps = MakeEffect();
        ps->main.loop = c.loop;
        ps->main.duration = c.duration;
        ps->main.startLifetime = c.lifetime;
        ps->emission.bursts = c.bursts;
        ps->gameObject->SetActive(true);
        // Rounding keeps a float just below a whole number from losing a frame. For the looping
        // case 2.5 s gives 150 frames, with bursts at 0, 1 and 2 s; a life of 5 s keeps all 30
        // particles alive.
        for (int i = 0; i < static_cast<int>(std::lround(c.seconds * 60)); ++i) {
            World::Get().Frame(1.0f / 60);
        }
        EXPECT_EQ(ps->ParticleCount(), c.expectedEmitted) << "loop " << c.loop << " after " << c.seconds << " s";
    }
}

TEST_F(RenderTest, RateEmitsSteadilyAndRespectsTheCap)
{
    ParticleSystem* ps = MakeEffect();
    ps->main.loop = true;
    ps->main.startLifetime = 10;
    ps->emission.rateOverTime = 30;
    ps->gameObject->SetActive(true);
    Frames(60);
    // 60 frames are 1 s at 30 per second. The tolerance of 1 allows for a particle that falls due
    // right at the last frame.
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    ps->main.maxParticles = 40;
    // Two more seconds would bring the total to 90, and none die within their 10 s, so only the
    // cap can hold the count at 40.
    Frames(120);
    EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST_F(RenderTest, FinishedEffectStopsAndRunsItsStopAction)
{
    struct Case {
        ParticleSystemStopAction action;
        bool destroyed;
        bool active;
    } cases[] = {{ParticleSystemStopAction::None, false, true},
                 {ParticleSystemStopAction::Disable, false, false},
                 {ParticleSystemStopAction::Destroy, true, false}};
    for (auto& c : cases) {
        engine::ResetEngine();
        ParticleSystem* ps = MakeEffect();
        ps->main.startLifetime = 0.5f;
        ps->main.duration = 0.2f;
        ps->main.stopAction = c.action;
        ps->emission.bursts = {{0, 5}};
        // The reference turns false once the object is destroyed. The plain component pointer does
        // not, so below it is used only after the reference has been checked.
        Ref<GameObject> go = ps->gameObject;
        go->SetActive(true);
        // 20 frames are 0.33 s: past the duration of 0.2 s but within the particles' life of 0.5
        // s. The effect counts as alive and its stop action has to wait, even when that action is
        // Destroy.
        Frames(20);
        ASSERT_TRUE(go);
        EXPECT_TRUE(ps->IsAlive());
        // 50 frames in total are 0.83 s, so the last particle has died and the stop action has
        // run.
        Frames(30);
        EXPECT_EQ(!go, c.destroyed);
        if (go) {
            EXPECT_FALSE(ps->IsAlive());
            EXPECT_TRUE(ps->IsStopped());
            EXPECT_EQ(go->ActiveSelf(), c.active);
        }
    }
}

TEST_F(RenderTest, WorldSpaceParticlesStayWhileLocalOnesFollow)
{
    ParticleSystem* world = MakeEffect("world");
    ParticleSystem* local = MakeEffect("local");
    for (ParticleSystem* ps : {world, local}) {
        ps->main.startLifetime = 10;
        ps->emission.bursts = {{0, 3}};
        // With no radius and no speed the particles sit exactly on the object's position, which
        // lets the checks below compare plain coordinates.
        ps->shape.radius = 0;
        ps->gameObject->transform->SetPosition({1, 0, 0});
    }
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    world->gameObject->SetActive(true);
    local->gameObject->SetActive(true);
    // The burst has to come out at x = 1 before the objects move, or both effects would emit at
    // the new place and show no difference.
    Frames(1);
    ASSERT_EQ(world->ParticleCount(), 3);
    for (ParticleSystem* ps : {world, local}) {
        ps->gameObject->transform->SetPosition({5, 2, 0});
    }
    Frames(1);
    EXPECT_NEAR(world->WorldPositionOf(world->Particles()[0]).x, 1, 1e-5f);
    EXPECT_NEAR(local->WorldPositionOf(local->Particles()[0]).x, 5, 1e-5f);
    EXPECT_NEAR(local->WorldPositionOf(local->Particles()[0]).y, 2, 1e-5f);

    // Switching a live effect to world space keeps its particles where they are, then leaves
    // them behind.
    local->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // A frame runs between the switch and the move, so the particles are checked at x = 5 first
    // with the object still there, then with it back at the origin.
    Frames(1);
    EXPECT_NEAR(local->WorldPositionOf(local->Particles()[0]).x, 5, 1e-5f);
    local->gameObject->transform->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(local->WorldPositionOf(local->Particles()[0]).x, 5, 1e-5f);
    EXPECT_NEAR(world->WorldBounds().center.x, 1, 1e-4f);
}

TEST_F(RenderTest, PlayOnAwakeRestartsOnActivationAndPlayWhilePlayingDoesNot)
{
    ParticleSystem* ps = MakeEffect();
    ps->main.duration = 5;
    ps->main.startLifetime = 10;
    ps->emission.bursts = {{0, 4}};
    EXPECT_TRUE(ps->IsStopped());
    ps->gameObject->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    Frames(30);
    EXPECT_NEAR(ps->Time(), 0.5f, 1e-3f);
    // Asked to play every frame (an effect moved along a path), it keeps going.
    for (int i = 0; i < 30; ++i) {
        ps->Play();
        Frames(1);
    }
    // A restart would have fired the burst at time 0 again and set the clock back. 60 frames
    // without one leave 4 particles and a time of 1 s.
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_NEAR(ps->Time(), 1.0f, 1e-3f);
    // Deactivated and shown again, it starts from the beginning.
    ps->gameObject->SetActive(false);
    // Hiding the object drops its particles at once, without a frame in between.
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->gameObject->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_NEAR(ps->Time(), 1.0f / 60, 1e-4f);

    ParticleSystem* manual = MakeEffect("manual", false);
    manual->emission.bursts = {{0, 2}};
    manual->gameObject->SetActive(true);
    Frames(2);
    // Activation alone starts nothing when play on awake is off; the burst waits for the call to
    // Play.
    EXPECT_EQ(manual->ParticleCount(), 0);
    manual->Play();
    Frames(1);
    EXPECT_EQ(manual->ParticleCount(), 2);
}

TEST_F(RenderTest, PauseStopAndClear)
{
    ParticleSystem* ps = MakeEffect();
    ps->main.loop = true;
    ps->main.startLifetime = 10;
    ps->emission.rateOverTime = 60;
    ps->gameObject->SetActive(true);
    Frames(30);
    int before = ps->ParticleCount();
    // The age is kept along with the count, because a pause must stop the particles from ageing as
    // well as the emission.
    float age = ps->Particles()[0].age;
    ps->Pause();
    Frames(30);
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_EQ(ps->ParticleCount(), before);
    EXPECT_FLOAT_EQ(ps->Particles()[0].age, age);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    // Stopping ends the emission; the particles live out their lives.
    ps->Stop();
    Frames(10);
    EXPECT_TRUE(ps->IsStopped());
    // The count must not move either way: nothing new is emitted, and the oldest particle is far
    // from its 10 s.
    EXPECT_EQ(ps->ParticleCount(), before);
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps->IsAlive());
}

// Playing, pausing and stopping reach the effects below an effect when asked to, the active ones.
TEST_F(RenderTest, PlayPauseAndStopReachTheActiveEffectsBelow)
{
    ParticleSystem* parent = MakeEffect("parent", false);
    ParticleSystem* child = MakeEffect("child", false);
    ParticleSystem* grandchild = MakeEffect("grandchild", false);
    ParticleSystem* hidden = MakeEffect("hidden", false);
    child->transform->SetParent(parent->transform);
    grandchild->transform->SetParent(child->transform);
    hidden->transform->SetParent(parent->transform);
    for (ParticleSystem* ps : {parent, child, grandchild}) {
        // The hidden effect is left out and stays inactive, so the calls on the parent have to
        // pass it by.
        ps->gameObject->SetActive(true);
    }
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_TRUE(child->IsStopped());
    // The parent is already playing from the call above, and the call must still reach the effects
    // below it.
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    EXPECT_TRUE(hidden->IsStopped());
    parent->Pause();
    EXPECT_TRUE(child->IsPaused());
    EXPECT_TRUE(grandchild->IsPaused());
    parent->Stop();
    EXPECT_TRUE(parent->IsStopped());
    EXPECT_TRUE(grandchild->IsStopped());
    EXPECT_TRUE(hidden->IsStopped());
}

TEST_F(RenderTest, GravityColourAndSizeOverLifetime)
{
    ParticleSystem* ps = MakeEffect();
    ps->main.startLifetime = 2;
    ps->main.startSize = 0.4f;
    ps->main.gravityModifier = 1;
    ps->main.startColor = Color{1, 1, 1, 1};
    // Both start colours are the same white, so only the fade over the lifetime can alter the
    // colour.
    ps->main.startColor2 = Color{1, 1, 1, 1};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.startColor = Color{1, 1, 1, 1};
    ps->colorOverLifetime.endColor = Color{1, 0, 0, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.startSize = 1;
    ps->sizeOverLifetime.endSize = 0;
    ps->emission.bursts = {{0, 1}};
    ps->gameObject->SetActive(true);
    // The first frame emits the particle at age 0, so the 60 after it bring the age to 1 s.
    Frames(1);
    Frames(60);
    const auto& p = ps->Particles().at(0);
    EXPECT_NEAR(p.age, 1, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
    // Age 1 of a life of 2 is halfway: the size factor is 0.5, so 0.4 becomes 0.2. In the colour,
    // green and alpha fall from 1 to 0.5 while red stays at 1.
    EXPECT_NEAR(ps->SizeOf(p), 0.2f, 1e-3f);
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    EXPECT_NEAR(c.r, 1, 1e-6f);
}

TEST_F(RenderTest, EffectsRepeatWithTheirSeedAndLeaveTheGameRandomAlone)
{
    // Each run starts from a reset engine and the same game seed, so two runs can differ only
    // through the effect's own seed. The last element is a draw from the game's generator, taken
    // after the effect has run.
    auto positions = [](uint32_t seed, bool drawGameRandom) {
        engine::ResetEngine();
        Random::InitState(99);
        ParticleSystem* ps = MakeEffect();
        ps->randomSeed = seed;
        ps->main.startSpeed = ParticleRange{1, 4};
        ps->main.startLifetime = 10;
        ps->emission.bursts = {{0, 20}};
        ps->gameObject->SetActive(true);
        Frames(10);
        std::vector<float> out;
        for (auto& p : ps->Particles()) {
            // Different weights fold the three coordinates into one number, so swapped axes would
            // normally show.
            out.push_back(p.position.x + p.position.y * 3 + p.position.z * 7);
        }
        out.push_back(drawGameRandom ? float(Random::Range(0, 1000000)) : 0);
        return out;
    };
    auto a = positions(7, true), b = positions(7, true), c = positions(8, true);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The game's generator gives the same draw whatever the effects did.
    Random::InitState(99);
    EXPECT_EQ(a.back(), float(Random::Range(0, 1000000)));
}

TEST_F(RenderTest, EmitAddsParticlesAtOnceAndSimulateAgesThemWithoutFrames)
{
    ParticleSystem* ps = MakeEffect("effect", false);
    ps->main.startLifetime = 1;
    ps->gameObject->SetActive(true);
    ASSERT_FALSE(ps->IsPlaying());
    ps->Emit(5);
    // Asking for none adds none: the count below is still 5.
    ps->Emit(0);
    EXPECT_EQ(ps->ParticleCount(), 5) << "a stopped effect emits when asked";
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 5) << "half their life";
    // 0.5 s and 0.6 s add up to 1.1 s, past the life of 1 s.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0) << "past their life";

    // A playing effect simulated for a second emits what a second of frames would.
    ps->main.loop = true;
    ps->main.startLifetime = 10;
    ps->emission.rateOverTime = 30;
    ps->Play();
    ps->Simulate(1);
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
}
