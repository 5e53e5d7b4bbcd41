#pragma once
// Runs the real program loop on a scene the test registers and reads the screenshot back.
// Without any OpenGL here the tests skip (visibly) unless CRATE_SORT_REQUIRE_GL is set.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "support/TempDir.h"

#include "engine/app/EngineReset.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSettings.h"

namespace rendertest {

inline std::string OutputPath(const std::string& name)
{
    return testsupport::TempDir::ForProgram() / (name + ".png");
}

inline bool GlRequired()
{
    const char* v = std::getenv("CRATE_SORT_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

// Renders `frames` frames of the scene built by `build` at w × h and loads the last one.
// Returns false (and marks the test skipped or failed) when no GL context can be made.
inline bool Render(const std::string& name, std::function<void()> build, int frames, int w, int h,
                   engine::RgbaImage& out)
{
    engine::ResetEngine();
    engine::SceneManager::Register("GlTest", std::move(build));
    engine::AppOptions options;
    options.windowWidth = w;
    options.windowHeight = h;
    options.screenshot = OutputPath(name);
    options.frames = frames;
    int code = engine::GameLoop::Run(options, "GlTest");
    // The run's settings and scene go with it; the next test finds a new program's state.
    engine::ResetEngine();
    if (code == engine::GameLoop::kExitNoGraphics) {
        if (GlRequired()) {
            ADD_FAILURE() << "no OpenGL 3.3 context, and CRATE_SORT_REQUIRE_GL is set";
        } else {
            GTEST_LOG_(INFO) << "no OpenGL 3.3 context here";
        }
        return false;
    }
    EXPECT_EQ(code, 0);
    if (code != 0) {
        return false;
    }
    engine::Result<engine::RgbaImage> read = engine::Png::Read(options.screenshot);
    EXPECT_TRUE(read) << read.Message();
    out = read.ValueOr({});
    return read.Ok();
}

struct Rgb {
    int r, g, b;
};

// The pixel at screen coordinates from the bottom-left, as the camera counts them.
inline Rgb At(const engine::RgbaImage& img, float x, float y)
{
    int px = std::clamp(static_cast<int>(x), 0, img.width - 1);
    int py = std::clamp(img.height - 1 - static_cast<int>(y), 0, img.height - 1);
    const uint8_t* p = img.Pixel(px, py);
    return {p[0], p[1], p[2]};
}

inline int Brightness(Rgb c)
{
    return c.r + c.g + c.b;
}

} // namespace rendertest

// Skips the rest of a test when the frame could not be rendered for want of GL.
#define RENDER_OR_SKIP(...)                                                                                            \
    if (!rendertest::Render(__VA_ARGS__)) {                                                                            \
        if (!HasFailure()) {                                                                                           \
            GTEST_SKIP() << "no OpenGL 3.3 context";                                                                   \
        }                                                                                                              \
        return;                                                                                                        \
    }
