// The closing screen after the last level: shown by the last level's win only, in the player's
// language with the number of levels, never a replay behind "next", and its map button leads
// to the level map, marked all done.
#include "game/Hud/ClosingScreen.h"

#include "BoostFixture.h"

#include "engine/data/Localization.h"
#include "engine/ui/Button.h"

#include "game/Hud/UIManager.h"
#include "game/Map/LevelMapScene.h"
#include "game/Map/MapState.h"
#include "game/Tables/StoreKeys.h"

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

TEST_F(ClosingScreenTest, TheMapButtonLeadsToTheMapMarkedAllDone)
{
    RegisterMapScene();
    // A player who reached the last level has won every one before it.
    store->SetInt(StoreKeys::kCurrentLevel, 60);
    store->Save();
    Win(60);
    engine::Transform* button = ClosingScreen::Find()->screen->transform->Find("Panel/MapButton");
    ASSERT_NE(button, nullptr);
    button->gameObject->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(5);
    EXPECT_STREQ(MapState::ScreenName(), "map");
    engine::Json map = MapState::Map();
    ASSERT_TRUE(map.IsObject());
    EXPECT_TRUE(map.Get("allDone").AsBool()) << map.Dump();
}

TEST_F(ClosingScreenTest, TheTitleFollowsTheLanguage)
{
    Play(60);
    EXPECT_EQ(ClosingScreen::Title(60), "All 60 levels done!");
    engine::Localization::Main().SetLanguage("de");
    EXPECT_EQ(ClosingScreen::Title(60), "Alle 60 Level geschafft!");
    engine::Localization::Main().SetLanguage("en");
}
