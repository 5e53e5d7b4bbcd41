#include "game/Level/WinRecord.h"

#include "engine/data/KeyValueStore.h"

#include "game/Boosts/BoostRewards.h"
#include "game/Game/GameManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"

void WinRecord::Commit(int level, int stars)
{
    // Each thing a win earns is one step here, then one flush for all of them.
    if (level >= 1) {
        Stars::Record(level, PlayModes::Stored(), stars);
        BoostRewards::EarnForWin(level);
    }
    GameManager::Store().Save();
}
