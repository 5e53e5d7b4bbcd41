#include "game/Game/GameReset.h"

#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "LevelCreatorFixture.h"

#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"

#include "game/Creator/LevelCreatorScene.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Game/Marketing.h"
#include "game/Hud/CanvasSetterResolution.h"
#include "game/Hud/MarketingLayout.h"
#include "game/Level/LevelManager.h"

namespace {

using gametest::GameTest;

// What a game leaves in the game's own process-wide state reads as a new program's after the one
// game reset, and the engine's part is reset with it.
TEST_F(GameTest, GameResetClearsWhatAGameLeavesBehind)
{
    CreateManager();
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_EQ(&GameManager::Store(), store.get());
    ASSERT_EQ(&GameManager::LocalizationService(), languages.get());
    CanvasSetterResolution::offsetLeft = 12;
    CanvasSetterResolution::offsetRight = 34;
    CanvasSetterResolution::orientation = engine::ScreenOrientation::LandscapeLeft;
    CanvasSetterResolution::canvasSize = {1920, 1080};
    engine::Screen::SetSize(1920, 1080);
    DailyBoard::SetToday(DailyDate{2031, 7, 9});

    ResetGame();

    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(&GameManager::Store(), &engine::KeyValueStore::Main()) << "the test's store is handed back";
    EXPECT_EQ(&GameManager::LocalizationService(), &engine::Localization::Main());
    EXPECT_EQ(CanvasSetterResolution::offsetLeft, 0);
    EXPECT_EQ(CanvasSetterResolution::offsetRight, 0);
    EXPECT_EQ(CanvasSetterResolution::orientation, engine::ScreenOrientation::Portrait);
    EXPECT_EQ(CanvasSetterResolution::canvasSize.x, 0);
    EXPECT_TRUE(engine::World::Get().Objects().empty());
    EXPECT_EQ(engine::Screen::width, 1080) << "the engine is reset too";
    EXPECT_EQ(DailyBoard::Today(), DailyDate::Today()) << "the day is the clock's again";
}

// What the scenes were told to play outlives the scenes themselves: the preset record, the capture
// mode, the creator's start level and the session it keeps for the way back from playing. After
// the game reset the next builds of both scenes are a new program's.
TEST_F(LevelCreatorTest, GameResetForgetsWhatTheScenesWereToldToPlay)
{
    Open();
    const int32_t freshLevel = creator->level;
    const Enums::GridSize freshSize = creator->gridSize;
    ASSERT_NE(freshSize, Enums::GridSize::Grid_4x4);
    ShowBoard(Enums::GridSize::Grid_4x4);
    PlayableSettings();
    creator->level = freshLevel + 1;
    engine::Result<std::shared_ptr<LevelData>> built = creator->BuildRecord();
    ASSERT_TRUE(built) << built.Message();
    creator->playLevel(*built);
    Frames(3);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    ASSERT_NE(engine::GameObject::Find("LevelCreatorWayBack"), nullptr) << "the session is kept for the way back";
    EnableMarketingMode();
    SetLevelCreatorStartLevel(28);

    ResetGame();
    GameManager::SetStore(store.get());
    RegisterGameScene();
    RegisterLevelCreatorScene();

    ASSERT_TRUE(engine::SceneManager::LoadScene(kGameScene));
    LevelManager* level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->levelData) << "no preset record";
    EXPECT_EQ(engine::FindObjectOfType<Marketing>(), nullptr) << "no capture mode";
    EXPECT_EQ(engine::GameObject::Find("LevelCreatorWayBack"), nullptr) << "no way back to a creator";

    Open();
    EXPECT_FALSE(creator->levelData) << "no start level";
    EXPECT_EQ(creator->level, freshLevel) << "no session";
    EXPECT_EQ(creator->gridSize, freshSize);
}

} // namespace
