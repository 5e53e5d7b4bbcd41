/*
 * Starts a level with an empty board at several board and screen sizes, then projects slot corners
 * and shelf boxes through the main camera. The results are divided by the screen size, so the
 * limits in BoardFraming are compared as fractions of the screen, not pixels.
 */
#include "game/Board/BoardFraming.h"

#include "LevelSceneFixture.h"

#include "game/Art/BoxArt.h"
#include "game/Board/BoardTemplates.h"

using namespace engine;

namespace {
// `size` names columns before rows: "Grid_3x4" goes with rows 4, cols 3, giving 12 slots.
struct FramingCase {
    const char* size;
    int rows, cols;
    int width, height;
};

// The screen size keeps test names unique, since Grid_4x6 runs on three screens.
void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.size << "_" << c.width << "x" << c.height;
}

class BoardFramingTest : public LevelSceneTest, public ::testing::WithParamInterface<FramingCase> {};
} // namespace

TEST_P(BoardFramingTest, EverySlotAndTheShelfClearTheInterfaceBands)
{
    const FramingCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Start(EmptyBoard(c.size, c.rows * c.cols, R"([{"itemID": "Cola", "count": 1}])"));
    Frames(2);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const float h = static_cast<float>(c.height), w = static_cast<float>(c.width);
    // Half the slot spacing takes the corners to the edge of the slot's cell.
    const float half = BoardTemplates::kSlotSpacing / 2;
    for (int r = 0; r < c.rows; ++r) {
        for (int col = 0; col < c.cols; ++col) {
            Vector3 centre = At(r, col)->transform->Position();
            const float crateTop = BoxArt::kHeight + BoxArt::kFlapThickness;
            for (Vector3 corner : {centre + Vector3(-half, crateTop, -half), centre + Vector3(half, 0, half)}) {
                Vector3 s = camera->WorldToScreenPoint(corner);
                // The tolerance of 1e-3 is about 2 pixels at height 1920.
                EXPECT_LE(s.y / h, BoardFraming::kTopLimit + 1e-3f) << "row " << r;
                EXPECT_GE(s.x / w, BoardFraming::kSideMargin - 1e-3f) << "col " << col;
                EXPECT_LE(s.x / w, 1 - BoardFraming::kSideMargin + 1e-3f) << "col " << col;
            }
        }
    }
    // Only each box's own position is tested, without tolerance; an empty shelf would pass.
    for (const auto& box : shelf->ShelfBoxes()) {
        Vector3 s = camera->WorldToScreenPoint(box->transform->Position());
        EXPECT_GE(s.y / h, BoardFraming::kBottomLimit);
    }
}

// 540x960 keeps the 9:16 shape of 1080x1920 at half the pixels.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardFramingTest,
    ::testing::Values(FramingCase{"Grid_3x4", 4, 3, 1080, 1920}, FramingCase{"Grid_4x5", 5, 4, 1080, 1920},
                      FramingCase{"Grid_3x6", 6, 3, 1080, 1920}, FramingCase{"Grid_4x6", 6, 4, 1080, 1920},
                      FramingCase{"Grid_4x6", 6, 4, 1080, 2400}, FramingCase{"Grid_4x6", 6, 4, 1536, 2048},
                      FramingCase{"Grid_4x5", 5, 4, 540, 960}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });
