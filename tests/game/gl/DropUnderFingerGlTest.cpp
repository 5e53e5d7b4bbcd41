// A box lands where the finger lets go: a drag released at a slot's centre on the screen puts
// the box in that very slot, on every board size and screen shape, and the tutorial hand's own
// stroke lands where it points.
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/app/OffscreenCapture.h"
#include "engine/core/Screen.h"

#include "game/Game/GameSetup.h"
#include "game/LevelSceneFixture.h"

using namespace engine;

namespace {

bool GlRequired()
{
    const char* v = std::getenv("CRATE_SORT_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

struct Screenful {
    const char* name;
    int width, height;
};

void PrintTo(const Screenful& s, std::ostream* os)
{
    *os << s.name << " " << s.width << "x" << s.height;
}

constexpr Screenful kScreens[] = {{"phone", 540, 960}, {"tall", 1080, 1920}, {"landscape", 1280, 720}};

class DropUnderFingerGlTest : public LevelSceneTest, public ::testing::WithParamInterface<Screenful> {
protected:
    void SetUp() override
    {
        LevelSceneTest::SetUp();
        SetUpGame();
    }

    bool Open(OffscreenCapture& capture)
    {
        const Screenful& s = GetParam();
        if (!capture.Open(s.width, s.height)) {
            if (GlRequired()) {
                ADD_FAILURE() << "no OpenGL 3.3 context, and CRATE_SORT_REQUIRE_GL is set";
            }
            return false;
        }
        Screen::SetSize(s.width, s.height);
        return true;
    }

    // Presses at one screen point, waits for the lift, moves over ten frames to the other and
    // lets go there, as a finger does.
    static void Stroke(Vector3 from, Vector3 to)
    {
        InputSimulator::PointerDown(from.x, from.y);
        Frames(7);
        for (int k = 1; k <= 10; ++k) {
            float t = k / 10.0f;
            InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Frames(1);
        }
        InputSimulator::PointerUp();
        Frames(1);
    }

    // An empty board whose goal is never met, so every slot can be tried in turn.
    void PlayEmpty(const std::string& size, int slots)
    {
        Start(EmptyBoard(size, slots, R"([{"itemID": "Cola", "count": 99}])", 900, R"(["Drink", "RawFood"])", 12));
        ASSERT_TRUE(UntilReady());
    }

    // Drags a shelf box to each slot's screen centre in turn and checks it landed right there.
    void EverySlotTakesTheBoxReleasedOnIt()
    {
        Grid* grid = Board();
        for (int row = 0; row < grid->numOfRows; ++row) {
            for (int col = 0; col < grid->numOfCols; ++col) {
                ASSERT_TRUE(UntilReady()) << "slot (" << row << ", " << col << ")";
                Slot* slot = At(row, col);
                if (slot->currentBoxType != BoxType::Empty) {
                    continue; // a neighbour's knock filled it; nothing to aim at
                }
                Box* box = shelf->GetShelfBox();
                ASSERT_NE(box, nullptr);
                Stroke(ScreenOf(box->transform->Position()), ScreenOf(slot->transform->Position()));
                EXPECT_EQ(slot->DefaultBox.Get(), box) << "released on slot (" << row << ", " << col << ")";
                Seconds(1.5f);
            }
        }
    }
};

} // namespace

TEST_P(DropUnderFingerGlTest, ReleasedOnASlotsCentreLandsInThatSlotOf3x4)
{
    OffscreenCapture capture;
    if (!Open(capture)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    PlayEmpty("Grid_3x4", 12);
    EverySlotTakesTheBoxReleasedOnIt();
}

TEST_P(DropUnderFingerGlTest, ReleasedOnASlotsCentreLandsInThatSlotOf4x6)
{
    OffscreenCapture capture;
    if (!Open(capture)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    PlayEmpty("Grid_4x6", 24);
    EverySlotTakesTheBoxReleasedOnIt();
}

// The hand presses on the first shelf place and lets go on the slot it points at.
TEST_P(DropUnderFingerGlTest, TheTutorialHandsStrokeLands)
{
    OffscreenCapture capture;
    if (!Open(capture)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    Start(nullptr, -1, true);
    ASSERT_TRUE(UntilReady());
    Box* box = shelf->BoxAt(0);
    ASSERT_NE(box, nullptr);
    Slot* target = At(Tutorial::kStepOneRow, Tutorial::kStepOneCol);
    Stroke(ScreenOf(shelf->slots[0]->transform->Position()), ScreenOf(target->transform->Position()));
    EXPECT_EQ(target->DefaultBox.Get(), box);
}

INSTANTIATE_TEST_SUITE_P(Screens, DropUnderFingerGlTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });
