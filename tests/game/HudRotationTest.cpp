// Turning the screen during a level: the camera frames the board for the new shape, the HUD takes
// the layout a scene built for that shape would have, and the level itself goes on untouched.
#include <map>

#include "HudFixture.h"

#include "engine/ui/UISystem.h"

#include "game/Board/BoardFraming.h"
#include "game/Board/BoardTemplates.h"
#include "game/Hud/PauseMenu.h"

using namespace engine;

namespace {

// The HUD parts whose place depends on the screen's shape, and a few that never move.
const char* const kParts[] = {
    "SafeArea/LevelBadge",         "SafeArea/Timer",
    "SafeArea/PauseButton",        "SafeArea/StagePanel",
    "SafeArea/BoostBar",           "GoalArea/GoalContainer",
    "SafeArea/TutorialScreen",     "SafeArea/BoostBar/FreezeBoost",
    "SafeArea/BoostBar/BombBoost", "SafeArea/BoostBar/ReRollBoost",
};

struct Layout {
    Vector3 camera;
    Vector3 shelf;
    std::map<std::string, Rect> parts;
};

// What the player has in hand: the board, the shelf, the clock, the stage and the goals.
struct LevelState {
    std::vector<int> slotTypes;
    std::vector<std::vector<std::string>> boardGoods;
    std::vector<Box*> shelfBoxes;
    std::vector<std::vector<std::string>> shelfGoods;
    float timeLeft = 0;
    int stage = 0;
    std::vector<std::string> goalCounts;

    bool operator==(const LevelState&) const = default;
};

} // namespace

class HudRotationTest : public HudTest {
protected:
    static constexpr const char* kLevel = R"([{"time": 90, "goals": [{"itemID": "Cola", "count": 3}]},
                                              {"time": 60, "goals": [{"itemID": "Cola", "count": 2}]}])";

    Layout Measure() const
    {
        Layout out;
        out.camera = Camera::Main()->transform->Position();
        out.shelf = shelf->transform->Position();
        for (const char* path : kParts) {
            Transform* t = HudPart(path);
            EXPECT_NE(t, nullptr) << path;
            if (t) {
                out.parts[path] = t->gameObject->GetComponent<RectTransform>()->WorldRect();
            }
        }
        return out;
    }

    LevelState State() const
    {
        LevelState s;
        for (const auto& slot : Board()->slots) {
            s.slotTypes.push_back(static_cast<int>(slot->currentBoxType));
            s.boardGoods.push_back(slot->DefaultBox ? Goods(slot->DefaultBox.Get()) : std::vector<std::string>{});
        }
        for (const auto& box : shelf->ShelfBoxes()) {
            s.shelfBoxes.push_back(box.Get());
            s.shelfGoods.push_back(box ? Goods(box.Get()) : std::vector<std::string>{});
        }
        s.timeLeft = level->timeLeft;
        s.stage = level->currentSubLevel;
        for (const auto& goal : ui->goalUIs) {
            s.goalCounts.push_back(goal && goal->countText ? goal->countText->text : "?");
        }
        return s;
    }

    // The layout of a scene built afresh on a screen of this size.
    Layout FreshLayout(int width, int height)
    {
        NextGame();
        Screen::SetSize(width, height);
        Start(Stages(kLevel));
        EXPECT_TRUE(UntilReady());
        // The goal panel's flight home from the intro ends after the shelf takes input.
        Seconds(1);
        return Measure();
    }

    static void ExpectSameLayout(const Layout& got, const Layout& want, const char* when)
    {
        EXPECT_NEAR((got.camera - want.camera).Length(), 0, 1e-3f) << when;
        EXPECT_NEAR((got.shelf - want.shelf).Length(), 0, 1e-3f) << when;
        for (const auto& [path, w] : want.parts) {
            const Rect& g = got.parts.at(path);
            EXPECT_NEAR(g.x, w.x, 1) << when << " " << path;
            EXPECT_NEAR(g.y, w.y, 1) << when << " " << path;
            EXPECT_NEAR(g.width, w.width, 1) << when << " " << path;
            EXPECT_NEAR(g.height, w.height, 1) << when << " " << path;
        }
    }

    // Every slot's corners stand between the landscape HUD's columns, and no HUD part takes a
    // press meant for a slot or a shelf box.
    void ExpectPlayInTheMiddle() const
    {
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        const float column = HudLayout::SideColumnShare() * w;
        const float half = BoardTemplates::kSlotSpacing / 2;
        for (const auto& slot : Board()->slots) {
            Vector3 c = slot->transform->Position();
            for (Vector3 corner : {c + Vector3(-half, 0, -half), c + Vector3(half, 0, half)}) {
                Vector3 s = ScreenOf(corner);
                EXPECT_GT(s.x, column) << "slot " << slot->index;
                EXPECT_LT(s.x, w - column) << "slot " << slot->index;
                EXPECT_GT(s.y, 0) << "slot " << slot->index;
                EXPECT_LT(s.y, h) << "slot " << slot->index;
            }
            Vector3 s = ScreenOf(c);
            EXPECT_EQ(UISystem::Get().Raycast({s.x, s.y}), nullptr) << "slot " << slot->index;
        }
        for (const auto& box : shelf->ShelfBoxes()) {
            Vector3 s = ScreenOf(box->transform->Position());
            EXPECT_EQ(UISystem::Get().Raycast({s.x, s.y}), nullptr) << "shelf box at " << s.x << "," << s.y;
        }
    }
};

TEST_F(HudRotationTest, TurningTheScreenMidLevelLaysOutTheHudAndFramesTheBoardAsAFreshSceneWould)
{
    const Layout landscape = FreshLayout(1920, 1080);
    const Layout portrait = FreshLayout(1080, 1920);

    // Portrait, then a box played onto the board so the board has something on it.
    ASSERT_TRUE(UntilReady());
    DragToSlot(shelf->ShelfBoxes()[0].Get(), At(1, 1));
    ASSERT_TRUE(UntilReady());
    Seconds(1);
    const LevelState before = State();

    Screen::SetSize(1920, 1080);
    Frames(1);
    LevelState turned = State();
    EXPECT_NEAR(turned.timeLeft, before.timeLeft, 2.5f * kFrame);
    turned.timeLeft = before.timeLeft;
    EXPECT_EQ(turned, before);
    ExpectSameLayout(Measure(), landscape, "to landscape");
    ExpectPlayInTheMiddle();
    // The boosts stand in the right-hand column, one above the other.
    Rect bar = HudPart("SafeArea/BoostBar")->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GT(bar.x, 1920 * 0.8f);
    Rect freeze = Measure().parts.at("SafeArea/BoostBar/FreezeBoost");
    Rect reroll = Measure().parts.at("SafeArea/BoostBar/ReRollBoost");
    EXPECT_GT(freeze.y, reroll.yMax());

    // Paused in landscape and turned back: the pause holds, the clock stands still.
    auto* pause = Hud()->GetComponent<PauseMenu>();
    pause->Open();
    Frames(2);
    const LevelState paused = State();
    Screen::SetSize(1080, 1920);
    Frames(3);
    EXPECT_TRUE(pause->IsOpen());
    EXPECT_EQ(State(), paused);
    ExpectSameLayout(Measure(), portrait, "back to portrait");

    // Play goes on from where it stood.
    pause->Resume();
    ASSERT_TRUE(UntilReady());
    Seconds(1);
    EXPECT_LT(level->timeLeft, paused.timeLeft);
    EXPECT_EQ(State().boardGoods, paused.boardGoods);
}

// The browser hands over the new size first and the safe area that goes with it a frame later:
// the layout follows the safe area too, so it ends as a fresh landscape scene's.
TEST_F(HudRotationTest, ASafeAreaThatFollowsTheSizeAFrameLaterStillEndsInTheFreshLayout)
{
    const Layout landscape = FreshLayout(1920, 1080);
    FreshLayout(1080, 1920);
    Screen::safeArea = Rect{0, 0, 1080, 1920};
    Frames(2);

    Screen::SetSize(1920, 1080);
    Frames(1);
    Screen::safeArea = Rect{0, 0, 1920, 1080};
    Frames(1);
    ExpectSameLayout(Measure(), landscape, "safe area a frame late");
    ExpectPlayInTheMiddle();
    Screen::safeArea = Rect{};
}

TEST_F(HudRotationTest, ResizingWithinOneShapeReframesTheCamera)
{
    Start(Stages(kLevel));
    ASSERT_TRUE(UntilReady());
    const Vector3 tall = Camera::Main()->transform->Position();
    // A phone taller than the scene was made for.
    Screen::SetSize(1080, 2400);
    Frames(1);
    EXPECT_GT((Camera::Main()->transform->Position() - tall).Length(), 1e-3f);
    const float w = 1080, h = 2400;
    for (const auto& slot : Board()->slots) {
        Vector3 s = ScreenOf(slot->transform->Position());
        EXPECT_LE(s.y / h, BoardFraming::kTopLimit) << "slot " << slot->index;
        EXPECT_GE(s.x / w, BoardFraming::kSideMargin) << "slot " << slot->index;
        EXPECT_LE(s.x / w, 1 - BoardFraming::kSideMargin) << "slot " << slot->index;
    }
    // The portrait HUD keeps its rows: the boosts along the bottom.
    Rect freeze = HudPart("SafeArea/BoostBar/FreezeBoost")->GetComponent<RectTransform>()->WorldRect();
    Rect reroll = HudPart("SafeArea/BoostBar/ReRollBoost")->GetComponent<RectTransform>()->WorldRect();
    EXPECT_LT(freeze.xMax(), reroll.x);
    EXPECT_LT(freeze.yMax(), h * BoardFraming::kBottomLimit + 1);
}

TEST_F(HudRotationTest, TurningDuringTheGoalPanelSequenceSendsThePanelToItsNewPlace)
{
    const Layout landscape = FreshLayout(1920, 1080);
    // Frames into the sequence: flying out, shown in the middle, flying home, landed.
    for (int frames : {2, 20, 45, 60, 75, 120}) {
        // Portrait, as the fixture's screen is.
        NextGame();
        Start(Stages(kLevel));
        ASSERT_GE(FramesUntil([this] { return ui->IsIntroRunning(); }), 0);
        Frames(frames);
        Screen::SetSize(1920, 1080);
        Frames(1);
        Rect goals = HudPart("GoalArea/GoalContainer")->GetComponent<RectTransform>()->WorldRect();
        EXPECT_GE(goals.x, 0) << frames;
        EXPECT_LE(goals.xMax(), 1920) << frames;
        EXPECT_GE(goals.y, 0) << frames;
        EXPECT_LE(goals.yMax(), 1080) << frames;
        ASSERT_TRUE(UntilReady()) << frames;
        Seconds(1);
        ExpectSameLayout(Measure(), landscape, std::to_string(frames).c_str());
    }
}
