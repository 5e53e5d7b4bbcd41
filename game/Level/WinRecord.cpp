#include "game/Level/WinRecord.h"

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"
#include "game/Tables/StoreKeys.h"

void WinRecord::Commit(int level, int stars)
{
    // Each thing a win earns is one step here, then one flush for all of them.
    if (level >= 1) {
        Stars::Record(level, PlayModes::Stored(), stars);
    }
    // The level after the won one is where the next start goes on, even if "Next" is never
    // pressed; "Next" stores the same level again.
    GameManager* game = GameManager::Instance();
    if (level >= 1 && game) {
        game->CurrentLevel = level + 1 <= game->maxLevel ? level + 1 : level;
        GameManager::Store().SetInt(StoreKeys::kCurrentLevel, game->CurrentLevel);
    }
    GameManager::Store().Save();
}
