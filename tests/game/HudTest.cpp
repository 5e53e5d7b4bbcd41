// The HUD in the real game scene: the timer text and its low-time warning, the stage strip and
// its bars, the end screens, the tutorial switch and the level badge.
#include <algorithm>

#include "HudFixture.h"
#include "UiCalls.h"

#include "game/Board/GridSizes.h"

namespace {

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// or underscores.
struct TimerCase {
    const char* name;
    float seconds;
    const char* shown;
};

inline void PrintTo(const TimerCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class HudTimerText : public HudTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(HudTimerText, ShowsWholeMinutesAndSecondsTruncated)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    Frames(1);
    // Called directly, and the text is read before another frame can write the stage's own time
    // over it.
    ui->UpdateTimer(GetParam().seconds);
    EXPECT_EQ(ui->timerText->text, GetParam().shown);
}

// 75.9 s gives 01:15 because the fraction is cut and not rounded, and a time just below zero gives
// 00:00 without a minus sign. Minutes don't roll over into hours: 3600 s is 60:00, and 6000 s
// takes a third digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudTimerText,
    ::testing::Values(TimerCase{"SeventyFivePointNine", 75.9f, "01:15"}, TimerCase{"JustUnderAMinute", 59.99f, "00:59"},
                      TimerCase{"UnderASecond", 0.4f, "00:00"}, TimerCase{"TheFrameCrossingZero", -0.01f, "00:00"},
                      TimerCase{"AnHour", 3600, "60:00"}, TimerCase{"HundredMinutes", 6000, "100:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, StageStartShowsTheFullTimeAndTheTimerCountsAfterTheIntro)
{
    Start(Stages(R"([{"time": 75, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    Frames(1);
    // The full time is shown while the goal panel still holds the clock.
    EXPECT_EQ(ui->timerText->text, "01:15");
    ASSERT_TRUE(UntilReady());
    Seconds(1.5f);
    // 75 less 1.5 is 73.5, cut to 73. The half second on either side absorbs a frame more or less.
    EXPECT_EQ(ui->timerText->text, "01:13");
}

TEST_F(HudTest, LowTimeWarningStartsOnceHoweverOftenItIsCalled)
{
    // Two minutes on the clock keep the level controller from giving the warning itself, so the
    // calls in the loop are the only ones.
    Start(Stages(R"([{"time": 120, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    engine::Image* frame = ui->redFrame.Get();
    ASSERT_FALSE(Shown(frame));
    ASSERT_FALSE(Shown(ui->timerRedIcon.Get()));

    // Two seconds of frames, each calling it as the level controller does below 15 s.
    std::vector<float> alphas;
    for (int i = 0; i < 120; ++i) {
        ui->LowTimeWarning();
        Frames(1);
        // Entry i is taken after i + 1 frames: entry 59 is one second in and entry 119 two seconds
        // in.
        alphas.push_back(frame->Alpha());
    }
    const auto& calls = gametest::UiCalls(ui);
    // The loop called it 120 times, yet the record holds one entry: calls made while the warning
    // is on are not counted again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LowTimeWarning"), 1);
    EXPECT_TRUE(Shown(frame));
    EXPECT_TRUE(Shown(ui->timerRedIcon.Get()));
    EXPECT_EQ(ui->timerText->outlineColor, engine::Color::Hex("#FF4517"));
    // Fades in to 1 over the first second, then towards 0.5: a warning restarted every frame
    // would never get near either end.
    EXPECT_NEAR(alphas[59], 1, 0.02f);
    EXPECT_NEAR(alphas[119], 0.5f, 0.02f);
    EXPECT_GT(*std::max_element(alphas.begin() + 60, alphas.end()), 0.9f);
    // The yoyo loop is the frame's only tween; the outline tween is over.
    EXPECT_EQ(engine::Tween::Kill(frame), 1);
    // Kill returns how many tweens it ended, so it serves as a count here. It also stops the
    // pulse, so these two checks have to come last.
    EXPECT_EQ(engine::Tween::Kill(ui->timerText.Get()), 0);
}

TEST_F(HudTest, RedFrameYoyosBetweenOneAndAHalfUntilTheNextStage)
{
    // A stage of 16 s drops below the 15 s mark about a second into play, so the level controller
    // starts the warning itself and the wait below needs few frames.
    Start(Stages(R"([{"time": 16, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Water", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    ASSERT_GE(FramesUntil([&] { return ui->lowTimeWarning; }, 180), 0);
    Seconds(3);
    // Seconds 1 to 2 of the warning fade to 0.5, seconds 2 to 3 back to 1.
    EXPECT_NEAR(ui->redFrame->Alpha(), 1, 0.05f);
    // Four seconds into the warning the fade is at its low end again, which shows that the loop
    // goes on past its first round.
    Seconds(1);
    EXPECT_NEAR(ui->redFrame->Alpha(), 0.5f, 0.05f);

    // The stage is finished with the warning still running, so the next stage has to clean up
    // after it.
    Pack("Cola");
    Seconds(1.4f);
    EXPECT_TRUE(Shown(ui->redFrame.Get())) << "the warning lasts until the next stage's panel";
    // The dark backdrop coming up marks the start of the next stage's panel. By then the warning
    // must be gone with its icon, outline colour and tweens, and the text must show the new
    // stage's full minute.
    ASSERT_GE(FramesUntil([&] { return Shown(ui->dark.Get()); }, 60), 0);
    EXPECT_FALSE(Shown(ui->redFrame.Get()));
    EXPECT_FALSE(Shown(ui->timerRedIcon.Get()));
    EXPECT_EQ(ui->timerText->outlineColor, engine::Color::Hex("#373737"));
    EXPECT_FALSE(engine::Tween::IsTweening(ui->redFrame.Get()));
    EXPECT_FALSE(engine::Tween::IsTweening(ui->timerText.Get()));
    EXPECT_EQ(ui->timerText->text, "01:00");
}

TEST_F(HudTest, StageStripMarksTheCurrentStageOrangeTheDoneGreenTheRestBrown)
{
    const engine::Color orange = engine::Color::Hex("#FF9500"), green = engine::Color::Hex("#BFDF20"),
                        brown = engine::Color::Hex("#B2774D");
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Water", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Milk", "count": 1}]}])"));
    Frames(1);
    ASSERT_EQ(ui->stageImages.size(), 3u);
    ASSERT_EQ(ui->stageBars.size(), 2u);
    auto marker = [&](int i) { return ui->stageImages[static_cast<size_t>(i)].Get(); };
    auto icon = [&](int i) { return ui->stageActiveIcons[static_cast<size_t>(i)].Get(); };
    EXPECT_EQ(marker(0)->color, orange);
    EXPECT_EQ(marker(1)->color, brown);
    EXPECT_EQ(marker(2)->color, brown);
    // The icon stays off while the marker grows. The marker swells to 1.8 at half a second,
    // settles at 1.3, and the icon is on by then.
    EXPECT_FALSE(Shown(icon(0)));
    Seconds(0.5f);
    EXPECT_NEAR(Scale(marker(0)), 1.8f, 0.01f);
    Seconds(0.35f);
    EXPECT_NEAR(Scale(marker(0)), 1.3f, 0.01f);
    EXPECT_TRUE(Shown(icon(0)));
    EXPECT_EQ(Played(&AudioManager::levelUp), 0) << "the first stage plays no sound";

    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    // The strip moves on with the next stage's panel, once the trail has landed.
    Seconds(UIManager::kTrailWait + UIManager::kTrailFlight + UIManager::kCheckmarkShow + 0.05f);
    EXPECT_EQ(Played(&AudioManager::levelUp), 1);
    EXPECT_EQ(marker(0)->color, green);
    EXPECT_FALSE(Shown(icon(0)));
    EXPECT_EQ(marker(1)->color, orange);
    EXPECT_EQ(marker(2)->color, brown);
    Seconds(2.1f);
    // The finished marker shrinks back to its plain size, so only the current stage stands out at
    // 1.3.
    EXPECT_NEAR(Scale(marker(0)), 1, 0.01f);
    EXPECT_NEAR(Scale(marker(1)), 1.3f, 0.01f);
    EXPECT_TRUE(Shown(icon(1)));

    ASSERT_TRUE(UntilReady());
    Pack("Water");
    Seconds(UIManager::kTrailWait + UIManager::kTrailFlight + UIManager::kCheckmarkShow + 0.05f);
    EXPECT_EQ(Played(&AudioManager::levelUp), 2);
    EXPECT_EQ(marker(0)->color, green);
    EXPECT_EQ(marker(1)->color, green);
    EXPECT_EQ(marker(2)->color, orange);
}

// Packs that meet the goals of several stages at once (one drop packing three boxes): the strip
// marks every stage met, including the last when the level is won, and no stage panel follows a win.
TEST_F(HudTest, StagesMetAtOnceAreAllMarkedDone)
{
    const engine::Color orange = engine::Color::Hex("#FF9500"), green = engine::Color::Hex("#BFDF20");
    // Here current is the stage index expected after the packs. With three stages, 3 is one past
    // the last and means the level is won.
    struct Case {
        int packs;
        int current;
    };
    for (Case c : {Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.packs);
        Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                         {"time": 60, "goals": [{"itemID": "Water", "count": 1}]},
                         {"time": 60, "goals": [{"itemID": "Milk", "count": 1}]}])"));
        ASSERT_TRUE(UntilReady());
        // Cleared after the start, so any error line found below comes from the packs and what
        // follows them.
        log->Clear();
        const char* goods[] = {"Cola", "Water", "Milk"};
        for (int i = 0; i < c.packs; ++i) {
            // The packs come in the same frame, so each later stage is met before the strip has
            // shown the one before it.
            Pack(goods[i]);
        }
        ASSERT_EQ(level->currentSubLevel, c.current);
        Seconds(UIManager::kTrailWait + UIManager::kTrailFlight + UIManager::kCheckmarkShow + 2);
        // The streamed part is evaluated only when the check fails, so front is not called on an
        // empty list.
        EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();
        for (int i = 0; i < 3; ++i) {
            // Two packs must give green, green, orange, and three must give all green. No marker
            // may stay brown, which would mean a stage was skipped.
            EXPECT_EQ(ui->stageImages[static_cast<size_t>(i)]->color, i < c.current ? green : orange) << i;
        }
        EXPECT_EQ(Played(&AudioManager::levelUp), 1) << "one sound for the stages met together";
        if (c.current == 3) {
            EXPECT_FALSE(ui->introRunning) << "a won level shows no further stage panel";
        }
    }
}

TEST_F(HudTest, ProgressBarsFillTheirShareOfTheTrackAndTheLastStageHasNone)
{
    // A goal of two makes one pack exactly half of the stage, the 0.5 the log line shows.
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 2}]}])"));
    ASSERT_TRUE(UntilReady());
    engine::RectTransform* bar0 = ui->stageBars[0]->Rect();
    engine::RectTransform* bar1 = ui->stageBars[1]->Rect();
    // A bar is a child of its track, so the parent's width is what a full bar would measure.
    float full = bar0->ParentRect()->Size().x;
    ASSERT_GT(full, 0);
    EXPECT_EQ(bar0->SizeDelta().x, 0);

    Pack("Cola");
    EXPECT_TRUE(log->HasDebug("Update Bar 0 0.5"));
    Seconds(0.5f);
    EXPECT_GT(bar0->SizeDelta().x, 0);
    // Halfway through its one-second run the bar must be under way but short of its target, so it
    // grows and doesn't jump.
    EXPECT_LT(bar0->SizeDelta().x, full * 0.5f);
    Seconds(0.55f);
    EXPECT_NEAR(bar0->SizeDelta().x, full * 0.5f, 0.01f);
    float height = bar0->SizeDelta().y;
    EXPECT_GT(height, 0);

    // The level has a single stage, so the second bar is driven by hand to show that each bar
    // fills on its own.
    ui->UpdateBar(1, 0.25f);
    Seconds(1);
    EXPECT_NEAR(bar1->SizeDelta().x, full * 0.25f, 0.01f);

    // Stage 2 has no bar: only the log line.
    ui->UpdateBar(2, 1);
    // Time enough for a fill to show, had the call reached one of the two real bars.
    Seconds(1);
    EXPECT_TRUE(log->HasDebug("Update Bar 2 1"));
    EXPECT_NEAR(bar0->SizeDelta().x, full * 0.5f, 0.01f);
    EXPECT_NEAR(bar1->SizeDelta().x, full * 0.25f, 0.01f);
    EXPECT_EQ(bar0->SizeDelta().y, height);
}

// The time left is the input and the two flags are the panels expected for it.
struct LossCase {
    const char* name;
    float timeLeft;
    bool outOfTime;
    bool outOfSpace;
};

inline void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class HudLoss : public HudTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(HudLoss, ShowsTheLossScreenWithThePanelOfItsCause)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    EXPECT_FALSE(ui->IsLoseScreenShown());
    EXPECT_TRUE(ui->IsOutOfTimeShown()) << "a fresh scene holds the time-out panel";
    EXPECT_FALSE(ui->IsOutOfSpaceShown());
    // Set just before the end, because the time left decides the cause: with 3 s to go the board
    // must be full, with 0 the time has run out.
    level->timeLeft = GetParam().timeLeft;
    level->EndGame(false);
    EXPECT_TRUE(ui->IsLoseScreenShown());
    EXPECT_EQ(ui->IsOutOfTimeShown(), GetParam().outOfTime);
    EXPECT_EQ(ui->IsOutOfSpaceShown(), GetParam().outOfSpace);
    EXPECT_FALSE(ui->IsWinScreenShown());

    // Lost again on every frame once the time is out: the same screens.
    level->timeLeft = 0;
    // Picked anew, a time of 0 would turn the full-board case into a time-out. The first cause
    // must stand.
    level->EndGame(false);
    EXPECT_TRUE(ui->IsLoseScreenShown());
    EXPECT_EQ(ui->IsOutOfTimeShown(), GetParam().outOfTime);
    EXPECT_EQ(ui->IsOutOfSpaceShown(), GetParam().outOfSpace);

    ui->HideEndGameScreens();
    EXPECT_FALSE(ui->IsLoseScreenShown());
    EXPECT_FALSE(ui->IsOutOfSpaceShown());
    EXPECT_EQ(ui->IsOutOfTimeShown(), GetParam().outOfTime) << "hiding never brings the time-out panel back";
}

INSTANTIATE_TEST_SUITE_P(Cases, HudLoss,
                         ::testing::Values(LossCase{"BoardFullWithTimeLeft", 3, false, true},
                                           LossCase{"TimeRanOut", 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, TimeRunningOutShowsTheOutOfTimePanel)
{
    Start(Stages(R"([{"time": 2, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // The clock runs out by itself here, which tests the level controller's own path to the loss
    // without a call to EndGame.
    Seconds(2.1f);
    EXPECT_TRUE(ui->IsLoseScreenShown());
    EXPECT_TRUE(ui->IsOutOfTimeShown());
    EXPECT_FALSE(ui->IsOutOfSpaceShown());
}

TEST_F(HudTest, WinScreenComesTwoAndAHalfSecondsAfterTheLastPackAndPausesTheGame)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    // 149 frames and then one more make 150, which is 2.5 s at 60 frames a second. The screen, the
    // stopped time and the sound must all come on that very frame.
    Frames(149);
    EXPECT_FALSE(ui->IsWinScreenShown());
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(Played(&AudioManager::stageComplete), 0);
    Frames(1);
    EXPECT_TRUE(ui->IsWinScreenShown());
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_EQ(Played(&AudioManager::stageComplete), 1);
    EXPECT_FALSE(ui->IsLoseScreenShown());
}

TEST_F(HudTest, TutorialHidesTheLevelBadgeAndShowsItsOverlayUntilHidden)
{
    Start(nullptr, 0, true);
    Frames(1);
    // The badge is the parent of the number's text, so hiding it takes the background away along
    // with the number.
    engine::GameObject* badge = ui->levelText->transform->Parent()->gameObject;
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_TRUE(ui->IsTutorialShown());
    ui->HideTutorial();
    EXPECT_FALSE(ui->IsTutorialShown());
    EXPECT_FALSE(badge->ActiveSelf()) << "the badge stays hidden for the whole tutorial level";
}

TEST_F(HudTest, LevelBadgeShowsTheLevelNumber)
{
    Start(nullptr, 9);
    Frames(1);
    EXPECT_EQ(ui->levelText->text, "9");
    EXPECT_TRUE(ui->levelText->transform->Parent()->gameObject->ActiveSelf());
    EXPECT_FALSE(ui->IsTutorialShown());
}

TEST_F(HudTest, StagePanelSitsUnderTheBoardsHookHalfWayFromItsPlace)
{
    // Each grid size puts the board's hook at another height, so the halfway rule is checked on
    // all of them.
    for (int size = 0; size < static_cast<int>(GridSizes::kCount); ++size) {
        int32_t cols = 0, rows = 0;
        ASSERT_TRUE(LevelData::GridDimensions(static_cast<Enums::GridSize>(size), cols, rows));
        std::string levels;
        for (int i = 0; i < cols * rows; ++i) {
            levels += i ? ",-1" : "-1";
        }
        NextGame();
        Start(Record(R"({"level": 7, "gridSize": )" + std::to_string(size) + R"(, "gridSlots": ")" +
                     std::string(static_cast<size_t>(cols * rows), 'E') + R"(", "gridSlotLevel": [)" + levels +
                     R"(], "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
                     "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
        // Where the scene puts the strip, before the HUD's first frame moves it.
        float before = ui->stagePanel->transform->Position().y;
        Frames(1);
        engine::Vector3 hook = ScreenOf(Board()->uiHook->transform->Position());
        engine::Vector3 at = ui->stagePanel->transform->Position();
        EXPECT_NEAR(at.x, hook.x, 0.01f) << "size " << size;
        // Across, the panel takes the hook's place outright; in height it goes only halfway. With
        // the hook at 1500 and the panel built at 1700 it ends at 1600.
        EXPECT_NEAR(at.y, (hook.y + before) * 0.5f, 0.01f) << "size " << size;
        // Still between the goal panel and the board's far row.
        EXPECT_LT(at.y, ui->goalContainer->transform->Position().y) << "size " << size;
    }
}

TEST_F(HudTest, DebugLabelShowsOnlyInDebugMode)
{
    for (bool debug : {false, true}) {
        NextGame();
        Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
        // Set after Start but before the first frame, which is when the HUD reads it. Each round
        // builds a new scene, so the label can't carry over from the one before.
        gm->isDebug = debug;
        Frames(1);
        EXPECT_EQ(ui->debugText->ActiveSelf(), debug);
    }
}
