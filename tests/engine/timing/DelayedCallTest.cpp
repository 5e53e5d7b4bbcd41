/*
 * Checks calls to member functions that are put off by a delay, scheduled through DelayedCall
 * fields bound to their component. Caller's targets record the frame number they ran in, so a test
 * schedules with After, steps the world in frames of 1/60 s and compares frame numbers. The cases
 * cover timing, place within the frame, cancelling, disabled and destroyed components, calls that
 * schedule themselves again, and exceptions.
 */
#include "engine/timing/DelayedCall.h"

#include <string>
#include <vector>

#include "TimingFixture.h"

#include "engine/app/EngineReset.h"

using namespace engine;

namespace {
using Trace = std::vector<std::string>;

class Caller : public Host {
public:
    std::vector<int> pings, pongs;
    DelayedCall ping{this, &Caller::Ping};
    DelayedCall pong{this, &Caller::Pong};
    DelayedCall again{this, &Caller::Again};

    void Ping()
    {
        pings.push_back(Frame());
        Note("ping");
    }
    void Pong() { pongs.push_back(Frame()); }
    void Again()
    {
        // Scheduling before recording means a new call is pending while this one is still running;
        // it must wait for the next frame, or one frame would loop forever.
        again.After(0);
        pings.push_back(Frame());
    }
    static int Frame() { return static_cast<int>(Time::frameCount); }
};
} // namespace

TEST_F(TimingTest, DeferredCallRunsOnceItsDelayHasPassed)
{
    struct Case {
        float delay;
        int frame; // frames of 1/60 s; the call is made before frame 1
    };
    // A delay of 0.1 s is 6 frames of 1/60 s, so the call lands in frame 6. A zero delay does not
    // run inside After; it waits for frame 1, as does a delay of one frame.
    const Case cases[] = {{0.0f, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {1.5f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // SetUp runs once per test, not once per case, so the frame count has to be put back here
        // for the expected frame numbers to hold.
        engine::ResetEngine();
        auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
        caller->ping.After(c.delay);
        EXPECT_TRUE(caller->ping.IsPending());
        Frames(100);
        EXPECT_EQ(caller->pings, std::vector<int>{c.frame});
        EXPECT_FALSE(caller->ping.IsPending());
    }
}

TEST_F(TimingTest, DeferredCallRunsInTheTimedWorkStep)
{
    Trace trace;
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->trace = &trace;
    caller->ping.After(1.0f / 60);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"update@1", "ping@1", "late@1"}));
}

TEST_F(TimingTest, CancelOneDelayedCallOrAllOfTheComponent)
{
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->ping.After(0.2f);
    caller->ping.After(0.4f);
    caller->pong.After(0.2f);
    // Both pending pings go with one Cancel. The 30 frames that follow last 0.5 s, long enough for
    // either the 0.2 s or the 0.4 s call to show up had it survived.
    caller->ping.Cancel();
    EXPECT_FALSE(caller->ping.IsPending());
    EXPECT_TRUE(caller->pong.IsPending());
    Frames(30);
    EXPECT_TRUE(caller->pings.empty());
    EXPECT_EQ(caller->pongs, std::vector<int>{12});

    caller->ping.After(0.2f);
    caller->pong.After(0.2f);
    caller->CancelDelayedCalls();
    EXPECT_FALSE(caller->ping.IsPending());
    EXPECT_FALSE(caller->pong.IsPending());
    Frames(30);
    EXPECT_TRUE(caller->pings.empty());
    EXPECT_EQ(caller->pongs.size(), 1u);
}

TEST_F(TimingTest, EveryCallAskedForRunsAndOtherComponentsAreUntouched)
{
    auto* a = GameObject::Create("a")->AddComponent<Caller>();
    auto* b = GameObject::Create("b")->AddComponent<Caller>();
    a->ping.After(0.1f);
    // A second After adds a call and leaves the first in place, hence runs in frames 6 and 12.
    a->ping.After(0.2f);
    b->ping.After(0.1f);
    b->ping.Cancel();
    Frames(20);
    EXPECT_EQ(a->pings, (std::vector<int>{6, 12}));
    EXPECT_TRUE(b->pings.empty());
}

TEST_F(TimingTest, DeferredCallGoesOnWhileDisabledButNotAfterDestruction)
{
    GameObject* sleeper = GameObject::Create("sleeper");
    auto* disabled = sleeper->AddComponent<Caller>();
    auto* inactive = GameObject::Create("inactive")->AddComponent<Caller>();
    GameObject* doomed = GameObject::Create("doomed");
    auto* destroyed = doomed->AddComponent<Caller>();
    disabled->ping.After(0.1f);
    inactive->ping.After(0.1f);
    destroyed->ping.After(0.1f);
    disabled->SetEnabled(false);
    inactive->gameObject->SetActive(false);
    Destroy(doomed);
    Frames(10);
    EXPECT_EQ(disabled->pings, std::vector<int>{6});
    EXPECT_EQ(inactive->pings, std::vector<int>{6});
    // The destroyed component is gone; a call left behind would have run on freed memory.
    EXPECT_EQ(World::Get().Objects().size(), 2u);
}

TEST_F(TimingTest, DeferredCallScheduledByADeferredCallWaitsForTheNextFrame)
{
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->again.After(0);
    Frames(3);
    EXPECT_EQ(caller->pings, (std::vector<int>{1, 2, 3}));
    // The run in frame 3 left a call pending for frame 4, and this drops it.
    caller->again.Cancel();
    Frames(2);
    EXPECT_EQ(caller->pings.size(), 3u);
}

TEST_F(TimingTest, ACallThatThrowsGivesOneErrorLineAndTheOthersStillRun)
{
    struct Thrower : Host {
        DelayedCall fail{this, &Thrower::Fail};
        DelayedCall after{this, &Thrower::After};
        bool ran = false;
        void Fail() { throw std::runtime_error("no mesh"); }
        void After() { ran = true; }
    };
    auto* thrower = GameObject::Create("thrower")->AddComponent<Thrower>();
    LogCapture log;
    // Both calls fall due in the same frame, so the exception from the first must not keep the
    // second from running.
    thrower->fail.After(0.1f);
    thrower->after.After(0.1f);
    Frames(10);
    EXPECT_EQ(log.ErrorLines(), std::vector<std::string>{"A delayed call of Thrower on 'thrower' threw: no mesh"});
    EXPECT_TRUE(thrower->ran);
    EXPECT_FALSE(thrower->fail.IsPending());
}
