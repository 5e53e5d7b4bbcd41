// The HUD's screens and controls in the real game scene: nothing of the HUD covers the board or
// the shelf in play, the end and pause screens cover everything, and their buttons move the
// level on, restart it, pause and resume it.
#include "HudFixture.h"

#include "engine/ui/UISystem.h"

#include "game/Board/GridSizes.h"
#include "game/Hud/PauseMenu.h"

namespace {

// WorldRect keeps its origin in the lower left corner, so half the size is added on both axes: x
// 100 and width 40 give 120. TapOn passes the result straight to Tap.
engine::Vector3 Centre(const engine::Component* c)
{
    engine::Rect r = c->GetComponent<engine::RectTransform>()->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2, 0};
}

} // namespace

// The tests pair PlayPoints with Covered both ways round: in play no point may be covered, and
// under an open screen each one must be.
class HudScreensTest : public HudTest {
protected:
    // Screen points of every slot and shelf box: where the player presses to play.
    std::vector<engine::Vector3> PlayPoints() const
    {
        // Positions are read at the moment of the call, so the points must be taken again after a
        // new scene or another screen size.
        std::vector<engine::Vector3> points;
        for (const auto& slot : Board()->slots) {
            points.push_back(ScreenOf(slot->transform->Position()));
        }
        for (const auto& box : shelf->ShelfBoxes()) {
            points.push_back(ScreenOf(box->transform->Position()));
        }
        return points;
    }
    static bool Covered(engine::Vector3 p) { return engine::UISystem::Get().Raycast({p.x, p.y}) != nullptr; }

    void TapOn(const std::string& path)
    {
        engine::Transform* t = HudPart(path);
        // A failed ASSERT leaves only this helper, not the test that called it: the test then goes
        // on without the tap.
        ASSERT_NE(t, nullptr) << path;
        // A button inside a hidden screen can still be active itself, so the check takes in its
        // parents too and fails on a screen that isn't open.
        ASSERT_TRUE(t->gameObject->ActiveInHierarchy()) << path;
        Tap(Centre(t));
    }
};

TEST_F(HudScreensTest, InPlayNoHudElementCoversTheBoardTheShelfOrTheBoostStrip)
{
    for (int size = 0; size < static_cast<int>(GridSizes::kCount); ++size) {
        // Three portrait shapes: 9:16, a taller phone, and a 3:4 tablet. Both the grid and the
        // shape change where slots and boxes land on the screen, so each grid is tried on each
        // shape.
        for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1536, 2048}}) {
            NextGame();
            // The size is set before Start, so the scene is built for this shape and not turned to
            // it afterwards.
            engine::Screen::SetSize(w, h);
            int32_t cols = 0, rows = 0;
            ASSERT_TRUE(LevelData::GridDimensions(static_cast<Enums::GridSize>(size), cols, rows));
            std::string levels;
            // One level entry per slot, to match the run of E's below: a grid of 3 by 4 gets
            // twelve of each, with a comma before every entry but the first.
            for (int i = 0; i < cols * rows; ++i) {
                levels += i ? ",-1" : "-1";
            }
            // Here gridSize is the enum's number, while Stages writes the name, such as Grid_3x4;
            // the record takes both.
            Start(Record(R"({"level": 7, "gridSize": )" + std::to_string(size) + R"(, "gridSlots": ")" +
                         std::string(static_cast<size_t>(cols * rows), 'E') + R"(", "gridSlotLevel": [)" + levels +
                         R"(], "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
                         "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
            ASSERT_TRUE(UntilReady());
            for (engine::Vector3 p : PlayPoints()) {
                EXPECT_FALSE(Covered(p)) << "size " << size << " on " << w << "x" << h << " at " << p.x << "," << p.y;
            }
            // The boost strip lies under the shelf's lowest box.
            engine::Rect strip = HudPart("SafeArea/BoostBar")->GetComponent<engine::RectTransform>()->WorldRect();
            for (const auto& box : shelf->ShelfBoxes()) {
                // Screen y grows upwards, so yMax is the strip's upper edge. It must stay more
                // than 60 pixels below the centre of each box, which leaves room for the box's own
                // lower half.
                EXPECT_LT(strip.yMax(), ScreenOf(box->transform->Position()).y - 60) << "size " << size;
            }
            EXPECT_GT(strip.width, w * 0.9f);
        }
    }
}

TEST_F(HudScreensTest, EndAndPauseScreensCoverTheWholePlayField)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // The screens are switched on by hand, without ending or pausing the level, so only their
    // cover is tested. Each is switched off before the next, or it could do the covering for it.
    for (engine::GameObject* screen : {ui->winScreen.Get(), ui->loseScreen.Get(), ui->pauseScreen.Get()}) {
        screen->SetActive(true);
        for (engine::Vector3 p : PlayPoints()) {
            EXPECT_TRUE(Covered(p)) << screen->name;
        }
        screen->SetActive(false);
    }
}

TEST_F(HudScreensTest, BoardTakesNoDragWhileTheLossScreenShows)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // A loss with time still on the clock, so the drag below is refused because of the loss and
    // not because the time ran out.
    level->EndGame(false);
    ASSERT_TRUE(ui->IsLoseScreenShown());
    Box* box = shelf->BoxAt(0);
    Slot* slot = At(1, 1);
    DragToSlot(box, slot);
    Seconds(1);
    // Both ends of the drag are checked: an accepted drop would take the box off the shelf and
    // fill the slot.
    EXPECT_EQ(shelf->BoxAt(0), box);
    EXPECT_EQ(slot->currentBoxType, BoxType::Empty);
}

TEST_F(HudScreensTest, WinScreensButtonPlaysTheNextLevel)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    // The win screen comes 2.5 s after the last pack, so 2.6 s is just past it.
    Seconds(2.6f);
    ASSERT_TRUE(ui->IsWinScreenShown());
    // Game time stands still from here on, so the tap also shows that the button works without it.
    ASSERT_EQ(engine::Time::timeScale, 0);
    TapOn("WinScreen/Panel/NextLevelButton");
    Frames(1);
    // The button replaces the scene. Bind ties the fixture to the new one and has to run before
    // level and ui are read again.
    Bind();
    // Stages names its level 7, so the next one is 8. It must be in the store's committed values
    // as well as in the running level.
    EXPECT_EQ(level->currentLevel, 8);
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 8);
    EXPECT_FALSE(ui->IsWinScreenShown());
    EXPECT_EQ(engine::Time::timeScale, 1);
}

TEST_F(HudScreensTest, LossScreensButtonPlaysTheLevelAgain)
{
    // No record is given, the level is picked by its number, and that number is what must come
    // back after the retry.
    Start(nullptr, 4);
    ASSERT_TRUE(UntilReady());
    level->EndGame(false);
    ASSERT_TRUE(ui->IsLoseScreenShown());
    TapOn("LoseScreen/Panel/RetryButton");
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 4);
    EXPECT_FALSE(ui->IsLoseScreenShown());
    EXPECT_TRUE(ui->IsIntroRunning()) << "a fresh scene starts its first stage";
}

TEST_F(HudScreensTest, PauseStopsTheGameAndResumeGivesItBack)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    TapOn("SafeArea/PauseButton");
    EXPECT_TRUE(ui->pauseScreen->ActiveSelf());
    EXPECT_EQ(engine::Time::timeScale, 0);
    // The comparison below is exact: the clock may not lose even one frame while the pause lasts.
    float held = level->timeLeft;
    Seconds(1);
    EXPECT_EQ(level->timeLeft, held);
    for (engine::Vector3 p : PlayPoints()) {
        EXPECT_TRUE(Covered(p));
    }

    TapOn("PauseScreen/Panel/ResumeButton");
    EXPECT_FALSE(ui->pauseScreen->ActiveSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
    // Input is waited for again before the clock is measured, so the half second below is spent in
    // play.
    ASSERT_TRUE(UntilReady());
    Seconds(0.5f);
    EXPECT_LT(level->timeLeft, held);
}

TEST_F(HudScreensTest, PauseDuringTheGoalPanelKeepsTheStageWaitingForIt)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]}])"));
    Seconds(0.5f);
    ASSERT_TRUE(ui->IsIntroRunning());
    // The dimming covers the pause button during the sequence; a scene control may still pause.
    auto* menu = Hud()->GetComponent<PauseMenu>();
    menu->Open();
    ASSERT_TRUE(menu->IsOpen());
    // Together with the half second before the pause this is long enough for the panel sequence to
    // finish, so it would be over by now if the pause didn't hold it.
    Seconds(2);
    // Two things hold the stage timer here, the pause and the goal panel. Resuming may lift only
    // the first, and the shelf's boxes stay locked for the same reason.
    menu->Resume();
    EXPECT_TRUE(level->IsPausedTime()) << "the stage timer still waits for the goal panel";
    EXPECT_TRUE(ui->IsIntroRunning());
    for (const auto& box : shelf->ShelfBoxes()) {
        EXPECT_FALSE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    ASSERT_TRUE(UntilReady());
    // Exactly the full minute: neither the pause nor the rest of the sequence has used up stage
    // time.
    EXPECT_EQ(level->timeLeft, 60);
    Seconds(0.5f);
    EXPECT_LT(level->timeLeft, 60);
}

TEST_F(HudScreensTest, PauseScreensRestartPlaysTheLevelAgainAndPauseIsRefusedAfterTheEnd)
{
    Start(nullptr, 3);
    ASSERT_TRUE(UntilReady());
    level->EndGame(false);
    // This pointer belongs to the scene that has just been lost and is used only before the
    // reload. After it, TapOn looks the buttons up again by path.
    auto* menu = Hud()->GetComponent<PauseMenu>();
    menu->Open();
    EXPECT_FALSE(menu->IsOpen()) << "no pause over the loss screen";
    // A refused Open must leave the time scale alone, or the loss screen would stand over a
    // stopped game.
    EXPECT_EQ(engine::Time::timeScale, 1);

    level->LoadLevelNum(3);
    Frames(1);
    Bind();
    ASSERT_TRUE(UntilReady());
    TapOn("SafeArea/PauseButton");
    TapOn("PauseScreen/Panel/RestartButton");
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 3);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(ui->pauseScreen->ActiveSelf());
}

TEST_F(HudScreensTest, CanvasIsNamedForTheCaptureModeAndHoldsAnEmptyBoostStrip)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    engine::GameObject* hud = Hud();
    // Hud looks the object up by HudLayout::kCanvasName, so finding it is already the check of the
    // name.
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->GetComponent<engine::Canvas>(), nullptr);
    engine::Transform* strip = HudPart("SafeArea/BoostBar");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->gameObject->GetComponent<engine::Graphic>(), nullptr) << "the strip itself catches no press";
    // The manager does not live on the canvas, so hiding the HUD keeps its sequences going.
    EXPECT_NE(ui->gameObject, hud);
    hud->SetActive(false);
    ASSERT_TRUE(UntilReady());
}

TEST_F(HudScreensTest, ScreenFramesDrawAnEdgeWithAClearMiddle)
{
    // With the library emptied first, a sprite found after Start must have been registered by that
    // Start.
    engine::SpriteLibrary::Main().Clear();
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    const engine::Sprite* frame = engine::SpriteLibrary::Main().Find(ui->redFrame->sprite);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->texture, nullptr);
    const engine::Texture2D& t = *frame->texture;
    // The left edge at half height is nearly opaque and the very centre fully clear, so the frame
    // tints the rim and leaves the board in view. The border lets it stretch without widening that
    // rim.
    EXPECT_GT(t.GetPixel(0, t.Height() / 2).a, 0.9f);
    EXPECT_EQ(t.GetPixel(t.Width() / 2, t.Height() / 2).a, 0);
    EXPECT_TRUE(frame->border.Any());
    EXPECT_EQ(ui->blueFrame->sprite, ui->redFrame->sprite);

    // A frame the sprite library already has is kept.
    auto own = std::make_shared<engine::Texture2D>(4, 4);
    // Another texture is put under the same name. The second Start must find it and leave it
    // there, which the comparison of the two shared pointers proves.
    engine::SpriteLibrary::Main().Register(ui->redFrame->sprite, own);
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    EXPECT_EQ(engine::SpriteLibrary::Main().Find(ui->redFrame->sprite)->texture, own);
    // The library is shared by the whole process, so the little test texture is removed before
    // other tests run.
    engine::SpriteLibrary::Main().Clear();
}

TEST_F(HudScreensTest, OnLandscapeScreensTheHudStandsAtTheSidesAndTheBoardTakesTheHeight)
{
    for (int size = 0; size < static_cast<int>(GridSizes::kCount); ++size) {
        NextGame();
        engine::Screen::SetSize(1280, 720);
        int32_t cols = 0, rows = 0;
        ASSERT_TRUE(LevelData::GridDimensions(static_cast<Enums::GridSize>(size), cols, rows));
        std::string levels;
        for (int i = 0; i < cols * rows; ++i) {
            levels += i ? ",-1" : "-1";
        }
        Start(Record(R"({"level": 7, "gridSize": )" + std::to_string(size) + R"(, "gridSlots": ")" +
                     std::string(static_cast<size_t>(cols * rows), 'E') + R"(", "gridSlotLevel": [)" + levels +
                     R"(], "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
                     "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
        ASSERT_TRUE(UntilReady());
        // Both start far outside the screen, so the first point sets them both. The span between
        // them must then exceed 60% of 720, which is 432 pixels.
        float low = 1e9f, high = -1e9f;
        for (engine::Vector3 p : PlayPoints()) {
            EXPECT_FALSE(Covered(p)) << "size " << size << " at " << p.x << "," << p.y;
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // From the far row to the shelf, play spans most of the height.
        EXPECT_GT(high - low, 720 * 0.6f) << "size " << size;
        // The boosts stand in a column at the right, above one another.
        engine::Rect strip = HudPart("SafeArea/BoostBar")->GetComponent<engine::RectTransform>()->WorldRect();
        // This is the strip's left edge: past 1024 of 1280 the whole strip lies in the right-hand
        // fifth.
        EXPECT_GT(strip.x, 1280 * 0.8f);
        EXPECT_GT(strip.height, 720 * 0.5f);
        engine::Rect freeze =
            HudPart("SafeArea/BoostBar/FreezeBoost")->GetComponent<engine::RectTransform>()->WorldRect();
        engine::Rect reroll =
            HudPart("SafeArea/BoostBar/ReRollBoost")->GetComponent<engine::RectTransform>()->WorldRect();
        // y is a rect's lower edge and yMax its upper one, so the two boosts don't even overlap in
        // height.
        EXPECT_GT(freeze.y, reroll.yMax());
    }
}

struct StageCountCase {
    int stages;
};

// GoogleTest finds this overload through the type's namespace and prints the bare number in
// failure messages instead of the struct's bytes.
void PrintTo(const StageCountCase& c, std::ostream* os)
{
    *os << c.stages;
}

class HudStageStripTest : public HudTest, public ::testing::WithParamInterface<StageCountCase> {};

TEST_P(HudStageStripTest, TheStripShowsOneMarkerPerStageCentred)
{
    int stages = GetParam().stages;
    std::string list = "[";
    for (int i = 0; i < stages; ++i) {
        // The comma goes in front of every stage but the first, so the closing bracket added below
        // always leaves a valid list.
        list += std::string(i ? "," : "") + R"({"time": 60, "goals": [{"itemID": "Cola", "count": 1}]})";
    }
    Start(Stages(list + "]"));
    ASSERT_TRUE(UntilReady());
    float sum = 0;
    int shown = 0;
    for (const auto& marker : ui->stageImages) {
        // The scene may hold more markers than the level has stages; the spare ones are switched
        // off and must not count towards the average.
        if (marker->gameObject->ActiveInHierarchy()) {
            ++shown;
            sum += marker->Rect()->AnchoredPosition().x;
        }
    }
    EXPECT_EQ(shown, stages);
    // Markers spread evenly around the strip's place cancel out: three at -d, 0 and d, or two at
    // -d/2 and d/2, both average 0.
    EXPECT_NEAR(sum / shown, 0, 1e-3f) << "centred on the strip's place";
    int bars = 0;
    for (const auto& bar : ui->stageBars) {
        bars += bar->gameObject->ActiveInHierarchy() ? 1 : 0;
    }
    // A bar joins two neighbouring stages, so three stages show two bars and a single stage shows
    // none.
    EXPECT_EQ(bars, stages - 1);
}

INSTANTIATE_TEST_SUITE_P(Stages, HudStageStripTest,
                         ::testing::Values(StageCountCase{1}, StageCountCase{2}, StageCountCase{3}),
                         [](const auto& info) { return std::to_string(info.param.stages); });

TEST_F(HudScreensTest, TheWinScreenTellsTheLevelAndTheTimeLeft)
{
    Start(Stages(R"([{"time": 90, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Seconds(5);
    Pack("Cola");
    Seconds(3);
    ASSERT_TRUE(ui->IsWinScreenShown());
    ASSERT_TRUE(ui->winLevelText);
    EXPECT_EQ(ui->winLevelText->text, "Level 7");
    // Cut to whole seconds, as the timer text is. The check below, with a stage of 90 s, keeps the
    // minutes at 1: 84 s left reads 01:24, and 65 s needs the added zero to read 01:05.
    int left = static_cast<int>(level->timeLeft);
    ASSERT_GT(left, 60);
    EXPECT_EQ(ui->winTimeText->text, "01:" + std::string(left % 60 < 10 ? "0" : "") + std::to_string(left % 60));
}
