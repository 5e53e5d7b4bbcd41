/*
 * Checks two things, the stored tutorial flag and the marketing switch; either one alone is enough
 * to open the game scene.
 */
#include "game/Map/FirstScene.h"

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Hud/MarketingLayout.h"
#include "game/Map/LevelMap.h"
#include "game/Tables/StoreKeys.h"

const char* SceneAfterStartUp()
{
    bool tutorialDue = GameManager::Store().GetInt(StoreKeys::kTutorial, StoreKeys::kTutorialDefault) == 1;
    return tutorialDue || MarketingModeEnabled() ? kGameScene : kMapScene;
}
