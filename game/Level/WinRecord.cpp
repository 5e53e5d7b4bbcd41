#include "game/Level/WinRecord.h"

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"

void WinRecord::Commit(int level, int stars)
{
    // Each thing a win earns is one step here, then one flush for all of them.
    if (level >= 1) {
        // The easiest mode the level was played in, which may differ from the stored one.
        const LevelManager* manager = LevelManager::Instance();
        Stars::Record(level, manager ? manager->PlayedMode() : PlayModes::Stored(), stars);
    }
    GameManager::Store().Save();
}
