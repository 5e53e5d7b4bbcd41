// A recorded freeze: it holds the stage timer while it lasts, counting itself down on game time,
// and the HUD's blue frame pulses exactly then, faster as the freeze runs out.
#include "HudFixture.h"

TEST_F(HudTest, FreezeHoldsTheStageTimerWhileItCountsItselfDown)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Seconds(1);
    float before = level->timeLeft;
    level->FreezeTime(15);
    Seconds(10);
    EXPECT_EQ(level->timeLeft, before) << "the timer stands still";
    EXPECT_NEAR(level->GetFreezeTimeLeft(), 5, 0.02f);

    // A second freeze while one is recorded changes nothing.
    level->FreezeTime(15);
    EXPECT_NEAR(level->GetFreezeTimeLeft(), 5, 0.02f);

    // A pause holds the freeze as well as the timer.
    level->Pause();
    Seconds(2);
    EXPECT_NEAR(level->GetFreezeTimeLeft(), 5, 0.02f);
    level->Resume();

    Seconds(5.1f);
    EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
    EXPECT_LT(level->timeLeft, before) << "counting again once the freeze is over";
    EXPECT_GT(level->timeLeft, before - 0.2f);

    // The boost's flag stays: no second freeze in this level.
    level->FreezeTime(15);
    EXPECT_EQ(level->GetFreezeTimeLeft(), 0);
}

TEST_F(HudTest, BlueFrameShowsAndPulsesOnlyWhileTheFreezeLasts)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    engine::Image* frame = ui->blueFrame.Get();
    EXPECT_FALSE(Shown(frame));
    level->FreezeTime(4);
    Frames(1);
    EXPECT_TRUE(Shown(frame));
    EXPECT_TRUE(ui->IsFreezePulseOn());
    float lowest = 1;
    while (level->GetFreezeTimeLeft() > 0) {
        Frames(1);
        lowest = std::min(lowest, frame->Alpha());
    }
    EXPECT_LT(lowest, 0.5f) << "it fades towards 0.3";
    Frames(1);
    EXPECT_FALSE(Shown(frame));
    EXPECT_FALSE(ui->IsFreezePulseOn());
    EXPECT_FALSE(engine::Tween::IsTweening(frame));
}

TEST_F(HudTest, FreezePulseOfFifteenSecondsFadesOverThreeAndReturnsOverTwo)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    level->FreezeTime(15);
    Frames(1);
    // Paused, the freeze keeps its 15 s while the pulse runs on real time.
    level->Pause();
    engine::Image* frame = ui->blueFrame.Get();
    ASSERT_TRUE(Shown(frame));
    for (int cycle = 0; cycle < 2; ++cycle) {
        Seconds(3);
        EXPECT_NEAR(frame->Alpha(), 0.3f, 0.02f) << "cycle " << cycle;
        Seconds(2);
        EXPECT_NEAR(frame->Alpha(), 1, 0.02f) << "cycle " << cycle;
    }
    EXPECT_NEAR(level->GetFreezeTimeLeft(), 15, 0.02f);
}
