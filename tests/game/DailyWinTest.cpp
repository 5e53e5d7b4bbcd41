#include <gtest/gtest.h>

#include "LevelSceneFixture.h"

#include "engine/ui/Text.h"

#include "game/Daily/DailyBoard.h"
#include "game/Daily/DailyGenerator.h"
#include "game/Map/LevelMap.h"
#include "game/Map/LevelMapScene.h"

namespace {

class DailyWinTest : public LevelSceneTest {
protected:
    void Win(const std::string& good)
    {
        ASSERT_TRUE(UntilReady());
        level->CheckTheGoalCompleted(gm->GetItemByID(good), engine::Vector3(1, 2, 3));
        Seconds(3);
        ASSERT_TRUE(ui->IsWinScreenShown());
    }
};

// A won daily board commits the day to the streak as its win screen appears, earns no level's
// stars, keeps the level reached, and its Next leads to the map.
TEST_F(DailyWinTest, WinningTheDailyBoardCommitsTheStreakAndNextGoesToTheMap)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])"));
    RegisterMapScene();
    std::shared_ptr<LevelData> daily = EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])");
    daily->level = DailyGenerator::kLevelNumber;
    DailyDate day = *DailyDate::Parse("2027-01-05");
    DailyBoard::SetToday(day);
    store->SetString(StoreKeys::kDailyLastWon, "2027-01-04");
    store->SetInt(StoreKeys::kDailyStreak, 3);
    store->Save();
    DailyBoard::Play(daily, day);
    Frames(1);
    Bind();
    ASSERT_EQ(level->currentLevel, DailyGenerator::kLevelNumber);
    EXPECT_EQ(ui->levelText->text, "5") << "the badge names the day";
    Win("Cola");
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kDailyStreak)), 4);
    EXPECT_EQ(std::get<std::string>(committed.at(StoreKeys::kDailyLastWon)), "2027-01-05");
    EXPECT_FALSE(committed.count("bestStars0"));
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kCurrentLevel)), 7);

    level->LoadNextLevel();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kMapScene);
    ASSERT_NE(LevelMap::Current(), nullptr);
    EXPECT_EQ(LevelMap::Current()->Daily(), LevelMap::DailyState::Won);
    EXPECT_EQ(LevelMap::Current()->Streak(), 4);
}

// A level's win commits its stars by the time left; a replay's Next plays the level after it
// and keeps the level reached in the store.
TEST_F(DailyWinTest, AReplaysNextPlaysTheLevelAfterItAndKeepsTheLevelReached)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])"));
    store->SetInt(StoreKeys::kCurrentLevel, 9);
    store->Save();
    Win("Cola");
    EXPECT_EQ(std::get<int>(store->CommittedValues().at("bestStars7")), 3) << "won with almost all its time left";
    level->LoadNextLevel();
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 8);
    EXPECT_EQ(store->GetInt(StoreKeys::kCurrentLevel), 9);
    EXPECT_FALSE(log->HasDebug("Save")) << "nothing lower is stored";
}

} // namespace
