/*
 * Puts the game's process-wide state back once the engine has been reset, one call or assignment
 * per item, so a new static that must not carry over into the next game needs its own line here.
 */
#include "game/Game/GameReset.h"

#include "engine/app/EngineReset.h"
#include "engine/core/Screen.h"

#include "game/Creator/LevelCreatorScene.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Hud/CanvasSetterResolution.h"
#include "game/Hud/MarketingLayout.h"

void ResetGame()
{
    engine::ResetEngine();
    GameManager::SetStore(nullptr);
    GameManager::SetLocalization(nullptr);
    // Only the remembered reference is dropped; the next Instance() call searches the loaded
    // scenes again.
    GameManager::InstanceToNull();
    SetGameScenePresetLevel(nullptr);
    DisableMarketingMode();
    SetLevelCreatorStartLevel(0);
    ForgetLevelCreatorSession();
    CanvasSetterResolution::offsetLeft = 0;
    CanvasSetterResolution::offsetRight = 0;
    CanvasSetterResolution::orientation = engine::ScreenOrientation::Portrait;
    CanvasSetterResolution::canvasSize = {};
    DailyBoard::Reset();
}
