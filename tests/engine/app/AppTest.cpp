/*
 * Checks window size parsing, the headless runner's clock and the message play gives without a
 * display. The clock test works on the engine's global Time, so it resets the engine before and
 * after.
 */
#include "engine/app/App.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

#include "engine/app/EngineReset.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Engine.h"

using namespace engine;

TEST(AppOptionsTest, WindowSizes)
{
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"540x", false, 0, 0},
                 {"x960", false, 0, 0},       {"12x12", false, 0, 0},          {"540x960x2", false, 0, 0},
                 {"abc", false, 0, 0},        {"99999x100", false, 0, 0}};
    for (auto& c : cases) {
        Result<WindowSize> size = ParseWindowSize(c.text);
        EXPECT_EQ(size.Ok(), c.ok) << c.text << ": " << size.Message();
        // A refused size has no width or height to read, so the zeros in those rows are never
        // compared.
        if (c.ok && size) {
            EXPECT_EQ(size->width, c.w);
            EXPECT_EQ(size->height, c.h);
        }
    }
}

TEST(HeadlessRunnerTest, StepsExactSixtiethsAndHonoursTimeScale)
{
    engine::ResetEngine();
    HeadlessRunner::RunSeconds(1.0f);
    EXPECT_EQ(Time::frameCount, 60);
    EXPECT_NEAR(Time::time, 1.0, 1e-5);
    Time::timeScale = 0.5f;
    HeadlessRunner::RunSeconds(1.0f);
    // 60 frames at half scale add 0.5 s to time and a full second to unscaledTime.
    EXPECT_NEAR(Time::time, 1.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime, 2.0, 1e-5);
    int checks = 0;
    EXPECT_FALSE(HeadlessRunner::RunUntil([&] { return ++checks > 1000; }, 0.5f));
    // 0.5 s is 30 frames; a check before the first and one after each makes 31.
    EXPECT_EQ(checks, 31);
    engine::ResetEngine();
}

// Without a display, play says what works instead: a virtual display or a screenshot.
TEST(GameLoopTest, WithoutADisplayPlaySaysHowToRunIt)
{
    testsupport::ScopedEnv display("DISPLAY", nullptr);
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    AppOptions options;
    ::testing::internal::CaptureStderr();
    int code = GameLoop::Run(options, "Nothing");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, GameLoop::kExitNoDisplay);
    EXPECT_NE(err.find("xvfb-run -a ./play"), std::string::npos) << err;
    EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;
    // Counting line ends makes sure that both hints share a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
}
