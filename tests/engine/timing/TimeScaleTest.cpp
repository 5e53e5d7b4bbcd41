/*
 * Compares timed work that follows the time scale with work that runs on real time. Coroutine
 * waits, a delayed call and two tweens, each lasting half a second, start together; the game is
 * then paused and resumed, and probes report which of them finished at each stage.
 */
#include <functional>
#include <string>

#include "TimingFixture.h"

using namespace engine;

namespace {
Coroutine WaitScaled(bool& done)
{
    co_await Seconds(0.5f);
    done = true;
}

Coroutine WaitReal(bool& done)
{
    co_await RealSeconds(0.5f);
    done = true;
}

class Pinger : public Host {
public:
    bool pinged = false;
    DelayedCall ping{this, &Pinger::Ping};
    void Ping() { pinged = true; }
};
} // namespace

// With the game paused, scaled timed work stands still and real-time work goes on; back at
// time scale 1 the scaled work finishes as if the pause had not been.
TEST_F(TimingTest, TimeScaleZeroStopsScaledWorkOnly)
{
    auto* host = GameObject::Create("host")->AddComponent<Pinger>();
    Transform* scaled = GameObject::Create("scaled")->transform;
    Transform* real = GameObject::Create("real")->transform;
    bool scaledWait = false, realWait = false;
    host->StartCoroutine(WaitScaled(scaledWait));
    host->StartCoroutine(WaitReal(realWait));
    host->ping.After(0.5f);
    bool scaledDone = false, realDone = false;
    Tween::LocalMoveX(scaled, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { scaledDone = true; });
    Tween::LocalMoveX(real, 1, 0.5f).SetEase(Ease::Linear).SetIgnoreTimeScale().OnComplete([&] { realDone = true; });

    // Pairs a finished check with the result expected during the pause; after the pause every
    // probe must report true.
    struct Probe {
        const char* name;
        std::function<bool()> finished;
        bool whilePaused;
    };
    const Probe probes[] = {
        {"Seconds wait", [&] { return scaledWait; }, false},
        {"RealSeconds wait", [&] { return realWait; }, true},
        {"deferred call", [&] { return host->pinged; }, false},
        {"scaled tween", [&] { return scaledDone && scaled->LocalPosition().x == 1; }, false},
        {"time-scale independent tween", [&] { return realDone && real->LocalPosition().x == 1; }, true},
    };

    // Six frames put the scaled tween strictly between its ends, so a change of position during
    // the pause would show.
    Frames(6); // a tenth of a second in, then pause
    Time::timeScale = 0;
    const float pausedAt = scaled->LocalPosition().x;
    // 120 frames are two real seconds, four times what the real-time work needs.
    Frames(120);
    for (const Probe& p : probes) {
        EXPECT_EQ(p.finished(), p.whilePaused) << p.name << " while paused";
    }
    EXPECT_FLOAT_EQ(scaled->LocalPosition().x, pausedAt) << "the scaled tween does not move";

    Time::timeScale = 1;
    Frames(23);
    EXPECT_FALSE(scaledWait) << "0.1 s before the scaled half second";
    // Brings the scaled frames to 6 + 23 + 2 = 31. A tween spends its first frame at progress 0
    // and needs 30 more to cover half a second.
    Frames(2);
    for (const Probe& p : probes) {
        EXPECT_TRUE(p.finished()) << p.name << " after the pause";
    }
}
