// The goal panel in the real game scene: the sequence that shows a stage's goals while play
// waits, the widgets' counts and checkmarks, and the trails that fly from packed boxes.
#include "HudFixture.h"

namespace {

int TrailsUnder(const Grid* grid)
{
    int n = 0;
    for (int i = 0; i < grid->transform->ChildCount(); ++i) {
        n += grid->transform->GetChild(i)->gameObject->name == "StarTrail" ? 1 : 0;
    }
    return n;
}

bool AnyDraggable(const Shelf* shelf)
{
    for (const auto& box : shelf->ShelfBoxes()) {
        const DragAndDrop* drag = box ? box->GetComponent<DragAndDrop>() : nullptr;
        if (drag && drag->canDrag) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(HudTest, FirstStageWidgetsAppearOneEveryHalfSecondAfterAThirdOfASecond)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 2},
                     {"itemID": "Milk", "count": 3}]}])"));
    Frames(1);
    ASSERT_TRUE(ui->IsIntroRunning());
    ASSERT_EQ(WidgetCount(), 0) << "the scene's panel starts empty, so there is no 0.4 s wait";
    std::vector<int> appeared;
    for (int frame = 1; frame <= 120 && appeared.size() < 3; ++frame) {
        Frames(1);
        if (WidgetCount() > static_cast<int>(appeared.size())) {
            appeared.push_back(frame);
        }
    }
    EXPECT_EQ(appeared, (std::vector<int>{18, 48, 78})) << "0.3 s, 0.8 s and 1.3 s after the start";
    ASSERT_EQ(ui->goalUIs.size(), 3u);
    EXPECT_EQ(Widget(0)->ItemID(), "Cola");
    EXPECT_EQ(Widget(2)->ItemID(), "Milk");
    EXPECT_EQ(Widget(0)->icon->sprite, Good("Cola")->icon);
}

TEST_F(HudTest, WidgetsShowThreeGoodsPerBoxAndCountDownTwoSecondsAfterAPack)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 4}, {"itemID": "Water", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    ASSERT_EQ(ui->goalUIs.size(), 2u);
    EXPECT_EQ(Widget(0)->countText->text, "12");
    EXPECT_EQ(Widget(1)->countText->text, "3");
    EXPECT_FALSE(Shown(Widget(0)->checkmark.Get()));

    // Packed between frames, the box belongs to the next frame; two seconds later the widget counts.
    Pack("Cola");
    Frames(1);
    Frames(119);
    EXPECT_EQ(Widget(0)->countText->text, "12");
    Frames(1);
    EXPECT_EQ(Widget(0)->countText->text, "9");
    EXPECT_FALSE(Shown(Widget(0)->checkmark.Get()));
    EXPECT_EQ(Widget(1)->countText->text, "3");
}

TEST_F(HudTest, MetGoalShowsAnEmptyCountAndGrowsItsCheckmarkAndPopsTheWidget)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    GoalUI* widget = Widget(0);
    Pack("Cola");
    Frames(1);
    Seconds(2);
    EXPECT_EQ(widget->countText->text, "");
    engine::Image* mark = widget->checkmark.Get();
    EXPECT_TRUE(Shown(mark));
    EXPECT_LT(Scale(mark), 0.1f) << "the checkmark grows from 0";
    float widest = 0, widgetWidest = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        widest = std::max(widest, Scale(mark));
        widgetWidest = std::max(widgetWidest, Scale(widget));
    }
    EXPECT_NEAR(widest, 1.2f, 0.02f);
    EXPECT_NEAR(widgetWidest, 1.2f, 0.02f);
    EXPECT_NEAR(Scale(mark), 1, 0.001f);
    EXPECT_NEAR(Scale(widget), 1, 0.001f);
}

TEST_F(HudTest, TrailOfAGoodWithTwoWidgetsUpdatesOnlyTheFirst)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 2}, {"itemID": "Cola", "count": 3}]}])"));
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(Widget(0)->countText->text, "6");
    EXPECT_EQ(Widget(1)->countText->text, "9");
    Pack("Cola");
    Seconds(2.1f);
    EXPECT_EQ(level->currentGoal[1].count, 2) << "both goals count the box";
    EXPECT_EQ(Widget(0)->countText->text, "3");
    EXPECT_EQ(Widget(1)->countText->text, "9");
}

TEST_F(HudTest, TrailLivesThreeSecondsUnderTheBoardAndEndsAtItsPoint)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 3}]}])"));
    ASSERT_TRUE(UntilReady());
    level->CheckTheGoalCompleted(Good("Cola"), engine::Vector3(1, 0.5f, 2));
    Frames(1);
    ASSERT_EQ(TrailsUnder(Board()), 1);
    engine::Transform* trail = nullptr;
    for (int i = 0; i < Board()->transform->ChildCount(); ++i) {
        if (Board()->transform->GetChild(i)->gameObject->name == "StarTrail") {
            trail = Board()->transform->GetChild(i);
        }
    }
    EXPECT_NE(trail->gameObject->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NEAR(engine::Vector3::Distance(trail->Position(), engine::Vector3(1, 0.5f, 2)), 0, 1e-4f);
    Seconds(0.9f);
    EXPECT_NEAR(engine::Vector3::Distance(trail->Position(), engine::Vector3(1, 0.5f, 2)), 0, 1e-4f)
        << "it waits a second before it flies";
    Seconds(1.1f);
    EXPECT_NEAR(engine::Vector3::Distance(trail->LocalPosition(), UIManager::kTrailEnd), 0, 1e-4f);
    Seconds(0.9f);
    EXPECT_EQ(TrailsUnder(Board()), 1);
    Seconds(0.2f);
    EXPECT_EQ(TrailsUnder(Board()), 0);
}

TEST_F(HudTest, LateTrailOfAnEndedStageUpdatesNoWidgetAndIsStillRemoved)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 2}]},
                     {"time": 60, "goals": [{"itemID": "Cola", "count": 5}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    Seconds(2.1f);
    ASSERT_EQ(Widget(0)->countText->text, "3");
    GoalUI* old = Widget(0);

    // The last pack of stage 0 loads stage 1, whose goal names the same good; the trail lands
    // while the old widget is still in the panel.
    Pack("Cola");
    ASSERT_EQ(level->currentSubLevel, 1);
    Seconds(2.05f);
    ASSERT_EQ(ui->goalUIs.size(), 1u);
    EXPECT_EQ(Widget(0), old) << "the new row is not built yet";
    EXPECT_EQ(old->countText->text, "3") << "a late trail updates nothing";
    EXPECT_FALSE(Shown(old->checkmark.Get()));
    Seconds(1);
    EXPECT_EQ(TrailsUnder(Board()), 0);
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(Widget(0)->countText->text, "15");
    EXPECT_TRUE(log->ErrorLines().empty());
}

TEST_F(HudTest, LastStagesTrailStillLandsAfterTheWin)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    Seconds(2.1f);
    EXPECT_EQ(Widget(0)->countText->text, "");
    EXPECT_TRUE(Shown(Widget(0)->checkmark.Get()));
}

TEST_F(HudTest, GoalMetBeforeItsWidgetExistsShowsTheCheckmarkAtOnce)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Water", "count": 1}, {"itemID": "Milk", "count": 2}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    // Packed in the 1.5 s before the next stage's panel: the widget is built already met.
    Pack("Water");
    ASSERT_EQ(level->currentSubLevel, 1);
    ASSERT_TRUE(UntilReady());
    ASSERT_EQ(ui->goalUIs.size(), 2u);
    EXPECT_EQ(Widget(0)->countText->text, "");
    EXPECT_TRUE(Shown(Widget(0)->checkmark.Get()));
    EXPECT_EQ(Widget(1)->countText->text, "6");
    EXPECT_FALSE(Shown(Widget(1)->checkmark.Get()));
}

TEST_F(HudTest, SequenceHoldsDraggingAndTheTimerUntilTheDimmingHasFaded)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 50, "goals": [{"itemID": "Water", "count": 1}, {"itemID": "Milk", "count": 1},
                                            {"itemID": "Juice", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    engine::Transform* panel = ui->goalContainer->transform;
    // Play resumes while the panel is still on its way back.
    Seconds(0.4f);
    engine::Vector3 home = panel->Position();
    Pack("Cola");
    ASSERT_GE(FramesUntil([&] { return ui->IsIntroRunning(); }, 100), 0);
    EXPECT_TRUE(Shown(ui->dark.Get()));
    EXPECT_TRUE(ui->dark->raycastTarget) << "the dimming takes the presses meanwhile";
    // 0.3 s, 0.4 s for the old row, three goals at 0.5 s each: 2.2 s, then 0.2 s of fading.
    int frames = 0;
    while (ui->IsIntroRunning() && frames < 400) {
        EXPECT_FALSE(AnyDraggable(shelf)) << "frame " << frames;
        EXPECT_EQ(level->timeLeft, 50) << "frame " << frames;
        Frames(1);
        ++frames;
        if (frames == 66) {
            EXPECT_NEAR(panel->Position().x, engine::Screen::width / 2, 0.5f);
            EXPECT_NEAR(panel->Position().y, engine::Screen::height / 1.5f, 0.5f);
        }
    }
    EXPECT_NEAR(frames, 144, 1) << "2.4 s";
    EXPECT_TRUE(AnyDraggable(shelf));
    EXPECT_FALSE(Shown(ui->dark.Get()));
    EXPECT_EQ(ui->dark->Alpha(), 0);
    Seconds(0.4f);
    EXPECT_NEAR(engine::Vector3::Distance(panel->Position(), home), 0, 0.5f) << "back in its place";
    EXPECT_LT(level->timeLeft, 50);
}

TEST_F(HudTest, WidgetPopRunsWhileTheGameIsPaused)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    GoalUI* widget = Widget(0);
    level->Pause();
    widget->PlayAnimation();
    Seconds(0.4f);
    EXPECT_NEAR(Scale(widget), 1.2f, 0.02f);
    Seconds(0.2f);
    EXPECT_NEAR(Scale(widget), 1, 0.001f);
}
