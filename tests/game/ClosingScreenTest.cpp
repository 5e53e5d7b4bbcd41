// The closing screen after the last level: shown by the last level's win only, in the player's
// language with the number of levels, never a replay behind "next", and still there when its map
// button brings the game back.
#include "game/Hud/ClosingScreen.h"

#include "BoostFixture.h"

#include "engine/data/Localization.h"

#include "game/Hud/UIManager.h"

class ClosingScreenTest : public BoostSceneTest {
protected:
    // Plays the level to its win screen (the level controller ends it as won).
    void Win(int number)
    {
        Play(number);
        level->EndGame(true);
        Seconds(UIManager::kWinScreenDelay + 0.5f);
        ASSERT_TRUE(UIManager::Instance()->IsWinScreenShown());
    }
};

TEST_F(ClosingScreenTest, OnlyTheLastLevelsWinShowsItWithTheNumberOfLevels)
{
    for (int number : {59, 60}) {
        SCOPED_TRACE("level " + std::to_string(number));
        Fresh();
        Win(number);
        ClosingScreen* closing = ClosingScreen::Find();
        ASSERT_NE(closing, nullptr);
        EXPECT_EQ(closing->IsShown(), number == 60);
        EXPECT_EQ(gm->allLevelsDone, number == 60);
        if (number == 60) {
            EXPECT_EQ(closing->titleText->text, "All 60 levels done!");
            EXPECT_TRUE(log->HasDebug("All levels done"));
        }
    }
}

TEST_F(ClosingScreenTest, NextOnTheLastLevelKeepsTheClosingScreenInsteadOfAReplay)
{
    Win(60);
    log->Clear();
    level->LoadNextLevel();
    Frames(5);
    EXPECT_FALSE(log->HasDebug("Instantiate Grid")) << "no new scene";
    EXPECT_TRUE(ClosingScreen::Find()->IsShown());
    EXPECT_EQ(gm->CurrentLevel, 60);
}

TEST_F(ClosingScreenTest, TheMapButtonBringsTheGameBackWithTheClosingScreenStillOn)
{
    Win(60);
    gm->ShowLevelMap();
    Frames(5);
    ClosingScreen* closing = ClosingScreen::Find();
    ASSERT_NE(closing, nullptr);
    EXPECT_TRUE(closing->IsShown());
    EXPECT_EQ(LevelManager::Instance()->currentLevel, 60);
    EXPECT_EQ(engine::Time::timeScale, 0) << "the level behind it does not run";
}

TEST_F(ClosingScreenTest, TheTitleFollowsTheLanguage)
{
    Play(60);
    EXPECT_EQ(ClosingScreen::Title(60), "All 60 levels done!");
    engine::Localization::Main().SetLanguage("de");
    EXPECT_EQ(ClosingScreen::Title(60), "Alle 60 Level geschafft!");
    engine::Localization::Main().SetLanguage("en");
}
