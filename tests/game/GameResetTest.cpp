#include "game/GameReset.h"

#include <gtest/gtest.h>

#include "GameTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"

#include "game/Helpers/CanvasSetterResolution.h"
#include "game/Managers/GameManager.h"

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
}

} // namespace
