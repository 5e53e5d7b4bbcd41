/*
 * Sets the game manager's fields before the level manager ends and restarts the level, and works
 * out the following level by reading the store without writing to it.
 */
#include "game/Tutorial/TutorialReplay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

void TutorialReplay::Start()
{
    GameManager* game = GameManager::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!game || !level) {
        return;
    }
    engine::Log::Debug("Replay Tutorial");
    game->playTutorial = true;
    game->CurrentLevel = -1;
    level->EndAndRestart();
}

int TutorialReplay::NextLevel()
{
    int stored = GameManager::Store().GetInt(StoreKeys::kCurrentLevel, StoreKeys::kCurrentLevelDefault);
    // A stored -1 or 0 gives 1, a stored 7 gives 7.
    return std::max(stored, 1);
}
