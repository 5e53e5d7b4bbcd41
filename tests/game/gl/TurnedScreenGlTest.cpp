// A level played on a phone that turns, drawn with OpenGL: after each turn the board stands where
// a scene built for that shape draws it, clear of the HUD's columns in landscape.
#include <algorithm>
#include <cstdlib>

#include "support/TempDir.h"

#include "engine/app/OffscreenCapture.h"
#include "engine/core/Screen.h"
#include "engine/render/Png.h"

#include "game/Game/GameSetup.h"
#include "game/LevelSceneFixture.h"

using namespace engine;

namespace {

bool GlRequired()
{
    const char* v = std::getenv("CRATE_SORT_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

// The ice blue of the board's empty platforms.
bool Board(const uint8_t* p)
{
    return p[2] > 225 && p[1] > 200 && p[0] > 170 && p[2] >= p[0] + 15;
}

// The box round the board's pixels, in image pixels from the top-left; empty without a board.
struct Extent {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool Found() const { return right >= 0; }
};

Extent BoardExtent(const RgbaImage& img)
{
    std::vector<int> rows(static_cast<size_t>(img.height)), cols(static_cast<size_t>(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (Board(img.Pixel(x, y))) {
                ++rows[static_cast<size_t>(y)];
                ++cols[static_cast<size_t>(x)];
            }
        }
    }
    Extent e;
    // Rows and columns with a long run of ice blue: the board, not an icon such as the freeze
    // boost's snowflake.
    const int shorter = std::min(img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        if (rows[static_cast<size_t>(y)] > shorter / 10) {
            e.top = std::min(e.top, y);
            e.bottom = y;
        }
    }
    for (int x = 0; x < img.width; ++x) {
        if (cols[static_cast<size_t>(x)] > shorter * 3 / 20) {
            e.left = std::min(e.left, x);
            e.right = x;
        }
    }
    return e;
}

class TurnedScreenGlTest : public LevelSceneTest {
protected:
    void SetUp() override
    {
        LevelSceneTest::SetUp();
        SetUpGame();
    }

    Extent Shot(OffscreenCapture& capture, const std::string& name)
    {
        const std::string path = testsupport::TempDir::ForProgram() / (name + ".png");
        Result<void> saved = capture.Save(path);
        EXPECT_TRUE(saved) << saved.Message();
        Result<RgbaImage> read = Png::Read(path);
        EXPECT_TRUE(read) << read.Message();
        const RgbaImage img = read.ValueOr({});
        EXPECT_EQ(img.width, Screen::width) << name;
        EXPECT_EQ(img.height, Screen::height) << name;
        return BoardExtent(img);
    }
};

} // namespace

TEST_F(TurnedScreenGlTest, TheBoardIsFramedAgainAfterEachTurn)
{
    // A window that holds both shapes; the screen size says which part is drawn.
    OffscreenCapture capture;
    if (!capture.Open(1920, 1920)) {
        if (GlRequired()) {
            ADD_FAILURE() << "no OpenGL 3.3 context, and CRATE_SORT_REQUIRE_GL is set";
        }
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    Screen::SetSize(1080, 1920);
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])"));
    ASSERT_TRUE(UntilReady());
    Seconds(1);
    Extent tall = Shot(capture, "turn-portrait");
    ASSERT_TRUE(tall.Found());

    Screen::SetSize(1920, 1080);
    Frames(3);
    Extent wide = Shot(capture, "turn-landscape");
    ASSERT_TRUE(wide.Found());
    EXPECT_GT(wide.bottom - wide.top, 1080 * 0.45f) << "the board spans most of the height";
    EXPECT_GT(wide.left, 1920 * 0.2f) << "clear of the left column";
    EXPECT_LT(wide.right, 1920 * 0.8f) << "clear of the right column";

    Screen::SetSize(1080, 1920);
    Frames(3);
    Extent back = Shot(capture, "turn-portrait-again");
    EXPECT_NEAR(back.left, tall.left, 2);
    EXPECT_NEAR(back.right, tall.right, 2);
    EXPECT_NEAR(back.top, tall.top, 2);
    EXPECT_NEAR(back.bottom, tall.bottom, 2);
    capture.Close();
}
