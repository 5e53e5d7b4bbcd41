/*
 * Checks when coroutines owned by a component resume, and what ends them. The coroutines write to
 * a trace or to counters that belong to the test, and the test steps the engine with Frames and
 * compares what was written. Trace entries carry the frame number, so one comparison covers both
 * order and timing. Coroutines hold references to the test's locals, so they have to end before
 * those locals do. Tests that loop over cases reset the engine for each case, which gives every
 * case a new world.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TimingFixture.h"

#include "engine/app/EngineReset.h"

using namespace engine;

namespace {
using Trace = std::vector<std::string>;

// Work done before the first frame is stamped 0, as in "a@0".
std::string At(const std::string& what)
{
    return what + "@" + std::to_string(Time::frameCount);
}

// Both parameters stay references inside the coroutine, so the caller's trace and flag must
// outlive it, and a later change of the flag is seen by the wait.
Coroutine AllWaits(Trace& trace, const bool& flag)
{
    trace.push_back(At("a"));
    co_await NextFrame{};
    trace.push_back(At("b"));
    co_await Seconds(0.5f);
    trace.push_back(At("c"));
    co_await RealSeconds(0.25f);
    trace.push_back(At("d"));
    co_await WaitUntil([&flag] { return flag; });
    trace.push_back(At("e"));
}

// Adds one tick for each frame after the one it started in, and has no end of its own. The guard
// is a local of the coroutine, so it reports through frameGone when the coroutine's frame is
// destroyed.
Coroutine Ticker(int& ticks, bool& frameGone)
{
    FrameGuard guard(&frameGone);
    for (;;) {
        co_await NextFrame{};
        ++ticks;
    }
}

// The name is taken by value because it is used again after the waits, when a temporary of the
// caller would be gone.
Coroutine Leaf(Trace& trace, std::string name, int frames)
{
    trace.push_back(At(name + "-in"));
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    trace.push_back(At(name + "-out"));
}

Coroutine Middle(Trace& trace)
{
    trace.push_back(At("m-in"));
    co_await Leaf(trace, "leaf", 2);
    trace.push_back(At("m-out"));
}

Coroutine Outer(Trace& trace)
{
    trace.push_back(At("o0"));
    co_await Middle(trace);
    trace.push_back(At("o1"));
    co_await Leaf(trace, "quick", 0); // never suspends: the parent goes on in the same frame
    trace.push_back(At("o2"));
    co_await NextFrame{};
    trace.push_back(At("o3"));
}

Coroutine StartOnUpdate(Trace& trace)
{
    trace.push_back(At("co-start"));
    co_await NextFrame{};
    trace.push_back(At("co-resume"));
}

// Starts a coroutine from within Update, in frame 1 only. The base class writes its own entry
// first, so "update@1" comes before "co-start@1". The trace pointer must be set before the first
// frame.
class Starter : public Host {
public:
    void Update() override
    {
        Host::Update();
        if (Time::frameCount == 1) {
            StartCoroutine(StartOnUpdate(*trace));
        }
    }
};
} // namespace

TEST_F(TimingTest, EachWaitResumesInTheFrameItsTimeComes)
{
    GameObject* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    Trace trace;
    bool flag = false;
    CoroutineHandle h = host->StartCoroutine(AllWaits(trace, flag));
    // Started outside a frame: the first part runs inside StartCoroutine.
    EXPECT_EQ(trace, Trace{"a@0"});
    EXPECT_TRUE(h.IsRunning());
    // The last wait begins in frame 46, so these frames also show that it holds while the flag is
    // false.
    Frames(50);
    flag = true;
    Frames(5);
    // NextFrame: frame 1. 0.5 s = 30 frames later. 0.25 s = 15 frames later. The condition is seen
    // at the first step-4 check after it became true.
    EXPECT_EQ(trace, (Trace{"a@0", "b@1", "c@31", "d@46", "e@51"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TimingTest, CoroutineStartedInUpdateResumesInTheNextFramesTimedWorkStep)
{
    Trace trace;
    auto* starter = GameObject::Create("starter")->AddComponent<Starter>();
    starter->trace = &trace;
    Frames(3);
    // The coroutine's first part runs within Update. Its wait is not met by the timed work later
    // in that same frame; it resumes in frame 2, between Update and LateUpdate.
    EXPECT_EQ(trace,
              (Trace{"update@1", "co-start@1", "late@1", "update@2", "co-resume@2", "late@2", "update@3", "late@3"}));
}

TEST_F(TimingTest, NestedCoroutinesRunToTheirEndBeforeTheParentGoesOn)
{
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Trace trace;
    CoroutineHandle h = host->StartCoroutine(Outer(trace));
    Frames(5);
    // The leaf waits two frames, so its end, the middle's end and the outer one's next steps all
    // fall in frame 2. Only the outer coroutine's own NextFrame moves the trace on to frame 3.
    EXPECT_EQ(trace, (Trace{"o0@0", "m-in@0", "leaf-in@0", "leaf-out@2", "m-out@2", "o1@2", "quick-in@2", "quick-out@2",
                            "o2@2", "o3@3"}));
    EXPECT_FALSE(h.IsRunning());
}

// Goes through the ways an owner can end its coroutine. Each case must stop the ticks, end the
// handle and destroy the coroutine's frame, and where the owner can come back, it must do so
// without the coroutine.
TEST_F(TimingTest, CoroutineStopsWithItsOwner)
{
    struct Case {
        const char* name;
        std::function<void(GameObject* parent, GameObject* go, Host* host, CoroutineHandle h)> stop;
        int extraTicks; // destruction waits for the end of the frame, after that frame's resume
        // Empty where nothing is left to switch on again.
        std::function<void(GameObject* parent, GameObject* go, Host* host)> revive;
    };
    const Case cases[] = {
        {"StopCoroutine by handle", [](GameObject*, GameObject*, Host* c, CoroutineHandle h) { c->StopCoroutine(h); },
         0, nullptr},
        {"StopAllCoroutines", [](GameObject*, GameObject*, Host* c, CoroutineHandle) { c->StopAllCoroutines(); }, 0,
         nullptr},
        {"component disabled", [](GameObject*, GameObject*, Host* c, CoroutineHandle) { c->SetEnabled(false); }, 0,
         [](GameObject*, GameObject*, Host* c) { c->SetEnabled(true); }},
        {"object deactivated", [](GameObject*, GameObject* go, Host*, CoroutineHandle) { go->SetActive(false); }, 0,
         [](GameObject*, GameObject* go, Host*) { go->SetActive(true); }},
        {"parent deactivated", [](GameObject* p, GameObject*, Host*, CoroutineHandle) { p->SetActive(false); }, 0,
         [](GameObject* p, GameObject*, Host*) { p->SetActive(true); }},
        {"object destroyed", [](GameObject*, GameObject* go, Host*, CoroutineHandle) { Destroy(go); }, 1, nullptr},
        {"parent destroyed", [](GameObject* p, GameObject*, Host*, CoroutineHandle) { Destroy(p); }, 1, nullptr},
        {"component destroyed", [](GameObject*, GameObject*, Host* c, CoroutineHandle) { Destroy(c); }, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        GameObject* parent = GameObject::Create("parent");
        GameObject* go = GameObject::Create("child", parent->transform);
        auto* host = go->AddComponent<Host>();
        int ticks = 0;
        bool frameGone = false;
        CoroutineHandle h = host->StartCoroutine(Ticker(ticks, frameGone));
        Frames(3);
        // The start in frame 0 runs only up to the first wait, so three frames give three ticks.
        ASSERT_EQ(ticks, 3);
        c.stop(parent, go, host, h);
        Frames(4);
        // Four more frames have run. A direct stop leaves the count at 3; a destroyed owner lasts
        // to the end of its frame, so one more tick makes 4.
        EXPECT_EQ(ticks, 3 + c.extraTicks);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(frameGone) << "the coroutine frame is destroyed, not leaked";
        if (c.revive) {
            c.revive(parent, go, host);
            Frames(3);
            // A plain 3 is enough, since the cases with a revive step have no extra tick.
            EXPECT_EQ(ticks, 3) << "coming back does not resume a stopped coroutine";
        }
    }
}

TEST_F(TimingTest, StoppingOneCoroutineLeavesTheOthers)
{
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int a = 0, b = 0;
    bool aGone = false, bGone = false;
    CoroutineHandle ha = host->StartCoroutine(Ticker(a, aGone));
    CoroutineHandle hb = host->StartCoroutine(Ticker(b, bGone));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    // Had this call stopped the coroutine, a would be 0 below and not 2.
    other->StopCoroutine(ha); // not its coroutine: nothing happens
    Frames(2);
    host->StopCoroutine(ha);
    Frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_TRUE(hb.IsRunning());
    host->StopCoroutine(CoroutineHandle{}); // a default handle names nothing
    EXPECT_FALSE(CoroutineHandle{}.IsRunning());
    EXPECT_TRUE(aGone);
    EXPECT_FALSE(bGone);
    // The last one refers to this test's locals, so it ends here rather than in the reset.
    host->StopCoroutine(hb);
    EXPECT_TRUE(bGone);
}

namespace {
// Stops its own owner while it is running, in the way picked by how, which follows the order of
// the names in the test. A coroutine may only be destroyed while suspended, so its frame has to
// last until the next wait. The first wait makes the stop happen on a resume and not inside
// StartCoroutine.
Coroutine StopFromInside(Host* self, int how, bool& after, bool& frameGone)
{
    FrameGuard guard(&frameGone);
    co_await NextFrame{};
    switch (how) {
    case 0:
        Destroy(self->gameObject);
        break;
    case 1:
        self->gameObject->SetActive(false);
        break;
    case 2:
        self->StopAllCoroutines();
        break;
    case 3:
        Destroy(self);
        break;
    }
    // Code up to the next wait still runs; nothing after it does.
    co_await NextFrame{};
    // Reached only if the coroutine were resumed after it had stopped its owner.
    after = true;
}

// The stop comes while StartCoroutine is still running the first part, before the caller has a
// handle.
Coroutine StopBeforeFirstWait(Host* self, bool& after)
{
    self->StopAllCoroutines();
    co_await NextFrame{};
    after = true;
}
} // namespace

TEST_F(TimingTest, CoroutineMayStopOrDestroyItsOwnOwner)
{
    const char* names[] = {"destroys its object", "deactivates its object", "stops all coroutines",
                           "destroys its component"};
    for (int how = 0; how < 4; ++how) {
        SCOPED_TRACE(names[how]);
        engine::ResetEngine();
        GameObject* go = GameObject::Create("self");
        auto* host = go->AddComponent<Host>();
        bool after = false, frameGone = false;
        CoroutineHandle h = host->StartCoroutine(StopFromInside(host, how, after, frameGone));
        // Frame 1 resumes the coroutine and stops it; frame 2 is where it would wrongly go on and
        // set after.
        Frames(4);
        EXPECT_FALSE(after);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(frameGone);
    }
    auto* host = GameObject::Create("early")->AddComponent<Host>();
    bool after = false;
    CoroutineHandle h = host->StartCoroutine(StopBeforeFirstWait(host, after));
    // The handle comes back already ended, with no frame run in between.
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_FALSE(after);
}

namespace {
Coroutine Thrower(int& reached)
{
    co_await NextFrame{};
    reached = 1;
    throw std::runtime_error("crate fell off");
}

// The value of reached tells how far things got: 1 is set just before the throw, 2 would mean that
// the parent went on.
Coroutine ThrowsInChild(int& reached)
{
    co_await Thrower(reached);
    reached = 2; // the parent never resumes after a child failed
}

Coroutine ThrowsInCondition(int& reached)
{
    // The return type is spelled out because the lambda only throws; without a return statement it
    // would be deduced as void, which is no condition.
    co_await WaitUntil([&reached]() -> bool {
        reached = 1;
        throw std::runtime_error("crate fell off");
    });
    reached = 2;
}
} // namespace

TEST_F(TimingTest, ExceptionStopsOnlyTheCoroutineThatThrew)
{
    struct Case {
        const char* name;
        Coroutine (*make)(int&);
    };
    const Case cases[] = {{"in its body", Thrower},
                          {"in a nested child", ThrowsInChild},
                          {"in a WaitUntil condition", ThrowsInCondition}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        auto* host = GameObject::Create("crate")->AddComponent<Host>();
        int ticks = 0, reached = 0;
        bool frameGone = false;
        // A second coroutine on the same component, there to show that the failure next to it does
        // not touch it.
        host->StartCoroutine(Ticker(ticks, frameGone));
        LogCapture log;
        CoroutineHandle h = host->StartCoroutine(c.make(reached));
        Frames(3);
        EXPECT_EQ(reached, 1);
        EXPECT_FALSE(h.IsRunning());
        // One failure gives one line, also when it passes from a child to its parent. The line
        // names the component, the object and the exception's text.
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        EXPECT_NE(log.ErrorLines()[0].find("Host on 'crate'"), std::string::npos) << log.ErrorLines()[0];
        EXPECT_NE(log.ErrorLines()[0].find("crate fell off"), std::string::npos) << log.ErrorLines()[0];
        EXPECT_EQ(ticks, 3) << "the other coroutine of the component goes on";
        engine::ResetEngine(); // while the locals the ticker points at still live
    }
}

TEST_F(TimingTest, CoroutineDoesNotStartOnAnInactiveOwner)
{
    GameObject* go = GameObject::Create("sleeper");
    auto* host = go->AddComponent<Host>();
    go->SetActive(false);
    LogCapture log;
    Trace trace;
    bool flag = false;
    // The coroutine object is made before StartCoroutine can refuse it. The trace stays empty, so
    // making it does not run its body.
    CoroutineHandle h = host->StartCoroutine(AllWaits(trace, flag));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(
        log.HasError("StartCoroutine: Host on 'sleeper' is inactive or disabled; the coroutine does not start"));
    go->SetActive(true);
    Frames(2);
    // The refused coroutine was dropped, not put off: activating the object does not start it
    // later.
    EXPECT_TRUE(trace.empty());
}
