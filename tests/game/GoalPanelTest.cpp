// The goal panel in the real game scene: the sequence that shows a stage's goals while play
// waits, the widgets' counts and checkmarks, and the trails that fly from packed boxes.
#include "HudFixture.h"

#include "engine/render/Texture2D.h"

#include "game/Boosts/Boost.h"

namespace {

// Looks only at the grid's direct children and matches by name, so a trail parented elsewhere or
// renamed would go uncounted.
int TrailsUnder(const Grid* grid)
{
    int n = 0;
    for (int i = 0; i < grid->transform->ChildCount(); ++i) {
        n += grid->transform->GetChild(i)->gameObject->name == "StarTrail" ? 1 : 0;
    }
    return n;
}

// Empty slots and boxes without a DragAndDrop are skipped, so a shelf with nothing to drag gives
// false, the same answer as one whose boxes are all locked.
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

// Frames are 1/60 s long, so 0.3 s is frame 18 and each further half second adds 30, giving 48 and
// 78. The one frame run before the loop starts the sequence and is not counted.
TEST_F(HudTest, FirstStageWidgetsAppearOneEveryHalfSecondAfterAThirdOfASecond)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 2},
                     {"itemID": "Milk", "count": 3}]}])"));
    Frames(1);
    ASSERT_TRUE(ui->IsIntroRunning());
    ASSERT_EQ(WidgetCount(), 0) << "the scene's panel starts empty, so there is no 0.4 s wait";
    std::vector<int> appeared;
    // The limit of 120 frames, 2 s, lies well past the last expected widget at 78, so a late or
    // absent one shows up as a wrong list and not as an endless loop.
    for (int frame = 1; frame <= 120 && appeared.size() < 3; ++frame) {
        Frames(1);
        // At most one entry is added per frame, so two widgets arriving together would be noted on
        // successive frames and break the expected list.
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

// The texts count goods while the goals count boxes: 4 boxes show as 12 and 1 box as 3. One packed
// Cola leaves 3 boxes, hence 9.
TEST_F(HudTest, WidgetsShowThreeGoodsPerBoxAndCountDownWhenTheTrailArrives)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 4}, {"itemID": "Water", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    ASSERT_EQ(ui->goalUIs.size(), 2u);
    EXPECT_EQ(Widget(0)->countText->text, "12");
    EXPECT_EQ(Widget(1)->countText->text, "3");
    EXPECT_FALSE(Shown(Widget(0)->checkmark.Get()));

    Pack("Cola");
    // Rounded and not truncated, as the float sum times 60 may fall just below a whole frame
    // count.
    const int flight = static_cast<int>(std::lround((UIManager::kTrailWait + UIManager::kTrailFlight) * 60));
    int counted = 0;
    // Stops at the first change of the text. If the text stays at 12 for three flight times,
    // counted remains 0 and the comparison below fails.
    for (int frame = 1; frame <= 3 * flight && !counted; ++frame) {
        Frames(1);
        if (Widget(0)->countText->text != "12") {
            counted = frame;
        }
    }
    EXPECT_NEAR(counted, flight, 1) << "the widget counts when the trail arrives";
    EXPECT_EQ(Widget(0)->countText->text, "9");
    EXPECT_FALSE(Shown(Widget(0)->checkmark.Get()));
    EXPECT_EQ(Widget(1)->countText->text, "3");
}

// The Water goal stays unmet, so packing Cola does not finish the stage and the same widget can be
// watched through its whole animation.
TEST_F(HudTest, MetGoalShowsAnEmptyCountAndGrowsItsCheckmarkAndPopsTheWidget)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    GoalUI* widget = Widget(0);
    Pack("Cola");
    // Leaves the loop on the very frame the count empties, so the checkmark's scale is read at the
    // start of its growth. A few frames later the check for less than 0.1 would fail.
    for (int i = 0; i < 300 && widget->countText->text != ""; ++i) {
        Frames(1);
    }
    EXPECT_EQ(widget->countText->text, "");
    engine::Image* mark = widget->checkmark.Get();
    EXPECT_TRUE(Shown(mark));
    EXPECT_LT(Scale(mark), 0.1f) << "the checkmark grows from 0";
    float widest = 0, widgetWidest = 0;
    // The peak falls between two resting values, so it is caught by keeping the maximum over 40
    // frames, about 0.67 s. Both scales must overshoot to 1.2 and be back at 1 by the end.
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

// The level and the panel deal with duplicate goods differently: a packed box lowers both goals,
// from 2 and 3 to 1 and 2, but its single trail changes one text, 6 to 3. The second text
// therefore stays at 9 while its goal already stands at 2.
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

// Cola is placed second in the row on purpose, so a trail that simply flew to the first widget
// would miss the landing checks.
TEST_F(HudTest, TrailRisesFromTheBoxAndFliesIntoItsGoalWidget)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Water", "count": 2}, {"itemID": "Cola", "count": 3}]}])"));
    ASSERT_TRUE(UntilReady());
    const engine::Vector3 box(1, 0.5f, 2);
    // Reports the good directly instead of packing a box, which gives the trail a start point the
    // test knows exactly.
    level->CheckTheGoalCompleted(Good("Cola"), box);
    Frames(1);
    ASSERT_EQ(TrailsUnder(Board()), 1);
    engine::Transform* trail = nullptr;
    for (int i = 0; i < Board()->transform->ChildCount(); ++i) {
        if (Board()->transform->GetChild(i)->gameObject->name == "StarTrail") {
            trail = Board()->transform->GetChild(i);
        }
    }
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->gameObject->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NEAR(engine::Vector3::Distance(trail->Position(), box), 0, 1e-4f);
    // Stops about 0.1 s short of take-off, so the trail must still be at the box.
    Seconds(UIManager::kTrailWait - 0.1f);
    EXPECT_NEAR(engine::Vector3::Distance(trail->Position(), box), 0, 1e-4f) << "it waits while the flaps shut";

    // On the way it stays on screen and ends on the Cola widget, the second of the row.
    engine::Camera* camera = engine::Camera::Main();
    // About 5 frames of the wait remain here, and the 8 extra frames cover them and end the loop
    // roughly three frames after landing. The trail has then arrived but is still lingering.
    for (int i = 0; i < static_cast<int>(UIManager::kTrailFlight * 60) + 8; ++i) {
        Frames(1);
        engine::Vector3 s = camera->WorldToScreenPoint(trail->Position());
        EXPECT_GT(s.z, 0);
        EXPECT_GE(s.x, 0);
        EXPECT_LE(s.x, static_cast<float>(engine::Screen::width));
    }
    engine::Vector3 landed = camera->WorldToScreenPoint(trail->Position());
    // The widget's transform position is compared with the projected trail without conversion, so
    // it has to be in screen pixels already.
    engine::Vector3 widget = Widget(1)->transform->Position();
    EXPECT_NEAR(landed.x, widget.x, 1.5f);
    EXPECT_NEAR(landed.y, widget.y, 1.5f);
    EXPECT_EQ(Widget(1)->countText->text, "6");
    EXPECT_EQ(Widget(0)->countText->text, "6") << "the Water widget is not touched";
    // The two steps bracket the removal: the trail must still exist shortly before its linger time
    // is over and be gone shortly after it, 0.1 s later in total than kTrailLinger plus the few
    // frames already spent.
    Seconds(UIManager::kTrailLinger - 0.2f);
    EXPECT_EQ(TrailsUnder(Board()), 1) << "it lingers while its sparks fade";
    Seconds(0.3f);
    EXPECT_EQ(TrailsUnder(Board()), 0);
}

TEST_F(HudTest, LastTrailOfAStageShowsItsCheckmarkBeforeTheNextStagesPanel)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 2}]},
                     {"time": 60, "goals": [{"itemID": "Cola", "count": 5}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    Seconds(2.1f);
    ASSERT_EQ(Widget(0)->countText->text, "3");
    // Keeps the stage 0 widget by pointer, because Widget(0) names a widget of the new row once
    // the next panel is built.
    GoalUI* old = Widget(0);

    // The last pack of stage 0 loads stage 1, whose goal names the same good: the trail still
    // lands on the old widget, which shows its checkmark before the next panel comes in.
    Pack("Cola");
    ASSERT_EQ(level->currentSubLevel, 1);
    int landed = 0, intro = 0;
    for (int frame = 1; frame <= 600 && !intro; ++frame) {
        Frames(1);
        // Once landed is set, the old widget is no longer read. This test also comes before the
        // one for the dimming, so a landing in the same frame as the dimming would be caught by
        // the check inside.
        if (!landed && old->countText->text.empty()) {
            landed = frame;
            EXPECT_TRUE(Shown(old->checkmark.Get()));
            EXPECT_FALSE(Shown(ui->dark.Get())) << "the panel waits for the trail";
        }
        if (Shown(ui->dark.Get())) {
            intro = frame;
        }
    }
    ASSERT_GT(landed, 0);
    EXPECT_NEAR(landed, std::lround((UIManager::kTrailWait + UIManager::kTrailFlight) * 60), 1);
    // Both bounds are counted from the second pack: the panel waits for the landing plus the
    // checkmark's showing time, and for the delay of a later stage. One frame is allowed for
    // rounding.
    EXPECT_GE(intro, landed + std::lround(UIManager::kCheckmarkShow * 60) - 1) << "the checkmark has shown";
    EXPECT_GE(intro, std::lround(LevelManager::kLaterStageDelay * 60) - 1);
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(Widget(0)->countText->text, "15");
    EXPECT_EQ(TrailsUnder(Board()), 0);
    EXPECT_TRUE(log->ErrorLines().empty());
}

TEST_F(HudTest, LastStagesTrailStillLandsAfterTheWin)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // This is the only goal of the only stage, so the pack wins the level, and the trail has to
    // finish its flight in the frames that follow.
    Pack("Cola");
    Seconds(2.1f);
    EXPECT_EQ(Widget(0)->countText->text, "");
    EXPECT_TRUE(Shown(Widget(0)->checkmark.Get()));
}

TEST_F(HudTest, GoalMetBeforeItsWidgetExistsShowsTheCheckmarkAtOnce)
{
    // Milk stays unmet, so the early Water pack cannot complete stage 1 as well. No frame runs
    // between the two packs, which means the first one must switch stages at once for the second
    // to count towards the new goals.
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

TEST_F(HudTest, SequenceHoldsDraggingAndTheTimerUntilThePanelIsBackInItsPlace)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 50, "goals": [{"itemID": "Water", "count": 1}, {"itemID": "Milk", "count": 1},
                                            {"itemID": "Juice", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    engine::Transform* panel = ui->goalContainer->transform;
    // When the board first takes a drop, the panel has settled: it does not move on.
    const engine::Vector3 home = panel->Position();
    // Any movement left over from the first sequence would show in this half second, and home
    // would then be a useless reference for the return checked at the end.
    Seconds(0.5f);
    EXPECT_NEAR(engine::Vector3::Distance(panel->Position(), home), 0, 0.01f) << "settled when play began";
    Pack("Cola");
    ASSERT_GE(FramesUntil([&] { return Shown(ui->dark.Get()); }, 200), 0);
    EXPECT_TRUE(Shown(ui->dark.Get()));
    EXPECT_TRUE(ui->dark->raycastTarget) << "the dimming takes the presses meanwhile";
    // 0.3 s, 0.4 s for the old row, three goals at 0.5 s each: 2.2 s, then 0.2 s of fading while
    // the panel flies home.
    int frames = 0;
    // The checks run before each frame, so they cover the state right after the dimming appears
    // too. The limit of 400 frames keeps a sequence that does not finish from hanging the test.
    while (ui->IsIntroRunning() && frames < 400) {
        EXPECT_FALSE(AnyDraggable(shelf)) << "frame " << frames;
        EXPECT_EQ(level->timeLeft, 50) << "frame " << frames;
        Frames(1);
        ++frames;
        // Frame 66 is 1.1 s in, after the 0.7 s of opening wait and old row and before the flight
        // home at 2.2 s, so the panel should be resting at its middle position.
        if (frames == 66) {
            EXPECT_NEAR(panel->Position().x, engine::Screen::width / 2, 0.5f);
            EXPECT_NEAR(panel->Position().y, engine::Screen::height / 1.5f, 0.5f);
        }
    }
    EXPECT_NEAR(frames, 144, 1) << "2.4 s";
    EXPECT_TRUE(AnyDraggable(shelf));
    EXPECT_FALSE(Shown(ui->dark.Get()));
    EXPECT_EQ(ui->dark->Alpha(), 0);
    EXPECT_NEAR(engine::Vector3::Distance(panel->Position(), home), 0, 0.01f) << "back in its place";
    Frames(10);
    EXPECT_NEAR(engine::Vector3::Distance(panel->Position(), home), 0, 0.01f) << "and still there";
    EXPECT_LT(level->timeLeft, 50);
}

TEST_F(HudTest, WidgetPopRunsWhileTheGameIsPaused)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    GoalUI* widget = Widget(0);
    level->Pause();
    // The level is paused and still the pop must reach its peak near 0.4 s and end by 0.6 s, so
    // its animation cannot depend on game time that stands still.
    widget->PlayAnimation();
    Seconds(0.4f);
    EXPECT_NEAR(Scale(widget), 1.2f, 0.02f);
    Seconds(0.2f);
    EXPECT_NEAR(Scale(widget), 1, 0.001f);
}

// The pack burst, the bomb's blast and the goal trail draw round sparks in their own colours that
// fade out, never flat squares.
TEST_F(HudTest, EveryEffectDrawsSoftRoundSparksThatFade)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    ASSERT_FALSE(shelf->ShelfBoxes().empty());
    Boost* bomb = Boost::Find(Enums::Boosts::Bomb);
    ASSERT_TRUE(bomb && bomb->bombParticle);
    struct Effect {
        const char* name;
        engine::GameObject* object;
    };
    // The burst and the trail are instantiated from their templates, while the bomb's effect is
    // the object its boost already holds.
    const Effect effects[] = {
        {"pack burst", shelf->ShelfBoxes().front()->clearParticles.Instantiate()},
        {"goal trail", gm->starTrailParticle.Instantiate()},
        {"bomb blast", bomb->bombParticle.Get()},
    };
    for (const Effect& e : effects) {
        ASSERT_NE(e.object, nullptr) << e.name;
        auto* effect = e.object->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(effect, nullptr) << e.name;
        ASSERT_TRUE(effect->material && effect->material->mainTexture) << e.name;
        EXPECT_NE(effect->material->blendMode, engine::BlendMode::Opaque) << e.name;
        EXPECT_TRUE(effect->colorOverLifetime.enabled) << e.name;
        EXPECT_LT(effect->colorOverLifetime.endColor.a, 0.05f) << e.name << " fades out";
        EXPECT_GT(effect->main.startColor.r + effect->main.startColor.g + effect->main.startColor.b, 0.5f) << e.name;
        const engine::Texture2D& sprite = *effect->material->mainTexture;
        const int w = sprite.Width(), h = sprite.Height();
        EXPECT_GT(sprite.GetPixel(w / 2, h / 2).a, 0.9f) << e.name << ": a solid middle";
        EXPECT_LT(sprite.GetPixel(0, 0).a, 0.01f) << e.name << ": a round outline";
        EXPECT_LT(sprite.GetPixel(w - 1, h / 2).a, 0.05f) << e.name;
        // The sample lies w/5 from the middle, 40% of the way to the edge. With the clear corner
        // and rim above, it tells a soft disc from a square and from a tiny dot.
        EXPECT_GT(sprite.GetPixel(w / 2 + w / 5, h / 2).a, 0.2f) << e.name << ": softening towards its rim";
    }
}
