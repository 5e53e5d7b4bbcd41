/*
 * Runs the built game as a child process through the shell and judges it from outside, by exit
 * code, printed text and the PNG it leaves. One test renders a few frames and reads the picture
 * back; the other takes the display away and expects a refusal.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "RenderGlSupport.h"

using namespace engine;

// The program itself: `crate-sort --screenshot` renders, saves a PNG of the window's size and
// exits 0. Whatever the start scene shows, a rendered frame is never all black.
TEST(RenderGlProgramTest, ScreenshotOptionWritesTheRenderedFrame)
{
    namespace fs = std::filesystem;
    fs::path dir = testsupport::TempDir::ForProgram().Path();
    fs::path png = dir / "program.png";
    // A picture left by an earlier run would otherwise pass for this one's.
    fs::remove(png);
    std::string command = std::string("\"") + CRATE_SORT_EXE + "\" --data-dir \"" + (dir / "data").string() +
                          "\" --window 270x480 --screenshot \"" + png.string() + "\" --frames 3";
    int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    // A child killed by a signal has no exit code; -1 makes the check for 0 fail.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == GameLoop::kExitNoGraphics && !rendertest::GlRequired()) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_EQ(code, 0) << command;
    Result<RgbaImage> read = Png::Read(png.string());
    ASSERT_TRUE(read) << read.Message();
    const RgbaImage& img = *read;
    EXPECT_EQ(img.width, 270);
    EXPECT_EQ(img.height, 480);
    bool anyLight = false;
    // Steps by whole RGBA pixels and leaves alpha out, since opaque black would count as light:
    // 10+10+10 is still dark, 11+10+10 is not.
    for (size_t i = 0; i < img.rgba.size() && !anyLight; i += 4) {
        anyLight = img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2] > 30;
    }
    EXPECT_TRUE(anyLight) << "the screenshot is blank";
}

TEST(RenderGlProgramTest, PlayingWithoutAnyDisplayNamesTheWaysToRunHeadless)
{
    testsupport::TempDir dir("crate-sort-no-display");
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY \"") + CRATE_SORT_EXE + "\" --data-dir \"" +
                          (dir / "data") + "\" 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        out += buf;
    }
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), GameLoop::kExitNoDisplay);
    EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
    EXPECT_NE(out.find("crate-sort scenario"), std::string::npos) << out;
    // Both output streams are merged, so one extra line on either fails this.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}
