// The program's own pictures, judged as a player would: the board uses a landscape screen's
// height, the loading screen wears the game's colours, a box that missed its drop stands upright
// on the shelf again, and screenshots come out compressed.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RenderGlSupport.h"

using engine::RgbaImage;
using rendertest::Rgb;

namespace {
namespace fs = std::filesystem;

// A folder of this test run's own, so runs side by side never read each other's pictures; it is
// kept to be looked at when a test failed.
fs::path Dir()
{
    return testsupport::TempDir::ForProgram().Path();
}

// Runs the program with these arguments; false (with the test skipped) when it finds no GL.
bool RunProgram(const std::string& args, const fs::path& png, RgbaImage& img, bool& skip)
{
    fs::remove(png);
    std::string command = std::string("\"") + CRATE_SORT_EXE + "\" " + args + " --screenshot \"" + png.string() + "\"";
    int status = std::system(command.c_str());
    int code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    skip = code == engine::GameLoop::kExitNoGraphics && !rendertest::GlRequired();
    if (skip) {
        return false;
    }
    EXPECT_EQ(code, 0) << command;
    if (code != 0) {
        return false;
    }
    engine::Result<RgbaImage> read = engine::Png::Read(png.string());
    EXPECT_TRUE(read) << read.Message();
    img = read.ValueOr({});
    return read.Ok();
}

bool Board(Rgb c)
{
    // The slots' pale ice blue.
    return c.b > 225 && c.g > 200 && c.r > 170 && c.b >= c.r + 15;
}

fs::path Scenario(const std::string& name, const std::string& steps)
{
    fs::path file = Dir() / (name + ".json");
    std::ofstream(file) << R"({"seed": 5, "screen": [540, 960],
        "level": {"level": 10, "gridSize": "Grid_3x4", "gridSlots": "EEE DEE EEE EEE",
                  "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
                  "subLevels": [{"time": 90, "goals": [{"itemID": "Cola", "count": 9}]}],
                  "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 3},
        "board": {"3": ["Milk"]}, "shelf": [["Cola"], ["Water", "Water"], ["Milk", "Cola"]],
        "steps": )" + steps + "}";
    return file;
}
} // namespace

TEST(GameScreenshotGlTest, OnALandscapeScreenTheBoardTakesTheHeightBetweenTheSideColumns)
{
    RgbaImage img;
    bool skip = false;
    if (!RunProgram("--data-dir \"" + (Dir() / "data-wide").string() + "\" --window 1280x720", Dir() / "wide.png", img,
                    skip)) {
        if (skip) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        return;
    }
    // Rows and columns with a good run of ice blue: the board, not an icon's rim.
    std::vector<int> rows(static_cast<size_t>(img.height)), cols(static_cast<size_t>(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (Board(rendertest::At(img, static_cast<float>(x), static_cast<float>(y)))) {
                ++rows[static_cast<size_t>(y)];
                ++cols[static_cast<size_t>(x)];
            }
        }
    }
    int top = -1, bottom = -1, left = img.width, right = -1;
    for (int y = 0; y < img.height; ++y) {
        if (rows[static_cast<size_t>(y)] > 40) {
            bottom = bottom < 0 ? y : bottom;
            top = y;
        }
    }
    for (int x = 0; x < img.width; ++x) {
        if (cols[static_cast<size_t>(x)] > 40) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_GE(top, 0) << "no board in the picture";
    EXPECT_GT(top - bottom, img.height * 0.45f) << "the board spans most of the height";
    EXPECT_GT(left, img.width * 0.2f) << "clear of the left column";
    EXPECT_LT(right, img.width * 0.8f) << "clear of the right column";
}

TEST(GameScreenshotGlTest, TheLoadingScreenWearsTheGameBackground)
{
    RgbaImage img;
    bool skip = false;
    if (!RunProgram("--data-dir \"" + (Dir() / "data-load").string() + "\" --window 540x960 --frames 5",
                    Dir() / "loading.png", img, skip)) {
        if (skip) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        return;
    }
    engine::Color bg = engine::RenderSettings::backgroundColor;
    Rgb corner = rendertest::At(img, 5, 5);
    EXPECT_NEAR(corner.r, bg.r * 255, 6);
    EXPECT_NEAR(corner.g, bg.g * 255, 6);
    EXPECT_NEAR(corner.b, bg.b * 255, 6);
}

TEST(GameScreenshotGlTest, ABoxThatMissedItsDropStandsUprightOnTheShelfSoonAfter)
{
    // The same shelf place at rest and 0.3 s after its box was let go over a taken slot.
    const std::string rest = R"([{"ready": true}, {"wait": 0.6}])";
    const std::string missed = R"([{"ready": true}, {"drag": {"shelf": 1, "to": [1, 0]}}, {"wait": 0.3}])";
    RgbaImage a, b;
    bool skip = false;
    if (!RunProgram("scenario \"" + Scenario("rest", rest).string() + "\"", Dir() / "rest.png", a, skip) ||
        !RunProgram("scenario \"" + Scenario("missed", missed).string() + "\"", Dir() / "missed.png", b, skip)) {
        if (skip) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        return;
    }
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // The middle shelf place: the lower fifth of the screen, its middle third across.
    double diff = 0;
    int n = 0;
    for (int y = 80; y < 250; ++y) {
        for (int x = 190; x < 350; ++x) {
            Rgb p = rendertest::At(a, static_cast<float>(x), static_cast<float>(y));
            Rgb q = rendertest::At(b, static_cast<float>(x), static_cast<float>(y));
            diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++n;
        }
    }
    EXPECT_LT(diff / n, 6.0) << "the box looks as it did before it was picked up (" << (Dir() / "missed.png") << ")";
}

TEST(GameScreenshotGlTest, ScreenshotsAreCompressed)
{
    RgbaImage img;
    bool skip = false;
    fs::path png = Dir() / "compressed.png";
    if (!RunProgram("--data-dir \"" + (Dir() / "data-small").string() + "\" --window 1080x1920 --frames 30", png, img,
                    skip)) {
        if (skip) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        return;
    }
    EXPECT_EQ(img.width, 1080);
    EXPECT_LT(fs::file_size(png), img.rgba.size() / 10);
}
