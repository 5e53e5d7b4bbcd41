/*
 * Puts state that lives outside any one scene back to null, zero or default values, engine first,
 * then the game manager, the scenes' settings and the canvas values.
 */
#include "game/GameReset.h"

#include "engine/app/EngineReset.h"
#include "engine/core/Screen.h"

#include "game/Helpers/CanvasSetterResolution.h"
#include "game/Managers/GameManager.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/LevelCreatorScene.h"
#include "game/Scenes/MarketingLayout.h"

void ResetGame()
{
    engine::ResetEngine();
    GameManager::SetStore(nullptr);
    GameManager::SetLocalization(nullptr);
    GameManager::InstanceToNull();
    SetGameScenePresetLevel(nullptr);
    DisableMarketingMode();
    SetLevelCreatorStartLevel(0);
    ForgetLevelCreatorSession();
    CanvasSetterResolution::offsetLeft = 0;
    CanvasSetterResolution::offsetRight = 0;
    CanvasSetterResolution::orientation = engine::ScreenOrientation::Portrait;
    // An empty initializer gives a value-initialized size, so no earlier canvas size carries over.
    CanvasSetterResolution::canvasSize = {};
}
