#include "engine/app/FrameClock.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FrameClockTest, StepsAreRealTimeClampedAgainstStalls)
{
    FrameClock clock(100.0);
    struct Step {
        double now;
        float expected;
    } steps[] = {
        {100.016, 0.016f},                  // an ordinary frame
        {100.016, 0.0f},                    // no time passed
        {102.0, FrameClock::kMaxDeltaTime}, // a two-second stall counts as a third of a second
        {101.5, 0.0f},                      // a clock that went backwards gives no step
        {101.6, 0.1f},
    };
    for (auto& s : steps) {
        EXPECT_NEAR(clock.Tick(s.now), s.expected, 1e-5f) << s.now;
    }
    clock.Reset(200.0);
    EXPECT_NEAR(clock.Tick(200.02), 0.02f, 1e-5f);
}

TEST(FrameClockTest, WaitKeepsAFrameRhythmAndGivesUpWhenFarBehind)
{
    FrameClock clock;
    const double period = 1.0 / 60;
    // The first frame ends at 10.004: the next may start one period later.
    EXPECT_NEAR(clock.WaitAfterFrame(10.004, 60), period, 1e-9);
    // The next frames start on the beat even when each takes a different time.
    double start = 10.004 + period;
    EXPECT_NEAR(clock.WaitAfterFrame(start + 0.010, 60), period - 0.010, 1e-9);
    start += period;
    EXPECT_NEAR(clock.WaitAfterFrame(start + 0.002, 60), period - 0.002, 1e-9);
    start += period;
    // A frame slightly over its time waits for nothing and the rhythm goes on.
    EXPECT_EQ(clock.WaitAfterFrame(start + period * 1.5, 60), 0.0);
    // Three periods late: no catching up with frames back to back; the rhythm restarts.
    start += period;
    EXPECT_EQ(clock.WaitAfterFrame(start + period * 3, 60), 0.0);
    double restart = start + period * 3;
    EXPECT_NEAR(clock.WaitAfterFrame(restart + 0.001, 60), period - 0.001, 1e-9);
    // No target: as fast as possible.
    EXPECT_EQ(clock.WaitAfterFrame(50.0, 0), 0.0);
    EXPECT_EQ(clock.WaitAfterFrame(50.0, -1), 0.0);
}
