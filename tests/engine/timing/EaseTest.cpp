/*
 * Checks the easing curves as plain functions of progress, with no world or frames involved. One
 * table compares single points with known values, one loop checks both ends of the curves, and a
 * sampling test looks at how far OutBack swings past 1.
 */
#include "engine/timing/Ease.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(EaseTest, ValuesAtPointsOfTheWay)
{
    struct Case {
        Ease ease;
        float overshoot;
        float t;
        float expected;
    };
    const float s = kDefaultOvershoot;
    // For example, OutQuad at 0.25 is 1 - 0.75^2 = 0.4375, and OutBack with overshoot 2 at 0.5 is
    // 1 + 0.25 * (3 * -0.5 + 2) = 1.125. InBack mirrors OutBack: 1 - 1.0876975 = -0.0876975.
    const Case cases[] = {
        {Ease::Linear, s, 0.25f, 0.25f},
        {Ease::Linear, s, 0.5f, 0.5f},
        {Ease::OutQuad, s, 0.25f, 0.4375f},
        {Ease::OutQuad, s, 0.5f, 0.75f},
        {Ease::OutQuad, s, 0.75f, 0.9375f},
        {Ease::InQuad, s, 0.5f, 0.25f},
        {Ease::InOutQuad, s, 0.25f, 0.125f},
        {Ease::InOutQuad, s, 0.75f, 0.875f},
        {Ease::OutCubic, s, 0.5f, 0.875f},
        {Ease::InOutSine, s, 0.5f, 0.5f},
        {Ease::InOutSine, s, 0.25f, 0.1464466f},
        // Back eases: 1 + (t-1)^2 ((s+1)(t-1) + s), swinging past the end before settling.
        {Ease::OutBack, s, 0.5f, 1.0876975f},
        {Ease::OutBack, s, 0.8f, 1.0464506f},
        {Ease::OutBack, 2.0f, 0.5f, 1.125f},
        {Ease::OutBack, 2.0f, 0.8f, 1.056f},
        {Ease::OutBack, 0.0f, 0.5f, 0.875f}, // no overshoot: out-cubic
        {Ease::InBack, s, 0.5f, -0.0876975f},
        {Ease::OutElastic, s, 0.5f, 1.015625f},
        {Ease::OutBounce, s, 0.5f, 0.765625f},
        {Ease::OutBounce, s, 0.25f, 0.47265625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t, c.overshoot), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " overshoot " << c.overshoot << " at " << c.t;
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by number up to OutBounce, so an ease declared after that one would not be
    // checked.
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        Ease ease = static_cast<Ease>(e);
        // Compared exactly, without a tolerance: a rounding error at either end would fail here.
        EXPECT_EQ(EaseValue(ease, 0), 0.0f) << e;
        EXPECT_EQ(EaseValue(ease, 1), 1.0f) << e;
    }
}

TEST(EaseTest, OutBackPeaksAboveOneAndHigherWithMoreOvershoot)
{
    float peakDefault = 0, peakTwo = 0;
    // Steps of 0.01 are fine enough, as the default peak lies near t = 0.58 and the tolerance is
    // 0.002.
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        peakDefault = std::max(peakDefault, EaseValue(Ease::OutBack, t));
        peakTwo = std::max(peakTwo, EaseValue(Ease::OutBack, t, 2.0f));
    }
    // The classic 1.70158 overshoots by 10 %.
    EXPECT_NEAR(peakDefault, 1.1f, 2e-3f);
    EXPECT_GT(peakTwo, peakDefault);
}
