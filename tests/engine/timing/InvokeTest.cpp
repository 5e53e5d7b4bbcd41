/*
 * Checks deferred calls that are asked for by method name with Invoke. Caller registers its
 * callable names in its constructor, as lambdas or as a member function pointer, and the tests
 * then schedule, query and cancel by those strings. Recorded frame numbers and the trace show when
 * a call ran, with the world stepped at 1/60 s per frame.
 */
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
    Caller()
    {
        // The lambda captures this, so it is usable just as long as the component lives; a call
        // left over after destruction would reach a dead object.
        RegisterMethod("Ping", [this] {
            pings.push_back(Frame());
            Note("ping");
        });
        RegisterMethod<Caller>("Pong", &Caller::Pong);
        RegisterMethod("Again", [this] {
            // Invoking its own name from inside the call leaves a new call pending, which has to
            // wait for the next frame rather than run in this one.
            Invoke("Again", 0);
            pings.push_back(Frame());
        });
    }
    void Pong() { pongs.push_back(Frame()); }
    static int Frame() { return static_cast<int>(Time::frameCount); }
};
} // namespace

TEST_F(TimingTest, DeferredCallRunsOnceItsDelayHasPassed)
{
    struct Case {
        float delay;
        int frame; // frames of 1/60 s; the call is made before frame 1
    };
    // Frame numbers are the delay times 60: 0.5 s gives 30 and 1.5 s gives 90. Zero still means
    // frame 1, since Invoke itself does not call the method.
    const Case cases[] = {{0.0f, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {1.5f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // Restarts the frame count for each case; without it the second case would begin at frame
        // 100.
        engine::ResetEngine();
        auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
        caller->Invoke("Ping", c.delay);
        EXPECT_TRUE(caller->IsInvoking("Ping"));
        Frames(100);
        EXPECT_EQ(caller->pings, std::vector<int>{c.frame});
        EXPECT_FALSE(caller->IsInvoking("Ping"));
    }
}

TEST_F(TimingTest, DeferredCallRunsInTheTimedWorkStep)
{
    Trace trace;
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->trace = &trace;
    caller->Invoke("Ping", 1.0f / 60);
    Frames(1);
    // The call runs after Update and before LateUpdate of the same frame, so LateUpdate can
    // already see its effects.
    EXPECT_EQ(trace, (Trace{"update@1", "ping@1", "late@1"}));
}

TEST_F(TimingTest, CancelInvokeByNameAndAll)
{
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->Invoke("Ping", 0.2f);
    caller->Invoke("Ping", 0.4f);
    caller->Invoke("Pong", 0.2f);
    // Cancelling by name takes both pending pings and leaves the pong, which still runs after 0.2
    // s, in frame 12.
    caller->CancelInvoke("Ping");
    EXPECT_FALSE(caller->IsInvoking("Ping"));
    EXPECT_TRUE(caller->IsInvoking("Pong"));
    Frames(30);
    EXPECT_TRUE(caller->pings.empty());
    EXPECT_EQ(caller->pongs, std::vector<int>{12});

    caller->Invoke("Ping", 0.2f);
    caller->Invoke("Pong", 0.2f);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking("Ping"));
    EXPECT_FALSE(caller->IsInvoking("Pong"));
    Frames(30);
    EXPECT_TRUE(caller->pings.empty());
    // The one entry is from the first half of the test; the cancelled second pong added none.
    EXPECT_EQ(caller->pongs.size(), 1u);
}

TEST_F(TimingTest, DeferredCallsOfTheSameNameAllRunAndOthersAreUntouched)
{
    auto* a = GameObject::Create("a")->AddComponent<Caller>();
    auto* b = GameObject::Create("b")->AddComponent<Caller>();
    a->Invoke("Ping", 0.1f);
    a->Invoke("Ping", 0.2f);
    b->Invoke("Ping", 0.1f);
    // Names are kept apart per component: cancelling on b must not touch the calls of the same
    // name on a.
    b->CancelInvoke("Ping");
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
    disabled->Invoke("Ping", 0.1f);
    inactive->Invoke("Ping", 0.1f);
    destroyed->Invoke("Ping", 0.1f);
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
    caller->Invoke("Again", 0);
    Frames(3);
    EXPECT_EQ(caller->pings, (std::vector<int>{1, 2, 3}));
    caller->CancelInvoke("Again");
    Frames(2);
    EXPECT_EQ(caller->pings.size(), 3u);
}

TEST_F(TimingTest, UnregisteredMethodNameGivesOneErrorLineAndSchedulesNothing)
{
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    LogCapture log;
    // The name is checked when Invoke is called, so the error line is there before a frame has
    // run. The 40 frames go past the 0.5 s delay to show that no second error follows.
    caller->Invoke("SetMesh", 0.5f);
    EXPECT_EQ(log.ErrorLines(), std::vector<std::string>{"Invoke: Caller has no method 'SetMesh'"});
    EXPECT_FALSE(caller->IsInvoking("SetMesh"));
    Frames(40);
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}
